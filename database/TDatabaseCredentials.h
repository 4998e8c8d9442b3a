#pragma once

#include "foundation/DeploymentConfig.h"

#include <QString>

// Where and as whom the one database connection logs in.
struct TDatabaseCredentials {
    QString Driver;     // Qt SQL driver: "QSQLITE" or "QODBC"
    QString DataSource; // SQLite file path, or the server's host, "host:port" or "host,port"
    QString OdbcDriver; // QODBC: the ODBC driver's name; empty means "FreeTDS" (SQL Server)
    QString Database;
    QString Username;
    QString Password;
    // Servers only; see DeploymentConfig (milliseconds).
    int LockTimeoutMs = 5000;
    int StatementTimeoutMs = 10000;
    int AnswerTimeoutMs = 12000;

    static TDatabaseCredentials fromConfig(const DeploymentConfig &config);
};
