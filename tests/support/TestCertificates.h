#pragma once

#include <QString>
#include <QTemporaryDir>

// Certificates made by the test with openssl: a test CA, a server
// certificate for 127.0.0.1 signed by it, and a self-signed one for the same
// address that no CA of the test vouches for.
class TestCertificates {
public:
    TestCertificates();

    bool isValid() const { return m_ok; }
    QString caFile() const { return m_dir.filePath(QStringLiteral("ca.pem")); }
    QString serverCert() const { return m_dir.filePath(QStringLiteral("server.pem")); }
    QString serverKey() const { return m_dir.filePath(QStringLiteral("server.key")); }
    QString strangerCert() const { return m_dir.filePath(QStringLiteral("stranger.pem")); }
    QString strangerKey() const { return m_dir.filePath(QStringLiteral("stranger.key")); }

private:
    bool openssl(const QStringList &args) const;
    QTemporaryDir m_dir;
    bool m_ok = false;
};
