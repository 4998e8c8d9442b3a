/*
 * Puts libmosquitto behind a UI-thread object that sees one broker connection at a time. Each
 * Connect builds a Session, which holds the libmosquitto client, a generation number, a pointer
 * back to the owner and the subscribed filters. Callbacks on the network thread and host lookups
 * on their own threads queue their results onto the owner, stamped with that generation. The
 * UI-thread apply and deliver methods drop any result whose generation no longer equals
 * m_generation. A replaced session goes to RetiredClients, which disconnects and destroys it on a
 * detached thread and counts the shutdowns still running, so the destructor can wait for them.
 */
#include "link/MqttClient.h"

#include "link/PublishError.h"

#include <QHostInfo>
#include <QMetaObject>
#include <QRandomGenerator>
#include <QTime>

#include <mosquitto.h>

#include <algorithm>
#include <condition_variable>
#include <functional>
#include <string>
#include <thread>
#include <vector>

// Two clients made within the same second differ only in the random suffix.
QString makeClientId()
{
    return QStringLiteral("243-") + QTime::currentTime().toString(QStringLiteral("HH:mm:ss")) +
           QString::number(QRandomGenerator::global()->bounded(10000));
}

namespace {

void initLibraryOnce()
{
    static std::once_flag once;
    // mosquitto_lib_init must run before the first mosquitto_new. call_once runs it a single time
    // per process.
    std::call_once(once, [] { mosquitto_lib_init(); });
}

ConnectionStatus statusOfConnack(int rc)
{
    // A code inside the range is cast straight to ConnectionStatus, so those enumerators carry the
    // broker's own refusal numbers. Any other code becomes csConnectionRejected_UnspecifiedError.
    if (rc >= csConnectionRejected_InvalidProtocolVersion && rc <= csConnectionRejected_ClientNotAuthorized)
        return static_cast<ConnectionStatus>(rc);
    return csConnectionRejected_UnspecifiedError;
}

} // namespace

// The session is shared through shared_ptr by the UI thread, lookup threads and a retire thread.
// libmosquitto gets its raw pointer as userdata, and m_session or the retire thread keeps it alive
// until mosquitto_destroy.
struct MqttClient::Session {
    mosquitto *mosq = nullptr;
    // Copied from m_generation when the session is made. Every result posted back carries it.
    quint64 generation = 0;
    std::mutex ownerMutex;
    MqttClient *owner = nullptr; // null once the session was retired
    // Lets onDisconnect tell a lost connection apart from a connect attempt that never succeeded.
    bool linkUp = false;         // network thread only: the broker accepted this connection
    QString host;                // as configured: a name or an address
    int port = 0;
    int keepAlive = 5;
    int retryMs = 10000; // the next lookup after one that found nothing

    // The topic filters subscribed on this connection.
    std::mutex topicsMutex;
    std::vector<std::string> topics;

    void addTopic(const std::string &filter)
    {
        std::lock_guard lock(topicsMutex);
        // Duplicate filters are not stored twice, so a single removeTopic removes a filter
        // completely.
        if (std::find(topics.begin(), topics.end(), filter) == topics.end())
            topics.push_back(filter);
    }

    void removeTopic(const std::string &filter)
    {
        std::lock_guard lock(topicsMutex);
        topics.erase(std::remove(topics.begin(), topics.end(), filter), topics.end());
    }

    bool subscribedTo(const char *topic)
    {
        std::lock_guard lock(topicsMutex);
        for (const std::string &filter : topics) {
            bool matches = false;
            // Matching follows the MQTT wildcard rules of mosquitto_topic_matches_sub. A filter
            // the library cannot check counts as no match.
            if (mosquitto_topic_matches_sub(filter.c_str(), topic, &matches) == MOSQ_ERR_SUCCESS && matches)
                return true;
        }
        return false;
    }

    // Runs fn(owner) on the owner's thread, unless the session was retired.
    // Qt drops the call if the owner is destroyed before it runs.
    template <typename Fn> void post(Fn &&fn)
    {
        // ownerMutex stays held while the call is queued, so retireSession cannot clear owner
        // between the check and invokeMethod. Once owner is null, nothing new is posted.
        std::lock_guard lock(ownerMutex);
        if (owner)
            QMetaObject::invokeMethod(
                owner, [owner = owner, fn = std::forward<Fn>(fn)] { fn(owner); }, Qt::QueuedConnection);
    }
};

// Clients that were replaced, shutting down on threads of their own.
struct MqttClient::RetiredClients : std::enable_shared_from_this<RetiredClients> {
    std::mutex mutex;
    std::condition_variable idle;
    int running = 0;

    void shutDown(std::shared_ptr<Session> session)
    {
        {
            std::lock_guard lock(mutex);
            // The count rises before the thread starts, so waitIdle cannot see zero while a
            // shutdown is still pending.
            ++running;
        }
        // The thread holds its own shared_ptr to RetiredClients, so it can finish even after the
        // MqttClient that made it is gone.
        std::thread([self = shared_from_this(), session = std::move(session)] {
            mosquitto_disconnect(session->mosq);
            // The disconnect comes first because loop_stop with force false waits for the network
            // thread to end by itself. The client is destroyed only after that thread has stopped.
            mosquitto_loop_stop(session->mosq, false);
            mosquitto_destroy(session->mosq);
            session->mosq = nullptr;
            std::lock_guard lock(self->mutex);
            --self->running;
            self->idle.notify_all();
        }).detach();
    }

    bool waitIdle(int timeoutMs)
    {
        std::unique_lock lock(mutex);
        // Returns false when the timeout passes with shutdowns still running.
        return idle.wait_for(lock, std::chrono::milliseconds(timeoutMs), [this] { return running == 0; });
    }
};

// libmosquitto callbacks, on the client's network thread.
struct SessionCallbacks {
    static void onConnect(mosquitto *, void *obj, int rc)
    {
        auto *s = static_cast<MqttClient::Session *>(obj);
        const quint64 gen = s->generation;
        // rc 0 means the broker accepted the connection. Any other value is the refusal code from
        // its answer.
        if (rc == 0) {
            s->linkUp = true;
            s->post([gen](MqttClient *owner) { owner->applyStatus(gen, true, csConnected); });
        } else {
            const ConnectionStatus status = statusOfConnack(rc);
            s->post([gen, status](MqttClient *owner) { owner->applyStatus(gen, false, status); });
        }
    }

    // rc 0 is a disconnect the client itself asked for, which happens when a retired session shuts
    // down. Any other rc counts as a lost connection if linkUp was set, and otherwise as a failed
    // attempt.
    static void onDisconnect(mosquitto *, void *obj, int rc)
    {
        auto *s = static_cast<MqttClient::Session *>(obj);
        const quint64 gen = s->generation;
        const bool wasUp = s->linkUp;
        s->linkUp = false;
        if (rc == 0)
            return; // asked for; Disconnect reports it
        if (wasUp)
            s->post([gen](MqttClient *owner) { owner->applyStatus(gen, false, csConnectionLost); });
        else
            s->post([gen](MqttClient *owner) { owner->applyFailedAttempt(gen); });
    }

    static void onMessage(mosquitto *, void *obj, const mosquitto_message *msg)
    {
        auto *s = static_cast<MqttClient::Session *>(obj);
        // Judged before anything is copied: libmosquitto's own copy of the
        // packet is freed when this returns.
        if (msg->payloadlen < 0 || msg->payloadlen > MqttClient::maxPayloadBytes || !msg->topic ||
            !s->subscribedTo(msg->topic))
            return;
        // The lock is held from reading owner until the call is queued, for the same reason as in
        // post.
        std::lock_guard lock(s->ownerMutex);
        MqttClient *owner = s->owner;
        if (!owner)
            return;
        // fetch_add reserves a slot first. With 256 already waiting, the next message reads 256,
        // gives its slot back and is dropped. The queued lambda frees its slot when it runs on the
        // UI thread.
        if (owner->m_queuedMessages.fetch_add(1) >= MqttClient::maxQueuedMessages) {
            --owner->m_queuedMessages; // the window has not caught up: dropped
            return;
        }
        const quint64 gen = s->generation;
        const quint16 id = static_cast<quint16>(msg->mid);
        QString topic = QString::fromUtf8(msg->topic);
        // The payload is copied here, inside the callback, so the queued lambda owns its own
        // bytes.
        QByteArray payload(static_cast<const char *>(msg->payload), msg->payloadlen);
        QMetaObject::invokeMethod(
            owner,
            [owner, gen, id, topic = std::move(topic), payload = std::move(payload)] {
                --owner->m_queuedMessages;
                owner->deliverMessage(gen, id, topic, payload);
            },
            Qt::QueuedConnection);
    }
};

MqttClient::MqttClient(QObject *parent)
    : QObject(parent), m_retired(std::make_shared<RetiredClients>()),
      m_resolver([](const QString &host) { return QHostInfo::fromName(host).addresses(); })
{
    m_reconnectTimer.setTimerType(Qt::PreciseTimer);
    // The timer fires once per reconnect delay while a session exists without a connection, and
    // reports csReconnecting again each time.
    connect(&m_reconnectTimer, &QTimer::timeout, this, [this] {
        if (currentSession() && !IsConnected()) {
            m_status = csReconnecting;
            emit connectedStatusChanged(false, csReconnecting);
        }
    });
}

MqttClient::~MqttClient()
{
    // Waits at most 3 s. A shutdown still running after that keeps RetiredClients alive through
    // its own reference.
    retireSession();
    m_retired->waitIdle(3000);
}

std::shared_ptr<MqttClient::Session> MqttClient::currentSession() const
{
    std::lock_guard lock(m_sessionMutex);
    // Returns a copy of the pointer, so the caller keeps the session alive even if another call
    // retires it at the same moment.
    return m_session;
}

void MqttClient::notify(bool connected, ConnectionStatus status)
{
    // The signal is queued rather than emitted, so callers of Connect and Disconnect receive it
    // after they return, and in the order the calls were made.
    QMetaObject::invokeMethod(
        this, [this, connected, status] { emit connectedStatusChanged(connected, status); },
        Qt::QueuedConnection);
}

void MqttClient::retireSession()
{
    std::shared_ptr<Session> old;
    {
        std::lock_guard lock(m_sessionMutex);
        // The old session is taken out under the lock before its owner is cleared, so Subscribe
        // and Publish from then on see no session at all.
        old = std::move(m_session);
    }
    if (!old)
        return;
    {
        std::lock_guard lock(old->ownerMutex);
        old->owner = nullptr;
    }
    m_retired->shutDown(std::move(old));
}

void MqttClient::Connect(const MqttSettings &settings, bool cleanSession)
{
    initLibraryOnce();
    // The old session is retired before the generation rises. Anything it has already queued then
    // carries a stale number and is dropped.
    retireSession();
    m_reconnectTimer.stop();
    m_connected = false;

    auto session = std::make_shared<Session>();
    session->generation = ++m_generation;
    session->owner = this;
    const QByteArray id = settings.clientId.toUtf8();
    // An empty identifier passes null, which lets libmosquitto choose one; libmosquitto accepts a
    // null identifier only with a clean session.
    mosquitto *mosq = mosquitto_new(id.isEmpty() ? nullptr : id.constData(), cleanSession, session.get());
    // A client that cannot be made is reported as an unspecified refusal. No session is stored, so
    // the link stays without one until the next Connect.
    if (!mosq) {
        m_status = csConnectionRejected_UnspecifiedError;
        notify(false, csConnectionRejected_UnspecifiedError);
        return;
    }
    session->mosq = mosq;
    mosquitto_int_option(mosq, MOSQ_OPT_PROTOCOL_VERSION, MQTT_PROTOCOL_V311);
    mosquitto_int_option(mosq, MOSQ_OPT_TCP_NODELAY, 1);
    if (!settings.user.isEmpty())
        mosquitto_username_pw_set(mosq, settings.user.toUtf8().constData(),
                                  settings.password.toUtf8().constData());
    // The delay is at least 1 s, so a setting of 0 gives 1. The same value serves as
    // libmosquitto's fixed retry delay (no backoff), as the timer interval in milliseconds and as
    // the wait before another lookup.
    const unsigned delay = static_cast<unsigned>(std::max(1, settings.reconnectDelaySeconds));
    mosquitto_reconnect_delay_set(mosq, delay, delay, false);
    mosquitto_connect_callback_set(mosq, &SessionCallbacks::onConnect);
    mosquitto_disconnect_callback_set(mosq, &SessionCallbacks::onDisconnect);
    mosquitto_message_callback_set(mosq, &SessionCallbacks::onMessage);
    m_reconnectTimer.setInterval(static_cast<int>(delay) * 1000);
    session->host = settings.host.trimmed();
    session->port = settings.port;
    session->keepAlive = std::max(5, settings.keepAliveSeconds);
    session->retryMs = static_cast<int>(delay) * 1000;

    {
        // The session is published only once it is fully set up, so Subscribe and Publish never
        // see it half built.
        std::lock_guard lock(m_sessionMutex);
        m_session = session;
    }
    m_status = csConnecting;
    notify(false, csConnecting);

    // libmosquitto would look a name up right here, on the UI thread: an
    // address goes straight in, a name is looked up on a thread first.
    if (QHostAddress(session->host).isNull())
        lookUp(session);
    else
        startSession(session, session->host);
}

void MqttClient::lookUp(const std::shared_ptr<Session> &session)
{
    // The thread holds the session and a copy of the resolver, so a later setResolver does not
    // affect a lookup already running.
    std::thread([session, resolver = m_resolver] {
        const QList<QHostAddress> found = resolver ? resolver(session->host) : QList<QHostAddress>{};
        // IPv4 first, as the broker usually listens there.
        QString address;
        for (const QHostAddress &a : found) {
            if (a.protocol() == QAbstractSocket::IPv4Protocol) {
                address = a.toString();
                break;
            }
        }
        // When no IPv4 address is found, the first address of any kind is used. An empty result
        // reaches applyLookup as a failed lookup.
        if (address.isEmpty() && !found.isEmpty())
            address = found.first().toString();
        const quint64 gen = session->generation;
        session->post([gen, address](MqttClient *owner) { owner->applyLookup(gen, address); });
    }).detach();
}

void MqttClient::applyLookup(quint64 generation, const QString &address)
{
    // The results of a lookup started before a later Connect or Disconnect are ignored.
    if (generation != m_generation)
        return;
    const std::shared_ptr<Session> session = currentSession();
    if (!session || session->generation != generation)
        return;
    if (!address.isEmpty()) {
        startSession(session, address);
        return;
    }
    // Nothing found: reported as a retry, and looked up again after the delay.
    if (!m_reconnectTimer.isActive())
        m_reconnectTimer.start();
    // The weak pointer keeps a pending retry from holding a retired session alive. The lookup is
    // repeated only if that session is still the current one.
    QTimer::singleShot(session->retryMs, this, [this, weak = std::weak_ptr<Session>(session)] {
        const std::shared_ptr<Session> again = weak.lock();
        if (again && again == currentSession() && again->generation == m_generation)
            lookUp(again);
    });
}

void MqttClient::startSession(const std::shared_ptr<Session> &session, const QString &address)
{
    // The network thread first: started the other way round, a client whose
    // first attempt fails never tries again.
    mosquitto_loop_start(session->mosq);
    const int rc = mosquitto_connect_async(session->mosq, address.toUtf8().constData(), session->port,
                                           session->keepAlive);
    if (rc != MOSQ_ERR_SUCCESS)
        m_reconnectTimer.start(); // the network thread retries; report it
}

void MqttClient::Disconnect()
{
    // Does nothing when there is no session, so a second Disconnect does not report csNotConnected
    // again.
    if (!currentSession())
        return;
    retireSession();
    // Results still queued by a lookup for the old session carry the old number and are ignored.
    ++m_generation; // whatever the old client still has queued is dropped
    m_reconnectTimer.stop();
    m_connected = false;
    m_status = csNotConnected;
    notify(false, csDisconnecting);
    notify(false, csNotConnected);
}

void MqttClient::applyStatus(quint64 generation, bool connected, ConnectionStatus status)
{
    if (generation != m_generation)
        return;
    m_connected = connected;
    m_status = status;
    // A refusal stops the reconnect reports, so the refusal stays on show. A lost connection
    // starts them.
    if (connected || isRejection(status))
        m_reconnectTimer.stop();
    else if (status == csConnectionLost)
        m_reconnectTimer.start();
    emit connectedStatusChanged(connected, status);
}

void MqttClient::applyFailedAttempt(quint64 generation)
{
    if (generation != m_generation)
        return;
    // An attempt that fails after a refusal keeps the refusal on show instead of switching to
    // reconnect reports.
    if (!isRejection(status()) && !m_reconnectTimer.isActive())
        m_reconnectTimer.start();
}

void MqttClient::deliverMessage(quint64 generation, quint16 packetId, const QString &topic,
                                const QByteArray &payload)
{
    if (generation != m_generation)
        return;
    emit publishReceived(packetId, topic, payload);
}

quint16 MqttClient::Subscribe(const QString &topic, int qos)
{
    std::lock_guard lock(m_sessionMutex);
    if (!m_session)
        return 0;
    int mid = 0;
    const QByteArray filter = topic.toUtf8();
    // The filter is recorded before the request goes out, so messages on it are passed on as soon
    // as they arrive.
    m_session->addTopic(filter.toStdString());
    const int rc = mosquitto_subscribe(m_session->mosq, &mid, filter.constData(), qos);
    return rc == MOSQ_ERR_SUCCESS ? static_cast<quint16>(mid) : 0;
}

quint16 MqttClient::Unsubscribe(const QString &topic)
{
    std::lock_guard lock(m_sessionMutex);
    if (!m_session)
        return 0;
    int mid = 0;
    const QByteArray filter = topic.toUtf8();
    // The filter is removed before the request goes out, so messages on it stop being passed on
    // before the broker confirms.
    m_session->removeTopic(filter.toStdString());
    const int rc = mosquitto_unsubscribe(m_session->mosq, &mid, filter.constData());
    return rc == MOSQ_ERR_SUCCESS ? static_cast<quint16>(mid) : 0;
}

quint16 MqttClient::Publish(const QString &topic, const QString &payload)
{
    // The text is converted before the lock is taken. The lock then keeps the session from being
    // swapped during the send, whichever thread calls.
    const QByteArray topicBytes = topic.toUtf8();
    const QByteArray bytes = payload.toUtf8();
    std::lock_guard lock(m_sessionMutex);
    if (!m_session || !m_connected)
        throw PublishError(QStringLiteral("Нема врска со автоматиката. Командата не е испратена."));
    int mid = 0;
    const int rc = mosquitto_publish(m_session->mosq, &mid, topicBytes.constData(),
                                     static_cast<int>(bytes.size()), bytes.constData(), 0, false);
    if (rc != MOSQ_ERR_SUCCESS)
        throw PublishError(QStringLiteral("Командата не е испратена: ") +
                           QString::fromUtf8(mosquitto_strerror(rc)));
    return static_cast<quint16>(mid);
}

bool MqttClient::waitForRetiredClients(int timeoutMs)
{
    return m_retired->waitIdle(timeoutMs);
}
