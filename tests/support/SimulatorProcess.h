#pragma once

#include <QList>
#include <QProcess>
#include <QStringList>

class BrokerProcess;

// The controller simulator (tools/controller-sim) answering for the given
// controllers on a test's broker, one schematic per serial number, with any
// further options of the simulator (e.g. "--schedule"). Stopped when the
// object goes.
class SimulatorProcess {
public:
    SimulatorProcess(const BrokerProcess &broker, const QStringList &serials, const QList<int> &schematics,
                     const QStringList &options = {});
    ~SimulatorProcess();

    bool start();
    void stop();

private:
    QProcess m_proc;
    QStringList m_arguments;
};
