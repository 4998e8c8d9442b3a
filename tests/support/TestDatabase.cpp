/*
 * Makes a throwaway database for a test on one of two engines and talks to it only through the
 * engines' command-line tools. For PostgreSQL, the shared cluster creates a fresh database and
 * returns its name. For SQLite, the shipped schema, and optionally the demo seed, are piped into
 * sqlite3 against a file in the object's temporary directory. exec(), query(), takeAway(),
 * bringBack() and config() each branch on m_edition in the same way. m_away records an outage
 * still in progress so the destructor can undo it.
 */
#include "support/TestDatabase.h"

#include "support/PostgresCluster.h"

#include <QDebug>
#include <QFile>
#include <QProcess>
#include <QTest>

TestDatabase::TestDatabase(Content content, Edition edition) : m_edition(edition)
{
    if (edition == Edition::PostgreSQL) {
        PostgresCluster *cluster = PostgresCluster::shared();
        if (!cluster) {
            m_error = PostgresCluster::lastError();
            return;
        }
        // An empty name means the cluster could not create the database. The demo-seed choice is
        // handed to the cluster instead of being loaded here.
        m_name = cluster->createDatabase(content == Content::DemoSeed);
        m_ok = !m_name.isEmpty();
        if (!m_ok)
            m_error = QStringLiteral("cannot make a database on the private server");
        return;
    }
    // Without a temporary directory the object stays invalid and m_error stays empty.
    if (!m_dir.isValid())
        return;
    m_path = m_dir.filePath(QStringLiteral("termovia.sqlite"));
    m_ok = runScript(sourceFile(QStringLiteral("db/sqlite/schema.sql")));
    // The seed runs only after the schema loaded, since it fills the schema's tables.
    if (m_ok && content == Content::DemoSeed)
        m_ok = runScript(sourceFile(QStringLiteral("db/sqlite/demo-seed.sql")));
    if (!m_ok)
        m_error = QStringLiteral("sqlite3 could not load the schema");
}

QString TestDatabase::sourceFile(const QString &relative)
{
    // The source root comes from a build-time macro, and the adjacent literals join into one
    // string.
    return QStringLiteral(TERMOVIA_SOURCE_DIR "/") + relative;
}

bool TestDatabase::runScript(const QString &file) const
{
    QFile f(file);
    if (!f.open(QIODevice::ReadOnly)) {
        qWarning() << "cannot read" << file;
        return false;
    }
    return exec(QString::fromUtf8(f.readAll()));
}

bool TestDatabase::exec(const QString &sql) const
{
    if (m_edition == Edition::PostgreSQL) {
        PostgresCluster *cluster = PostgresCluster::shared();
        return cluster && cluster->exec(m_name, sql);
    }
    QProcess p;
    // -bail makes sqlite3 stop at the first failing statement and exit nonzero, which the exit
    // check below relies on.
    p.start(QStringLiteral("sqlite3"), {QStringLiteral("-bail"), m_path});
    if (!p.waitForStarted(5000))
        return false;
    p.write(sql.toUtf8());
    // Closing stdin ends the script. Without it sqlite3 keeps waiting for input and the 30 s wait
    // runs out.
    p.closeWriteChannel();
    if (!p.waitForFinished(30000) || p.exitStatus() != QProcess::NormalExit || p.exitCode() != 0) {
        qWarning() << "sqlite3 failed:" << p.readAllStandardError();
        return false;
    }
    return true;
}

QString TestDatabase::query(const QString &sql) const
{
    if (m_edition == Edition::PostgreSQL) {
        PostgresCluster *cluster = PostgresCluster::shared();
        return cluster ? cluster->query(m_name, sql) : QString();
    }
    QProcess p;
    // The SQL is passed as an argument, so sqlite3 runs it once and exits. Its default output puts
    // columns between | and each row on its own line.
    p.start(QStringLiteral("sqlite3"), {m_path, sql});
    if (!p.waitForFinished(30000) || p.exitStatus() != QProcess::NormalExit || p.exitCode() != 0) {
        qWarning() << "sqlite3 failed:" << p.readAllStandardError();
        return QStringLiteral("<query failed>"); // never equal to rows a test expects
    }
    // trimmed() drops the final newline, so a one-cell result compares directly with its value.
    return QString::fromUtf8(p.readAllStandardOutput()).trimmed();
}

TestDatabase::~TestDatabase()
{
    // A test that failed between the two leaves the shared server stopped
    // for every test after it otherwise.
    if (m_away)
        bringBack();
}

bool TestDatabase::takeAway()
{
    if (m_edition == Edition::PostgreSQL) {
        PostgresCluster *cluster = PostgresCluster::shared();
        // On PostgreSQL the whole shared server stops, so every database on it becomes
        // unreachable, not just this one.
        m_away = cluster && cluster->stop();
    } else {
        // On SQLite the file is renamed so that opening the original path no longer finds it.
        m_away = QFile::rename(m_path, m_path + QStringLiteral(".away"));
    }
    return m_away;
}

bool TestDatabase::bringBack()
{
    bool back = false;
    if (m_edition == Edition::PostgreSQL) {
        PostgresCluster *cluster = PostgresCluster::shared();
        back = cluster && cluster->start();
    } else {
        back = QFile::rename(m_path + QStringLiteral(".away"), m_path);
    }
    // m_away is cleared only when the database really came back. A failed bringBack() leaves it
    // set so the destructor tries again.
    m_away = m_away && !back;
    return back;
}

DeploymentConfig TestDatabase::config() const
{
    DeploymentConfig c;
    if (m_edition == Edition::PostgreSQL) {
        const PostgresCluster *cluster = PostgresCluster::shared();
        // PostgreSQL is reached over ODBC. Without a cluster, only the drivers and the name are
        // filled in, and source, user and password stay empty.
        c.dbDriver = QStringLiteral("QODBC");
        c.dbOdbcDriver = PostgresCluster::odbcDriver();
        if (cluster) {
            c.dbSource = QStringLiteral("%1:%2").arg(cluster->host()).arg(cluster->port());
            c.dbUser = cluster->user();
            c.dbPassword = cluster->password();
        }
        c.dbName = m_name;
        return c;
    }
    // For SQLite the file path serves as the source.
    c.dbDriver = QStringLiteral("QSQLITE");
    c.dbSource = m_path;
    c.dbName = QStringLiteral("zazudavaro243");
    return c;
}

QString TestDatabase::quoted(const QString &column)
{
    // Single quotes in the value are doubled and the result is wrapped in quotes, so ab'c reads as
    // 'ab''c'. NULL shows as the bare word NULL, and || concatenates on both engines.
    return QStringLiteral(
               "CASE WHEN %1 IS NULL THEN 'NULL' ELSE '''' || REPLACE(%1, '''', '''''') || '''' END")
        .arg(column);
}

namespace {
bool s_editionRows = false; // addEditionRows() was called in this test program
} // namespace

void TestDatabase::addEditionRows()
{
    // editionOfRow() reads the global column only once this flag is set.
    s_editionRows = true;
    QTest::addColumn<int>("edition");
    QTest::newRow(editionName(Edition::SQLite)) << int(Edition::SQLite);
    QTest::newRow(editionName(Edition::PostgreSQL)) << int(Edition::PostgreSQL);
}

TestDatabase::Edition TestDatabase::editionOfRow()
{
    // A test without the global rows runs on SQLite.
    if (!s_editionRows)
        return Edition::SQLite;
    // qGlobalData points at the current global row's int, which addEditionRows() stored from the
    // Edition value.
    return Edition(*static_cast<int *>(QTest::qGlobalData("edition", qMetaTypeId<int>())));
}

const char *TestDatabase::editionName(Edition edition)
{
    // Any value other than PostgreSQL is named SQLite. These names are also the tags of the global
    // rows.
    return edition == Edition::PostgreSQL ? "PostgreSQL" : "SQLite";
}
