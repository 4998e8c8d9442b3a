#pragma once

#include <QString>

// Values of one deployment: where the database and the broker are, the
// built-in installer account and how problem reports are mailed. The program
// takes the compiled-in set; tests build their own.
struct DeploymentConfig {
    QString dbDriver;     // "QSQLITE" or "QODBC"
    QString dbSource;     // SQLite file path, or the database server's host[:port]
    QString dbOdbcDriver; // QODBC only: the ODBC driver's name ("FreeTDS", "PostgreSQL Unicode")
    QString dbName;
    QString dbUser;
    QString dbPassword;
    QString brokerHost;
    int brokerPort = 8883;
    QString brokerUser;
    QString brokerPassword;
    QString installerUser; // empty: the built-in installer account does not exist
    QString installerPassword;
    bool installerLogin = false; // the login tab offers the switch to the installer login
    // Problem reports: STARTTLS towards the mail senders' servers, "try"
    // (whenever offered; plain only when not offered), "require" or "off".
    QString smtpTls = QStringLiteral("try");
    // CA certificates to verify the mail servers with; empty: the system's store.
    QString smtpCaFile;
    // Longest one mail server may take, from connecting to the end of the
    // transfer, and the longest wait for any one answer (seconds).
    int smtpTimeoutSeconds = 25;
    // Database servers (not SQLite): how long a statement may wait for a row
    // lock, how long the server lets one statement run, and how long the
    // program waits for any one statement's answer before it gives up on the
    // connection (a server that stopped answering); milliseconds.
    int dbLockTimeoutMs = 5000;
    int dbStatementTimeoutMs = 10000;
    int dbAnswerTimeoutMs = 12000;

    // The set chosen when the program was configured.
    static DeploymentConfig compiledIn();

    // Where the SQLite database lives: dbSource, or termovia.sqlite in the
    // per-user data folder when dbSource is empty.
    QString sqliteFile() const;

    // The account exists only with both its name and its password set.
    bool hasBuiltInInstaller() const { return !installerUser.isEmpty() && !installerPassword.isEmpty(); }
};
