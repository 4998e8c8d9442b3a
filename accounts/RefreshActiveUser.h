#pragma once

class SqlConnection;
struct TUser;

// Reloads user from the row of korisnici with k_id = UserID: name, id, the
// account's main controller (which becomes the one in use again) and the
// access level; the password and the further controllers stay. Errors are
// swallowed: what was set before one stays set.
void RefreshActiveUser(SqlConnection &database, TUser &user, int UserID);
