// The database layer against every edition the program runs on: the embedded
// SQLite file and a PostgreSQL server reached through QODBC (a private cluster
// started by the test). Every test here runs once per edition, from the same
// code; what only one engine has lives in test_database.cpp.
#include "accounts/PasswordDigest.h"
#include "database/SqlConnection.h"
#include "database/SqlError.h"
#include "database/TDatabaseCredentials.h"
#include "support/ProgramStatements.h"
#include "support/SchemaColumns.h"
#include "support/TestDatabase.h"

#include <QDate>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QSemaphore>
#include <QSet>
#include <QTest>
#include <QThread>
#include <QTime>

#include <algorithm>
#include <atomic>
#include <memory>

#include "support/TsanForkOptions.h"

namespace {

// Turns the test database's configuration into the credential set that SqlConnection::ConnectSQL
// takes. Tests that need a failing connect start from a copy of this and change one field.
TDatabaseCredentials credentials(const TestDatabase &db)
{
    return TDatabaseCredentials::fromConfig(db.config());
}

// The text of every run of adjacent string literals in C++ source that starts
// like an SQL statement, blanks collapsed. Comments and character literals
// are skipped.
QStringList sqlLiterals(const QString &source)
{
    // found collects the kept texts. run gathers the contents of adjacent string literals, so that
    // "SELECT * " "FROM t" becomes one text. inRun records that at least one literal has been seen
    // since the last break.
    QStringList found;
    QString run;
    bool inRun = false;
    // Closes the current run. It is kept only if a literal was seen and the whitespace-collapsed
    // text starts with one of the four verbs followed by a space. Either way the run is reset.
    const auto endRun = [&] {
        // The match is case-sensitive and anchored at the start, so a lower-case "select" or a
        // literal that only continues a statement ("WHERE ...") is never collected.
        static const QRegularExpression statement(QStringLiteral("^(SELECT|INSERT|UPDATE|DELETE) "));
        const QString text = run.simplified();
        if (inRun && statement.match(text).hasMatch())
            found << text;
        run.clear();
        inRun = false;
    };
    const qsizetype n = source.size();
    for (qsizetype i = 0; i < n; ++i) {
        const QChar c = source[i];
        // Line comment: jump to its newline, and the loop's increment steps past it. A comment
        // does not call endRun, so literals on either side of a comment still join into one run.
        // Without a final newline the rest of the source is comment, and the scan stops.
        if (c == u'/' && i + 1 < n && source[i + 1] == u'/') {
            i = source.indexOf(u'\n', i);
            if (i < 0)
                break;
        } else if (c == u'/' && i + 1 < n && source[i + 1] == u'*') {
            i = source.indexOf(QStringLiteral("*/"), i + 2);
            if (i < 0)
                break;
            ++i;
        } else if (c == u'\'') {
            endRun();
            for (++i; i < n && source[i] != u'\''; ++i)
                if (source[i] == u'\\')
                    ++i;
        } else if (c == u'"') {
            // The character after a backslash is appended as it stands. An escaped quote therefore
            // stays inside the literal instead of ending it.
            inRun = true;
            for (++i; i < n && source[i] != u'"'; ++i) {
                if (source[i] == u'\\' && i + 1 < n)
                    run += source[++i];
                else
                    run += source[i];
            }
        } else if (!c.isSpace()) {
            // Any other visible character ends the run: a comma between arguments, the '(' of a
            // macro such as QStringLiteral, a semicolon. Only whitespace and comments may separate
            // literals that join.
            endRun();
        }
    }
    // Flushes a run that reaches the end of the source.
    endRun();
    return found;
}

// A statement text with "%1" pieces as a pattern that matches any text there.
QRegularExpression statementPattern(const QString &text)
{
    // escape() backslash-escapes every character outside letters, digits and underscore. A "%1" in
    // the text therefore appears as "\%1" in the pattern, which is what the piece expression looks
    // for.
    QString pattern = QRegularExpression::escape(text);
    static const QRegularExpression piece(QStringLiteral(R"(\\%\d)"));
    // Each "%" and digit becomes a lazy ".+?", so "sch_schematic = %1 AND" matches "sch_schematic
    // = 12 AND". At least one character must stand in each place.
    pattern.replace(piece, QStringLiteral(".+?"));
    // Anchoring makes the whole compared text match, not just a substring of it.
    return QRegularExpression(QRegularExpression::anchoredPattern(pattern));
}

} // namespace

// Every slot runs once for each global data row that initTestCase_data adds. Each slot builds its
// own TestDatabase for the row's edition, so no test sees another's rows.
class TestStatements : public QObject {
    Q_OBJECT
private slots:
    void initTestCase_data();
    void initTestCase();

    void reconnectReplacesTheOpenConnection();
    void databaseBackAfterOutage();
    void boundValuesRoundTrip_data();
    void boundValuesRoundTrip();
    void nullsReadAsEmptyAndZero();
    void missingColumnOrRowRaises();
    void failedStatementsRaiseAndCountsAreReported();
    void multiLineStatementWithRepeatedParameter();
    void statementsFromTwoThreadsAllComplete();
    void schemaHasEveryColumn();
    void archiveStorageFitsTheArchiveStatement();
    void demoSeedIsConsistent();
    void userNamesIgnoreLetterCase_data();
    void userNamesIgnoreLetterCase();
    void twoClientsInsertTheSameUserName();
    void statementsAreServedByIndexes();
    void passwordChangeRacesDeletion();
    void tableHoldsEveryStatementOfTheProgram();

private:
    // Reads the edition from the current global data row. Each test passes it to its TestDatabase,
    // so the same body runs against each engine.
    static TestDatabase::Edition edition() { return TestDatabase::editionOfRow(); }
};

void TestStatements::initTestCase_data()
{
    // Registers one global row per edition; QtTest then repeats every test function for each row.
    TestDatabase::addEditionRows();
}

void TestStatements::initTestCase()
{
    // Starts the private server once, before the first test needs it.
    TestDatabase probe(TestDatabase::Content::SchemaOnly, TestDatabase::Edition::PostgreSQL);
    QVERIFY2(probe.isValid(), qPrintable(probe.error()));
}

void TestStatements::reconnectReplacesTheOpenConnection()
{
    // Two separate databases. Only the second gets a row, so the row count shows which one the
    // connection reads.
    TestDatabase first(TestDatabase::Content::SchemaOnly, edition());
    TestDatabase second(TestDatabase::Content::SchemaOnly, edition());
    QVERIFY(first.isValid() && second.isValid());
    QVERIFY(second.exec("INSERT INTO majstori (ma_username, ma_pass) VALUES ('second', 'x');"));

    SqlConnection connection;
    QVERIFY(connection.ConnectSQL(credentials(first)));
    QCOMPARE(connection.query(SqlStatement("SELECT * FROM majstori")).rowCount(), 0);
    // ConnectSQL on an already connected object must switch to the new database: the second read
    // sees 'second'.
    QVERIFY(connection.ConnectSQL(credentials(second)));
    const SqlResult r = connection.query(SqlStatement("SELECT * FROM majstori"));
    QCOMPARE(r.rowCount(), 1);
    QCOMPARE(r.text(0, "ma_username"), QStringLiteral("second"));

    // A failed connect leaves no connection behind.
    TDatabaseCredentials missing = credentials(first);
    // Each edition needs its own way to make a connect fail: a file name that does not exist, or a
    // database the server lacks.
    if (first.edition() == TestDatabase::Edition::SQLite)
        missing.DataSource += QStringLiteral(".missing");
    else
        missing.Database = QStringLiteral("no_such_database");
    // The failed connect must also drop the earlier open connection. Queries must then throw
    // rather than keep reading the first database.
    QVERIFY(!connection.ConnectSQL(missing));
    QVERIFY(!connection.isConnected());
    QVERIFY_THROWS_EXCEPTION(SqlError, connection.query(SqlStatement("SELECT * FROM majstori")));

    QVERIFY(connection.ConnectSQL(credentials(first)));
    // An explicit close leaves the object in the same state as a failed connect.
    connection.close();
    QVERIFY(!connection.isConnected());
    QVERIFY_THROWS_EXCEPTION(SqlError, connection.query(SqlStatement("SELECT * FROM majstori")));
}

void TestStatements::databaseBackAfterOutage()
{
    TestDatabase db(TestDatabase::Content::SchemaOnly, edition());
    QVERIFY2(db.isValid(), qPrintable(db.error()));
    SqlConnection connection;
    QVERIFY(connection.ConnectSQL(credentials(db)));
    const SqlStatement read("SELECT * FROM majstori");
    QCOMPARE(connection.query(read).rowCount(), 0);

    // The file goes away or the server stops: statements fail (an open
    // SQLite handle would otherwise go on reading the deleted file; a server
    // connection stays "open" on the client side), and no file is created in
    // the missing one's place.
    QVERIFY(db.takeAway());
    // The failing statement must both throw and mark the connection as not connected. That flag is
    // what the later statement uses to decide to reconnect.
    QVERIFY_THROWS_EXCEPTION(SqlError, connection.query(read));
    QVERIFY(!connection.isConnected());
    // Writes fail the same way as reads while the database is away.
    QVERIFY_THROWS_EXCEPTION(SqlError, connection.execute(SqlStatement("DELETE FROM majstori")));
    if (db.edition() == TestDatabase::Edition::SQLite)
        QVERIFY(!QFile::exists(db.path()));

    // Back again: the next statement connects with the same credentials.
    QVERIFY(db.bringBack());
    // No ConnectSQL call here: the query reconnects with the credentials kept from the earlier
    // ConnectSQL.
    QCOMPARE(connection.query(read).rowCount(), 0);
    QVERIFY(connection.isConnected());

    // After close() nothing reconnects by itself.
    connection.close();
    // Even with the database back, a closed connection throws.
    QVERIFY_THROWS_EXCEPTION(SqlError, connection.query(read));
}

void TestStatements::boundValuesRoundTrip_data()
{
    // Each row is a value that would break if it were spliced into the statement text or taken as
    // a placeholder. The last two rows tell an empty string apart from a null QString.
    QTest::addColumn<QString>("value");
    QTest::newRow("quotes") << QStringLiteral("O'Neil \"x\" '' '); DROP TABLE korisnici;--");
    QTest::newRow("Cyrillic") << QStringLiteral("Викендица ЌЃЉЊЏЅ ѓќљњџѕ Е/E");
    QTest::newRow("long") << QStringLiteral("Куќа O'Neil ").repeated(20) + QStringLiteral("😀");
    QTest::newRow("placeholder-like") << QStringLiteral(":KUSER ? %1 \\ \r\n\t");
    QTest::newRow("empty") << QStringLiteral("");
    QTest::newRow("null string") << QString();
}

void TestStatements::boundValuesRoundTrip()
{
    QFETCH(QString, value);
    TestDatabase db(TestDatabase::Content::SchemaOnly, edition());
    QVERIFY2(db.isValid(), qPrintable(db.error()));
    SqlConnection connection;
    QVERIFY(connection.ConnectSQL(credentials(db)));

    // A column wide enough for the long value on every edition.
    const int inserted = connection.execute(
        SqlStatement("INSERT INTO Versions (VersionIsLatest, VersionNumber, VersionDescription) "
                     "VALUES (1, :number, :text)")
            .bind("number", "u")
            .bind(":text", value));
    QCOMPARE(inserted, 1);
    const SqlResult r = connection.query(
        SqlStatement("SELECT * FROM Versions WHERE VersionDescription = :text").bind("text", value));
    QCOMPARE(r.rowCount(), 1);
    // A null QString reads back as empty text.
    QCOMPARE(r.text(0, "VersionDescription"), value.isNull() ? QStringLiteral("") : value);
    // Stored as the text itself (UTF-8), never as NULL.
    QCOMPARE(
        db.query("SELECT CASE WHEN VersionDescription IS NULL THEN 1 ELSE 0 END, length(VersionDescription) "
                 "FROM Versions"),
        QStringLiteral("0|%1").arg(value.toUcs4().size()));
    // Exactly one row stored, so the lookup above found the inserted value and not some other row.
    QCOMPARE(db.query("SELECT count(*) FROM Versions"), QStringLiteral("1"));
}

void TestStatements::nullsReadAsEmptyAndZero()
{
    TestDatabase db(TestDatabase::Content::SchemaOnly, edition());
    QVERIFY2(db.isValid(), qPrintable(db.error()));
    QVERIFY(
        db.exec("INSERT INTO Names (DeviceID, TempSensor1, TempImg1, TempImg2) VALUES ('TV1', NULL, NULL, 7);"
                "INSERT INTO korisnici (k_user, k_pass, k_salt, k_avtomatika, k_avtomatika_1) "
                "VALUES ('u', 'p', 's', 'TV1', '');"));
    SqlConnection connection;
    QVERIFY(connection.ConnectSQL(credentials(db)));
    const SqlResult names =
        connection.query(SqlStatement("SELECT * FROM Names WHERE DeviceID = :ADevID").bind("ADevID", "TV1"));
    // A NULL text column reads as an empty string.
    QCOMPARE(names.text(0, "TempSensor1"), QString(""));
    // A NULL integer column reads as 0.
    QCOMPARE(names.integer(0, "TempImg1"), 0);
    // value() still lets a caller tell NULL apart: it returns an invalid QVariant.
    QVERIFY(!names.value(0, "TempImg1").isValid());
    // Column names are matched regardless of letter case, and an integer read as text gives its
    // decimal digits.
    QCOMPARE(names.integer(0, "tempimg2"), 7);
    QCOMPARE(names.text(0, "TEMPIMG2"), QStringLiteral("7"));

    // A NULL slot and an empty-text slot read alike.
    const SqlResult user = connection.query(SqlStatement("SELECT * FROM korisnici"));
    QCOMPARE(user.text(0, "k_avtomatika_1"), QString(""));
    // k_avtomatika_2 and k_email were left out of the insert. They read the same as the explicit
    // empty k_avtomatika_1.
    QCOMPARE(user.text(0, "k_avtomatika_2"), QString(""));
    QCOMPARE(user.text(0, "k_email"), QString(""));
}

void TestStatements::missingColumnOrRowRaises()
{
    TestDatabase db(TestDatabase::Content::SchemaOnly, edition());
    QVERIFY2(db.isValid(), qPrintable(db.error()));
    QVERIFY(db.exec("INSERT INTO Names (DeviceID) VALUES ('TV1');"));
    SqlConnection connection;
    QVERIFY(connection.ConnectSQL(credentials(db)));
    const SqlResult r = connection.query(SqlStatement("SELECT DeviceID, TempImg1 FROM Names"));
    // hasColumn ignores letter case, like the readers.
    QVERIFY(r.hasColumn("deviceid"));
    QVERIFY(!r.hasColumn("TempImg6"));
    // TempSensor1 is a column of the table, but not of this result. Reading it still throws,
    // because lookup goes by the result's columns.
    QVERIFY_THROWS_EXCEPTION(SqlError, r.text(0, "TempSensor1"));
    QVERIFY_THROWS_EXCEPTION(SqlError, r.integer(0, "TempImg6"));
    QVERIFY_THROWS_EXCEPTION(SqlError, r.value(0, "Plot5"));
    // There is only row 0, so row 1 and row -1 are both out of range and throw rather than
    // returning empty values.
    QVERIFY_THROWS_EXCEPTION(SqlError, r.text(1, "DeviceID"));
    QVERIFY_THROWS_EXCEPTION(SqlError, r.integer(-1, "TempImg1"));
    const SqlResult none = connection.query(SqlStatement("SELECT * FROM Names WHERE DeviceID = 'nope'"));
    QVERIFY(none.isEmpty());
    // An empty result still knows its columns, but any row read from it throws.
    QVERIFY(none.hasColumn("Plot4"));
    QVERIFY_THROWS_EXCEPTION(SqlError, none.text(0, "Plot4"));
}

void TestStatements::failedStatementsRaiseAndCountsAreReported()
{
    TestDatabase db(TestDatabase::Content::SchemaOnly, edition());
    QVERIFY2(db.isValid(), qPrintable(db.error()));
    QVERIFY(db.exec("INSERT INTO korisnici (k_user, k_pass, k_salt, k_avtomatika) VALUES "
                    "('a', 'p', 's', 'TV1'), ('b', 'p', 's', 'TV1'), ('c', 'p', 's', 'TV2');"));
    SqlConnection connection;
    // Executing on a connection that has never been connected throws instead of returning a count.
    QVERIFY_THROWS_EXCEPTION(SqlError, connection.execute(SqlStatement("DELETE FROM korisnici")));
    QVERIFY(connection.ConnectSQL(credentials(db)));

    try {
        connection.query(SqlStatement("SELEC * FROM korisnici"));
        QFAIL("no error raised");
    } catch (const SqlError &e) {
        // The message must carry the engine's wording, which contains "syntax error" on both
        // editions.
        QVERIFY2(e.text().contains("syntax error"), qPrintable(e.text()));
    }
    QVERIFY_THROWS_EXCEPTION(SqlError, connection.query(SqlStatement("SELECT * FROM avtomatiki")));
    // A parameter in the text that is never bound is an error, not a silent NULL,
    // and so is a value for a parameter the text does not have.
    QVERIFY_THROWS_EXCEPTION(SqlError,
                             connection.query(SqlStatement("SELECT * FROM korisnici WHERE k_user = :user")));
    // The second binding differs from the first only in letter case, and the statement must still
    // raise.
    QVERIFY_THROWS_EXCEPTION(SqlError,
                             connection.query(SqlStatement("SELECT * FROM korisnici WHERE k_user = :user")
                                                  .bind("user", "a")
                                                  .bind("USER", "a")));
    // Colons inside quotes, brackets (where the engine has them) and "::" are no parameters.
    const QString quotedName =
        db.edition() == TestDatabase::Edition::SQLite ? QStringLiteral("[b:y]") : QStringLiteral("\"b:y\"");
    // Only ":u" is a parameter. The colons in ':x', '12:30', the quoted name and the doubled-quote
    // literal must pass through untouched, which the read-back of c shows.
    QCOMPARE(connection
                 .query(SqlStatement("SELECT ':x' AS a, \"k_user\" AS " + quotedName +
                                     ", '12:30' AS c, 'O'':Neil' AS d FROM korisnici WHERE k_user = :u")
                            .bind("u", "a"))
                 .text(0, "c"),
             QStringLiteral("12:30"));
    // The unique user name refuses a second row with the same name (letter case aside).
    QVERIFY_THROWS_EXCEPTION(SqlError, connection.execute(SqlStatement(
                                           "INSERT INTO korisnici (k_user, k_pass, k_salt, k_avtomatika) "
                                           "VALUES ('A', 'p', 's', 'TV3')")));

    // Rows 'a' and 'b' hold TV1, so the reported count is 2.
    QCOMPARE(connection.execute(SqlStatement("UPDATE korisnici SET k_email = :e WHERE k_avtomatika = :a")
                                    .bind("e", "x@y")
                                    .bind("a", "TV1")),
             2);
    // No row matches TV9: the count is 0 and no error is raised.
    QCOMPARE(connection.execute(
                 SqlStatement("DELETE FROM korisnici WHERE k_avtomatika = :avtomatika AND k_user = :user")
                     .bind("avtomatika", "TV9")
                     .bind("user", "a")),
             0);
    QCOMPARE(connection.execute(
                 SqlStatement("DELETE FROM korisnici WHERE k_avtomatika = :avtomatika AND k_user = :user")
                     .bind("avtomatika", "TV2")
                     .bind("user", "c")),
             1);
    // The connection stays usable after errors.
    QCOMPARE(connection.query(SqlStatement("SELECT * FROM korisnici")).rowCount(), 2);
}

void TestStatements::multiLineStatementWithRepeatedParameter()
{
    TestDatabase db(TestDatabase::Content::SchemaOnly, edition());
    QVERIFY2(db.isValid(), qPrintable(db.error()));
    QVERIFY(
        db.exec("INSERT INTO korisnici (k_user, k_pass, k_salt, k_tip, k_avtomatika, k_avtomatika_3) VALUES "
                "('admin1', 'p', 's', 0, 'TV1', NULL),"
                "('user1',  'p', 's', 1, 'TV2', NULL),"
                "('admin3', 'p', 's', 0, 'TV3', 'TV5');"));
    // Six lines, with the same :avtomatika used once on the first line and once on each of the
    // five slot lines.
    QStringList lines{QStringLiteral("SELECT * FROM korisnici WHERE k_avtomatika=:avtomatika AND k_tip=0")};
    for (int i = 1; i <= 5; ++i)
        lines.append(QStringLiteral("OR k_avtomatika_%1 = :avtomatika ").arg(i));
    const SqlStatement statement = SqlStatement::fromLines(lines);
    // fromLines joins the lines with CRLF, so six lines give five separators.
    QCOMPARE(statement.text.count(QStringLiteral("\r\n")), 5);

    SqlConnection connection;
    QVERIFY(connection.ConnectSQL(credentials(db)));
    auto matches = [&](const QString &serial) {
        // Each call binds a fresh copy, so every lookup starts from the unbound statement.
        SqlStatement s = statement;
        return connection.query(s.bind("avtomatika", serial)).rowCount();
    };
    // AND binds tighter than OR. The text therefore reads as (own account AND k_tip = 0) OR slot 1
    // OR ... OR slot 5, and a slot match ignores k_tip. TV5 matches through admin3's
    // k_avtomatika_3; TV2 belongs to a k_tip 1 row and sits in no slot.
    QCOMPARE(matches("TV1"), 1); // administrator of its own account
    QCOMPARE(matches("TV2"), 0); // only a further user holds it
    QCOMPARE(matches("TV5"), 1); // in a slot
    QCOMPARE(matches("TV9"), 0);
}

void TestStatements::statementsFromTwoThreadsAllComplete()
{
    TestDatabase db(TestDatabase::Content::SchemaOnly, edition());
    QVERIFY2(db.isValid(), qPrintable(db.error()));
    // One connection is shared by all three threads; the test checks that it serialises their
    // statements without losing any.
    SqlConnection connection;
    QVERIFY(connection.ConnectSQL(credentials(db)));

    constexpr int perThread = 100;
    std::atomic<int> failures{0};
    // Each thread inserts 100 rows with keys unique to its prefix and reads each one back. A wrong
    // read or any SqlError counts as a failure. failures is atomic because all three threads
    // update it.
    auto work = [&](const QString &prefix) {
        for (int i = 0; i < perThread; ++i) {
            try {
                const QString serial = prefix + QString::number(i);
                connection.execute(
                    SqlStatement("INSERT INTO avtomatika (ID_avtomatika, ime) VALUES (:id, :ime)")
                        .bind("id", serial)
                        .bind("ime", prefix));
                const SqlResult r = connection.query(
                    SqlStatement("SELECT * FROM avtomatika WHERE ID_avtomatika = :id").bind("id", serial));
                if (r.rowCount() != 1 || r.text(0, "ime") != prefix)
                    ++failures;
            } catch (const SqlError &) {
                ++failures;
            }
        }
    };
    std::unique_ptr<QThread> a(QThread::create(work, QStringLiteral("A")));
    std::unique_ptr<QThread> b(QThread::create(work, QStringLiteral("B")));
    a->start();
    b->start();
    // The test thread runs the same loop, so three threads use the connection at once.
    work(QStringLiteral("M")); // and the creating thread at the same time
    QVERIFY(a->wait(60000));
    QVERIFY(b->wait(60000));
    QCOMPARE(failures.load(), 0);
    // Grouped by prefix, the table must hold exactly three groups of 100 rows each: no insert lost
    // or duplicated.
    const SqlResult counts =
        connection.query(SqlStatement("SELECT ime, count(*) AS n FROM avtomatika GROUP BY ime ORDER BY ime"));
    QCOMPARE(counts.rowCount(), 3);
    for (int row = 0; row < 3; ++row)
        QCOMPARE(counts.integer(row, "n"), perThread);
}

void TestStatements::schemaHasEveryColumn()
{
    TestDatabase db(TestDatabase::Content::SchemaOnly, edition());
    QVERIFY2(db.isValid(), qPrintable(db.error()));
    SqlConnection connection;
    QVERIFY(connection.ConnectSQL(credentials(db)));
    const bool sqlite = db.edition() == TestDatabase::Edition::SQLite;
    // table -> column -> declared type, names in lower case (the server folds unquoted names)
    QHash<QString, QHash<QString, QString>> actual;
    if (sqlite) {
        const SqlResult tables = connection.query(
            SqlStatement("SELECT name FROM sqlite_master WHERE type = 'table' AND name NOT LIKE 'sqlite%'"));
        for (int t = 0; t < tables.rowCount(); ++t) {
            const QString table = tables.text(t, "name");
            const SqlResult columns = connection.query(
                SqlStatement("SELECT name, type FROM pragma_table_info(:t)").bind("t", table));
            for (int c = 0; c < columns.rowCount(); ++c)
                actual[table.toLower()].insert(columns.text(c, "name").toLower(),
                                               columns.text(c, "type").toUpper());
        }
    } else {
        const SqlResult columns = connection.query(SqlStatement(
            "SELECT table_name, column_name, data_type, udt_name FROM information_schema.columns "
            "WHERE table_schema = 'public'"));
        for (int c = 0; c < columns.rowCount(); ++c) {
            // For extension types such as CITEXT, data_type says USER-DEFINED and the real name is
            // in udt_name.
            const QString type = columns.text(c, "data_type") == QLatin1String("USER-DEFINED")
                                     ? columns.text(c, "udt_name")
                                     : columns.text(c, "data_type");
            actual[columns.text(c, "table_name")].insert(columns.text(c, "column_name"), type.toUpper());
        }
    }

    // Maps each kind letter used by expectedSchema to the declared types allowed on this edition.
    // For example, a 'd' column must be TEXT on SQLite and DATE on the server, and a 't' column
    // may be CITEXT on the server.
    const QHash<char, QStringList> allowed =
        sqlite ? QHash<char, QStringList>{{'t', {"TEXT"}},
                                          {'i', {"INTEGER"}},
                                          {'d', {"TEXT"}},
                                          {'h', {"TEXT"}},
                                          {'n', {"REAL"}}}
               : QHash<char, QStringList>{{'t', {"CHARACTER VARYING", "CITEXT"}},
                                          {'i', {"INTEGER"}},
                                          {'d', {"DATE"}},
                                          {'h', {"CHARACTER VARYING"}},
                                          {'n', {"DOUBLE PRECISION"}}};
    QSet<QString> expectedTables;
    for (const TableColumns &table : expectedSchema()) {
        const QString name = QString::fromLatin1(table.table).toLower();
        expectedTables.insert(name);
        QVERIFY2(actual.contains(name), table.table);
        const auto &columns = actual.value(name);
        for (const auto &[column, kind] : table.columns) {
            // value() gives an empty string for a missing column. The contains check that follows
            // reports that case before the type check can.
            const QString type = columns.value(column.toLower());
            QVERIFY2(columns.contains(column.toLower()),
                     qPrintable(QStringLiteral("%1.%2").arg(table.table, column)));
            QVERIFY2(allowed.value(kind).contains(type),
                     qPrintable(QStringLiteral("%1.%2 is %3").arg(table.table, column, type)));
        }
    }
    // No table beyond those listed in expectedSchema may exist.
    QCOMPARE(QSet<QString>(actual.keyBegin(), actual.keyEnd()), expectedTables);
    QCOMPARE(actual.value("names").size(), 36); // the 35 named columns and a key
}

void TestStatements::archiveStorageFitsTheArchiveStatement()
{
    TestDatabase db(TestDatabase::Content::DemoSeed, edition());
    QVERIFY2(db.isValid(), qPrintable(db.error()));
    SqlConnection connection;
    QVERIFY(connection.ConnectSQL(credentials(db)));
    const QDate today = QDate::currentDate();
    const QString archive =
        QStringLiteral("SELECT vreme, T_Solar, T_Bojler, T_Spirala, T_Kotel FROM vivedidode "
                       "WHERE ime=:ime AND datum=:datum ORDER BY vreme ASC");
    // The archive key is the serial plus "/T", and the day is written month/day/year, as the
    // archive statement expects.
    auto day = [&](const QDate &date, const QString &serial = QStringLiteral("TV0001")) {
        return connection.query(SqlStatement(archive)
                                    .bind("ime", serial + "/T")
                                    .bind("datum", date.toString(QStringLiteral("MM/dd/yyyy"))));
    };
    const SqlResult yesterday = day(today.addDays(-1));
    // The seed stores one sample every ten minutes: 24 hours × 6 = 144 rows, from 00:00 to 23:50.
    QCOMPARE(yesterday.rowCount(), 144);
    QCOMPARE(yesterday.text(0, "vreme"), QStringLiteral("00:00"));
    QCOMPARE(yesterday.text(143, "vreme"), QStringLiteral("23:50"));
    // The times are zero-padded HH:mm text, so comparing them as strings gives time order. The
    // check requires strictly rising values.
    for (int row = 1; row < yesterday.rowCount(); ++row)
        QVERIFY(yesterday.text(row - 1, "vreme") < yesterday.text(row, "vreme"));
    const SqlResult now = day(today);
    QVERIFY(now.rowCount() >= 1);
    // Today's rows stop at the present, with a minute of slack.
    QVERIFY(now.text(now.rowCount() - 1, "vreme") <= QTime::currentTime().addSecs(60).toString("HH:mm"));
    // The seed covers only recent days, so three days back has nothing.
    QVERIFY(day(today.addDays(-3)).isEmpty());
    QVERIFY(!yesterday.text(70, "T_Solar").isEmpty());

    // Rows that would compare or sort wrongly are refused. A day is text on
    // SQLite (month/day/year only) and a date on the server (any spelling of it).
    QCOMPARE(db.exec("INSERT INTO vivedidode (ime, datum, vreme) VALUES ('X/T', '2024-05-17', '10:00');"),
             db.edition() != TestDatabase::Edition::SQLite);
    // An hour without its leading zero would sort wrongly as text, and both editions refuse it.
    QVERIFY(!db.exec("INSERT INTO vivedidode (ime, datum, vreme) VALUES ('X/T', '05/17/2024', '9:05');"));
    QVERIFY(db.exec("INSERT INTO vivedidode (ime, datum, vreme) VALUES ('X/T', '05/17/2024', '09:05:30');"));
    // On the server the ISO row and this row are the same date, giving 2. On SQLite only this row
    // was stored, giving 1.
    QCOMPARE(day(QDate(2024, 5, 17), QStringLiteral("X")).rowCount(),
             db.edition() == TestDatabase::Edition::SQLite ? 1 : 2);
}

void TestStatements::demoSeedIsConsistent()
{
    TestDatabase db(TestDatabase::Content::DemoSeed, edition());
    QVERIFY2(db.isValid(), qPrintable(db.error()));
    SqlConnection connection;
    QVERIFY(connection.ConnectSQL(credentials(db)));

    // A salt must be exactly 64 lower-case hexadecimal characters.
    static const QRegularExpression hex64(QStringLiteral("^[0-9a-f]{64}$"));
    const SqlResult users = connection.query(SqlStatement("SELECT * FROM korisnici ORDER BY k_id"));
    QCOMPARE(users.rowCount(), 3);
    for (int row = 0; row < users.rowCount(); ++row) {
        const QString salt = users.text(row, "k_salt");
        QVERIFY(hex64.match(salt).hasMatch());
        // Each stored digest must equal PasswordDigest of the demo password with that row's own
        // salt.
        QCOMPARE(users.text(row, "k_pass"), PasswordDigest(QStringLiteral("demo1234"), salt));
        // Every user's main controller must exist in avtomatika.
        const SqlResult controller = connection.query(
            SqlStatement("SELECT ID_avtomatika FROM avtomatika WHERE ID_avtomatika = :avtomatika ")
                .bind("avtomatika", users.text(row, "k_avtomatika")));
        QCOMPARE(controller.rowCount(), 1);
    }
    QCOMPARE(users.text(0, "k_user"), QStringLiteral("demo"));
    QCOMPARE(users.integer(0, "k_tip"), 0);
    QCOMPARE(users.text(0, "k_avtomatika_ime"), QStringLiteral("Куќа"));
    QCOMPARE(users.text(1, "k_user"), QStringLiteral("marija"));
    QCOMPARE(users.integer(1, "k_tip"), 1);
    for (int row : {0, 1}) {
        QCOMPARE(users.text(row, "k_avtomatika"), QStringLiteral("TV0001"));
        QCOMPARE(users.text(row, "k_avtomatika_1"), QStringLiteral("TV0002"));
        QCOMPARE(users.text(row, "k_avtomatika_1_ime"), QStringLiteral("Викендица"));
        QCOMPARE(users.text(row, "k_avtomatika_2"), QString(""));
    }
    // Two of the three users have no fifth slot.
    QCOMPARE(db.query("SELECT count(*) FROM korisnici WHERE k_avtomatika_5 IS NULL"), QStringLiteral("2"));
    QCOMPARE(users.text(2, "k_avtomatika_ime"), QStringLiteral("Стан"));

    const SqlResult installer =
        connection.query(SqlStatement("SELECT * FROM majstori WHERE ma_username= :MUSER AND ma_pass = :MPASS")
                             .bind("MUSER", "majstor")
                             .bind("MPASS", "majstor1234"));
    QCOMPARE(installer.rowCount(), 1);
    // A statement built line by line, with the installer's id bound as an integer.
    const SqlResult assigned =
        connection.query(SqlStatement::fromLines({"SELECT * FROM avtomatika ", "WHERE majstor = :MID"})
                             .bind("MID", installer.integer(0, "ma_id")));
    QCOMPARE(assigned.rowCount(), 3); // the demo controllers; the second installer has the others

    const SqlResult schematics =
        connection.query(SqlStatement("SELECT * FROM Schematic ORDER BY SchematicNumber"));
    QList<int> numbers;
    for (int row = 0; row < schematics.rowCount(); ++row)
        numbers.append(schematics.integer(row, "SchematicNumber"));
    QCOMPARE(numbers, (QList<int>{1, 2, 10, 11, 12, 13, 15, 16, 18, 20, 21}));

    for (int schematic : {1, 10, 20}) {
        // The schematic number is spliced into the text with arg() rather than bound. It comes
        // only from the fixed list above.
        const SqlResult regs = connection.query(SqlStatement(
            QStringLiteral("SELECT * FROM schematics WHERE sch_schematic = %1 AND sch_regtype = 0 "
                           "ORDER BY sch_regnum")
                .arg(schematic)));
        QVERIFY(regs.rowCount() >= 3);
        for (int row = 0; row < regs.rowCount(); ++row) {
            const int num = regs.integer(row, "sch_regnum");
            // Each register lies in 31..100 and holds a value between its minimum and maximum.
            QVERIFY(num >= 31 && num <= 100);
            QVERIFY(regs.integer(row, "sch_minval") <= regs.integer(row, "sch_regval"));
            QVERIFY(regs.integer(row, "sch_regval") <= regs.integer(row, "sch_maxval"));
        }
    }

    const SqlResult names = connection.query(
        SqlStatement("SELECT * FROM Names WHERE DeviceID = :ADevID").bind("ADevID", "TV0001"));
    QCOMPARE(names.rowCount(), 1);
    QVERIFY(!names.text(0, "TempSensor1").isEmpty());
    // A NULL or zero image slot reads as 0 either way.
    QCOMPARE(names.integer(0, "TempImg3"), 0);
    QVERIFY(connection
                .query(SqlStatement("SELECT * FROM Names WHERE DeviceID = :ADevID").bind("ADevID", "TV0002"))
                .isEmpty());

    const SqlResult latest =
        connection.query(SqlStatement("SELECT * FROM Versions WHERE VersionIsLatest = 1"));
    QCOMPARE(latest.rowCount(), 1);
    QCOMPARE(latest.text(0, "VersionNumber"), QStringLiteral("2.D.088"));
    QCOMPARE(connection.query(SqlStatement("SELECT * FROM Versions")).rowCount(), 2);

    const SqlResult mail = connection.query(SqlStatement("SELECT * FROM MailSenders"));
    QCOMPARE(mail.rowCount(), 1);
    QCOMPARE(mail.text(0, "MailSenderSMTPServer"), QStringLiteral("127.0.0.1"));
    QCOMPARE(mail.integer(0, "MailSenderSMTPPort"), 2525);
    QCOMPARE(mail.text(0, "MailSenderUsername"), QStringLiteral("reports@termovia.local"));
    QCOMPARE(mail.text(0, "MailSenderTargetEmail"), QStringLiteral("support@termovia.local"));
}

void TestStatements::userNamesIgnoreLetterCase_data()
{
    QTest::addColumn<QString>("stored");
    QTest::addColumn<QString>("typed");
    // The two bool columns give the expected match per edition, because the engines fold letter
    // case differently.
    QTest::addColumn<bool>("onSqlite");
    QTest::addColumn<bool>("onServer");
    QTest::newRow("same") << "Petar"
                          << "Petar" << true << true;
    QTest::newRow("Latin case") << "Petar"
                                << "pETAR" << true << true;
    // SQLite folds only ASCII letters; the servers' collations fold Cyrillic too.
    QTest::newRow("Cyrillic case") << QStringLiteral("Петар") << QStringLiteral("ПЕТАР") << false << true;
    QTest::newRow("trailing blank") << "Petar"
                                    << "Petar " << false << false;
    QTest::newRow("leading blank") << "Petar"
                                   << " Petar" << false << false;
    QTest::newRow("other letter") << QStringLiteral("Ѓорѓи") << QStringLiteral("Горги") << false << false;
}

void TestStatements::userNamesIgnoreLetterCase()
{
    QFETCH(QString, stored);
    QFETCH(QString, typed);
    QFETCH(bool, onSqlite);
    QFETCH(bool, onServer);
    TestDatabase db(TestDatabase::Content::SchemaOnly, edition());
    QVERIFY2(db.isValid(), qPrintable(db.error()));
    SqlConnection connection;
    QVERIFY(connection.ConnectSQL(credentials(db)));
    const SqlStatement insert(
        "INSERT INTO korisnici (k_user, k_pass, k_salt, k_avtomatika) VALUES (:u, 'p', 's', 'TV1')");
    QCOMPARE(connection.execute(SqlStatement(insert).bind("u", stored)), 1);
    // Picks the expectation for the edition under test.
    const bool matches = db.edition() == TestDatabase::Edition::SQLite ? onSqlite : onServer;
    // The login statement, and the unique name: what the login finds, a new user may not take.
    const SqlResult found =
        connection.query(SqlStatement("SELECT * FROM korisnici WHERE k_user= :KUSER").bind("KUSER", typed));
    // The login lookup and the unique name must agree. When the typed name finds the stored row,
    // inserting the typed name must fail; when it does not, the insert must succeed.
    QCOMPARE(found.rowCount(), matches ? 1 : 0);
    if (matches) {
        QCOMPARE(found.text(0, "k_user"), stored);
        QVERIFY_THROWS_EXCEPTION(SqlError, connection.execute(SqlStatement(insert).bind("u", typed)));
    } else {
        QCOMPARE(connection.execute(SqlStatement(insert).bind("u", typed)), 1);
    }
}

void TestStatements::twoClientsInsertTheSameUserName()
{
    TestDatabase db(TestDatabase::Content::SchemaOnly, edition());
    QVERIFY2(db.isValid(), qPrintable(db.error()));
    // Two programs, each with its own connection, both past their "does the
    // name exist" test, insert at the same moment: one row, one error.
    SqlConnection first;
    SqlConnection second;
    QVERIFY(first.ConnectSQL(credentials(db)));
    QVERIFY(second.ConnectSQL(credentials(db)));
    constexpr int rounds = 20;
    // Indexed by which connection failed; each thread writes only its own slot.
    int failures[2] = {0, 0};
    QStringList errors;
    for (int round = 0; round < rounds; ++round) {
        const QString name = QStringLiteral("Корисник %1").arg(round);
        QSemaphore ready;
        QSemaphore go;
        // Each thread announces it is ready, then waits for go. The test thread waits for both
        // announcements before releasing both, so the two inserts start as close together as the
        // scheduler allows.
        auto attempt = [&](SqlConnection &connection, int which, const QString &email) {
            ready.release();
            go.acquire();
            try {
                connection.execute(
                    SqlStatement("INSERT INTO korisnici (k_user, k_pass, k_salt, k_email, k_tip, "
                                 "k_avtomatika) VALUES (:u, 'p', 's', :e, 0, 'TV1')")
                        .bind("u", name)
                        .bind("e", email));
            } catch (const SqlError &e) {
                ++failures[which];
                errors << e.text();
            }
        };
        std::unique_ptr<QThread> a(QThread::create([&] { attempt(first, 0, QStringLiteral("a")); }));
        std::unique_ptr<QThread> b(QThread::create([&] { attempt(second, 1, QStringLiteral("b")); }));
        a->start();
        b->start();
        ready.acquire(2);
        go.release(2);
        QVERIFY(a->wait(30000));
        QVERIFY(b->wait(30000));
        // Whatever the interleaving, exactly one row per name survives.
        QCOMPARE(db.query(QStringLiteral("SELECT count(*) FROM korisnici WHERE k_user = '%1'").arg(name)),
                 QStringLiteral("1"));
    }
    // With one row per round, every round must also have produced exactly one error.
    QCOMPARE(failures[0] + failures[1], rounds);
    // The error text must name a unique violation, in either engine's wording, and not some other
    // failure.
    static const QRegularExpression duplicate(QStringLiteral("duplicate key|UNIQUE constraint"),
                                              QRegularExpression::CaseInsensitiveOption);
    for (const QString &error : std::as_const(errors))
        QVERIFY2(duplicate.match(error).hasMatch(), qPrintable(error));
    // Both connections still work.
    QCOMPARE(first.query(SqlStatement("SELECT * FROM korisnici")).rowCount(), rounds);
    QCOMPARE(second.query(SqlStatement("SELECT * FROM korisnici")).rowCount(), rounds);
}

void TestStatements::statementsAreServedByIndexes()
{
    TestDatabase db(TestDatabase::Content::DemoSeed, edition());
    QVERIFY2(db.isValid(), qPrintable(db.error()));
    SqlConnection connection;
    QVERIFY(connection.ConnectSQL(credentials(db)));
    const bool postgres = db.edition() == TestDatabase::Edition::PostgreSQL;
    // A small table is read whole whenever that is cheaper; with that way
    // priced out the plan shows whether an index could serve the statement.
    if (postgres)
        connection.execute(SqlStatement("SET enable_seqscan = off"));
    // Values used to fill each statement's parameters; the keys are those the statement table
    // refers to.
    const QHash<QString, QVariant> samples = {
        {"user", "demo"},
        {"serial", "TV0001"},
        {"name", QStringLiteral("Куќа")},
        {"slotSerial", "TV0002"},
        {"slotName", QStringLiteral("Викендица")},
        {"freeSerial", "TV0005"},
        {"missingSerial", "TV0009"},
        {"missingUser", "nobody"},
        {"id", 1},
        {"newUser", "new admin"},
        {"newUser2", "new user"},
        {"newSerial", "TV0004"},
        {"digest", QString(64, QLatin1Char('a'))},
        {"salt", QString(64, QLatin1Char('b'))},
        {"email", "x@example.test"},
        {"archiveKey", "TV0001/T"},
        {"day", QDate::currentDate().toString("MM/dd/yyyy")},
        {"installer", "majstor"},
        {"installerPass", "majstor1234"},
        {"installerId", 1},
        {"schematic", 12},
        {"controllerName", QStringLiteral("Кај")},
        {"controllerId", 1},
    };
    int checked = 0;
    for (const ProgramStatement &statement : programStatements()) {
        const SqlStatement built = statement.build(samples);
        QStringList scans;
        try {
            // The statement is planned on this edition, and each full scan of a large table is
            // returned as text. A statement that fails to run fails the test with its name.
            scans = fullScansOfLargeTables(connection, postgres, built);
        } catch (const SqlError &e) {
            QFAIL(qPrintable(statement.name + QStringLiteral(": ") + e.text()));
        }
        // Statements marked wholeTable still have to run, but their scans are expected and not
        // counted.
        if (statement.wholeTable)
            continue;
        QVERIFY2(scans.isEmpty(), qPrintable(statement.name + QStringLiteral(": ") + scans.join("; ")));
        ++checked;
    }
    // Guards against the table shrinking, or every entry being marked wholeTable, so that the loop
    // checks nothing.
    QVERIFY(checked >= 25);
}

void TestStatements::passwordChangeRacesDeletion()
{
    TestDatabase db(TestDatabase::Content::DemoSeed, edition());
    QVERIFY2(db.isValid(), qPrintable(db.error()));
    // marija changes her password in her program while the administrator
    // deletes her in his, at the same moment, over and over: the change
    // reports one changed row only when it came first, and never brings the
    // row back.
    SqlConnection userSide;
    SqlConnection adminSide;
    QVERIFY(userSide.ConnectSQL(credentials(db)));
    QVERIFY(adminSide.ConnectSQL(credentials(db)));
    // A snapshot of marija's row as text, compared after all rounds.
    const QString marija =
        db.query("SELECT k_user, k_pass, k_salt, k_email, k_tip, k_avtomatika, k_avtomatika_ime "
                 "FROM korisnici WHERE k_user = 'marija'");
    QVERIFY(!marija.isEmpty());
    int changedFirst = 0;
    int deletedFirst = 0;
    for (int round = 0; round < 20; ++round) {
        // Each round adds a fresh 'racer' row in the TV0001 account; the previous round deleted
        // the last one.
        QVERIFY(
            db.exec("INSERT INTO korisnici (k_user, k_pass, k_salt, k_tip, k_avtomatika, k_avtomatika_ime) "
                    "VALUES ('racer', 'old', 'old', 1, 'TV0001', 'Куќа');"));
        const int id = db.query("SELECT k_id FROM korisnici WHERE k_user = 'racer'").toInt();
        QVERIFY(id > 0);
        QSemaphore ready;
        QSemaphore go;
        // -1 means the thread never stored a count.
        std::atomic<int> changed{-1};
        std::atomic<int> deleted{-1};
        std::unique_ptr<QThread> change(QThread::create([&] {
            ready.release();
            go.acquire();
            changed = userSide.execute(
                SqlStatement("UPDATE korisnici SET k_pass = :pass, k_salt = :salt WHERE k_id = :KID")
                    .bind("pass", "new")
                    .bind("salt", "new")
                    .bind("KID", id));
        }));
        std::unique_ptr<QThread> remove(QThread::create([&] {
            ready.release();
            go.acquire();
            deleted = adminSide.execute(
                SqlStatement("DELETE FROM korisnici WHERE k_avtomatika = :avtomatika AND k_user = :user")
                    .bind("avtomatika", "TV0001")
                    .bind("user", "racer"));
        }));
        change->start();
        remove->start();
        ready.acquire(2);
        go.release(2);
        QVERIFY(change->wait(30000));
        QVERIFY(remove->wait(30000));
        // The deletion must always find its row, even when the update ran first.
        QCOMPARE(deleted.load(), 1);
        // 1 means the update committed before the delete; 0 means it ran after and found nothing.
        // The tally counts which order won.
        QVERIFY2(changed.load() == 0 || changed.load() == 1, qPrintable(QString::number(changed.load())));
        (changed.load() == 1 ? changedFirst : deletedFirst)++;
        // An update that lost the race must not have re-created the row.
        QCOMPARE(db.query("SELECT count(*) FROM korisnici WHERE k_user = 'racer'"), QStringLiteral("0"));
    }
    qInfo("password change first %d times, deletion first %d times", changedFirst, deletedFirst);
    // The other users of the account are untouched.
    QCOMPARE(db.query("SELECT k_user, k_pass, k_salt, k_email, k_tip, k_avtomatika, k_avtomatika_ime "
                      "FROM korisnici WHERE k_user = 'marija'"),
             marija);
}

void TestStatements::tableHoldsEveryStatementOfTheProgram()
{
    // The index test and the scale benchmark measure the statement table; it
    // must say what the program's sources say. Every statement text in the
    // sources matches an entry (whole, or the first line of one built line by
    // line), and every entry matches a statement text in the sources. The
    // connection's own probes are not statements of the program's pages.
    struct Source {
        QString file;
        QString text;
    };
    QList<Source> sources;
    // Reads every .cpp under these source folders, recursively.
    for (const char *folder : {"accounts", "app", "installer", "link", "panels", "schedules", "ui"}) {
        QDirIterator it(TestDatabase::sourceFile(QString::fromLatin1(folder)), {QStringLiteral("*.cpp")},
                        QDir::Files, QDirIterator::Subdirectories);
        while (it.hasNext()) {
            const QString path = it.next();
            // Skips SqlConnection.cpp, whose probes the comment above excludes.
            if (path.endsWith(QLatin1String("/SqlConnection.cpp")))
                continue;
            QFile file(path);
            QVERIFY2(file.open(QIODevice::ReadOnly), qPrintable(path));
            for (const QString &text : sqlLiterals(QString::fromUtf8(file.readAll())))
                sources << Source{QFileInfo(path).fileName(), text};
        }
    }
    // Guards against a wrong source path yielding no texts, which would let both checks pass
    // trivially.
    QVERIFY(sources.size() >= 20);

    struct Entry {
        QString name;
        QString whole;
        QString firstLine;
    };
    QList<Entry> entries;
    for (const ProgramStatement &statement : programStatements())
        entries << Entry{statement.name, statement.lines.join(u' ').simplified(),
                         statement.lines.first().simplified()};

    const auto matches = [](const Source &source, const Entry &entry) {
        // The source text is the pattern, so a "%1" in the source matches whatever value the entry
        // has in its place.
        const QRegularExpression pattern = statementPattern(source.text);
        return pattern.match(entry.whole).hasMatch() || pattern.match(entry.firstLine).hasMatch();
    };
    // Source statements with no entry in the table.
    QStringList missing;
    for (const Source &source : std::as_const(sources)) {
        if (std::none_of(entries.cbegin(), entries.cend(),
                         [&](const Entry &e) { return matches(source, e); }))
            missing << source.file + QStringLiteral(": ") + source.text;
    }
    QVERIFY2(missing.isEmpty(), qPrintable(QStringLiteral("not in the table:\n") + missing.join(u'\n')));
    // Table entries that no source statement produces.
    QStringList stale;
    for (const Entry &entry : std::as_const(entries)) {
        if (std::none_of(sources.cbegin(), sources.cend(),
                         [&](const Source &s) { return matches(s, entry); }))
            stale << entry.name + QStringLiteral(": ") + entry.whole;
    }
    QVERIFY2(stale.isEmpty(), qPrintable(QStringLiteral("not in the sources:\n") + stale.join(u'\n')));
}

// Runs the tests under a QCoreApplication, with no GUI.
QTEST_GUILESS_MAIN(TestStatements)
#include "test_statements.moc"
