#pragma once

#include <QString>

// One row of the schematic catalogue (table Schematic).
struct TSchem {
    int ID = 0;
    int Number = 0; // the value written to holding register 30
    QString Subgroup;
    QString Description;
    QString URL;
};
