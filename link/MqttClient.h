#pragma once

#include "link/ConnectionStatus.h"
#include "link/MqttSettings.h"

#include <QByteArray>
#include <QHostAddress>
#include <QList>
#include <QObject>
#include <QString>
#include <QTimer>

#include <atomic>
#include <functional>
#include <memory>
#include <mutex>

// "243-" + the local time as HH:mm:ss + a random number 0..9999.
QString makeClientId();

// One connection to the broker over libmosquitto. Lives on the UI thread:
// Connect, Disconnect, Subscribe and Unsubscribe are called there, and the
// two signals arrive there. IsConnected, status and Publish may be called
// from any thread.
//
// Every Connect starts a fresh client (its own identifier and network
// thread); the previous one is shut down in the background, so neither a
// dead broker nor a slow network stalls the caller, and nothing it still
// reports reaches this object.
//
// What the broker sends is bounded before it costs anything: a message larger
// than maxPayloadBytes, or on a topic this client has not subscribed, is
// dropped on the network thread before its payload is copied, and no more
// than maxQueuedMessages wait for the UI thread at a time (the rest are
// dropped until it has caught up).
class MqttClient : public QObject {
    Q_OBJECT
public:
    // The controller's longest answer, holding registers 1 to 50, is
    // "53;4;1;50;" and fifty values: 610 bytes even with every value at its
    // widest ("-2147483648;"); clock and schedule answers are shorter. 4 KiB
    // leaves room for the blanks and quotes the answer syntax allows; nothing
    // larger is an answer.
    static constexpr int maxPayloadBytes = 4096;
    // A full schedule list arrives at once as 112 answers, with the register
    // answers of a poll beside it: 256 holds such a burst twice over, and
    // bounds what waits to 1 MiB.
    static constexpr int maxQueuedMessages = 256;

    explicit MqttClient(QObject *parent = nullptr);
    ~MqttClient() override;

    // Looks a host name up; called on a thread of its own, never on the UI
    // thread (a resolver that does not answer must not freeze the window).
    using HostResolver = std::function<QList<QHostAddress>(const QString &host)>;
    // The system's resolver by default; tests put in a slow one.
    void setResolver(HostResolver resolver) { m_resolver = std::move(resolver); }

    bool IsConnected() const { return m_connected.load(); }
    ConnectionStatus status() const { return static_cast<ConnectionStatus>(m_status.load()); }

    // Starts connecting; the outcome arrives through connectedStatusChanged.
    // The client then keeps the connection up by itself, retrying every
    // reconnect delay. A host name is looked up off the UI thread first and
    // the client connects to the address found; every Connect looks it up
    // again, and so does every retry while no address was found.
    void Connect(const MqttSettings &settings, bool cleanSession);
    // Closes the connection: csDisconnecting, then csNotConnected.
    void Disconnect();

    // Packet identifier, or 0 when nothing could be sent. Messages are taken
    // only on topics subscribed (and not unsubscribed) on the current
    // connection; a new Connect starts with none.
    quint16 Subscribe(const QString &topic, int qos);
    quint16 Unsubscribe(const QString &topic);
    // QoS 0, not retained; the text goes out as UTF-8. Throws PublishError
    // when there is no connection or the client refuses the message.
    quint16 Publish(const QString &topic, const QString &payload);

    // Waits (up to timeoutMs) until every client that Connect or Disconnect
    // replaced has finished shutting down. For orderly process exit and tests.
    bool waitForRetiredClients(int timeoutMs);

signals:
    void connectedStatusChanged(bool connected, ConnectionStatus status);
    void publishReceived(quint16 packetId, QString topic, QByteArray payload);

public:
    struct Session; // one libmosquitto client and its network thread

private:
    friend struct SessionCallbacks;
    void applyStatus(quint64 generation, bool connected, ConnectionStatus status);
    void applyFailedAttempt(quint64 generation);
    void lookUp(const std::shared_ptr<Session> &session);
    void applyLookup(quint64 generation, const QString &address);
    void startSession(const std::shared_ptr<Session> &session, const QString &address);
    void deliverMessage(quint64 generation, quint16 packetId, const QString &topic,
                        const QByteArray &payload);
    void notify(bool connected, ConnectionStatus status);
    void retireSession();
    std::shared_ptr<Session> currentSession() const;

    mutable std::mutex m_sessionMutex; // guards m_session against Publish from other threads
    std::shared_ptr<Session> m_session;
    quint64 m_generation = 0; // UI thread only
    std::atomic<bool> m_connected{false};
    std::atomic<int> m_status{csNotConnected};
    std::atomic<int> m_queuedMessages{0}; // handed to the UI thread, not yet delivered
    QTimer m_reconnectTimer;              // reports csReconnecting while the link is down
    struct RetiredClients;
    std::shared_ptr<RetiredClients> m_retired;
    HostResolver m_resolver;
};
