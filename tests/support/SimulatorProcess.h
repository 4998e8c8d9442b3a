#pragma once

#include <QByteArray>
#include <QList>
#include <QProcess>
#include <QStringList>

class BrokerProcess;

// The controller simulator (tools/controller-sim) answering for the given
// controllers on a test's broker, one schematic per serial number, with any
// further options of the simulator (e.g. "--schedule"). Stopped when the
// object goes. Its log of the commands it hears (stdout) is dropped unless
// output is Output::Kept.
class SimulatorProcess {
public:
    enum class Output { Dropped, Kept };

    SimulatorProcess(const BrokerProcess &broker, const QStringList &serials, const QList<int> &schematics,
                     const QStringList &options = {}, Output output = Output::Dropped);
    ~SimulatorProcess();

    bool start();
    void stop();

    // Whether the kept log holds line (a whole line, with its "\n") within
    // ms, the event loop running meanwhile.
    bool waitForOutput(const QByteArray &line, int ms);

private:
    QProcess m_proc;
    QStringList m_arguments;
    QByteArray m_output;
};
