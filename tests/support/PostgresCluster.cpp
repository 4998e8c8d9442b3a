/*
 * Starts a private PostgreSQL server for tests, from the highest-numbered version under
 * /usr/lib/postgresql. setUp() makes a folder (temporary, or a kept one reused between runs) and
 * runs initdb, as the postgres user when running as root. It then starts the server on a free
 * loopback port, creates the login role termovia and loads the schema into the template database
 * tv_schema. shared() builds one such cluster per process on its first call, and createDatabase()
 * clones a fresh numbered database from tv_schema or tv_seed. psql() sends SQL through the
 * command-line client, while freeze() and thaw() suspend and resume the server's processes.
 */
#include "support/PostgresCluster.h"

#include "support/FreePort.h"
#include "support/QuietOdbc.h"
#include "support/TestDatabase.h"

#include <QByteArray>
#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QRandomGenerator>
#include <QRegularExpression>
#include <QTcpSocket>

#include <csignal>
#include <cstdlib>
#include <memory>
#include <pwd.h>
#include <unistd.h>

namespace {

// The text of the last setup failure, cleared on success and returned by lastError().
QString g_lastError;
std::unique_ptr<PostgresCluster> g_cluster;
// Set on the first shared() call, so a failed setup is not retried and later calls return null.
bool g_tried = false;

QString shellQuote(const QString &s)
{
    // Single-quotes a word for /bin/sh by turning each ' into '\'' (close, escaped quote, reopen),
    // e.g. it's becomes 'it'\''s'.
    return QLatin1Char('\'') + QString(s).replace(QLatin1Char('\''), QStringLiteral("'\\''")) +
           QLatin1Char('\'');
}

// Stops the server of a data folder and removes the cluster's folder; used at
// exit, when Qt may already be gone, hence plain system().
void stopAndRemove(const QString &bin, const QString &dir, const QString &data, bool asRoot, bool keep)
{
    // As root, pg_ctl runs as the postgres user, which owns the data folder.
    const QString prefix = asRoot ? QStringLiteral("runuser -u postgres -- ") : QString();
    // A kept cluster is stopped in fast mode and left on disk, with true as a no-op. A temporary
    // one is stopped immediately and its folder removed.
    const QString cmd = QStringLiteral("cd / && %1%2 -D %3 -m %4 -w stop >/dev/null 2>&1; %5")
                            .arg(prefix, shellQuote(bin + QStringLiteral("/pg_ctl")), shellQuote(data),
                                 keep ? QStringLiteral("fast") : QStringLiteral("immediate"),
                                 keep ? QStringLiteral("true") : QStringLiteral("rm -rf ") + shellQuote(dir));
    [[maybe_unused]] const int rc = std::system(cmd.toLocal8Bit().constData());
}

} // namespace

QString PostgresCluster::binDir()
{
    const QDir root(QStringLiteral("/usr/lib/postgresql"));
    QStringList versions = root.entryList(QDir::Dirs | QDir::NoDotAndDotDot);
    // Sorted by the folder name's number, highest first, so 16 is tried before 15. A name that is
    // not a number counts as 0.
    std::sort(versions.begin(), versions.end(),
              [](const QString &a, const QString &b) { return a.toInt() > b.toInt(); });
    for (const QString &v : versions) {
        const QString bin = root.filePath(v + QStringLiteral("/bin"));
        // The first version that has both initdb and pg_ctl is used.
        if (QFile::exists(bin + QStringLiteral("/initdb")) && QFile::exists(bin + QStringLiteral("/pg_ctl")))
            return bin;
    }
    return {};
}

QString PostgresCluster::lastError()
{
    return g_lastError;
}

PostgresCluster *PostgresCluster::shared()
{
    if (!g_tried) {
        g_tried = true;
        std::unique_ptr<PostgresCluster> cluster(new PostgresCluster);
        if (cluster->setUp()) {
            g_cluster = std::move(cluster);
            // Stopped at normal exit even when the cluster object outlives Qt.
            std::atexit([] { g_cluster.reset(); });
        }
    }
    return g_cluster.get();
}

PostgresCluster::~PostgresCluster()
{
    // Resumed first, since stopped processes cannot answer the shutdown.
    thaw();
    if (!m_dir.isEmpty())
        stopAndRemove(binDir(), m_dir, m_dataDir, m_asRoot, m_kept);
}

std::unique_ptr<PostgresCluster> PostgresCluster::inFolder(const QString &dir)
{
    std::unique_ptr<PostgresCluster> cluster(new PostgresCluster);
    // Made absolute because server tools run in the cluster folder and the watchdog runs from /.
    if (!cluster->setUp(QDir(dir).absolutePath()))
        return nullptr;
    return cluster;
}

bool PostgresCluster::setUp(const QString &keptDir)
{
    const QString bin = binDir();
    if (bin.isEmpty()) {
        g_lastError = QStringLiteral("PostgreSQL is not installed (no initdb under /usr/lib/postgresql)");
        return false;
    }
    // The server will not run as root, so in that case every server tool goes through runuser as
    // postgres.
    m_asRoot = geteuid() == 0;
    // mkdtemp replaces the XXXXXX in place and creates a new folder that only the owner can enter.
    QByteArray tmpl = QDir::tempPath().toLocal8Bit() + "/termovia-pg-XXXXXX";
    m_kept = !keptDir.isEmpty();
    if (m_kept) {
        tmpl = QFile::encodeName(keptDir);
        QDir().mkpath(keptDir);
        // Owner-only, like a folder made by mkdtemp.
        QFile::setPermissions(keptDir,
                              QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    } else if (!mkdtemp(tmpl.data())) {
        g_lastError = QStringLiteral("cannot make a temporary folder");
        return false;
    }
    m_dir = QString::fromLocal8Bit(tmpl);
    m_dataDir = m_dir + QStringLiteral("/data");
    // PG_VERSION exists once initdb has run. A kept folder that has it skips initdb, role creation
    // and template loading.
    const bool reused = m_kept && QFile::exists(m_dataDir + QStringLiteral("/PG_VERSION"));
    if (m_asRoot) {
        const passwd *pw = getpwnam("postgres");
        // The postgres user must own the folder to create the data folder inside it.
        if (!pw || chown(tmpl.constData(), pw->pw_uid, pw->pw_gid) != 0) {
            g_lastError = QStringLiteral("no \"postgres\" system user to run the server as");
            return false;
        }
    }
    // Started as soon as the folder exists, so from here on the test process dying still stops the
    // server.
    startWatchdog();
    if (reused) {
        QFile saved(m_dir + QStringLiteral("/role-password"));
        if (!saved.open(QIODevice::ReadOnly))
            return false;
        // The role's password saved by the first run. The port is probed anew, since the old one
        // may be taken.
        m_password = QString::fromUtf8(saved.readAll()).trimmed();
        m_port = freeLoopbackPort();
        if (!start() || !useQuietOdbcDriverList()) {
            g_lastError = QStringLiteral("the kept cluster did not start");
            return false;
        }
        return true;
    }

    // A random 64-bit number in base 36, used as the password of both the superuser and the role.
    m_password = QString::number(QRandomGenerator::system()->generate64(), 36);
    // A kept cluster saves the password so a later run can log in as the role again.
    if (m_kept) {
        QFile saved(m_dir + QStringLiteral("/role-password"));
        if (!saved.open(QIODevice::WriteOnly) || saved.write(m_password.toUtf8()) < 0)
            return false;
    }
    QFile pwFile(m_dir + QStringLiteral("/pw"));
    // initdb reads the superuser password from this file, which is removed right after initdb.
    if (!pwFile.open(QIODevice::WriteOnly) || pwFile.write(m_password.toUtf8() + '\n') < 0)
        return false;
    pwFile.close();
    if (m_asRoot) {
        const passwd *pw = getpwnam("postgres");
        // initdb runs as postgres when we are root, so that user must be able to read the file.
        [[maybe_unused]] const int rc =
            chown(QFile::encodeName(pwFile.fileName()).constData(), pw->pw_uid, pw->pw_gid);
    }
    QString out;
    // Local socket logins are trusted and TCP logins need a SCRAM password. This is why admin psql
    // goes over the socket without a password.
    if (!runServerTool({bin + QStringLiteral("/initdb"), QStringLiteral("-D"), m_dataDir,
                        QStringLiteral("-U"), QStringLiteral("postgres"), QStringLiteral("-E"),
                        QStringLiteral("UTF8"), QStringLiteral("--locale=C.UTF-8"),
                        QStringLiteral("--auth-local=trust"), QStringLiteral("--auth-host=scram-sha-256"),
                        QStringLiteral("--pwfile=") + pwFile.fileName(), QStringLiteral("--no-sync")},
                       60000, &out)) {
        g_lastError = QStringLiteral("initdb failed: ") + out;
        return false;
    }
    QFile::remove(pwFile.fileName());
    // The port may be taken between the probe and the start: then pg_ctl
    // fails (while something else answers on the port) and another is tried.
    bool started = false;
    // Up to five tries, each on a newly probed port. After a failure, g_lastError holds the last
    // 2000 bytes of the server log.
    for (int attempt = 0; attempt < 5 && !started; ++attempt) {
        m_port = freeLoopbackPort();
        started = start();
        if (!started)
            g_lastError = QStringLiteral("the server did not start: ") + QString::fromUtf8([&] {
                              QFile log(m_dir + QStringLiteral("/server.log"));
                              return log.open(QIODevice::ReadOnly) ? log.readAll().right(2000) : QByteArray();
                          }());
    }
    if (!started)
        return false;
    if (!useQuietOdbcDriverList()) {
        g_lastError = QStringLiteral("cannot write the private odbcinst.ini");
        return false;
    }
    // The role the program logs in as: no superuser, allowed to make databases.
    if (!execAsAdmin(QStringLiteral("postgres"),
                     QStringLiteral("CREATE ROLE termovia LOGIN CREATEDB PASSWORD '%1';").arg(m_password))) {
        g_lastError = QStringLiteral("cannot create the test role");
        return false;
    }
    // tv_schema is the template that createDatabase(false) clones.
    if (!makeTemplate(QStringLiteral("tv_schema"), {QStringLiteral("db/postgresql/schema.sql")})) {
        g_lastError = QStringLiteral("the schema did not load");
        return false;
    }
    g_lastError.clear();
    return true;
}

void PostgresCluster::startWatchdog()
{
    // Outlives this process: when it is gone (however it ended), stop the
    // server and remove the folder. After a normal exit the folder is gone
    // already and the watchdog just ends.
    const QString prefix = m_asRoot ? QStringLiteral("runuser -u postgres -- ") : QString();
    // kill -0 only tests whether the test process still exists. Once it is gone, the noted frozen
    // processes are continued so that pg_ctl stop can reach them. The server is stopped only if
    // the folder still exists.
    const QString script =
        QStringLiteral("while kill -0 %1 2>/dev/null; do sleep 1; done; "
                       "if [ -f %2/frozen.pids ]; then kill -CONT $(cat %2/frozen.pids) 2>/dev/null; fi; "
                       "if [ -d %2 ]; then cd / && %3%4 -D %5 -m %6 -w stop >/dev/null 2>&1; %7; fi")
            .arg(QString::number(getpid()), shellQuote(m_dir), prefix,
                 shellQuote(binDir() + QStringLiteral("/pg_ctl")), shellQuote(m_dataDir),
                 m_kept ? QStringLiteral("fast") : QStringLiteral("immediate"),
                 m_kept ? QStringLiteral("true") : QStringLiteral("rm -rf ") + shellQuote(m_dir));
    QProcess watchdog;
    watchdog.setProgram(QStringLiteral("/bin/sh"));
    watchdog.setArguments({QStringLiteral("-c"), script});
    watchdog.setStandardOutputFile(QProcess::nullDevice());
    watchdog.setStandardErrorFile(QProcess::nullDevice());
    // Detached so it outlives this process. Its output is discarded.
    watchdog.startDetached();
}

bool PostgresCluster::runServerTool(const QStringList &args, int timeoutMs, QString *output) const
{
    QProcess p;
    // The cluster folder, which the postgres user owns when we run as root.
    p.setWorkingDirectory(m_dir);
    p.setProcessChannelMode(QProcess::MergedChannels);
    if (m_asRoot) {
        p.setProgram(QStringLiteral("runuser"));
        // For example, {initdb, -D, data} becomes runuser -u postgres -- initdb -D data.
        p.setArguments(QStringList{QStringLiteral("-u"), QStringLiteral("postgres"), QStringLiteral("--")} +
                       args);
    } else {
        p.setProgram(args.first());
        p.setArguments(args.mid(1));
    }
    p.start();
    // Exit status and code count only when the tool finished in time. The output is read either
    // way.
    const bool finished = p.waitForStarted(10000) && p.waitForFinished(timeoutMs);
    if (output)
        *output = QString::fromLocal8Bit(p.readAll());
    return finished && p.exitStatus() == QProcess::NormalExit && p.exitCode() == 0;
}

bool PostgresCluster::start()
{
    // Listens on loopback TCP only, with its socket file in the cluster folder (-k). fsync,
    // synchronous commit and full-page writes are off, trading crash safety for speed.
    const QString options =
        QStringLiteral("-c listen_addresses=127.0.0.1 -p %1 -k %2 -c fsync=off "
                       "-c synchronous_commit=off -c full_page_writes=off -c max_connections=40")
            .arg(m_port)
            .arg(m_dir);
    // pg_ctl -w waits up to 30 s for the start. isRunning() then checks that the TCP port answers.
    return runServerTool({binDir() + QStringLiteral("/pg_ctl"), QStringLiteral("-D"), m_dataDir,
                          QStringLiteral("-l"), m_dir + QStringLiteral("/server.log"), QStringLiteral("-w"),
                          QStringLiteral("-t"), QStringLiteral("30"), QStringLiteral("-o"), options,
                          QStringLiteral("start")},
                         40000) &&
           isRunning();
}

namespace {

// The server's processes: the postmaster (first line of postmaster.pid) and
// its children.
QList<qint64> serverProcesses(const QString &dataDir)
{
    QFile pidFile(dataDir + QStringLiteral("/postmaster.pid"));
    if (!pidFile.open(QIODevice::ReadOnly))
        return {};
    bool ok = false;
    // The postmaster's pid is on the first line of the file.
    const qint64 postmaster = pidFile.readLine().trimmed().toLongLong(&ok);
    if (!ok || postmaster <= 0)
        return {};
    QList<qint64> pids{postmaster};
    const QStringList entries = QDir(QStringLiteral("/proc")).entryList(QDir::Dirs | QDir::NoDotAndDotDot);
    for (const QString &entry : entries) {
        const qint64 pid = entry.toLongLong(&ok);
        if (!ok)
            continue;
        QFile stat(QStringLiteral("/proc/%1/stat").arg(pid));
        if (!stat.open(QIODevice::ReadOnly))
            continue;
        // "pid (name) state ppid ...": the name may hold spaces, so count from its ')'.
        const QByteArray text = stat.readAll();
        // After ") " come the state and then the parent pid, so "123 (postgres: writer) S 100 ..."
        // gives fields S, 100, and fields[1] is 100.
        const QList<QByteArray> fields = text.mid(text.lastIndexOf(')') + 2).split(' ');
        // Only direct children of the postmaster are collected.
        if (fields.size() > 1 && fields[1].toLongLong() == postmaster)
            pids.append(pid);
    }
    return pids;
}

} // namespace

bool PostgresCluster::freeze()
{
    const QList<qint64> pids = serverProcesses(m_dataDir);
    if (pids.isEmpty())
        return false;
    // Noted for the watchdog, which continues them if this process dies first.
    QFile note(m_dir + QStringLiteral("/frozen.pids"));
    // If the note cannot be written, the processes are still stopped.
    if (note.open(QIODevice::WriteOnly | QIODevice::Truncate)) {
        for (qint64 pid : pids)
            note.write(QByteArray::number(pid) + ' ');
    }
    bool ok = true;
    for (qint64 pid : pids) {
        // SIGSTOP cannot be caught, so each process halts where it is: connections stay open but
        // get no answer. Only processes that did stop are recorded, so thaw() continues just
        // those.
        if (::kill(static_cast<pid_t>(pid), SIGSTOP) == 0)
            m_frozen.append(pid);
        else
            ok = false;
    }
    // False when any process could not be stopped. The others stay stopped until thaw().
    return ok;
}

bool PostgresCluster::thaw()
{
    bool ok = true;
    // The list and the note are cleared even when a SIGCONT fails, so neither thaw() nor the
    // watchdog signals these pids again.
    for (qint64 pid : std::as_const(m_frozen)) {
        if (::kill(static_cast<pid_t>(pid), SIGCONT) != 0)
            ok = false;
    }
    m_frozen.clear();
    QFile::remove(m_dir + QStringLiteral("/frozen.pids"));
    return ok;
}

bool PostgresCluster::stop()
{
    // Frozen processes would never answer the shutdown request.
    thaw();
    return runServerTool({binDir() + QStringLiteral("/pg_ctl"), QStringLiteral("-D"), m_dataDir,
                          QStringLiteral("-m"), QStringLiteral("fast"), QStringLiteral("-w"),
                          QStringLiteral("stop")},
                         30000);
}

bool PostgresCluster::isRunning() const
{
    // 0 means the server was never started.
    if (m_port == 0)
        return false;
    QTcpSocket probe;
    probe.connectToHost(QHostAddress::LocalHost, m_port);
    // Any TCP connection within one second counts as running; no login is tried.
    return probe.waitForConnected(1000);
}

bool PostgresCluster::psql(const QString &database, const QString &sql, bool admin, QString *output,
                           const QStringList &extra) const
{
    QProcess p;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    // -X skips the user's psqlrc. ON_ERROR_STOP makes the first failing statement end psql with a
    // nonzero exit, which makes this call return false.
    QStringList args{QStringLiteral("-X"), QStringLiteral("-q"),
                     QStringLiteral("-v"), QStringLiteral("ON_ERROR_STOP=1"),
                     QStringLiteral("-d"), database};
    if (admin) {
        // Over the cluster's own socket, where the superuser is trusted.
        args << QStringLiteral("-h") << m_dir << QStringLiteral("-p") << QString::number(m_port)
             << QStringLiteral("-U") << QStringLiteral("postgres");
    } else {
        args << QStringLiteral("-h") << host() << QStringLiteral("-p") << QString::number(m_port)
             << QStringLiteral("-U") << user();
        // The role's password is passed in the environment, not as an argument.
        env.insert(QStringLiteral("PGPASSWORD"), m_password);
    }
    // Connects with a 10 s timeout. The client encoding is UTF8 to match the sql.toUtf8() sent on
    // stdin.
    env.insert(QStringLiteral("PGCONNECT_TIMEOUT"), QStringLiteral("10"));
    env.insert(QStringLiteral("PGCLIENTENCODING"), QStringLiteral("UTF8"));
    p.setProcessEnvironment(env);
    p.start(QStringLiteral("psql"), args + extra);
    if (!p.waitForStarted(10000))
        return false;
    // A null sql sends nothing. stdin is closed either way, so psql ends once its input is read.
    if (!sql.isNull())
        p.write(sql.toUtf8());
    p.closeWriteChannel();
    // Waits up to ten minutes, which covers long scripts such as loading the schema.
    if (!p.waitForFinished(600000))
        return false;
    const QByteArray err = p.readAllStandardError();
    if (output)
        *output = QString::fromUtf8(p.readAllStandardOutput()).trimmed();
    if (p.exitStatus() != QProcess::NormalExit || p.exitCode() != 0) {
        // stderr is only reported when psql failed.
        qWarning("psql failed: %s", err.constData());
        return false;
    }
    return true;
}

bool PostgresCluster::exec(const QString &database, const QString &sql) const
{
    return psql(database, sql, false, nullptr);
}

bool PostgresCluster::execAsAdmin(const QString &database, const QString &sql) const
{
    return psql(database, sql, true, nullptr);
}

QString PostgresCluster::query(const QString &database, const QString &sql) const
{
    QString out;
    if (!psql(database, sql, false, &out,
              {QStringLiteral("-A"), QStringLiteral("-t"), QStringLiteral("-F"), QStringLiteral("|")}))
        return QStringLiteral("<query failed>"); // never equal to rows a test expects
    return out;
}

bool PostgresCluster::makeTemplate(const QString &name, const QStringList &scripts)
{
    // template0 gives an empty database. The name is put into the statement unquoted.
    if (!exec(QStringLiteral("postgres"), QStringLiteral("CREATE DATABASE %1 TEMPLATE template0;").arg(name)))
        return false;
    QString sql;
    for (const QString &script : scripts) {
        QFile f(TestDatabase::sourceFile(script));
        if (!f.open(QIODevice::ReadOnly))
            return false;
        // The scripts are joined into one psql input, so ON_ERROR_STOP ends the load at the first
        // error in any of them.
        sql += QString::fromUtf8(f.readAll()) + QLatin1Char('\n');
    }
    return exec(name, sql);
}

bool PostgresCluster::hasDatabase(const QString &name) const
{
    return query(QStringLiteral("postgres"),
                 QStringLiteral("SELECT count(*) FROM pg_database WHERE datname = '%1'").arg(name)) ==
           QLatin1String("1");
}

QString PostgresCluster::createDatabase(bool demoSeed)
{
    // The seeded template is built on the first seeded request. m_seedTemplate records it, so
    // later requests only clone.
    if (demoSeed && !m_seedTemplate) {
        m_seedTemplate =
            makeTemplate(QStringLiteral("tv_seed"), {QStringLiteral("db/postgresql/schema.sql"),
                                                     QStringLiteral("db/postgresql/demo-seed.sql")});
        if (!m_seedTemplate)
            return {};
    }
    // The counter only grows, so the third database of this cluster object is tv_3.
    const QString name = QStringLiteral("tv_%1").arg(++m_databases);
    // Cloning copies the template's schema and rows without running the SQL scripts again.
    if (!exec(QStringLiteral("postgres"),
              QStringLiteral("CREATE DATABASE %1 TEMPLATE %2;")
                  .arg(name, demoSeed ? QStringLiteral("tv_seed") : QStringLiteral("tv_schema"))))
        return {};
    // Settings made by ALTER DATABASE stay with the database they were made on.
    if (!exec(QStringLiteral("postgres"),
              QStringLiteral("ALTER DATABASE %1 SET DateStyle = 'ISO, MDY';").arg(name)))
        return {};
    // An empty name from this function means the database could not be made.
    return name;
}
