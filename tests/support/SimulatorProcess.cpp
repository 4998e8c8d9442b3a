/*
 * Runs the controller simulator as a child process against a test broker. The constructor only
 * builds the command line and sets up output handling. start() launches the program, and stop()
 * shuts it down; the destructor also calls stop(). waitForOutput() adds the child's stdout to
 * m_output on every call, so a line printed before the call still counts.
 */
#include "support/SimulatorProcess.h"

#include "support/BrokerProcess.h"

#include <QTest>

SimulatorProcess::SimulatorProcess(const BrokerProcess &broker, const QStringList &serials,
                                   const QList<int> &schematics, const QStringList &options, Output output)
{
    m_arguments = {QStringLiteral("--host"), broker.host(), QStringLiteral("--port"),
                   QString::number(broker.port())};
    if (!broker.user().isEmpty())
        m_arguments << QStringLiteral("--user") << broker.user() << QStringLiteral("--password")
                    << broker.password();
    for (int i = 0; i < serials.size(); ++i) {
        // Each serial gets the schematic at the same index. When schematics is shorter, its last
        // entry is reused, and an empty list gives 1. Example: serials A,B,C with schematics {5}
        // give 5,5,5.
        m_arguments << QStringLiteral("--serial") << serials[i] << QStringLiteral("--schematic")
                    << QString::number(schematics.value(i, schematics.value(schematics.size() - 1, 1)));
    }
    m_arguments << options;
    // Dropped output leaves waitForOutput() nothing to read, while stderr still reaches the test's
    // own stderr.
    if (output == Output::Dropped)
        m_proc.setStandardOutputFile(QProcess::nullDevice());
    m_proc.setProcessChannelMode(QProcess::ForwardedErrorChannel);
}

SimulatorProcess::~SimulatorProcess()
{
    stop();
}

bool SimulatorProcess::start()
{
    m_proc.start(QStringLiteral(TERMOVIA_SIM_PATH), m_arguments);
    return m_proc.waitForStarted(5000);
}

void SimulatorProcess::stop()
{
    if (m_proc.state() == QProcess::NotRunning)
        return;
    // The simulator is asked to end first. Only if it is still running after 5 s is it killed,
    // with a further 2 s wait.
    m_proc.terminate();
    if (!m_proc.waitForFinished(5000)) {
        m_proc.kill();
        m_proc.waitForFinished(2000);
    }
}

bool SimulatorProcess::waitForOutput(const QByteArray &line, int ms)
{
    // Each poll of the predicate appends whatever is new, so m_output keeps growing for the
    // object's life and an earlier match is found again.
    return QTest::qWaitFor([&] { return (m_output += m_proc.readAllStandardOutput()).contains(line); }, ms);
}
