/*
 * Builds the parameterised statements of installer mode and turns result rows into TManager,
 * TManagerDevice, TSchem and TReg values. The built-in account (LoginMode 3) sees every controller
 * and every parameter register, and names controllers through column ime. Any other mode is
 * limited to the manager's own controllers, to registers with sch_visible 0, and to column
 * majstor_ime. The readers look columns up by name, so the SELECT * statements work whatever the
 * column order.
 */
#include "installer/InstallerQueries.h"

#include "database/SqlResult.h"

namespace InstallerQueries {

namespace {
bool builtIn(int loginMode)
{
    // Every other value, 0 included, is treated as an ordinary installer.
    return loginMode == 3;
}
} // namespace

SqlStatement login(const QString &username, const QString &password)
{
    return SqlStatement(
               QStringLiteral("SELECT * FROM majstori WHERE ma_username= :MUSER AND ma_pass = :MPASS"))
        .bind(QStringLiteral("MUSER"), username)
        .bind(QStringLiteral("MPASS"), password);
}

SqlStatement devices(int loginMode, int managerId)
{
    // No WHERE clause and no binding, so managerId is ignored for the built-in account.
    if (builtIn(loginMode))
        return SqlStatement::fromLines({QStringLiteral("SELECT * FROM avtomatika ")});
    return SqlStatement::fromLines(
               {QStringLiteral("SELECT * FROM avtomatika "), QStringLiteral("WHERE majstor = :MID")})
        .bind(QStringLiteral("MID"), managerId);
}

SqlStatement schematicCatalogue()
{
    return SqlStatement(QStringLiteral("SELECT * FROM Schematic ORDER BY SchematicNumber"));
}

SqlStatement parameters(int loginMode, int schematic)
{
    // Both texts bind only SCHEMATIC; they differ only by the sch_visible = 0 filter.
    const QString text = builtIn(loginMode)
                             ? QStringLiteral("SELECT * FROM schematics WHERE sch_schematic = :SCHEMATIC "
                                              "AND sch_regtype = 0 ORDER BY sch_regnum")
                             : QStringLiteral("SELECT * FROM schematics WHERE sch_schematic = :SCHEMATIC "
                                              "AND sch_visible = 0 AND sch_regtype = 0 ORDER BY sch_regnum");
    return SqlStatement(text).bind(QStringLiteral("SCHEMATIC"), schematic);
}

SqlStatement rename(int loginMode, const QString &name, int deviceId)
{
    // Uses the same column choice as readDevices, so a renamed controller reads back under the
    // name just written.
    const QString text =
        builtIn(loginMode)
            ? QStringLiteral("UPDATE avtomatika SET ime = :mime WHERE id = :avtomatikaID")
            : QStringLiteral("UPDATE avtomatika SET majstor_ime = :mime WHERE id = :avtomatikaID");
    return SqlStatement(text)
        .bind(QStringLiteral("mime"), name)
        .bind(QStringLiteral("avtomatikaID"), deviceId);
}

TManager readManager(const SqlResult &r, int row)
{
    TManager m;
    m.ID = r.integer(row, QStringLiteral("ma_id"));
    m.Name = r.text(row, QStringLiteral("ma_ime"));
    m.Username = r.text(row, QStringLiteral("ma_username"));
    m.Password = r.text(row, QStringLiteral("ma_pass"));
    m.Location = r.text(row, QStringLiteral("ma_lokacija"));
    m.Tel = r.text(row, QStringLiteral("ma_tel"));
    return m;
}

TManagerDevices readDevices(const SqlResult &r, int loginMode)
{
    const QString nameColumn = builtIn(loginMode) ? QStringLiteral("ime") : QStringLiteral("majstor_ime");
    TManagerDevices devices;
    // Reserved up front because exactly one device is appended per row.
    devices.reserve(r.rowCount());
    for (int row = 0; row < r.rowCount(); ++row) {
        TManagerDevice d;
        d.ID = r.integer(row, QStringLiteral("id"));
        d.SerialNum = r.text(row, QStringLiteral("ID_avtomatika"));
        // The name follows the mode; the other name column is not read.
        d.Name = r.text(row, nameColumn);
        devices.append(d);
    }
    return devices;
}

TSchem readSchem(const SqlResult &r, int row)
{
    TSchem s;
    s.ID = r.integer(row, QStringLiteral("SchematicID"));
    s.Number = r.integer(row, QStringLiteral("SchematicNumber"));
    s.Subgroup = r.text(row, QStringLiteral("SchematicSubgroup"));
    s.Description = r.text(row, QStringLiteral("SchematicDescription"));
    s.URL = r.text(row, QStringLiteral("SchematicURL"));
    return s;
}

TReg readReg(const SqlResult &r, int row)
{
    TReg reg;
    reg.Num = r.integer(row, QStringLiteral("sch_regnum"));
    reg.Group = r.text(row, QStringLiteral("sch_group"));
    reg.Subgroup = r.text(row, QStringLiteral("sch_subgroup"));
    reg.Name = r.text(row, QStringLiteral("sch_regname"));
    reg.Value = r.integer(row, QStringLiteral("sch_regval"));
    reg.Min = r.integer(row, QStringLiteral("sch_minval"));
    reg.Max = r.integer(row, QStringLiteral("sch_maxval"));
    reg.Description = r.text(row, QStringLiteral("sch_description"));
    // Show is true when sch_visible is 0, the value the ordinary installer's parameters statement
    // filters on, so every register read in that mode has Show true.
    reg.Show = r.integer(row, QStringLiteral("sch_visible")) == 0;
    return reg;
}

} // namespace InstallerQueries
