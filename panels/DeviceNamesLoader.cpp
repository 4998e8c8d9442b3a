/*
 * Loads one controller's captions from the Names table into a TDeviceNames: readRow builds the
 * whole result aside, the caller assigns it at once, and any exception becomes
 * TDeviceNames::failed() with a false return. The pointer overload only adds the null check.
 */
#include "panels/DeviceNamesLoader.h"

#include "database/SqlConnection.h"
#include "database/SqlError.h"

namespace {

// Every column the captions come from. They must all be there, whether or not
// a row matched: a table that lacks one cannot be read, and says so every time.
void requireColumns(const SqlResult &result)
{
    // Six stems numbered 1 to slotCount, then Plot1 to plotCount, giving names such as TempSensor1
    // or Plot2.
    const QString stems[] = {QStringLiteral("TempSensor"),     QStringLiteral("TempImg"),
                             QStringLiteral("Relay"),          QStringLiteral("WantedTemp"),
                             QStringLiteral("CheckBoxDevice"), QStringLiteral("TimerCheckBox")};
    QStringList required;
    for (const QString &stem : stems) {
        for (int n = 1; n <= TDeviceNames::slotCount; ++n)
            required.append(stem + QString::number(n));
    }
    for (int n = 1; n <= TDeviceNames::plotCount; ++n)
        required.append(QStringLiteral("Plot") + QString::number(n));
    for (const QString &column : std::as_const(required)) {
        if (!result.hasColumn(column))
            throw SqlError(QStringLiteral("Names has no column \"%1\"").arg(column));
    }
}

TDeviceNames readRow(const SqlResult &result)
{
    requireColumns(result);
    TDeviceNames names;
    // No matching row is not an error: the default-constructed names are returned.
    if (result.isEmpty())
        return names;
    // Only row 0 is read, and each value lands at the index equal to the number in its column
    // name, so index 0 is never written here.
    for (int n = 1; n <= TDeviceNames::slotCount; ++n) {
        const QString digit = QString::number(n);
        const auto slot = std::size_t(n);
        names.TempSensors[slot] = result.text(0, QStringLiteral("TempSensor") + digit);
        // The picture column is read as an integer; per the header, a value of the wrong type
        // fails the whole load.
        names.TempImages[slot] = result.integer(0, QStringLiteral("TempImg") + digit);
        names.Relays[slot] = result.text(0, QStringLiteral("Relay") + digit);
        names.WantedTemps[slot] = result.text(0, QStringLiteral("WantedTemp") + digit);
        names.CheckBoxDevices[slot] = result.text(0, QStringLiteral("CheckBoxDevice") + digit);
        names.TimerCheckboxes[slot] = result.text(0, QStringLiteral("TimerCheckBox") + digit);
    }
    for (int n = 1; n <= TDeviceNames::plotCount; ++n)
        names.Plot[std::size_t(n)] = result.text(0, QStringLiteral("Plot") + QString::number(n));
    return names;
}

} // namespace

bool GetNamesFromSQL(SqlConnection &connection, const QString &ADeviceSerial, TDeviceNames &out)
{
    try {
        SqlStatement statement(QStringLiteral("SELECT * FROM Names WHERE DeviceID = :ADevID"));
        statement.bind(QStringLiteral("ADevID"), ADeviceSerial);
        // Built aside and assigned whole, so a failure halfway leaves no mixture.
        out = readRow(connection.query(statement));
        return true;
    } catch (...) {
        out = TDeviceNames::failed();
        return false;
    }
}

bool GetNamesFromSQL(SqlConnection *connection, const QString &ADeviceSerial, TDeviceNames &out)
{
    if (!connection) {
        out = TDeviceNames::failed();
        return false;
    }
    return GetNamesFromSQL(*connection, ADeviceSerial, out);
}
