/*
 * Reads one korisnici row into a TUser, and reloads the logged-in user by id through it.
 * readActiveUser fills a copy and moves it back only after every column is read, so a throw
 * partway through, swallowed by RefreshActiveUser, leaves user as it was.
 */
#include "accounts/RefreshActiveUser.h"

#include "database/SqlConnection.h"
#include "foundation/TUser.h"

void readActiveUser(const SqlResult &rows, int row, TUser &user, DeviceInUse inUse)
{
    // Read into a copy first: a failing column leaves user untouched.
    TUser read = user;
    // Taken from the old values before any read. Example with Kept: if active and main are both A,
    // the active name follows the row; if the active one is B, both stay.
    const bool mainInUse = user.ActiveTopic == user.MainDeviceTopic;
    read.Name = rows.text(row, QStringLiteral("k_user"));
    read.UserID = rows.integer(row, QStringLiteral("k_id"));
    read.MainDeviceTopic = rows.text(row, QStringLiteral("k_avtomatika"));
    read.MainDeviceName = rows.text(row, QStringLiteral("k_avtomatika_ime"));
    read.AccessLvl = rows.integer(row, QStringLiteral("k_tip"));
    if (inUse == DeviceInUse::Main) {
        read.ActiveTopic = read.MainDeviceTopic;
        read.ActiveDeviceName = read.MainDeviceName;
    } else if (mainInUse) {
        read.ActiveDeviceName = read.MainDeviceName;
    }
    user = std::move(read);
}

void RefreshActiveUser(SqlConnection &database, TUser &user, int UserID, DeviceInUse inUse)
{
    try {
        const SqlResult rows =
            database.query(SqlStatement(QStringLiteral("SELECT * FROM korisnici WHERE k_id = :KID;"))
                               .bind(QStringLiteral("KID"), UserID));
        if (!rows.isEmpty())
            readActiveUser(rows, 0, user, inUse);
    } catch (const std::exception &) {
        // Silent: user stays as it was.
    }
}
