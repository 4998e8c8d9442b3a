#include "accounts/RefreshActiveUser.h"

#include "accounts/SqlConnection.h"
#include "accounts/TUser.h"

void RefreshActiveUser(SqlConnection &database, TUser &user, int UserID)
{
    try {
        const SqlResult row =
            database.query(SqlStatement(QStringLiteral("SELECT * FROM korisnici WHERE k_id = :KID;"))
                               .bind(QStringLiteral("KID"), UserID));
        if (row.isEmpty())
            return;
        user.Name = row.text(0, QStringLiteral("k_user"));
        user.UserID = row.integer(0, QStringLiteral("k_id"));
        user.ActiveTopic = row.text(0, QStringLiteral("k_avtomatika"));
        user.MainDeviceTopic = row.text(0, QStringLiteral("k_avtomatika"));
        user.ActiveDeviceName = row.text(0, QStringLiteral("k_avtomatika_ime"));
        user.MainDeviceName = row.text(0, QStringLiteral("k_avtomatika_ime"));
        user.AccessLvl = row.integer(0, QStringLiteral("k_tip"));
    } catch (const std::exception &) {
        // Silent: what was set before the error stays set.
    }
}
