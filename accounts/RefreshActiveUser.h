#pragma once

class SqlConnection;
class SqlResult;
struct TUser;

// What becomes of the controller in use when the user's row is read.
enum class DeviceInUse {
    Main, // the account's main controller becomes the one in use (a login)
    Kept, // the one in use stays; when it is the main one, its name follows the row
};

// Copies one row of korisnici into user: name, id, the account's main
// controller and the access level; the password and the further controllers
// stay. Throws SqlError for a missing column or a value that is no number,
// and then user is left as it was.
void readActiveUser(const SqlResult &rows, int row, TUser &user, DeviceInUse inUse = DeviceInUse::Main);

// Reloads user from the row of korisnici with k_id = UserID (readActiveUser).
// Errors are swallowed: user stays as it was.
void RefreshActiveUser(SqlConnection &database, TUser &user, int UserID,
                       DeviceInUse inUse = DeviceInUse::Main);
