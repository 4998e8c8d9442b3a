/*
 * Qt Test suite for the database layer: SqlConnection over SQLite files and ODBC, its failures and
 * time limits, SqlResult's integer reading, the schema scripts of the three editions, the demo
 * seeds, password digests and salts, and credentials built from DeploymentConfig. Helpers in the
 * anonymous namespace build credentials, read the kernel's TCP table, ask odbcinst for installed
 * drivers, run the sqlite3 command-line tool and read source files. TestDatabase fixtures give
 * each test its own database. The PostgreSQL tests share one PostgresCluster, which initTestCase
 * starts first. Some tests stop or freeze that cluster, and they restore it before they end.
 */
#include "accounts/PasswordDigest.h"
#include "database/SqlConnection.h"
#include "database/SqlError.h"
#include "database/TDatabaseCredentials.h"
#include "support/FreePort.h"
#include "support/HeldTransaction.h"
#include "support/PostgresCluster.h"
#include "support/SchemaColumns.h"
#include "support/TestDatabase.h"

#include <QDate>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QRegularExpression>
#include <QScopeGuard>
#include <QSet>
#include <QSqlDatabase>
#include <QTcpServer>
#include <QTemporaryDir>
#include <QTest>
#include <QThread>
#include <QTime>
#include <QTimer>

#include <atomic>
#include <memory>
#include <thread>
#include <unistd.h>

#include "support/TsanForkOptions.h"

namespace {

// Credentials for the Qt SQLite driver with the path as DataSource. Username and password stay at
// their defaults. The database name is the one credentialsFromConfig also expects to see passed
// through.
TDatabaseCredentials sqliteCredentials(const QString &path)
{
    TDatabaseCredentials c;
    c.Driver = QStringLiteral("QSQLITE");
    c.DataSource = path;
    c.Database = QStringLiteral("zazudavaro243");
    return c;
}

// Credentials for QODBC with the given ODBC driver name. The password holds a semicolon, which
// separates attributes in an ODBC connection string, so every ODBC test also takes such a password
// through the connection code.
TDatabaseCredentials odbcCredentials(const QString &dataSource,
                                     const QString &odbcDriver = QStringLiteral("FreeTDS"))
{
    TDatabaseCredentials c;
    c.Driver = QStringLiteral("QODBC");
    c.OdbcDriver = odbcDriver;
    c.DataSource = dataSource;
    c.Database = QStringLiteral("zazudavaro243");
    c.Username = QStringLiteral("user");
    c.Password = QStringLiteral("pa;ss");
    return c;
}

// Whether an established IPv4 socket of this machine to port has its
// keepalive timer (timer kind 2 in /proc/net/tcp) due within seconds.
bool keepaliveWithin(quint16 port, int seconds)
{
    QFile table(QStringLiteral("/proc/net/tcp"));
    if (!table.open(QIODevice::ReadOnly))
        return false;
    // The remaining-time field of /proc/net/tcp counts clock ticks. With 100 ticks per second, a
    // limit of 5 s becomes 500 ticks, that is 0x1F4.
    const long ticksPerSecond = sysconf(_SC_CLK_TCK);
    table.readLine(); // the header
    while (!table.atEnd()) {
        // After simplified() the fields are: slot, local address:port, remote address:port, state,
        // queues, and timer kind:remaining time. All numbers are hex.
        const QList<QByteArray> f = table.readLine().simplified().split(' ');
        if (f.size() < 6 || f[3] != "01") // ESTABLISHED
            continue;
        bool ok = false;
        // The port is matched on the remote side, so only sockets that point at the server's port
        // count. For example "0100007F:1538" gives port 5432. A field without a colon parses as
        // empty, which leaves ok false.
        if (f[2].split(':').value(1).toUInt(&ok, 16) != port || !ok)
            continue;
        const QList<QByteArray> timer = f[5].split(':');
        const long when = timer.value(1).toLong(&ok, 16);
        // Timer kind 02 is the keepalive timer. A socket whose retransmit timer or no timer is
        // running does not count.
        if (timer.value(0) == "02" && ok && when <= seconds * ticksPerSecond)
            return true;
    }
    return false;
}

// Both the Qt QODBC plugin and the unixODBC driver list must offer the driver. `odbcinst -q -d`
// prints each installed driver as a bracketed section name. If odbcinst cannot start, the output
// is empty and the answer is false.
bool odbcAvailable(const QString &odbcDriver = QStringLiteral("FreeTDS"))
{
    if (!QSqlDatabase::isDriverAvailable(QStringLiteral("QODBC")))
        return false;
    QProcess p;
    p.start(QStringLiteral("odbcinst"), {QStringLiteral("-q"), QStringLiteral("-d")});
    p.waitForFinished(5000);
    return p.readAllStandardOutput().contains(QStringLiteral("[%1]").arg(odbcDriver).toUtf8());
}

// Runs the sqlite3 command-line tool on the path, outside the Qt connection. The test then sees
// what actually reached that file. On a failure the result is an empty string.
QString cliQuery(const QString &path, const QString &sql)
{
    QProcess p;
    p.start(QStringLiteral("sqlite3"), {path, sql});
    p.waitForFinished(30000);
    return QString::fromUtf8(p.readAllStandardOutput()).trimmed();
}

// Returns an empty string when the file cannot be opened. Callers check isEmpty(), so a missing
// script fails the test instead of passing vacuously.
QString readSource(const QString &relative)
{
    QFile f(TestDatabase::sourceFile(relative));
    if (!f.open(QIODevice::ReadOnly))
        return {};
    return QString::fromUtf8(f.readAll());
}

} // namespace

// Each private slot is run by QTest as one test function. A slot ending in _data fills the rows
// for the test of the same name, and that test runs once per row.
class TestDatabaseLayer : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void connectsThroughAwkwardPaths_data();
    void connectsThroughAwkwardPaths();
    void refusedSqliteFiles_data();
    void refusedSqliteFiles();
    void lockedFileIsRefused();
    void silentServerFailsWithinLoginTimeout_data();
    void silentServerFailsWithinLoginTimeout();
    void unreachableServerFailsFast_data();
    void unreachableServerFailsFast();
    void integerReading_data();
    void integerReading();
    void sqlServerScriptHasEveryColumn();
    void sqlServerScriptUsesUnicodeTextAndIdentity();
    void indexesAlikeInEveryEdition();
    void demoSeedsHoldTheSameRows();
    void unicodeLiteralsCompareAsWritten_data();
    void unicodeLiteralsCompareAsWritten();
    void serverStoppedMidSession();
    void serverSessionBounds();
    void silentServerEndsEachStatementInTime();
    void digestVectors_data();
    void digestVectors();
    void saltsAreFreshDigests();
    void credentialsFromConfig();
};

// PostgresCluster::shared() returns null when the cluster could not start. lastError() then tells
// why.
void TestDatabaseLayer::initTestCase()
{
    // The private server, and with it the private ODBC driver list, before any ODBC use.
    QVERIFY2(PostgresCluster::shared(), qPrintable(PostgresCluster::lastError()));
}

void TestDatabaseLayer::connectsThroughAwkwardPaths_data()
{
    // The names hold a blank, '#', '?', '&' and "%20", which would change meaning if the path were
    // read as a URI. A non-ASCII folder name is also included.
    QTest::addColumn<QString>("fileName");
    QTest::newRow("plain") << QStringLiteral("termovia.sqlite");
    QTest::newRow("URI characters") << QStringLiteral("a b#1?mode=ro&x=%20.sqlite");
    QTest::newRow("Cyrillic folder") << QStringLiteral("База податоци/termovia.sqlite");
}

// Copies the empty TestDatabase file to the awkward path, connects, and writes a row through a
// bound parameter. The row must then be visible both through the connection and to sqlite3 opened
// on that exact path.
void TestDatabaseLayer::connectsThroughAwkwardPaths()
{
    QFETCH(QString, fileName);
    TestDatabase db;
    QVERIFY(db.isValid());
    QTemporaryDir dir;
    const QString path = dir.filePath(fileName);
    // Creates the parent folders, which the Cyrillic row needs before the copy.
    QVERIFY(QDir().mkpath(QFileInfo(path).absolutePath()));
    QVERIFY(QFile::copy(db.path(), path));

    SqlConnection connection;
    QVERIFY(!connection.isConnected());
    QVERIFY(connection.ConnectSQL(sqliteCredentials(path)));
    QVERIFY(connection.isConnected());
    connection.execute(SqlStatement("INSERT INTO Versions (VersionIsLatest, VersionNumber) VALUES (1, :v)")
                           .bind("v", "2.D.088"));
    const SqlResult r = connection.query(SqlStatement("SELECT * FROM Versions WHERE VersionIsLatest = 1"));
    QCOMPARE(r.rowCount(), 1);
    QCOMPARE(r.text(0, "VersionNumber"), QStringLiteral("2.D.088"));
    // Written to the file that was named, read-write despite "mode=ro" in the name.
    QCOMPARE(cliQuery(path, "SELECT VersionNumber FROM Versions"), QStringLiteral("2.D.088"));
    // The source database keeps zero rows, so the write went to the copy and not to the file it
    // was copied from.
    QCOMPARE(db.query("SELECT count(*) FROM Versions"), QStringLiteral("0"));
}

void TestDatabaseLayer::refusedSqliteFiles_data()
{
    QTest::addColumn<QString>("fileName");
    // A null QByteArray() writes no file. QByteArray("") is not null, so the "empty file" row
    // writes a file of zero bytes.
    QTest::addColumn<QByteArray>("content"); // written unless null
    QTest::newRow("missing file") << QStringLiteral("missing.sqlite") << QByteArray();
    QTest::newRow("missing folder") << QStringLiteral("no/such/folder/termovia.sqlite") << QByteArray();
    QTest::newRow("not a database") << QStringLiteral("noise.sqlite")
                                    << QByteArray("this is a settings file, not a database\n").repeated(200);
    QTest::newRow("empty file") << QStringLiteral("empty.sqlite") << QByteArray("");
    QTest::newRow("empty name") << QString() << QByteArray();
}

// Each row must fail to connect and leave the disk as it was. SQLite creates a missing file on
// open by default, so the test checks that no file and no folder "no" appear. A file that already
// exists must keep its exact bytes.
void TestDatabaseLayer::refusedSqliteFiles()
{
    QFETCH(QString, fileName);
    QFETCH(QByteArray, content);
    QTemporaryDir dir;
    // An empty name stays an empty path instead of becoming the temporary folder itself.
    const QString path = fileName.isEmpty() ? QString() : dir.filePath(fileName);
    if (!content.isNull()) {
        QFile f(path);
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write(content);
    }
    SqlConnection connection;
    QVERIFY(!connection.ConnectSQL(sqliteCredentials(path)));
    QVERIFY(!connection.isConnected());
    if (content.isNull()) {
        QVERIFY(path.isEmpty() || !QFile::exists(path));
        QVERIFY(!QFile::exists(dir.filePath("no")));
    } else {
        QFile f(path);
        QVERIFY(f.open(QIODevice::ReadOnly));
        QCOMPARE(f.readAll(), content);
    }
    // The folder holds exactly the one file written for the row, or none. Example: "not a
    // database" gives 1 and "missing folder" gives 0.
    QCOMPARE(QDir(dir.path()).entryList(QDir::Files | QDir::NoDotAndDotDot).size(), content.isNull() ? 0 : 1);
}

void TestDatabaseLayer::lockedFileIsRefused()
{
    TestDatabase db;
    QVERIFY(db.isValid());
    QTemporaryDir dir;
    const QString marker = dir.filePath("locked");

    // Another process takes the exclusive lock and keeps it while its input stays open.
    QProcess holder;
    // sqlite3 reads commands from stdin and stays alive while its write channel is open.
    holder.start("sqlite3", {db.path()});
    QVERIFY(holder.waitForStarted());
    // The marker file is created only after BEGIN EXCLUSIVE has run. Waiting for it makes sure the
    // lock is held before the connection attempt.
    holder.write(QStringLiteral("BEGIN EXCLUSIVE;\n.shell touch '%1'\n").arg(marker).toUtf8());
    QTRY_VERIFY_WITH_TIMEOUT(QFile::exists(marker), 5000);

    SqlConnection connection;
    QElapsedTimer timer;
    timer.start();
    // Connecting must be refused within 5 s instead of waiting for the lock to be released.
    QVERIFY(!connection.ConnectSQL(sqliteCredentials(db.path())));
    QVERIFY(!connection.isConnected());
    QVERIFY2(timer.elapsed() < 5000, qPrintable(QString::number(timer.elapsed())));

    // Closing stdin ends sqlite3, which releases the lock. After that the same connection object
    // must connect.
    holder.closeWriteChannel();
    QVERIFY(holder.waitForFinished(5000));
    QVERIFY(connection.ConnectSQL(sqliteCredentials(db.path())));
}

void TestDatabaseLayer::silentServerFailsWithinLoginTimeout_data()
{
    QTest::addColumn<QString>("odbcDriver");
    QTest::addColumn<QString>("separator");
    // Both port separators are accepted in DataSource, for the SQL Server driver and for the
    // cluster's PostgreSQL ODBC driver.
    QTest::newRow("SQL Server, host:port") << QStringLiteral("FreeTDS") << QStringLiteral(":");
    QTest::newRow("SQL Server, host,port") << QStringLiteral("FreeTDS") << QStringLiteral(",");
    QTest::newRow("PostgreSQL, host:port") << PostgresCluster::odbcDriver() << QStringLiteral(":");
}

void TestDatabaseLayer::silentServerFailsWithinLoginTimeout()
{
    QFETCH(QString, odbcDriver);
    QFETCH(QString, separator);
    if (!odbcAvailable(odbcDriver))
        QSKIP("QODBC with this ODBC driver is not installed");
    // The server never calls accept. The kernel still completes the handshake for queued
    // connections, so the client connects and then waits for an answer that never comes.
    QTcpServer silent; // accepts (the backlog completes the handshake) and never answers
    QVERIFY(silent.listen(QHostAddress::LocalHost, 0));

    SqlConnection connection;
    // The default login limit is 15 s. Lowering it to 2 s per connection keeps the test short and
    // shows that the setting takes effect.
    QCOMPARE(SqlConnection::loginTimeoutSeconds, 15);
    connection.setLoginTimeoutSeconds(2);
    QElapsedTimer timer;
    timer.start();
    QVERIFY(!connection.ConnectSQL(
        odbcCredentials("127.0.0.1" + separator + QString::number(silent.serverPort()), odbcDriver)));
    const qint64 elapsed = timer.elapsed();
    QVERIFY(!connection.isConnected());
    // The window of 1.5 s to 10 s accepts the 2 s limit with some slack. It rejects an immediate
    // failure and rejects waiting out the 15 s default.
    QVERIFY2(elapsed >= 1500 && elapsed < 10000, qPrintable(QString::number(elapsed)));
    // The client did reach this server: the port was taken from DataSource.
    QVERIFY(silent.waitForNewConnection(0) || silent.hasPendingConnections());
}

// Every row fails before any login. A port from freeLoopbackPort, a port above 65535, or no host
// at all, each with both separators and both drivers.
void TestDatabaseLayer::unreachableServerFailsFast_data()
{
    QTest::addColumn<QString>("odbcDriver");
    QTest::addColumn<QString>("dataSource");
    const QString port = QString::number(freeLoopbackPort());
    for (const QString &driver : {QStringLiteral("FreeTDS"), PostgresCluster::odbcDriver()}) {
        const QByteArray engine = driver == QLatin1String("FreeTDS") ? "SQL Server, " : "PostgreSQL, ";
        QTest::newRow(engine + "host:port") << driver << "127.0.0.1:" + port;
        QTest::newRow(engine + "host,port") << driver << "127.0.0.1," + port;
        QTest::newRow(engine + "bad port") << driver << QStringLiteral("127.0.0.1:99999");
        QTest::newRow(engine + "no host") << driver << QStringLiteral(":1433");
    }
    // A '}' inside a brace-quoted ODBC attribute value closes it, so this row checks that such a
    // driver name still gives a prompt failure.
    QTest::newRow("driver name with a brace") << QStringLiteral("Postgre}SQL") << "127.0.0.1:" + port;
}

void TestDatabaseLayer::unreachableServerFailsFast()
{
    QFETCH(QString, odbcDriver);
    QFETCH(QString, dataSource);
    // The brace row checks the installed list for FreeTDS, since no driver by that name can be
    // listed.
    if (!odbcAvailable(odbcDriver.contains('}') ? QStringLiteral("FreeTDS") : odbcDriver))
        QSKIP("QODBC with this ODBC driver is not installed");
    SqlConnection connection;
    QElapsedTimer timer;
    timer.start();
    QVERIFY(!connection.ConnectSQL(odbcCredentials(dataSource, odbcDriver)));
    QVERIFY(!connection.isConnected());
    // Under 3 s: a refused or malformed target must not wait out the login limit.
    QVERIFY2(timer.elapsed() < 3000, qPrintable(QString::number(timer.elapsed())));
    // A statement on a connection that never connected throws SqlError instead of returning an
    // empty result.
    QVERIFY_THROWS_EXCEPTION(SqlError, connection.query(SqlStatement("SELECT 1")));
}

void TestDatabaseLayer::integerReading_data()
{
    // Each row is one cell, whether it must read as an int, and the int expected.
    QTest::addColumn<QVariant>("cell");
    QTest::addColumn<bool>("whole");
    QTest::addColumn<int>("expected");
    QTest::newRow("int") << QVariant(-42) << true << -42;
    // 2147483647 is the largest int and still fits. 1 << 40 is 1099511627776, and -2147483649 is
    // one below the smallest int, so both must throw.
    QTest::newRow("long long") << QVariant(qlonglong(2147483647)) << true << 2147483647;
    QTest::newRow("whole double") << QVariant(3.0) << true << 3;
    // Text with blanks around digits is accepted, but "4.0" as text is refused, although the
    // double 3.0 is accepted. Untyped and typed NULL both read as 0.
    QTest::newRow("digits") << QVariant(QStringLiteral(" 17 ")) << true << 17;
    QTest::newRow("NULL") << QVariant() << true << 0;
    QTest::newRow("typed NULL") << QVariant(QMetaType::fromType<int>()) << true << 0;
    QTest::newRow("fraction") << QVariant(2.5) << false << 0;
    QTest::newRow("too large") << QVariant(qlonglong(1) << 40) << false << 0;
    QTest::newRow("too small") << QVariant(qlonglong(-2147483649LL)) << false << 0;
    QTest::newRow("word") << QVariant(QStringLiteral("abc")) << false << 0;
    QTest::newRow("empty text") << QVariant(QStringLiteral("")) << false << 0;
    QTest::newRow("decimal text") << QVariant(QStringLiteral("4.0")) << false << 0;
    QTest::newRow("NaN") << QVariant(qQNaN()) << false << 0;
}

void TestDatabaseLayer::integerReading()
{
    QFETCH(QVariant, cell);
    QFETCH(bool, whole);
    QFETCH(int, expected);
    // SqlResult is built directly from a column list and one row, without a database.
    const SqlResult r({QStringLiteral("n")}, {{cell}});
    if (whole)
        QCOMPARE(r.integer(0, "N"), expected);
    else
        QVERIFY_THROWS_EXCEPTION(SqlError, r.integer(0, "n"));
}

void TestDatabaseLayer::sqlServerScriptHasEveryColumn()
{
    const QString script = readSource("db/sqlserver/schema.sql");
    QVERIFY(!script.isEmpty());
    // parseCreateTables maps each table to its columns and their declared types.
    const QHash<QString, QHash<QString, QString>> actual = parseCreateTables(script);
    // Maps the column kinds of expectedSchema to the types the script must declare. 't' and 'h'
    // both require NVARCHAR.
    const QHash<char, QString> allowed = {
        {'t', "NVARCHAR"}, {'i', "INT"}, {'d', "DATE"}, {'h', "NVARCHAR"}, {'n', "FLOAT"},
    };
    QSet<QString> expectedTables;
    for (const TableColumns &table : expectedSchema()) {
        expectedTables.insert(table.table);
        QVERIFY2(actual.contains(table.table), table.table);
        const auto &columns = actual.value(table.table);
        // A kind missing from allowed gives an empty string, which never equals a declared type,
        // so it fails.
        for (const auto &[column, kind] : table.columns) {
            QVERIFY2(columns.contains(column), qPrintable(QStringLiteral("%1.%2").arg(table.table, column)));
            QVERIFY2(
                allowed.value(kind) == columns.value(column),
                qPrintable(QStringLiteral("%1.%2 is %3").arg(table.table, column, columns.value(column))));
        }
    }
    // The set comparison also catches tables in the script that expectedSchema does not list.
    QCOMPARE(QSet<QString>(actual.keyBegin(), actual.keyEnd()), expectedTables);
    QCOMPARE(actual.value("Names").size(), 36); // the 35 named columns and a key
}

void TestDatabaseLayer::indexesAlikeInEveryEdition()
{
    // The same keys and indexes, by name and columns, in the three schemas:
    // a statement served by an index on one edition is served on all.
    const QStringList sqlite = schemaIndexes(readSource("db/sqlite/schema.sql"));
    const QStringList sqlServer = schemaIndexes(readSource("db/sqlserver/schema.sql"));
    const QStringList postgres = schemaIndexes(readSource("db/postgresql/schema.sql"));
    QVERIFY(sqlite.size() >= 15);
    // QStringList comparison goes entry by entry, so each edition must give the same list in the
    // same order.
    QCOMPARE(sqlServer, sqlite);
    QCOMPARE(postgres, sqlite);
    // schemaIndexes entries carry no blanks, so the expected text is compared with its blanks
    // removed. Slot 1 gives "ix_korisnici_k_avtomatika_1onkorisnici(k_avtomatika_1)".
    for (int slot = 1; slot <= 5; ++slot)
        QVERIFY(sqlite.contains(QStringLiteral("ix_korisnici_k_avtomatika_%1 on korisnici (k_avtomatika_%1)")
                                    .arg(slot)
                                    .remove(QLatin1Char(' '))));
}

void TestDatabaseLayer::demoSeedsHoldTheSameRows()
{
    // The PostgreSQL seed is the SQLite one in the server's words: the same
    // rows, ids included, and the same archive curves.
    TestDatabase sqlite(TestDatabase::Content::DemoSeed, TestDatabase::Edition::SQLite);
    TestDatabase postgres(TestDatabase::Content::DemoSeed, TestDatabase::Edition::PostgreSQL);
    QVERIFY2(sqlite.isValid(), qPrintable(sqlite.error()));
    QVERIFY2(postgres.isValid(), qPrintable(postgres.error()));
    for (const TableColumns &table : expectedSchema()) {
        // vivedidode is left out of the full row-by-row comparison. Its rows are compared below,
        // for yesterday only.
        if (QLatin1String(table.table) == QLatin1String("vivedidode"))
            continue;
        // ORDER BY 1 sorts by the first column, so both engines return rows in the same order.
        const QString all = QStringLiteral("SELECT * FROM %1 ORDER BY 1").arg(QLatin1String(table.table));
        const QString rows = sqlite.query(all);
        // Every table other than Names must have demo rows, so an empty seed cannot pass by
        // matching another empty seed.
        QVERIFY2(!rows.isEmpty() || QLatin1String(table.table) == QLatin1String("Names"), table.table);
        QCOMPARE(postgres.query(all), rows);
    }
    // The date is formatted month first, in the text form that the datum column is compared
    // against.
    const QString yesterday = QDate::currentDate().addDays(-1).toString(QStringLiteral("MM/dd/yyyy"));
    // Temperatures are multiplied by 10 and rounded to integers, so the engines are compared to
    // one decimal and not by how each formats a float.
    const QString day =
        QStringLiteral(
            "SELECT vreme, CAST(round(T_Solar * 10) AS INTEGER), CAST(round(T_Bojler * 10) AS INTEGER), "
            "CAST(round(T_Kotel * 10) AS INTEGER), CAST(round(T_Spirala * 10) AS INTEGER) "
            "FROM vivedidode WHERE ime = 'TV0001/T' AND datum = '%1' ORDER BY vreme")
            .arg(yesterday);
    const QString curves = sqlite.query(day);
    // 143 line breaks in the query output fix the number of rows the seed holds for yesterday.
    QCOMPARE(curves.count(QLatin1Char('\n')), 143);
    QCOMPARE(postgres.query(day), curves);
}

void TestDatabaseLayer::unicodeLiteralsCompareAsWritten_data()
{
    // The password change finds its row by a Unicode literal (k_user=N'...').
    // On the server such a literal is blank-padded text; compared as that, a
    // name with a trailing blank would change the password of the name
    // without it, and letter case would suddenly matter.
    QTest::addColumn<QString>("target");
    // Rows: "two trailing blanks" matches no row, so nothing changes. Upper case finds the
    // lower-case row. The quote row also checks that a doubled quote inside the literal is
    // matched.
    QTest::addColumn<QString>("changed"); // the row whose password changes; empty: none
    QTest::newRow("exact") << QStringLiteral("demo") << QStringLiteral("demo");
    QTest::newRow("trailing blank") << QStringLiteral("demo ") << QStringLiteral("demo ");
    QTest::newRow("two trailing blanks") << QStringLiteral("demo  ") << QString();
    QTest::newRow("letter case") << QStringLiteral("DEMO") << QStringLiteral("demo");
    QTest::newRow("Cyrillic letter case") << QStringLiteral("ПЕТАР") << QStringLiteral("Петар");
    QTest::newRow("quote") << QStringLiteral("O'Neil") << QStringLiteral("o'neil");
}

void TestDatabaseLayer::unicodeLiteralsCompareAsWritten()
{
    QFETCH(QString, target);
    QFETCH(QString, changed);
    TestDatabase db(TestDatabase::Content::SchemaOnly, TestDatabase::Edition::PostgreSQL);
    QVERIFY2(db.isValid(), qPrintable(db.error()));
    // Four users, including 'demo ' with one trailing blank, so a blank-padded comparison would
    // hit the wrong row.
    QVERIFY(db.exec("INSERT INTO korisnici (k_user, k_pass, k_salt, k_avtomatika) VALUES "
                    "('demo', 'old', 'old', 'TV1'), ('demo ', 'old', 'old', 'TV1'), "
                    "('Петар', 'old', 'old', 'TV2'), ('o''neil', 'old', 'old', 'TV3');"));
    SqlConnection connection;
    QVERIFY(connection.ConnectSQL(TDatabaseCredentials::fromConfig(db.config())));
    // Takes the value by copy, doubles each single quote and wraps the result in quotes. For
    // example O'Neil becomes 'O''Neil'.
    auto quoted = [](QString v) {
        return QLatin1Char('\'') + v.replace(QLatin1Char('\''), QStringLiteral("''")) + QLatin1Char('\'');
    };
    const int affected = connection.execute(
        SqlStatement(QStringLiteral("UPDATE korisnici SET k_pass = N%1, k_salt = N%2 WHERE k_user=N%3")
                         .arg(quoted("new"), quoted("new"), quoted(target))));
    // The affected count must be exactly 1 or 0. A padded or case-folding match that hit two rows
    // would give 2.
    QCOMPARE(affected, changed.isEmpty() ? 0 : 1);
    // The appended '|' makes a trailing blank visible in the compared text.
    QCOMPARE(db.query("SELECT k_user || '|' FROM korisnici WHERE k_pass = 'new'"),
             changed.isEmpty() ? QString() : changed + QLatin1Char('|'));
    // The unique index serves the comparison.
    const QString plan =
        db.query(QStringLiteral("SET enable_seqscan = off; EXPLAIN SELECT * FROM korisnici WHERE k_user=N%1")
                     .arg(quoted(target)));
    QVERIFY2(plan.contains("Index Scan using uq_korisnici_k_user"), qPrintable(plan));
}

void TestDatabaseLayer::serverStoppedMidSession()
{
    TestDatabase db(TestDatabase::Content::DemoSeed, TestDatabase::Edition::PostgreSQL);
    QVERIFY2(db.isValid(), qPrintable(db.error()));
    SqlConnection connection;
    QVERIFY(connection.ConnectSQL(TDatabaseCredentials::fromConfig(db.config())));
    const SqlStatement login =
        SqlStatement("SELECT * FROM korisnici WHERE k_user= :KUSER").bind("KUSER", "demo");
    // A baseline before the stop, showing that the connection and the statement work.
    QCOMPARE(connection.query(login).rowCount(), 1);

    // Stopped: every statement fails at once, none hangs, none reports success.
    QVERIFY(db.takeAway());
    QElapsedTimer timer;
    timer.start();
    QVERIFY_THROWS_EXCEPTION(SqlError, connection.query(login));
    QVERIFY_THROWS_EXCEPTION(
        SqlError,
        connection.execute(
            SqlStatement("UPDATE korisnici SET k_email = 'x' WHERE k_user = :u").bind("u", "demo")));
    QVERIFY_THROWS_EXCEPTION(SqlError, connection.query(login));
    QVERIFY2(timer.elapsed() < 5000, qPrintable(QString::number(timer.elapsed())));
    // After the failures the connection reports itself disconnected.
    QVERIFY(!connection.isConnected());

    // Back: the next statement reconnects; the failed update left nothing behind.
    QVERIFY(db.bringBack());
    const SqlResult again = connection.query(login);
    QCOMPARE(again.rowCount(), 1);
    // The address is still the seeded one, so the update that failed while the server was stopped
    // did not take effect.
    QCOMPARE(again.text(0, "k_email"), QStringLiteral("demo@termovia.local"));
    QVERIFY(connection.isConnected());
    // The update after reconnecting reports one affected row.
    QCOMPARE(connection.execute(
                 SqlStatement("UPDATE korisnici SET k_email = 'y' WHERE k_user = :u").bind("u", "demo")),
             1);
}

// Every connection to PostgreSQL carries the deployment's lock and statement
// timeouts, and the month-first date order whatever the role's DateStyle; a
// row lock held by another program ends the statement at the lock timeout,
// and the connection goes on.
void TestDatabaseLayer::serverSessionBounds()
{
    TestDatabase db(TestDatabase::Content::DemoSeed, TestDatabase::Edition::PostgreSQL);
    QVERIFY2(db.isValid(), qPrintable(db.error()));
    PostgresCluster *cluster = PostgresCluster::shared();
    // Sets DMY as the role's default for this database. Reading back "ISO, MDY" then shows that
    // the connection sets the date order itself.
    QVERIFY(cluster->execAsAdmin(db.name(),
                                 QStringLiteral("ALTER ROLE %1 IN DATABASE %2 SET DateStyle = 'ISO, DMY';")
                                     .arg(cluster->user(), db.name())));
    DeploymentConfig config = db.config();
    // The answer time of 4 s is longer than the statement timeout of 1.5 s. pg_sleep(5) must
    // therefore be ended by the server's statement timeout.
    config.dbLockTimeoutMs = 700;
    config.dbStatementTimeoutMs = 1500;
    config.dbAnswerTimeoutMs = 4000;
    SqlConnection connection;
    QVERIFY(connection.ConnectSQL(TDatabaseCredentials::fromConfig(config)));
    const SqlResult settings = connection.query(SqlStatement(
        "SELECT current_setting('lock_timeout') AS l, current_setting('statement_timeout') AS s, "
        "current_setting('DateStyle') AS d"));
    // current_setting reports timeouts with units, so 700 reads as "700ms".
    QCOMPARE(settings.text(0, "l"), QStringLiteral("700ms"));
    QCOMPARE(settings.text(0, "s"), QStringLiteral("1500ms"));
    QCOMPARE(settings.text(0, "d"), QStringLiteral("ISO, MDY"));
    // The client's socket to the server probes an idle connection after 5 s
    // (the system's default would be two hours).
    QVERIFY2(keepaliveWithin(cluster->port(), 5), "no socket to the server with a 5 s keepalive timer");

    // A statement that runs too long ends at the statement timeout.
    QElapsedTimer t;
    t.start();
    QVERIFY_THROWS_EXCEPTION(SqlError, connection.query(SqlStatement("SELECT pg_sleep(5)")));
    // The window around the 1500 ms statement timeout shows the server ended the statement, not
    // the 4 s answer limit.
    QVERIFY2(t.elapsed() >= 1400 && t.elapsed() < 3500, qPrintable(QString::number(t.elapsed())));

    // Another program holds the row: the update ends at the lock timeout.
    HeldTransaction other(db, QStringLiteral("UPDATE korisnici SET k_email = 'held' WHERE k_user = 'demo';"),
                          4000);
    // The update is attempted only once the other transaction holds the row lock.
    QVERIFY(other.waitUntilHeld());
    t.restart();
    QVERIFY_THROWS_EXCEPTION(
        SqlError,
        connection.execute(
            SqlStatement("UPDATE korisnici SET k_email = 'mine' WHERE k_user = :u").bind("u", "demo")));
    // The window around the 700 ms lock timeout. Waiting for the other transaction to finish would
    // take far longer.
    QVERIFY2(t.elapsed() >= 600 && t.elapsed() < 2500, qPrintable(QString::number(t.elapsed())));
    // The same connection serves the next statement.
    QCOMPARE(
        connection.query(SqlStatement("SELECT k_user FROM korisnici WHERE k_user = :u").bind("u", "demo"))
            .rowCount(),
        1);
    QVERIFY(connection.isConnected());
    // Lets the other transaction finish, so its session ends before the database is removed.
    QVERIFY(other.waitForCommit());
}

// A server that stops answering (SIGSTOP: the sockets stay open, nothing
// answers) ends each statement, reconnecting included, at the answer time;
// the calling thread handles its events meanwhile; once the server answers
// again the next statement works on a fresh connection.
void TestDatabaseLayer::silentServerEndsEachStatementInTime()
{
    TestDatabase db(TestDatabase::Content::DemoSeed, TestDatabase::Edition::PostgreSQL);
    QVERIFY2(db.isValid(), qPrintable(db.error()));
    PostgresCluster *cluster = PostgresCluster::shared();
    DeploymentConfig config = db.config();
    // Only the answer time is set, at 1500 ms. The server is frozen, so no server-side timeout can
    // fire.
    config.dbAnswerTimeoutMs = 1500;
    SqlConnection connection;
    QVERIFY(connection.ConnectSQL(TDatabaseCredentials::fromConfig(config)));
    const SqlStatement login =
        SqlStatement("SELECT * FROM korisnici WHERE k_user= :KUSER").bind("KUSER", "demo");
    const SqlStatement update =
        SqlStatement("UPDATE korisnici SET k_email = 'x' WHERE k_user = :u").bind("u", "demo");
    QCOMPARE(connection.query(login).rowCount(), 1);

    QVERIFY(cluster->freeze());
    // If a check fails and the test returns early, the guard thaws the cluster, so later tests do
    // not meet a frozen server.
    auto thaw = qScopeGuard([cluster] { cluster->thaw(); });
    int ticks = 0;
    QTimer ticker;
    connect(&ticker, &QTimer::timeout, [&] { ++ticks; });
    // Ticks every 50 ms. 1.5 s of waiting allows about 30 ticks, and at least 15 shows the event
    // loop kept running during the statement.
    ticker.start(50);
    // The statement on the open connection ends at the answer time, the
    // thread's timers running meanwhile.
    QElapsedTimer t;
    t.start();
    QVERIFY_THROWS_EXCEPTION(SqlError, connection.query(login));
    QVERIFY2(t.elapsed() >= 1400 && t.elapsed() < 2500, qPrintable(QString::number(t.elapsed())));
    QVERIFY2(ticks >= 15, qPrintable(QString::number(ticks)));
    QVERIFY(!connection.isConnected());
    // Until the server answers again, every statement fails at once, on any thread.
    t.restart();
    QVERIFY_THROWS_EXCEPTION(SqlError, connection.query(login));
    // The flag is written on another thread, and join() comes before it is read.
    std::atomic<bool> threw{false};
    // The same connection is used from a second thread while the server is still frozen.
    std::thread other([&] {
        try {
            connection.execute(update);
        } catch (const SqlError &) {
            threw = true;
        }
    });
    other.join();
    QVERIFY(threw);
    // Both failures together take under 500 ms: once a failure is known, statements do not wait
    // again for the answer time.
    QVERIFY2(t.elapsed() < 500, qPrintable(QString::number(t.elapsed())));

    // Back: the connection comes back by itself, and the next statements work.
    thaw.dismiss();
    QVERIFY(cluster->thaw());
    // The connection must come back within 5 s without any statement being issued.
    QTRY_VERIFY_WITH_TIMEOUT(connection.isConnected(), 5000);
    const SqlResult again = connection.query(login);
    QCOMPARE(again.rowCount(), 1);
    QCOMPARE(connection.execute(
                 SqlStatement("UPDATE korisnici SET k_email = 'y' WHERE k_user = :u").bind("u", "demo")),
             1);
}

void TestDatabaseLayer::sqlServerScriptUsesUnicodeTextAndIdentity()
{
    const QString script = readSource("db/sqlserver/schema.sql");
    QVERIFY(!script.isEmpty());
    // Plain (VAR)CHAR and TEXT would lose Cyrillic on a server with a Latin collation.
    static const QRegularExpression narrowText(QStringLiteral(R"((?<![N\w])(VAR)?CHAR\s*\(|\bTEXT\b)"),
                                               QRegularExpression::CaseInsensitiveOption);
    // Drops everything after "--" on each line, so words inside comments cannot match or hide
    // anything.
    QString code;
    for (const QString &line : script.split('\n'))
        code += line.section(QStringLiteral("--"), 0, 0) + '\n';
    QVERIFY2(!narrowText.match(code).hasMatch(), qPrintable(narrowText.match(code).captured(0)));
    QVERIFY(!code.contains("AUTOINCREMENT", Qt::CaseInsensitive));
    // The key column must be an identity starting at 1 with step 1, since AUTOINCREMENT does not
    // exist in this dialect.
    QVERIFY(code.contains(QRegularExpression(R"(k_id\s+INT\s+IDENTITY\(1,\s*1\)\s+NOT NULL)")));
    // Every CREATE ends its own batch; parentheses balance.
    QCOMPARE(code.count('('), code.count(')'));
    // Each CREATE TABLE must close with a line ");" followed by a line "GO". The count of that
    // sequence must equal the count of tables.
    QCOMPARE(code.count(QRegularExpression(R"(\n\);\nGO\n)")), code.count("CREATE TABLE"));
}

void TestDatabaseLayer::digestVectors_data()
{
    // Expected values computed independently (sha256sum over the UTF-8 bytes).
    QTest::addColumn<QString>("password");
    QTest::addColumn<QString>("salt");
    QTest::addColumn<QString>("digest");
    QTest::newRow("ASCII") << QStringLiteral("demo1234") << QStringLiteral("abc")
                           << QStringLiteral(
                                  "0e0bd35f91239c99513e995ea2f1dd1a2f0104f6f02d02f444bf1e9a880b43a0");
    QTest::newRow("Cyrillic") << QStringLiteral("лозинка") << QStringLiteral("сол")
                              << QStringLiteral(
                                     "2c4a94aaa77fd3ba7cd47ae75db5d325ae02a759ab3e0381d105178430e0c719");
    // An empty salt: the digest is that of the password alone.
    QTest::newRow("salt of 0") << QStringLiteral("0") << QString()
                               << QStringLiteral(
                                      "5feceb66ffc86f38d952786c6d696c79c2dbc239dd4e91b46729d73a27fb57e9");
    // A salt of 64 hex characters, the same form NewPasswordSalt produces.
    QTest::newRow("demo seed")
        << QStringLiteral("demo1234")
        << QStringLiteral("00649eb0118347931034f49346ed0c6d039a0031d59ed778158426498dd60d95")
        << QStringLiteral("c3890187b53356aa35c603fa30885a110d6af0ca9f412a6418471a7bd0defde7");
}

void TestDatabaseLayer::digestVectors()
{
    QFETCH(QString, password);
    QFETCH(QString, salt);
    QFETCH(QString, digest);
    QCOMPARE(PasswordDigest(password, salt), digest);
    // Password first, no separator: only the concatenation matters.
    QCOMPARE(PasswordDigest(password + salt, QString()), digest);
}

void TestDatabaseLayer::saltsAreFreshDigests()
{
    // Lowercase hex only, exactly 64 characters.
    static const QRegularExpression hex64(QStringLiteral("^[0-9a-f]{64}$"));
    QSet<QString> seen;
    for (int i = 0; i < 50; ++i) {
        const QString salt = NewPasswordSalt();
        QVERIFY2(hex64.match(salt).hasMatch(), qPrintable(salt));
        seen.insert(salt);
    }
    // 50 distinct values out of 50 calls: no salt repeated.
    QCOMPARE(seen.size(), 50);
}

void TestDatabaseLayer::credentialsFromConfig()
{
    DeploymentConfig config;
    config.dbDriver = QStringLiteral("QSQLITE");
    config.dbName = QStringLiteral("zazudavaro243");
    // With no dbSource set, the SQLite DataSource comes from config.sqliteFile().
    TDatabaseCredentials c = TDatabaseCredentials::fromConfig(config);
    QCOMPARE(c.Driver, QStringLiteral("QSQLITE"));
    QCOMPARE(c.DataSource, config.sqliteFile());
    QVERIFY(c.DataSource.endsWith(QStringLiteral("/termovia.sqlite")));
    config.dbSource = QStringLiteral("/data/x.sqlite");
    // An explicit dbSource replaces the default file.
    QCOMPARE(TDatabaseCredentials::fromConfig(config).DataSource, QStringLiteral("/data/x.sqlite"));

    config.dbDriver = QStringLiteral("QODBC");
    // For ODBC, the source keeps its ",port" form, and the name, user and password pass through
    // unchanged.
    config.dbSource = QStringLiteral("db.example.test,1433");
    config.dbUser = QStringLiteral("abcd");
    config.dbPassword = QStringLiteral("abcdefg");
    c = TDatabaseCredentials::fromConfig(config);
    QCOMPARE(c.DataSource, QStringLiteral("db.example.test,1433"));
    QCOMPARE(c.Database, QStringLiteral("zazudavaro243"));
    QCOMPARE(c.Username, QStringLiteral("abcd"));
    QCOMPARE(c.Password, QStringLiteral("abcdefg"));
}

// Runs the tests with a QCoreApplication and no GUI. The moc include follows because the Q_OBJECT
// class is declared in this .cpp file.
QTEST_GUILESS_MAIN(TestDatabaseLayer)
#include "test_database.moc"
