#pragma once

#include "foundation/DeploymentConfig.h"

#include <QString>

// How the program talks to the mail servers of problem reports.
struct SmtpOptions {
    enum class Tls {
        Try,     // STARTTLS with certificate checks whenever the server offers it; plain only when it
                 // does not and the row has no login (a row with a password always needs STARTTLS)
        Require, // STARTTLS or nothing
        Off,     // plain SMTP only: user name and password travel unencrypted
    };
    Tls tls = Tls::Try;
    QString caFile;          // empty: the system's trust store
    int timeoutSeconds = 25; // connect to end of transfer, and the longest wait for one answer
    int connectTimeoutSeconds = 10;

    // The deployment's choice; an unknown TLS word counts as "try".
    static SmtpOptions fromConfig(const DeploymentConfig &config)
    {
        SmtpOptions o;
        const QString mode = config.smtpTls.trimmed().toLower();
        o.tls = mode == QLatin1String("require") ? Tls::Require
                : mode == QLatin1String("off")   ? Tls::Off
                                                 : Tls::Try;
        o.caFile = config.smtpCaFile;
        o.timeoutSeconds = config.smtpTimeoutSeconds > 0 ? config.smtpTimeoutSeconds : 25;
        o.connectTimeoutSeconds = qMin(10, o.timeoutSeconds);
        return o;
    }
};
