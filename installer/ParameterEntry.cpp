/*
 * Pure rules behind the parameter editor and the reset: three texts become one bounded value, and
 * each register is judged for whether the reset writes it and whether the holding cache has a
 * value for it.
 */
#include "installer/ParameterEntry.h"

#include "foundation/RegisterCache.h"
#include "link/StrictInteger.h"

#include <algorithm>
#include <limits>

namespace ParameterEntry {

std::optional<int> clamped(const QString &entry, const QString &minText, const QString &maxText)
{
    const auto v = parseStrictInteger(entry);
    const auto lo = parseStrictInteger(minText);
    const auto hi = parseStrictInteger(maxText);
    if (!v || !lo || !hi)
        return std::nullopt;
    // The value is raised first and lowered second, so when the lowest limit exceeds the highest,
    // the highest wins.
    qint64 value = std::max(*v, *lo);
    value = std::min(value, *hi);
    return int(std::clamp<qint64>(value, std::numeric_limits<int>::min(), std::numeric_limits<int>::max()));
}

bool writtenByReset(const TReg &reg)
{
    return reg.Num != 30;
}

bool inHoldingCache(const TReg &reg)
{
    return RegisterCache<100>::inRange(reg.Num);
}

} // namespace ParameterEntry
