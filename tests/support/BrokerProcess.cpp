/*
 * Runs a mosquitto broker as a child process for a test. start() picks a loopback port while
 * m_port is still zero, writes a config file into the object's temporary folder (plus a password
 * file when a user is set), launches the broker on it and waits until the port answers. kill()
 * stops it hard, and restart() brings it back with the same config and port. publish() and
 * fillIn() hand that host, port and credentials to a peer or to a deployment.
 */
#include "support/BrokerProcess.h"

#include "support/FreePort.h"

#include <QFile>

BrokerProcess::BrokerProcess(QString user, QString password)
    : m_user(std::move(user)), m_password(std::move(password))
{
    // Merged so that log() returns the broker's stderr log, which the config sends there, together
    // with its stdout.
    m_proc.setProcessChannelMode(QProcess::MergedChannels);
}

BrokerProcess::~BrokerProcess()
{
    kill();
}

bool BrokerProcess::writeConfig()
{
    QFile conf(m_dir.filePath(QStringLiteral("mosquitto.conf")));
    if (!conf.open(QIODevice::WriteOnly))
        return false;
    QByteArray text;
    text += "listener " + QByteArray::number(m_port) + " 127.0.0.1\n";
    text += "persistence false\nlog_dest stderr\nuser root\n";
    if (m_user.isEmpty()) {
        text += "allow_anonymous true\n";
    } else {
        const QString pwFile = m_dir.filePath(QStringLiteral("passwd"));
        // The password file is made only once per folder, so a restart reuses it and
        // mosquitto_passwd runs only on the first start.
        if (!QFile::exists(pwFile)) {
            const int rc =
                QProcess::execute(QStringLiteral("mosquitto_passwd"),
                                  {QStringLiteral("-c"), QStringLiteral("-b"), pwFile, m_user, m_password});
            if (rc != 0)
                return false;
            QFile::setPermissions(pwFile, QFileDevice::ReadOwner | QFileDevice::WriteOwner);
        }
        text += "allow_anonymous false\npassword_file " + pwFile.toUtf8() + "\n";
    }
    // A short write counts as a failure, so the broker is never started on a partial config.
    return conf.write(text) == text.size();
}

bool BrokerProcess::start()
{
    if (!m_dir.isValid())
        return false;
    // Chosen only once, so a restart keeps the port that clients were already given.
    if (m_port == 0)
        m_port = freeLoopbackPort();
    if (m_port == 0 || !writeConfig())
        return false;
    m_proc.start(QStringLiteral("mosquitto"),
                 {QStringLiteral("-c"), m_dir.filePath(QStringLiteral("mosquitto.conf"))});
    if (!m_proc.waitForStarted(5000))
        return false;
    // waitForStarted only means the process exists. The listener can come up later, so the port
    // itself is polled.
    return waitUntilListening(m_proc, m_port, 5000);
}

void BrokerProcess::kill()
{
    if (m_proc.state() != QProcess::NotRunning) {
        m_proc.kill();
        m_proc.waitForFinished(3000);
    }
}

bool BrokerProcess::restart()
{
    kill();
    return start();
}

bool BrokerProcess::isRunning() const
{
    return m_proc.state() == QProcess::Running;
}

QByteArray BrokerProcess::log() const
{
    return const_cast<QProcess &>(m_proc).readAll();
}

bool BrokerProcess::publish(const QString &topic, const QString &payload) const
{
    QStringList args{QStringLiteral("-h"), host(), QStringLiteral("-p"), QString::number(m_port)};
    if (!m_user.isEmpty())
        args << QStringLiteral("-u") << m_user << QStringLiteral("-P") << m_password;
    args << QStringLiteral("-t") << topic << QStringLiteral("-m") << payload;
    return QProcess::execute(QStringLiteral("mosquitto_pub"), args) == 0;
}

void BrokerProcess::fillIn(DeploymentConfig &config) const
{
    config.brokerHost = host();
    config.brokerPort = m_port;
    config.brokerUser = m_user;
    config.brokerPassword = m_password;
}
