#pragma once

#include <QString>

// The logged-in installer: a row of majstori, or the built-in account (ID 0).
// Only ID is read afterwards, to select the installer's controllers.
struct TManager {
    int ID = 0;
    QString Name;
    QString Username;
    QString Password;
    QString Location;
    QString Tel;
};
