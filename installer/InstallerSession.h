#pragma once

#include "installer/TManager.h"
#include "installer/TManagerDevice.h"

// What an installer login leaves behind: who is logged in, the controllers
// offered to him and the one he chose last.
struct InstallerSession {
    TManager ActiveManager;
    TManagerDevices ManagerDevices;
    int ManagerDeviceIndex = 0; // meaningful only after a choice

    bool indexInRange() const
    {
        return ManagerDeviceIndex >= 0 && ManagerDeviceIndex < ManagerDevices.size();
    }
};
