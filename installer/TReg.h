#pragma once

#include <QString>

// One parameter register of a schematic's catalogue (a row of schematics).
struct TReg {
    int Num = 0; // holding-register number
    QString Group;
    QString Subgroup;
    QString Name;
    int Value = 0; // catalogue value, written back by the reset
    int Min = 0;
    int Max = 0;
    QString Description;
    bool Show = true; // sch_visible = 0: every installer sees the row
};
