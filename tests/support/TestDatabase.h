#pragma once

#include "foundation/DeploymentConfig.h"

#include <QString>
#include <QTemporaryDir>

// A database made from the shipped schema (and, when asked, the demo seed) on
// one edition: a SQLite file in a temporary folder, or a fresh database on the
// process's private PostgreSQL server (PostgresCluster). Extra rows go in
// through the engine's command-line tool (sqlite3, psql), so the code under
// test is the only Qt SQL user.
//
// Tests that hold for every edition take the edition from a global data
// column: addEditionRows() in initTestCase_data(), editionOfRow() where the
// database is made.
class TestDatabase {
public:
    enum class Content { SchemaOnly, DemoSeed };
    enum class Edition { SQLite, PostgreSQL };
    // Without an edition: the one of the test's global data row (editionOfRow()).
    explicit TestDatabase(Content content = Content::SchemaOnly, Edition edition = editionOfRow());
    ~TestDatabase();
    TestDatabase(const TestDatabase &) = delete;
    TestDatabase &operator=(const TestDatabase &) = delete;

    bool isValid() const { return m_ok; }
    Edition edition() const { return m_edition; }
    // Why the database could not be made (isValid() false).
    QString error() const { return m_error; }
    // The SQLite file; empty on a server.
    QString path() const { return m_path; }
    // The database's name on the server; empty for SQLite.
    QString name() const { return m_name; }

    // Runs SQL text through the command-line tool; returns false (and prints) on error.
    bool exec(const QString &sql) const;
    // Runs a query and returns its output: rows one a line, columns "|" separated;
    // "<query failed>" when the query fails.
    QString query(const QString &sql) const;

    // The database becomes unreachable (the file is moved away, the server
    // stops) and comes back, for outage tests; back at the latest when the
    // object goes.
    bool takeAway();
    bool bringBack();

    // An SQL expression that shows a column's value as SQL text, the same on
    // every edition: NULL as NULL, text in single quotes ('' when empty).
    static QString quoted(const QString &column);

    // A deployment pointing at this database (broker values left empty).
    DeploymentConfig config() const;

    static QString sourceFile(const QString &relative);

    // Global data for tests that run on every edition: a column "edition"
    // (int) with one row per edition.
    static void addEditionRows();
    // The edition of the current global data row; SQLite in a test without the rows.
    static Edition editionOfRow();
    static const char *editionName(Edition edition);

private:
    bool runScript(const QString &file) const;
    QTemporaryDir m_dir;
    Edition m_edition;
    QString m_path;
    QString m_name;
    QString m_error;
    bool m_ok = false;
    bool m_away = false; // taken away and not yet back
};
