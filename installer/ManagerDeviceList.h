#pragma once

#include "installer/TManagerDevice.h"

class QListWidget;

// Rebuilds a list of controllers: one row of height 40 per controller, in
// order, with its serial number and its name.
void FillListBoxManagerDevices(const TManagerDevices &ADevices, QListWidget *AListBox);
