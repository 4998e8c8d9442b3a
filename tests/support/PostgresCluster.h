#pragma once

#include <QList>
#include <QString>
#include <QStringList>
#include <QtGlobal>

#include <memory>

// A private PostgreSQL server for one test process: a cluster made with
// initdb in a temporary folder, run by pg_ctl on a free loopback port (as the
// unprivileged "postgres" system user when the process runs as root, since
// the server refuses root). It is started on first use and stopped, its folder
// removed, when the process ends; a watchdog process does the same if the
// process dies without ending normally (crash, timeout kill).
//
// The program reaches it through QODBC and the "PostgreSQL Unicode" driver,
// with the process's driver list made quiet (useQuietOdbcDriverList).
class PostgresCluster {
public:
    // The one cluster of this process, started on the first call; nullptr
    // when the server is not installed or could not be started (the reason
    // is in lastError()).
    static PostgresCluster *shared();
    static QString lastError();
    // Where the server's programs are (initdb, pg_ctl), empty when not installed.
    static QString binDir();
    // A cluster kept in a folder of the caller's (made there on first use,
    // reused afterwards, for data sets too large to make twice); stopped, not
    // removed, when the object goes. nullptr on failure.
    static std::unique_ptr<PostgresCluster> inFolder(const QString &dir);

    ~PostgresCluster();
    PostgresCluster(const PostgresCluster &) = delete;
    PostgresCluster &operator=(const PostgresCluster &) = delete;

    QString host() const { return QStringLiteral("127.0.0.1"); }
    quint16 port() const { return m_port; }
    QString user() const { return QStringLiteral("termovia"); }
    QString password() const { return m_password; }
    static QString odbcDriver() { return QStringLiteral("PostgreSQL Unicode"); }

    // A new database made from the shipped schema, and the demo seed when
    // asked; returns its name (empty on failure).
    QString createDatabase(bool demoSeed);
    bool hasDatabase(const QString &name) const;

    // Stops the server at once (clients are cut off), as an outage would;
    // start() brings it back on the same port.
    bool stop();
    bool start();
    bool isRunning() const;
    // Stops the server's processes (SIGSTOP to the postmaster and every
    // backend): it keeps its sockets, accepts nothing and answers nothing,
    // like a server gone silent; thaw() (SIGCONT) brings it back. Thawed at
    // the latest when the object goes.
    bool freeze();
    bool thaw();

    // SQL text through psql on one database (as the test's role); false on
    // the first error. query() returns the rows "|"-separated, one a line.
    bool exec(const QString &database, const QString &sql) const;
    QString query(const QString &database, const QString &sql) const;
    // The same as the server's superuser.
    bool execAsAdmin(const QString &database, const QString &sql) const;

private:
    PostgresCluster() = default;
    bool setUp(const QString &keptDir = {});
    bool runServerTool(const QStringList &args, int timeoutMs, QString *output = nullptr) const;
    bool psql(const QString &database, const QString &sql, bool admin, QString *output,
              const QStringList &extra = {}) const;
    bool makeTemplate(const QString &name, const QStringList &scripts);
    void startWatchdog();

    QString m_dir; // owned by the server's user, mode 700
    QString m_dataDir;
    quint16 m_port = 0;
    QString m_password;
    bool m_asRoot = false;
    int m_databases = 0;
    bool m_seedTemplate = false;
    bool m_kept = false;
    QList<qint64> m_frozen; // processes stopped by freeze()
};
