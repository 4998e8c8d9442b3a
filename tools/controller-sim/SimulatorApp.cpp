/*
 * Connects emulated controllers to an MQTT broker and serves them. Each configured serial gets its
 * own ControllerModel. A message on "<serial>/Out" is echoed to stdout, parsed and handed to that
 * controller, and each answer goes back through the fault injector, optionally after a delay. A
 * one-second timer advances every controller's heat model by the real time since the last tick.
 * start() subscribes to the command topics and starts the step clock and the timer together, so
 * nothing is stepped or answered before it runs.
 */
#include "tools/controller-sim/SimulatorApp.h"

#include "tools/controller-sim/WireCodec.h"

#include <QCoreApplication>
#include <QRandomGenerator>
#include <cstdio>

namespace {

constexpr int StepIntervalMs = 1000;
// Caps one heat-model step, so a stalled event loop (say a 30 s pause) advances each controller by
// only 5 s at the next tick.
constexpr double LongestStepSeconds = 5;
const QByteArray CommandSuffix = QByteArrayLiteral("/Out");

void status(const QString &text)
{
    std::fprintf(stderr, "controller-sim: %s\n", text.toLocal8Bit().constData());
    std::fflush(stderr);
}

} // namespace

SimulatorApp::SimulatorApp(SimulatorOptions options, QObject *parent)
    : QObject(parent), m_options(std::move(options)),
      m_seed(m_options.seed.value_or(QRandomGenerator::system()->generate())),
      m_faults(m_options.dropPercent, m_options.malformed, m_seed ^ 0x5eedf00du)
{
    for (int i = 0; i < m_options.serials.size(); ++i) {
        // Each controller gets its own seed, e.g. base seed 7 gives 7, 1007, 2007 for three
        // serials, so they differ from one another yet repeat for the same --seed.
        auto controller = std::make_unique<ControllerModel>(m_options.schematicFor(i), m_seed + quint32(i) * 1000u);
        for (const SimulatorOptions::Schedule &s : std::as_const(m_options.schedules))
            controller->addSchedule(s.weekdayMask, s.hour, s.minute, s.output, s.state, s.temperature);
        // Keyed by the serial's UTF-8 bytes, the same bytes onMessage cuts out of the topic.
        m_controllers[m_options.serials[i].toUtf8()] = std::move(controller);
    }
    connect(&m_client, &BrokerConnection::messageReceived, this, &SimulatorApp::onMessage);
    connect(&m_client, &BrokerConnection::connected, this, [this] {
        status(QStringLiteral("connected to %1:%2, serving %3")
                   .arg(m_options.host)
                   .arg(m_options.port)
                   .arg(m_options.serials.join(QLatin1Char(' '))));
    });
    connect(&m_client, &BrokerConnection::connectFailed, this, [](int code) {
        status(QStringLiteral("broker refused the connection (code %1), retrying").arg(code));
    });
    connect(&m_client, &BrokerConnection::disconnected, this, [](int code) {
        // A code of 0 is not reported; only nonzero codes are announced as a lost connection.
        if (code != 0)
            status(QStringLiteral("connection lost (code %1), reconnecting").arg(code));
    });
    m_stepTimer.setInterval(StepIntervalMs);
    connect(&m_stepTimer, &QTimer::timeout, this, &SimulatorApp::stepControllers);
}

SimulatorApp::~SimulatorApp()
{
    m_client.stop();
}

bool SimulatorApp::start(QString *error)
{
    BrokerConnection::Settings settings;
    settings.host = m_options.host;
    settings.port = m_options.port;
    settings.user = m_options.user;
    settings.password = m_options.password;
    settings.clientId = QStringLiteral("controller-sim-%1").arg(QCoreApplication::applicationPid());
    for (const QString &serial : std::as_const(m_options.serials))
        settings.topics.append(serial + QString::fromLatin1(CommandSuffix));
    // The seed is printed so a run can be repeated by passing it back with --seed.
    status(QStringLiteral("seed %1").arg(m_seed));
    if (!m_client.start(settings, error))
        return false;
    // Started together with the timer, so the first step measures from the moment serving began.
    m_sinceLastStep.start();
    m_stepTimer.start();
    return true;
}

void SimulatorApp::onMessage(const QByteArray &topic, const QByteArray &payload)
{
    if (!topic.endsWith(CommandSuffix))
        return;
    // Strips the suffix, e.g. topic "A12/Out" gives serial "A12"; topics of unknown serials are
    // ignored.
    const QByteArray serial = topic.left(topic.size() - CommandSuffix.size());
    const auto controller = m_controllers.find(serial);
    if (controller == m_controllers.end())
        return;

    // The echo comes before parsing, so commands that fail to parse also show on stdout.
    const QByteArray line = serial + ' ' + WireCodec::printable(payload) + '\n';
    std::fwrite(line.constData(), 1, size_t(line.size()), stdout);
    std::fflush(stdout);

    QString reason;
    const std::optional<WireCommand> command = WireCodec::parseCommand(payload, &reason);
    if (!command) {
        status(QStringLiteral("%1: ignored command: %2").arg(QString::fromUtf8(serial), reason));
        return;
    }
    for (const WireAnswer &answer : controller->second->handle(*command))
        publishAnswer(serial, answer);
}

void SimulatorApp::publishAnswer(const QByteArray &serial, const WireAnswer &answer)
{
    // A dropped answer is discarded before any delay is set up, so it never reaches the broker.
    if (m_faults.shouldDrop())
        return;
    const QByteArray topic = serial + answer.topicSuffix;
    const QByteArray payload = m_faults.pass(answer.payload);
    if (m_options.delayMs <= 0) {
        m_client.publish(topic, payload);
        return;
    }
    // Topic and payload are captured by value because the lambda runs after this call returns;
    // with this as context, Qt drops the pending publish if the app is destroyed first.
    QTimer::singleShot(m_options.delayMs, this, [this, topic, payload] { m_client.publish(topic, payload); });
}

void SimulatorApp::stepControllers()
{
    // restart() returns the milliseconds since the last call and restarts the clock, e.g. 1003 ms
    // gives a step of 1.003 s.
    const double seconds = std::min(m_sinceLastStep.restart() / 1000.0, LongestStepSeconds);
    for (auto &[serial, controller] : m_controllers)
        controller->step(seconds);
}
