/*
 * Builds a certificate set in a temporary directory by running the openssl command-line tool four
 * times. The steps make a self-signed CA, a server key with a signing request, the server
 * certificate signed by that CA, and a separate self-signed certificate for 127.0.0.1. m_ok stays
 * false unless the directory exists, the extension file is written and every openssl step
 * succeeds. The && chain stops at the first failing step.
 */
#include "support/TestCertificates.h"

#include <QFile>
#include <QProcess>

TestCertificates::TestCertificates()
{
    if (!m_dir.isValid())
        return;
    const QString ext = m_dir.filePath(QStringLiteral("server.ext"));
    QFile f(ext);
    if (!f.open(QIODevice::WriteOnly) ||
        f.write("subjectAltName=IP:127.0.0.1\nbasicConstraints=CA:FALSE\n") < 0)
        return;
    f.close();
    // Options shared by the key steps: a new P-256 elliptic-curve key, written unencrypted
    // (-nodes) so it loads without a passphrase.
    const QStringList ec{QStringLiteral("-newkey"), QStringLiteral("ec"), QStringLiteral("-pkeyopt"),
                         QStringLiteral("ec_paramgen_curve:prime256v1"), QStringLiteral("-nodes")};
    const QString csr = m_dir.filePath(QStringLiteral("server.csr"));
    // The order is needed: the CA must exist before it signs, and the request before the server
    // certificate. -CAcreateserial lets openssl make the CA's serial file on first use.
    m_ok = openssl(QStringList{QStringLiteral("req"), QStringLiteral("-x509")} + ec +
                   QStringList{QStringLiteral("-keyout"), m_dir.filePath(QStringLiteral("ca.key")),
                               QStringLiteral("-out"), caFile(), QStringLiteral("-days"), QStringLiteral("2"),
                               QStringLiteral("-subj"), QStringLiteral("/CN=Termovia test CA")}) &&
           openssl(QStringList{QStringLiteral("req")} + ec +
                   QStringList{QStringLiteral("-keyout"), serverKey(), QStringLiteral("-out"), csr,
                               QStringLiteral("-subj"), QStringLiteral("/CN=127.0.0.1")}) &&
           openssl({QStringLiteral("x509"), QStringLiteral("-req"), QStringLiteral("-in"), csr,
                    QStringLiteral("-CA"), caFile(), QStringLiteral("-CAkey"),
                    m_dir.filePath(QStringLiteral("ca.key")), QStringLiteral("-CAcreateserial"),
                    QStringLiteral("-out"), serverCert(), QStringLiteral("-days"), QStringLiteral("2"),
                    QStringLiteral("-extfile"), ext}) &&
           openssl(QStringList{QStringLiteral("req"), QStringLiteral("-x509")} + ec +
                   QStringList{QStringLiteral("-keyout"), strangerKey(), QStringLiteral("-out"),
                               strangerCert(), QStringLiteral("-days"), QStringLiteral("2"),
                               QStringLiteral("-subj"), QStringLiteral("/CN=127.0.0.1"),
                               QStringLiteral("-addext"), QStringLiteral("subjectAltName=IP:127.0.0.1")});
}

bool TestCertificates::openssl(const QStringList &args) const
{
    QProcess p;
    // Merging stderr into stdout lets one readAll() put the tool's whole message into the warning.
    p.setProcessChannelMode(QProcess::MergedChannels);
    p.start(QStringLiteral("openssl"), args);
    // A run fails on a 20 s timeout, an abnormal exit or a nonzero exit code.
    if (!p.waitForFinished(20000) || p.exitStatus() != QProcess::NormalExit || p.exitCode() != 0) {
        qWarning("openssl %s failed: %s", qPrintable(args.join(u' ')), p.readAll().constData());
        return false;
    }
    return true;
}
