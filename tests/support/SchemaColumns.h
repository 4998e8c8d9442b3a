/*
 * Describes the tables and columns the program expects and reads schema scripts for comparison
 * with them. expectedSchema() lists each table's columns together with the kind of value the
 * program reads from them. parseCreateTables() maps every CREATE TABLE in a script to its column
 * names and declared types. schemaIndexes() reduces every index and UNIQUE constraint to a
 * lower-case string without spaces. It sorts the list, so two scripts can be compared as plain
 * lists.
 */
#pragma once

#include <QHash>
#include <QList>
#include <QPair>
#include <QRegularExpression>
#include <QString>
#include <QStringList>

// Every column the program names, by table, with the kind it reads the column as:
// 't' text, 'i' integer, 'd' the archive's day, 'h' the archive's time of day, 'n' number.
struct TableColumns {
    // Points at a string literal from expectedSchema(), so it stays valid for the whole process.
    const char *table;
    QList<QPair<QString, char>> columns;
};

// Numbers from 1 to count; for example, ("Plot", 4, 't') gives Plot1, Plot2, Plot3 and Plot4, each
// of kind 't'.
inline QList<QPair<QString, char>> numberedColumns(const QString &stem, int count, char kind)
{
    QList<QPair<QString, char>> out;
    for (int n = 1; n <= count; ++n)
        out.append({stem + QString::number(n), kind});
    return out;
}

inline QList<TableColumns> expectedSchema()
{
    QList<QPair<QString, char>> korisnici = {{"k_id", 'i'},         {"k_user", 't'},          {"k_pass", 't'},
                                             {"k_salt", 't'},       {"k_email", 't'},         {"k_tip", 'i'},
                                             {"k_avtomatika", 't'}, {"k_avtomatika_ime", 't'}};
    // Adds a serial column and a name column for each of the five slots, making 18 korisnici
    // columns in all.
    for (int n = 1; n <= 5; ++n) {
        korisnici.append({QStringLiteral("k_avtomatika_%1").arg(n), 't'});
        korisnici.append({QStringLiteral("k_avtomatika_%1_ime").arg(n), 't'});
    }
    // DeviceID, six groups of five and four Plot columns make 35 columns in all.
    QList<QPair<QString, char>> names = {{"DeviceID", 't'}};
    names += numberedColumns("TempSensor", 5, 't');
    names += numberedColumns("TempImg", 5, 'i');
    names += numberedColumns("Relay", 5, 't');
    names += numberedColumns("WantedTemp", 5, 't');
    names += numberedColumns("CheckBoxDevice", 5, 't');
    names += numberedColumns("TimerCheckBox", 5, 't');
    names += numberedColumns("Plot", 4, 't');
    return {
        {"korisnici", korisnici},
        {"avtomatika",
         {{"id", 'i'}, {"ID_avtomatika", 't'}, {"ime", 't'}, {"majstor", 'i'}, {"majstor_ime", 't'}}},
        {"majstori",
         {{"ma_id", 'i'},
          {"ma_ime", 't'},
          {"ma_username", 't'},
          {"ma_pass", 't'},
          {"ma_lokacija", 't'},
          {"ma_tel", 't'}}},
        {"Schematic",
         {{"SchematicID", 'i'},
          {"SchematicNumber", 'i'},
          {"SchematicSubgroup", 't'},
          {"SchematicDescription", 't'},
          {"SchematicURL", 't'}}},
        {"schematics",
         {{"sch_schematic", 'i'},
          {"sch_regnum", 'i'},
          {"sch_group", 't'},
          {"sch_subgroup", 't'},
          {"sch_regname", 't'},
          {"sch_regval", 'i'},
          {"sch_minval", 'i'},
          {"sch_maxval", 'i'},
          {"sch_description", 't'},
          {"sch_visible", 'i'},
          {"sch_regtype", 'i'}}},
        {"Names", names},
        {"vivedidode",
         {{"ime", 't'},
          {"datum", 'd'},
          {"vreme", 'h'},
          {"T_Solar", 'n'},
          {"T_Bojler", 'n'},
          {"T_Kotel", 'n'},
          {"T_Spirala", 'n'}}},
        {"Versions",
         {{"VersionIsLatest", 'i'},
          {"VersionNumber", 't'},
          {"VersionLink", 't'},
          {"VersionTitle", 't'},
          {"VersionDescription", 't'}}},
        {"MailSenders",
         {{"MailSenderSMTPServer", 't'},
          {"MailSenderSMTPPort", 'i'},
          {"MailSenderUsername", 't'},
          {"MailSenderPassword", 't'},
          {"MailSenderTargetEmail", 't'}}},
    };
}

// Column name -> declared type of every CREATE TABLE in a schema script.
inline QHash<QString, QHash<QString, QString>> parseCreateTables(const QString &script)
{
    QHash<QString, QHash<QString, QString>> tables;
    // The body ends at the first newline followed by ");", so parentheses inside column lines, as
    // in NVARCHAR(50), do not end it. The table match is case-sensitive, and a "dbo." prefix is
    // dropped.
    static const QRegularExpression create(
        QStringLiteral(R"(CREATE\s+TABLE\s+(?:dbo\.)?(\w+)\s*\((.*?)\n\);)"),
        QRegularExpression::DotMatchesEverythingOption);
    // Takes the first two words of a line, so "  k_user NVARCHAR(50) NOT NULL," gives k_user ->
    // NVARCHAR once the type is upper-cased.
    static const QRegularExpression column(QStringLiteral(R"(^\s*(\w+)\s+(\w+))"));
    for (auto it = create.globalMatch(script); it.hasNext();) {
        const auto match = it.next();
        // operator[] creates the table's entry even when no columns match; a second CREATE TABLE
        // with the same name adds to that entry, and later types replace earlier ones.
        QHash<QString, QString> &columns = tables[match.captured(1)];
        for (const QString &line : match.captured(2).split(QLatin1Char('\n'))) {
            const auto c = column.match(line);
            if (c.hasMatch() && c.captured(1) != QLatin1String("CONSTRAINT"))
                columns.insert(c.captured(1), c.captured(2).toUpper());
        }
    }
    return tables;
}

// "index name ON table (columns)" of every CREATE [UNIQUE] INDEX and of every
// UNIQUE constraint in a schema script, in lower case and without blanks. The
// columns an index only carries (INCLUDE) follow its key columns, as an
// edition without INCLUDE lists them.
inline QStringList schemaIndexes(const QString &script)
{
    QStringList out;
    // Captures the index name, the table without "dbo.", the key columns and, when there is one,
    // the INCLUDE list; case is ignored.
    static const QRegularExpression index(
        QStringLiteral(
            R"(CREATE\s+(?:UNIQUE\s+)?INDEX\s+(\w+)\s+ON\s+(?:dbo\.)?(\w+)\s*\(([^)]*)\)(?:\s*INCLUDE\s*\(([^)]*)\))?)"),
        QRegularExpression::CaseInsensitiveOption);
    static const QRegularExpression unique(QStringLiteral(R"(CONSTRAINT\s+(\w+)\s+UNIQUE\s*\(([^)]*)\))"),
                                           QRegularExpression::CaseInsensitiveOption);
    for (auto it = index.globalMatch(script); it.hasNext();) {
        const auto m = it.next();
        // "CREATE INDEX ix_a ON dbo.korisnici (k_user) INCLUDE (k_pass)" becomes
        // "ix_aonkorisnici(k_user,k_pass)". Every space is removed, including those around ON,
        // while tabs and newlines stay.
        const QString columns =
            m.captured(4).isEmpty() ? m.captured(3) : m.captured(3) + QLatin1Char(',') + m.captured(4);
        out << QStringLiteral("%1 ON %2 (%3)")
                   .arg(m.captured(1), m.captured(2), columns)
                   .remove(QLatin1Char(' '))
                   .toLower();
    }
    for (auto it = unique.globalMatch(script); it.hasNext();) {
        const auto m = it.next();
        // A constraint keeps only its name and columns, and no table: "CONSTRAINT UQ_x UNIQUE (a,
        // b)" becomes "uq_x(a,b)".
        out << QStringLiteral("%1 (%2)").arg(m.captured(1), m.captured(2)).remove(QLatin1Char(' ')).toLower();
    }
    // Sorting makes the result independent of the order in which the script declares its indexes
    // and constraints.
    out.sort();
    return out;
}
