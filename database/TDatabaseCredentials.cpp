/*
 * Copies the deployment's database settings into the credentials for the one connection.
 */
#include "database/TDatabaseCredentials.h"

TDatabaseCredentials TDatabaseCredentials::fromConfig(const DeploymentConfig &config)
{
    TDatabaseCredentials c;
    c.Driver = config.dbDriver;
    // The driver name is compared case-sensitively, so "qsqlite" would take dbSource rather than
    // sqliteFile().
    c.DataSource = config.dbDriver == QLatin1String("QSQLITE") ? config.sqliteFile() : config.dbSource;
    c.OdbcDriver = config.dbOdbcDriver;
    c.Database = config.dbName;
    c.Username = config.dbUser;
    c.Password = config.dbPassword;
    c.LockTimeoutMs = config.dbLockTimeoutMs;
    c.StatementTimeoutMs = config.dbStatementTimeoutMs;
    c.AnswerTimeoutMs = config.dbAnswerTimeoutMs;
    return c;
}
