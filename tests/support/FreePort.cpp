/*
 * Finds a loopback port by letting the system pick one, and polls a child process's port until it
 * accepts connections.
 */
#include "support/FreePort.h"

#include <QDeadlineTimer>
#include <QProcess>
#include <QTcpServer>
#include <QTcpSocket>
#include <QThread>

quint16 freeLoopbackPort()
{
    QTcpServer probe;
    if (!probe.listen(QHostAddress::LocalHost, 0))
        return 0;
    const quint16 port = probe.serverPort();
    // Released before returning so the caller can bind it; nothing holds it in between.
    probe.close();
    return port;
}

bool waitUntilListening(const QProcess &process, quint16 port, int timeoutMs)
{
    const QDeadlineTimer deadline(timeoutMs);
    while (!deadline.hasExpired()) {
        QTcpSocket probe;
        probe.connectToHost(QHostAddress::LocalHost, port);
        if (probe.waitForConnected(200))
            return true;
        // Checked after each failed connect, so a process that died ends the wait at once instead
        // of at the deadline.
        if (process.state() != QProcess::Running)
            return false;
        QThread::msleep(10);
    }
    return false;
}
