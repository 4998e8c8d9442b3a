#pragma once

#include <QList>
#include <QProcess>
#include <QStringList>

class BrokerProcess;

// The controller simulator (tools/controller-sim) answering for the given
// controllers on a test's broker, one schematic per serial number. Stopped
// when the object goes.
class SimulatorProcess {
public:
    SimulatorProcess(const BrokerProcess &broker, const QStringList &serials, const QList<int> &schematics);
    ~SimulatorProcess();

    bool start();
    void stop();

private:
    QProcess m_proc;
    QStringList m_arguments;
};
