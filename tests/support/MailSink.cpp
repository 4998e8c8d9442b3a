/*
 * Runs tools/mail-sink/mail_sink.py under python3 as an SMTP server on a free loopback port, with
 * the options turned into its flags. The script writes into the mail subfolder of the temporary
 * folder. messages(), rawMessage() and logins() read those files back as JSON objects or bytes,
 * and the files stay after stop() until the object goes.
 */
#include "support/MailSink.h"

#include "support/FreePort.h"

#include <QDir>
#include <QFile>
#include <QJsonDocument>

MailSink::MailSink() : MailSink(Options{}) {}

MailSink::MailSink(Options options) : m_options(std::move(options))
{
    m_proc.setProcessChannelMode(QProcess::MergedChannels);
}

MailSink::~MailSink()
{
    stop();
}

bool MailSink::start()
{
    if (!m_dir.isValid())
        return false;
    // A new port is chosen on every start.
    m_port = freeLoopbackPort();
    if (m_port == 0)
        return false;
    QStringList args{QStringLiteral(TERMOVIA_SOURCE_DIR "/tools/mail-sink/mail_sink.py"),
                     QStringLiteral("--port"), QString::number(m_port)};
    // A silent sink is not given an output folder or any of the other options.
    if (m_options.silent) {
        args << QStringLiteral("--silent");
    } else {
        args << QStringLiteral("--out") << m_dir.filePath(QStringLiteral("mail"));
        if (!m_options.user.isEmpty())
            args << QStringLiteral("--user") << m_options.user << QStringLiteral("--password")
                 << m_options.password;
        if (!m_options.tlsCert.isEmpty())
            args << QStringLiteral("--tls-cert") << m_options.tlsCert << QStringLiteral("--tls-key")
                 << m_options.tlsKey;
        if (m_options.stall)
            args << QStringLiteral("--stall");
    }
    // Debian's python3: another one on PATH may lack aiosmtpd.
    m_proc.start(QStringLiteral("/usr/bin/python3"), args);
    if (!m_proc.waitForStarted(5000))
        return false;
    return waitUntilListening(m_proc, m_port, 10000);
}

void MailSink::stop()
{
    if (m_proc.state() != QProcess::NotRunning) {
        m_proc.kill();
        m_proc.waitForFinished(3000);
    }
}

// Reads each file as JSON Lines, one object per non-empty line. Files that do not open are
// skipped, and a line that is not a JSON object yields an empty object.
static QList<QJsonObject> jsonObjects(const QStringList &files, const QDir &dir)
{
    QList<QJsonObject> out;
    for (const QString &name : files) {
        QFile f(dir.filePath(name));
        if (!f.open(QIODevice::ReadOnly))
            continue;
        const QList<QByteArray> lines = f.readAll().split('\n');
        for (const QByteArray &line : lines) {
            if (!line.trimmed().isEmpty())
                out << QJsonDocument::fromJson(line).object();
        }
    }
    return out;
}

QList<QJsonObject> MailSink::messages() const
{
    const QDir dir(m_dir.filePath(QStringLiteral("mail")));
    // Sorted by name. The digit pattern leaves out auth.jsonl and any other non-numbered file.
    return jsonObjects(dir.entryList({QStringLiteral("[0-9]*.json")}, QDir::Files, QDir::Name), dir);
}

QByteArray MailSink::rawMessage(int n) const
{
    // The file numbers are 1-based with four digits, so n = 0 reads mail/0001.eml.
    QFile f(m_dir.filePath(QStringLiteral("mail/%1.eml").arg(n + 1, 4, 10, QLatin1Char('0'))));
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

QList<QJsonObject> MailSink::logins() const
{
    const QDir dir(m_dir.filePath(QStringLiteral("mail")));
    return jsonObjects({QStringLiteral("auth.jsonl")}, dir);
}

QByteArray MailSink::log()
{
    return m_proc.readAll();
}
