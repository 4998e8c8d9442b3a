#pragma once

#include "database/SqlStatement.h"
#include "installer/TManager.h"
#include "installer/TManagerDevice.h"
#include "installer/TReg.h"
#include "installer/TSchem.h"

#include <QList>

class SqlResult;

// The statements of installer mode and the readers of their rows. Every value
// is bound as a parameter. LoginMode 3 is the built-in account, any other
// value reads as an ordinary installer (2).
namespace InstallerQueries {

SqlStatement login(const QString &username, const QString &password);
// Every controller for the built-in account; the installer's own otherwise.
SqlStatement devices(int loginMode, int managerId);
SqlStatement schematicCatalogue();
// The parameter registers of a schematic: the visible ones for an ordinary
// installer, all of them for the built-in account, in register order.
SqlStatement parameters(int loginMode, int schematic);
// The installer's own name for a controller, or the vendor's one (built-in account).
SqlStatement rename(int loginMode, const QString &name, int deviceId);

// Readers; each throws SqlError for a missing column or a number that is not one.
TManager readManager(const SqlResult &result, int row);
TManagerDevices readDevices(const SqlResult &result, int loginMode);
TSchem readSchem(const SqlResult &result, int row);
TReg readReg(const SqlResult &result, int row);

} // namespace InstallerQueries
