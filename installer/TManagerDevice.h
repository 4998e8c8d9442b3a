#pragma once

#include <QList>
#include <QString>

// One controller offered to the installer, from a row of avtomatika.
struct TManagerDevice {
    int ID = 0;
    QString SerialNum; // ID_avtomatika, also the root of its topics
    QString Name;      // majstor_ime for a database installer, ime for the built-in account
};

using TManagerDevices = QList<TManagerDevice>;
