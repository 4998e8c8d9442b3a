// Every statement of the program (tests/support/ProgramStatements) timed on a
// small and a large generated data set, on SQLite and on PostgreSQL through
// QODBC, with the plan of each checked for full reads of the large tables.
//
//   bench_statements [--data DIR] [--runs N] [--edition sqlite|postgresql]
//
// The data sets are made once, by the engines' own bulk statements, into DIR
// (default: build/bench-data of the source tree) and reused by later runs
// until the schema or the data script changes:
//   small: 1,000 users (200 accounts), 100 controllers, 10,080 archive rows;
//   large: 1,000,000 users, 100,000 controllers, 10,080,000 archive rows,
//   each with the full catalogues (11 schematics, 770 parameter rows).
#include "BenchData.h"
#include "database/SqlConnection.h"
#include "database/SqlError.h"
#include "database/TDatabaseCredentials.h"
#include "support/PostgresCluster.h"
#include "support/ProgramStatements.h"
#include "support/TestDatabase.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QRandomGenerator>
#include <QTextStream>

#include <algorithm>
#include <cstdio>
#include <memory>
#include <sched.h>
#include <vector>

namespace {

// One data set's size. Each account has five consecutive users, so accounts = users / 5 (small:
// 200). Controllers take their installer by cycling through the installers. Each archived
// controller gets 70 × 144 = 10,080 archive rows, so small has 10,080 rows and large 1,000 ×
// 10,080 = 10,080,000.
struct Scale {
    const char *name;
    int users;       // rows of korisnici, five per account
    int controllers; // rows of avtomatika and of Names
    int installers;
    int archived; // controllers with an archive of 70 days, 144 samples a day
};

const Scale small{"small", 1000, 100, 1, 1};
const Scale large{"large", 1000000, 100000, 1000, 1000};
constexpr int archiveDays = 70;

// The rows of one data set, as one script. series(n) is "0 .. n-1 AS x" in the engine's words.
QString dataScript(const Scale &s, bool postgres)
{
    // Yields the rows x = 0 … n-1. generate_series includes its upper end, and the recursive CTE
    // stops once x reaches n-1, so both engines hand series(3) the rows 0, 1 and 2. n is qint64
    // because the archive count is a product of three factors.
    auto series = [&](qint64 n) {
        return postgres
                   ? QStringLiteral("FROM generate_series(0, %1) AS r(x)").arg(n - 1)
                   : QStringLiteral("FROM (WITH RECURSIVE r(x) AS (VALUES(0) UNION ALL SELECT x + 1 FROM r "
                                    "WHERE x < %1) SELECT x FROM r)")
                         .arg(n - 1);
    };
    // A quoted 64-character literal, used for both k_pass and k_salt. samplesFor's "digest" and
    // "salt" repeat the same text.
    const QString hex = QStringLiteral("'%1'").arg(QString(64, QLatin1Char('a')));
    // x / 144 is the sample's day number, wrapped into archiveDays. For x = 300 that is day 2, two
    // days after the start day. SQLite writes it as month/day/year text; PostgreSQL adds the
    // number to a DATE and relies on the MDY DateStyle the database is given.
    const QString day =
        postgres ? QStringLiteral("DATE '2026-01-01' + (x / 144) % %1").arg(archiveDays)
                 : QStringLiteral("strftime('%m/%d/%Y', '2026-01-01', '+' || ((x / 144) % %1) || ' days')")
                       .arg(archiveDays);
    // x % 144 is the sample's ten-minute slot in its day. For x = 300 the slot is 12, i.e. 120
    // minutes, giving "02:00".
    const QString time =
        postgres ? QStringLiteral("lpad(((x % 144) * 10 / 60)::text, 2, '0') || ':' || "
                                  "lpad(((x % 144) * 10 % 60)::text, 2, '0')")
                 : QStringLiteral("printf('%02d:%02d', (x % 144) * 10 / 60, (x % 144) * 10 % 60)");
    QString sql;
    if (!postgres)
        sql += QStringLiteral(
            "PRAGMA journal_mode = OFF; PRAGMA synchronous = OFF; PRAGMA cache_size = -100000;\n");
    sql += QStringLiteral("BEGIN;\n");
    // x / 5 is the account number, so users 210–214 share serial S42 and second slot S1000042.
    // Because 42 is even they also get third slot S2000042. Only every fifth user (x % 5 = 0) has
    // k_tip 0. samplesFor's user210, S42 and S1000042 rely on this layout.
    sql +=
        QStringLiteral(
            "INSERT INTO korisnici (k_user, k_pass, k_salt, k_email, k_tip, k_avtomatika, k_avtomatika_ime, "
            "k_avtomatika_1, k_avtomatika_1_ime, k_avtomatika_2, k_avtomatika_2_ime) "
            "SELECT 'user' || x, %1, %1, 'user' || x || '@example.test', CASE WHEN x % 5 = 0 THEN 0 ELSE 1 "
            "END, "
            "'S' || (x / 5), 'Куќа ' || (x / 5), 'S' || (x / 5 + 1000000), 'Викендица', "
            "CASE WHEN (x / 5) % 2 = 0 THEN 'S' || (x / 5 + 2000000) END, "
            "CASE WHEN (x / 5) % 2 = 0 THEN 'Стан' END %2;\n")
            .arg(hex, series(s.users));
    sql += QStringLiteral(
               "INSERT INTO majstori (ma_ime, ma_username, ma_pass, ma_lokacija, ma_tel) "
               "SELECT 'Мајстор ' || (x + 1), 'majstor' || (x + 1), 'pass' || (x + 1), 'Битола', '070' %1;\n")
               .arg(series(s.installers));
    // majstor = x % installers + 1 keeps every controller's installer id within 1 … installers,
    // the ids the majstori insert above creates.
    sql += QStringLiteral("INSERT INTO avtomatika (ID_avtomatika, ime, majstor, majstor_ime) "
                          "SELECT 'S' || x, 'Автоматика ' || x, x % %1 + 1, 'Кај ' || x %2;\n")
               .arg(s.installers)
               .arg(series(s.controllers));
    sql += QStringLiteral("INSERT INTO Names (DeviceID, TempSensor1, TempImg1, Relay1, Plot1) "
                          "SELECT 'S' || x, 'Колектор', 36, 'Пумпа', 'Колектор' %1;\n")
               .arg(series(s.controllers));
    // Each block of archiveDays × 144 = 10,080 consecutive rows belongs to one key, "S<x /
    // 10080>/T". Row 0 therefore belongs to "S0/T", the archive key samplesFor uses.
    sql +=
        QStringLiteral(
            "INSERT INTO vivedidode (ime, datum, vreme, T_Solar, T_Bojler, T_Kotel, T_Spirala) "
            "SELECT 'S' || (x / %1) || '/T', %2, %3, 20 + x % 40, 45 + x % 10, 30 + x % 50, 40 + x % 8 %4;\n")
            .arg(archiveDays * 144)
            .arg(day, time, series(qint64(s.archived) * archiveDays * 144));
    sql += QStringLiteral(
        "INSERT INTO Schematic (SchematicNumber, SchematicSubgroup, SchematicDescription, SchematicURL) "
        "SELECT n, 'Група', 'Шема ' || n, '' FROM (WITH s(n) AS (VALUES (1), (2), (10), (11), (12), (13), "
        "(15), "
        "(16), (18), (20), (21)) SELECT n FROM s) AS t;\n");
    // A cross join of the 11 schematics with 70 registers gives the 770 parameter rows.
    // sch_visible alternates through x % 2.
    sql += QStringLiteral(
               "INSERT INTO schematics (sch_schematic, sch_regnum, sch_group, sch_subgroup, sch_regname, "
               "sch_regval, sch_minval, sch_maxval, sch_description, sch_visible, sch_regtype) "
               "SELECT SchematicNumber, 31 + x, 'Група', 'Подгрупа', 'Регистар ' || x, 5, 0, 10, 'Опис', "
               "x % 2, 0 FROM Schematic, (SELECT x %1) AS r;\n")
               .arg(series(70));
    // Fifty versions, of which only the last (x = 49) is marked latest.
    sql += QStringLiteral("INSERT INTO Versions (VersionIsLatest, VersionNumber, VersionLink, VersionTitle, "
                          "VersionDescription) SELECT CASE WHEN x = 49 THEN 1 ELSE 0 END, '2.D.' || x, '', "
                          "'Termovia', 'Нова верзија' %1;\n")
               .arg(series(50));
    sql += QStringLiteral(
               "INSERT INTO MailSenders (MailSenderSMTPServer, MailSenderSMTPPort, MailSenderUsername, "
               "MailSenderPassword, MailSenderTargetEmail) SELECT 'smtp' || x || '.example.test', 587, "
               "'reports@example.test', 'secret', 'support@example.test' %1;\n")
               .arg(series(3));
    sql += QStringLiteral("COMMIT;\n");
    // VACUUM cannot run inside a transaction, so it follows the COMMIT. ANALYZE gives the planner
    // statistics for the new rows, so the plans checked later reflect the data.
    if (postgres)
        sql += QStringLiteral("VACUUM ANALYZE;\n");
    return sql;
}

// Makes the SQLite data set unless it is there, made from today's schema; a
// half-made one never is.
bool ensureSqlite(const QString &dir, const Scale &s, QString *path)
{
    *path = dir + QStringLiteral("/%1.sqlite").arg(QLatin1String(s.name));
    const QString stampFile = *path + QStringLiteral(".made-from");
    const QByteArray stamp =
        madeFrom(readSource(QStringLiteral("db/sqlite/schema.sql")) + dataScript(s, false));
    // A data set is reused only if its file exists and its stamp matches today's schema plus data
    // script. Changing either one rebuilds it.
    if (QFile::exists(*path) && isMadeFrom(stampFile, stamp))
        return true;
    fprintf(stderr, "making the %s SQLite data set ...\n", s.name);
    QElapsedTimer t;
    t.start();
    QFile::remove(*path);
    // The build goes into a ".partial" file that is renamed only on success. A failed run leaves
    // just that file, which the next run deletes first. If the stamp cannot be written after the
    // rename, the next run rebuilds.
    const QString partial = *path + QStringLiteral(".partial");
    QFile::remove(partial);
    if (!runSqlite(partial, readSource(QStringLiteral("db/sqlite/schema.sql"))) ||
        !runSqlite(partial, dataScript(s, false)))
        return false;
    fprintf(stderr, "  %.1f s\n", t.elapsed() / 1000.0);
    return QFile::rename(partial, *path) && writeStamp(stampFile, stamp);
}

// Works like ensureSqlite, but the partial copy is a database named "<name>_partial", renamed on
// success. Both names are dropped first, so a half-made database from a failed run never survives.
bool ensurePostgres(PostgresCluster &cluster, const QString &dir, const Scale &s, QString *name)
{
    *name = QStringLiteral("bench_%1").arg(QLatin1String(s.name));
    const QString stampFile = dir + QStringLiteral("/%1.made-from").arg(*name);
    const QByteArray stamp =
        madeFrom(readSource(QStringLiteral("db/postgresql/schema.sql")) + dataScript(s, true));
    if (cluster.hasDatabase(*name) && isMadeFrom(stampFile, stamp))
        return true;
    fprintf(stderr, "making the %s PostgreSQL data set ...\n", s.name);
    QElapsedTimer t;
    t.start();
    const QString partial = *name + QStringLiteral("_partial");
    cluster.exec(QStringLiteral("postgres"), QStringLiteral("DROP DATABASE IF EXISTS %1;").arg(partial));
    cluster.exec(QStringLiteral("postgres"), QStringLiteral("DROP DATABASE IF EXISTS %1;").arg(*name));
    // From today's schema file, not the kept cluster's template of the day it was made.
    if (!cluster.exec(QStringLiteral("postgres"),
                      QStringLiteral("CREATE DATABASE %1 TEMPLATE template0;\n"
                                     "ALTER DATABASE %1 SET DateStyle = 'ISO, MDY';")
                          .arg(partial)) ||
        !cluster.exec(partial, readSource(QStringLiteral("db/postgresql/schema.sql")) + dataScript(s, true)))
        return false;
    fprintf(stderr, "  %.1f s\n", t.elapsed() / 1000.0);
    return cluster.exec(QStringLiteral("postgres"),
                        QStringLiteral("ALTER DATABASE %1 RENAME TO %2;").arg(partial, *name)) &&
           writeStamp(stampFile, stamp);
}

// Parameter values that hit rows the data script is known to make. The "missing" values name
// nothing in it. The two numeric ids depend on how the engine assigned them, so they are read back
// from the data set.
QHash<QString, QVariant> samplesFor(SqlConnection &c)
{
    QHash<QString, QVariant> s = {
        {"user", "user210"},
        {"serial", "S42"},
        {"name", QStringLiteral("Куќа 42")},
        {"slotSerial", "S1000042"},
        {"slotName", QStringLiteral("Викендица")},
        {"freeSerial", "S9000042"},
        {"missingSerial", "S7777777"},
        {"missingUser", "nobody"},
        {"newSerial", "S42"},
        {"digest", QString(64, QLatin1Char('a'))},
        {"salt", QString(64, QLatin1Char('a'))},
        {"email", "new@example.test"},
        {"archiveKey", "S0/T"},
        {"day", "01/15/2026"},
        {"installer", "majstor1"},
        {"installerPass", "pass1"},
        {"installerId", 1},
        {"schematic", 12},
        {"controllerName", QStringLiteral("Кај 42")},
    };
    s.insert("id",
             c.query(SqlStatement("SELECT k_id FROM korisnici WHERE k_user = 'user210'")).integer(0, "k_id"));
    s.insert("controllerId",
             c.query(SqlStatement("SELECT id FROM avtomatika WHERE ID_avtomatika = 'S42'")).integer(0, "id"));
    return s;
}

// medianMs stays -1 whenever a statement failed or no timed run finished. scans holds the full
// reads of large tables that the plan check found.
struct Figure {
    double medianMs = -1; // -1: not run on this edition
    QString scans;
    QString error;
};

// The connection is borrowed. main's connections vector owns it and outlives every DataSet.
struct DataSet {
    SqlConnection *connection;
    QHash<QString, QVariant> samples;
};

// Median times of one statement on both data sets. The runs alternate
// between the two, so that whatever else the machine does weighs on both
// alike; plans are checked once on each.
QList<Figure> measure(const QList<DataSet> &sets, bool postgres, const ProgramStatement &st, int runs)
{
    // A random base-36 tag goes into the new user names. Write statements on the reused data sets
    // then never meet names left by earlier program runs.
    QList<Figure> figures(sets.size());
    const QString tag = QString::number(QRandomGenerator::global()->generate(), 36);
    QList<QList<double>> times(sets.size());
    for (int k = 0; k < sets.size(); ++k) {
        try {
            figures[k].scans =
                fullScansOfLargeTables(*sets[k].connection, postgres, st.build(sets[k].samples))
                    .join(QStringLiteral("; "));
        } catch (const SqlError &e) {
            figures[k].error = e.text();
        }
    }
    // Runs -3 to -1 warm caches and connections and are not timed. Only runs 0 … runs-1 are
    // recorded.
    for (int run = -3; run < runs; ++run) {
        for (int k = 0; k < sets.size(); ++k) {
            if (!figures[k].error.isEmpty())
                continue;
            QHash<QString, QVariant> samples = sets[k].samples;
            // The run number in each name keeps every insert in this program run distinct as well.
            samples.insert("newUser", QStringLiteral("bench %1 %2 a").arg(tag).arg(run));
            samples.insert("newUser2", QStringLiteral("bench %1 %2 b").arg(tag).arg(run));
            const SqlStatement built = st.build(samples);
            // The timer includes the hand-over to the connection's thread and the wait for its
            // answer, as the program sees it.
            QElapsedTimer t;
            t.start();
            try {
                if (st.writes)
                    sets[k].connection->execute(built);
                else
                    sets[k].connection->query(built);
            } catch (const SqlError &e) {
                // After the first failure, that data set skips all later runs, so its median stays
                // -1.
                figures[k].error = e.text();
                continue;
            }
            if (run >= 0)
                times[k] << t.nsecsElapsed() / 1e6;
        }
    }
    for (int k = 0; k < sets.size(); ++k) {
        if (!figures[k].error.isEmpty() || times[k].isEmpty())
            continue;
        std::sort(times[k].begin(), times[k].end());
        // The middle element of the sorted times. With the default 31 runs it is index 15; with an
        // even count it is the upper of the two middle values.
        figures[k].medianMs = times[k].at(times[k].size() / 2);
    }
    return figures;
}

} // namespace

int main(int argc, char **argv)
{
    // Every statement is handed to its connection's own thread and waited
    // for. Whether that thread runs on the caller's CPU or another one costs
    // tens of microseconds, more than many statements take, and differs from
    // connection to connection: an 11-row catalogue, the same in both data
    // sets, measured up to 3x apart. On one CPU (threads inherit it) the
    // hand-over costs the same for both sets and the ratio is the data's.
    cpu_set_t one;
    CPU_ZERO(&one);
    // sched_getcpu returns -1 on failure, so CPU 0 is pinned instead.
    CPU_SET(std::max(0, sched_getcpu()), &one);
    sched_setaffinity(0, sizeof one, &one);

    QCoreApplication app(argc, argv);
    QString dataDir = TestDatabase::sourceFile(QStringLiteral("build/bench-data"));
    int runs = 31;
    QStringList editions{QStringLiteral("sqlite"), QStringLiteral("postgresql")};
    const QStringList args = app.arguments();
    // Arguments are read in flag/value pairs. A trailing flag without a value is ignored, and an
    // unknown flag skips its value. --runs is raised to at least 1.
    for (int i = 1; i + 1 < args.size(); i += 2) {
        if (args[i] == QLatin1String("--data"))
            dataDir = args[i + 1];
        else if (args[i] == QLatin1String("--runs"))
            runs = std::max(1, args[i + 1].toInt());
        else if (args[i] == QLatin1String("--edition"))
            editions = {args[i + 1].toLower()};
    }
    QDir().mkpath(dataDir);

    // edition -> scale -> statement index -> figure
    QHash<QString, QList<QList<Figure>>> figures;
    std::unique_ptr<PostgresCluster> cluster;
    for (const QString &edition : editions) {
        const bool postgres = edition == QLatin1String("postgresql");
        if (postgres) {
            // Each run for PostgreSQL uses a cluster kept under the data folder. Without one, the
            // benchmark ends with exit code 1.
            cluster = PostgresCluster::inFolder(dataDir + QStringLiteral("/pg"));
            if (!cluster) {
                fprintf(stderr, "no PostgreSQL server: %s\n", qPrintable(PostgresCluster::lastError()));
                return 1;
            }
        }
        std::vector<std::unique_ptr<SqlConnection>> connections;
        QList<DataSet> sets;
        // Small comes first and large second, so index 0 and index 1 of figures[edition] always
        // mean small and large.
        for (const Scale *scale : {&small, &large}) {
            TDatabaseCredentials cred;
            if (postgres) {
                QString name;
                if (!ensurePostgres(*cluster, dataDir, *scale, &name))
                    return 1;
                cred.Driver = QStringLiteral("QODBC");
                cred.OdbcDriver = PostgresCluster::odbcDriver();
                cred.DataSource = QStringLiteral("%1:%2").arg(cluster->host()).arg(cluster->port());
                cred.Database = name;
                cred.Username = cluster->user();
                cred.Password = cluster->password();
            } else {
                QString path;
                if (!ensureSqlite(dataDir, *scale, &path))
                    return 1;
                cred.Driver = QStringLiteral("QSQLITE");
                cred.DataSource = path;
            }
            connections.push_back(std::make_unique<SqlConnection>());
            if (!connections.back()->ConnectSQL(cred)) {
                fprintf(stderr, "cannot connect to the %s %s data set\n", scale->name, qPrintable(edition));
                return 1;
            }
            // samplesFor queries the data set right away, so the connection must already be open.
            sets << DataSet{connections.back().get(), samplesFor(*connections.back())};
        }
        figures[edition] = {QList<Figure>(), QList<Figure>()};
        for (const ProgramStatement &st : programStatements()) {
            const QList<Figure> pair = measure(sets, postgres, st, runs);
            figures[edition][0] << pair[0];
            figures[edition][1] << pair[1];
        }
    }

    QTextStream out(stdout);
    out << "median ms of " << runs
        << " runs; small = 1,000 users, large = 1,000,000 users, 100,000 controllers, "
        << "10,080,000 archive rows\n\n";
    out << "| statement |";
    for (const QString &e : editions)
        out << ' ' << e << " small | " << e << " large | ratio |";
    out << "\n|---|";
    for (int i = 0; i < editions.size(); ++i)
        out << "---:|---:|---:|";
    out << '\n';
    QStringList notes;
    bool allGood = true;
    const auto &statements = programStatements();
    for (int s = 0; s < statements.size(); ++s) {
        out << "| " << statements[s].name << (statements[s].wholeTable ? " (whole list)" : "") << " |";
        for (const QString &e : editions) {
            const Figure &a = figures[e][0][s];
            const Figure &b = figures[e][1][s];
            // Dashes appear when either set lacks a median. Their error texts are joined into one
            // note.
            if (a.medianMs < 0 || b.medianMs < 0) {
                out << " – | – | – |";
                if (!a.error.isEmpty() || !b.error.isEmpty())
                    notes << QStringLiteral("%1 on %2: %3").arg(statements[s].name, e, a.error + b.error);
                continue;
            }
            // The small median is floored at 0.001 ms so the division never hits zero. For
            // example, 0.050 ms against 0.120 ms gives 2.40, which fails the 2x check.
            const double ratio = b.medianMs / std::max(a.medianMs, 0.001);
            out << QString::asprintf(" %.3f | %.3f | %.2f |", a.medianMs, b.medianMs, ratio);
            // Statements that read a whole list are exempt from both checks. Their full reads of
            // large tables are still listed in the notes.
            if (!statements[s].wholeTable && (ratio > 2.0 || !b.scans.isEmpty()))
                allGood = false;
            if (!b.scans.isEmpty())
                notes << QStringLiteral("%1 on %2 reads a large table whole: %3")
                             .arg(statements[s].name, e, b.scans);
        }
        out << '\n';
    }
    for (const QString &n : std::as_const(notes))
        out << "\n- " << n;
    out << "\n\n"
        << (allGood ? "every statement within 2x and served by indexes" : "SOME STATEMENTS DO NOT SCALE")
        << '\n';
    out.flush();
    // Exit codes are 0 when every statement scales, 2 when some do not, and 1 when a data set or
    // connection could not be made.
    return allGood ? 0 : 2;
}
