#pragma once

#include <QJsonObject>
#include <QList>
#include <QProcess>
#include <QString>
#include <QTemporaryDir>

// A real SMTP server on a free loopback port (tools/mail-sink over Debian's
// aiosmtpd), started and stopped by the test. It keeps every message it
// accepts, decoded the way a mail reader decodes it, and every login attempt.
class MailSink {
public:
    struct Options {
        QString user; // non-empty: AUTH offered (also without TLS), this user and password accepted
        QString password;
        QString tlsCert; // non-empty: STARTTLS offered with this certificate and key
        QString tlsKey;
        bool silent = false; // accept connections and never answer
        bool stall = false;  // answer up to the end of the message, then never again
    };
    MailSink();
    explicit MailSink(Options options);
    ~MailSink();

    bool start(); // waits until the port accepts connections
    void stop();

    quint16 port() const { return m_port; }
    QString host() const { return QStringLiteral("127.0.0.1"); }

    // Each accepted message in arrival order: mail_from, rcpt_tos, tls,
    // authenticated, subject, from, to, content_type, charset,
    // transfer_encoding, body (decoded text).
    QList<QJsonObject> messages() const;
    // The raw bytes of message n (0-based) as received.
    QByteArray rawMessage(int n) const;
    // Each login attempt: user, success, tls (whether the session was encrypted then).
    QList<QJsonObject> logins() const;
    QByteArray log();

private:
    Options m_options;
    QTemporaryDir m_dir;
    quint16 m_port = 0;
    QProcess m_proc;
};
