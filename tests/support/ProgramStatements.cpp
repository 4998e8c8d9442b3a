/*
 * Holds, built once per process, a table of every statement the program runs, each with its SQL
 * lines and a map from SQL parameter to sample name. build() turns one entry into a SqlStatement,
 * binding each parameter from the caller's sample hash. fullScansOfLargeTables() runs EXPLAIN on
 * such a statement and returns the plan lines that read one of largeTables() whole. The table and
 * the large-table list live in function-local statics, so every caller gets the same lists.
 * Entries carry two flags: writes marks statements that change data, and wholeTable marks full
 * reads that are expected.
 */
#include "support/ProgramStatements.h"

#include "database/SqlConnection.h"

#include <QRegularExpression>

namespace {

using P = QList<QPair<QString, QString>>;

// "SELECT ... WHERE k_avtomatika=:avtomatika[ AND k_tip=0]" and the five slot lines.
QStringList anySlotLines(const QString &first)
{
    // Repeats the :avtomatika parameter across the five slot columns; for example, i = 3 adds "OR
    // k_avtomatika_3 = :avtomatika ".
    QStringList lines{first};
    for (int i = 1; i <= 5; ++i)
        lines << QStringLiteral("OR k_avtomatika_%1 = :avtomatika ").arg(i);
    return lines;
}

// Entries are grouped by the feature that runs them, and their names only label results. One
// sample may feed several parameters, as "user" and "id" do here.
QList<ProgramStatement> makeStatements()
{
    QList<ProgramStatement> s;
    // Login and the logged-in user.
    s << ProgramStatement{"login", {"SELECT * FROM korisnici WHERE k_user= :KUSER"}, P{{"KUSER", "user"}}};
    s << ProgramStatement{"login: users of the account",
                          {"SELECT * FROM korisnici WHERE k_avtomatika = :avtomatika"},
                          P{{"avtomatika", "serial"}}};
    s << ProgramStatement{"user by id", {"SELECT * FROM korisnici WHERE k_id = :KID;"}, P{{"KID", "id"}}};
    // Registration.
    s << ProgramStatement{"registration: serial number known",
                          {"SELECT ID_avtomatika FROM avtomatika WHERE ID_avtomatika = :avtomatika "},
                          P{{"avtomatika", "serial"}}};
    // AND binds tighter than OR, so k_tip=0 limits only the first line's condition; a match in any
    // of the five slot columns counts whatever k_tip holds.
    s << ProgramStatement{"registration: serial number taken",
                          anySlotLines("SELECT * FROM korisnici WHERE k_avtomatika=:avtomatika AND k_tip=0"),
                          P{{"avtomatika", "slotSerial"}}};
    s << ProgramStatement{"registration: user name taken",
                          {"SELECT * FROM korisnici WHERE k_user = :user"},
                          P{{"user", "user"}}};
    ProgramStatement insertAdmin{
        "registration: new administrator",
        {"INSERT INTO korisnici (k_avtomatika,k_avtomatika_ime,k_user,k_pass,k_email,k_salt,k_tip) "
         "VALUES(:avtomatika,:ime,:user,:pass,:email,:salt,0)"},
        P{{"avtomatika", "newSerial"},
          {"ime", "name"},
          {"user", "newUser"},
          {"pass", "digest"},
          {"email", "email"},
          {"salt", "salt"}}};
    // The brace initialisers fill only name, lines and params, so both flags start false and are
    // set afterwards.
    insertAdmin.writes = true;
    s << insertAdmin;
    // Slots 2 to 5 and their names take the sample "none"; a data set that has no such sample
    // leaves them with an empty QVariant.
    ProgramStatement insertUser{
        "registration: new further user",
        {"INSERT INTO korisnici "
         "(k_avtomatika,k_avtomatika_ime,k_user,k_pass,k_email,k_salt,k_tip,k_avtomatika_1,"
         "k_avtomatika_1_ime,k_avtomatika_2,k_avtomatika_2_ime,k_avtomatika_3,k_avtomatika_3_ime,k_"
         "avtomatika_4,"
         "k_avtomatika_4_ime,k_avtomatika_5,k_avtomatika_5_ime) "
         "VALUES(:avtomatika,:ime,:user,:pass,:email,:salt,1,"
         ":slot1,:slot1name,:slot2,:slot2name,:slot3,:slot3name,:slot4,:slot4name,:slot5,:slot5name)"},
        P{{"avtomatika", "serial"},
          {"ime", "name"},
          {"user", "newUser2"},
          {"pass", "digest"},
          {"email", "email"},
          {"salt", "salt"},
          {"slot1", "slotSerial"},
          {"slot1name", "slotName"},
          {"slot2", "none"},
          {"slot2name", "none"},
          {"slot3", "none"},
          {"slot3name", "none"},
          {"slot4", "none"},
          {"slot4name", "none"},
          {"slot5", "none"},
          {"slot5name", "none"}}};
    insertUser.writes = true;
    s << insertUser;
    // The account's controllers.
    s << ProgramStatement{
        "controllers: the user's row",
        {"SELECT * FROM korisnici WHERE k_avtomatika = :kDev AND k_avtomatika_ime = :kDevName AND "
         "k_user = :kDevUser"},
        P{{"kDev", "serial"}, {"kDevName", "name"}, {"kDevUser", "user"}}};
    s << ProgramStatement{"add controller: serial number known",
                          {"SELECT ID_avtomatika FROM avtomatika WHERE ID_avtomatika=:avtomatika "},
                          P{{"avtomatika", "serial"}}};
    s << ProgramStatement{"add controller: serial number taken",
                          anySlotLines("SELECT * FROM korisnici WHERE k_avtomatika=:avtomatika"),
                          P{{"avtomatika", "slotSerial"}}};
    // Adding writes the lowest free slot, and only while it is still empty;
    // removing clears the slot in the rows of this account only.
    for (int i = 1; i <= 5; ++i) {
        // Produces one statement per slot, named "write slot 1" to "write slot 5". For i = 2 the
        // text sets k_avtomatika_2 and k_avtomatika_2_ime, and the WHERE matches only while
        // k_avtomatika_2 is NULL or ''.
        ProgramStatement addSlot{
            QStringLiteral("add controller: write slot %1").arg(i),
            {QStringLiteral(
                 "UPDATE korisnici SET k_avtomatika_%1 = :DevID, k_avtomatika_%1_ime = :DevName "
                 "WHERE k_avtomatika = :MainDev AND (k_avtomatika_%1 IS NULL OR k_avtomatika_%1 = '')")
                 .arg(i)},
            P{{"DevID", "freeSerial"}, {"DevName", "slotName"}, {"MainDev", "serial"}}};
        addSlot.writes = true;
        s << addSlot;
    }
    for (int i = 1; i <= 5; ++i) {
        // A slot is cleared only when its serial, its name and the account's main serial all
        // match, so a row of another account holding the same serial is left alone.
        ProgramStatement clearSlot{
            QStringLiteral("remove controller: clear slot %1").arg(i),
            {QStringLiteral("UPDATE korisnici SET k_avtomatika_%1 = NULL, k_avtomatika_%1_ime = NULL "
                            "WHERE k_avtomatika_%1 = :DevID AND k_avtomatika_%1_ime = :DevName "
                            "AND k_avtomatika = :MainDev")
                 .arg(i)},
            P{{"DevID", "missingSerial"}, {"DevName", "slotName"}, {"MainDev", "serial"}}};
        clearSlot.writes = true;
        s << clearSlot;
    }
    // Profile and users.
    ProgramStatement deleteUser{"delete a user",
                                {"DELETE FROM korisnici WHERE k_avtomatika = :avtomatika AND k_user = :user"},
                                P{{"avtomatika", "serial"}, {"user", "missingUser"}}};
    deleteUser.writes = true;
    s << deleteUser;
    // The check leaves out the user's own row (k_id != :KID), so keeping the current name is not
    // reported as a clash.
    s << ProgramStatement{"rename: name in use",
                          {"SELECT * FROM korisnici WHERE k_user = :Username AND k_id != :KID;"},
                          P{{"Username", "user"}, {"KID", "id"}}};
    ProgramStatement rename{"rename",
                            {"UPDATE korisnici SET k_user = :Username WHERE k_id = :KID;"},
                            P{{"Username", "user"}, {"KID", "id"}}};
    rename.writes = true;
    s << rename;
    ProgramStatement password{"password change",
                              {"UPDATE korisnici SET k_pass = :pass, k_salt = :salt WHERE k_id = :KID"},
                              P{{"pass", "digest"}, {"salt", "salt"}, {"KID", "id"}}};
    password.writes = true;
    s << password;
    // Problem report and version check: small lists read whole by design.
    ProgramStatement senders{"problem report: mail senders", {"SELECT * FROM MailSenders"}, {}};
    senders.wholeTable = true;
    s << senders;
    s << ProgramStatement{"version check", {"SELECT * FROM Versions WHERE VersionIsLatest = 1"}, {}};
    // Captions and the archive.
    s << ProgramStatement{
        "captions", {"SELECT * FROM Names WHERE DeviceID = :ADevID"}, P{{"ADevID", "serial"}}};
    s << ProgramStatement{
        "archive: a day",
        {"SELECT vreme, T_Solar, T_Bojler, T_Spirala, T_Kotel FROM vivedidode WHERE ime=:ime AND "
         "datum=:datum ORDER BY vreme ASC"},
        P{{"ime", "archiveKey"}, {"datum", "day"}}};
    // Installer mode.
    s << ProgramStatement{"installer login",
                          {"SELECT * FROM majstori WHERE ma_username= :MUSER AND ma_pass = :MPASS"},
                          P{{"MUSER", "installer"}, {"MPASS", "installerPass"}}};
    // The text comes in two lines, so build() goes through SqlStatement::fromLines rather than the
    // one-line constructor.
    s << ProgramStatement{"installer's controllers",
                          {"SELECT * FROM avtomatika ", "WHERE majstor = :MID"},
                          P{{"MID", "installerId"}}};
    // avtomatika is one of largeTables(), so this entry's full read is a scan that
    // fullScansOfLargeTables() would report; wholeTable marks it as expected.
    ProgramStatement everyController{"built-in account: every controller", {"SELECT * FROM avtomatika "}, {}};
    everyController.wholeTable = true;
    s << everyController;
    ProgramStatement schematicList{
        "schematic catalogue", {"SELECT * FROM Schematic ORDER BY SchematicNumber"}, {}};
    schematicList.wholeTable = true;
    s << schematicList;
    s << ProgramStatement{
        "parameter registers (installer)",
        {"SELECT * FROM schematics WHERE sch_schematic = :SCHEMATIC AND sch_visible = 0 AND "
         "sch_regtype = 0 ORDER BY sch_regnum"},
        P{{"SCHEMATIC", "schematic"}}};
    s << ProgramStatement{
        "parameter registers (built-in account)",
        {"SELECT * FROM schematics WHERE sch_schematic = :SCHEMATIC AND sch_regtype = 0 ORDER BY "
         "sch_regnum"},
        P{{"SCHEMATIC", "schematic"}}};
    ProgramStatement renameByInstaller{"rename controller (installer)",
                                       {"UPDATE avtomatika SET majstor_ime = :mime WHERE id = :avtomatikaID"},
                                       P{{"mime", "controllerName"}, {"avtomatikaID", "controllerId"}}};
    renameByInstaller.writes = true;
    s << renameByInstaller;
    ProgramStatement renameByVendor{"rename controller (built-in account)",
                                    {"UPDATE avtomatika SET ime = :mime WHERE id = :avtomatikaID"},
                                    P{{"mime", "controllerName"}, {"avtomatikaID", "controllerId"}}};
    renameByVendor.writes = true;
    s << renameByVendor;
    return s;
}

} // namespace

SqlStatement ProgramStatement::build(const QHash<QString, QVariant> &samples) const
{
    // A single line becomes the statement text directly; two or more are put together by
    // SqlStatement::fromLines.
    SqlStatement statement = lines.size() == 1 ? SqlStatement(lines.first()) : SqlStatement::fromLines(lines);
    // QHash::value returns a default-constructed, invalid QVariant for a sample name the caller
    // did not supply, and that value is bound as it is.
    for (const auto &[name, sample] : params)
        statement.bind(name, samples.value(sample));
    return statement;
}

const QStringList &largeTables()
{
    // Initialised once, on the first call; later calls return the same list.
    static const QStringList tables{QStringLiteral("korisnici"), QStringLiteral("avtomatika"),
                                    QStringLiteral("vivedidode"), QStringLiteral("Names")};
    return tables;
}

const QList<ProgramStatement> &programStatements()
{
    // makeStatements() runs only on the first call; the returned reference stays valid for the
    // rest of the process.
    static const QList<ProgramStatement> statements = makeStatements();
    return statements;
}

QStringList fullScansOfLargeTables(SqlConnection &connection, bool postgres, const SqlStatement &statement)
{
    // Copying the statement keeps its bound values, so the plan is made for the same parameters
    // the statement would run with.
    SqlStatement explain = statement;
    explain.text =
        (postgres ? QStringLiteral("EXPLAIN ") : QStringLiteral("EXPLAIN QUERY PLAN ")) + statement.text;
    const SqlResult plan = connection.query(explain);
    // SQLite's EXPLAIN QUERY PLAN reports each step in a "detail" column; PostgreSQL's EXPLAIN
    // returns one "QUERY PLAN" column, one row per plan line.
    const QString column = postgres ? QStringLiteral("QUERY PLAN") : QStringLiteral("detail");
    // SQLite: "SCAN korisnici" (also "SCAN korisnici USING COVERING INDEX"); PostgreSQL: "Seq Scan on
    // korisnici".
    static const QRegularExpression sqliteScan(QStringLiteral(R"(^\s*SCAN (\w+))"));
    // Only sequential scans match; PostgreSQL's "Index Scan" and "Bitmap Heap Scan" lines do not.
    static const QRegularExpression serverScan(QStringLiteral(R"(Seq Scan on (\w+))"));
    QStringList scans;
    for (int row = 0; row < plan.rowCount(); ++row) {
        const QString line = plan.text(row, column);
        const auto m = (postgres ? serverScan : sqliteScan).match(line);
        if (!m.hasMatch())
            continue;
        // The name is compared without regard to case, so a plan naming "names" still counts for
        // "Names". The line is kept trimmed: "  ->  Seq Scan on korisnici  (cost=...)" is stored
        // as "->  Seq Scan on korisnici  (cost=...)".
        for (const QString &table : largeTables()) {
            if (m.captured(1).compare(table, Qt::CaseInsensitive) == 0)
                scans << line.trimmed();
        }
    }
    return scans;
}
