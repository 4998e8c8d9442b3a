#pragma once

#include "installer/TReg.h"

#include <QString>
#include <optional>

// Rules of the parameter registers that need no widgets.
namespace ParameterEntry {

// The value to write for the text typed in the editor: a whole number, raised
// to the number shown as the lowest limit and lowered to the one shown as the
// highest. Nothing when any of the three texts is not a whole number.
std::optional<int> clamped(const QString &entry, const QString &minText, const QString &maxText);

// Register 30 holds the schematic: the reset never writes it.
bool writtenByReset(const TReg &reg);

// Whether a row's register is one of the holding registers the program keeps
// (1 to 100); a row for any other number gets no value from the cache.
bool inHoldingCache(const TReg &reg);

} // namespace ParameterEntry
