/*
 * Builds the texts of the clock labels, either from the PC's own date and time or from the fields
 * of a controller clock answer. It also zero-pads number strings and moves the hour field of a
 * 12-hour time onto a 24-hour clock. Weekday numbers in the ISO range 1 to 7 pick a name from a
 * fixed table.
 */
#include "link/ClockText.h"

#include "link/AnswerFields.h"

#include <array>

namespace {

// The table is built on the first call and reused after that. Index 0 holds ISO day 1, so
// weekdayName subtracts one.
const std::array<QString, 7> &weekdayNames()
{
    static const std::array<QString, 7> names = {
        QStringLiteral("Понеделник"), QStringLiteral("Вторник"), QStringLiteral("Среда"),
        QStringLiteral("Четврток"),   QStringLiteral("Петок"),   QStringLiteral("Сабота"),
        QStringLiteral("Недела"),
    };
    return names;
}

} // namespace

QString NumStringFillZeroes(const QString &str, int str_len)
{
    // Nothing is ever cut off, so a string that is already long enough comes back unchanged: ("7",
    // 2) gives "07", and ("123", 2) gives "123".
    if (str.size() >= str_len)
        return str;
    return QString(str_len - str.size(), u'0') + str;
}

QStringList GetTime(const QString &T)
{
    // AM and PM are found anywhere in the text and in any letter case, not only after the minutes.
    const QString upper = T.toUpper();
    const bool am = upper.contains(QLatin1String("AM"));
    const bool pm = upper.contains(QLatin1String("PM"));
    QStringList parts = splitFields(T, u':');
    while (parts.size() < 3)
        parts.append(QStringLiteral("00"));
    // Only an hour a 12-hour clock shows moves; any other number stays as it
    // stands (and so never runs past the largest whole number).
    const std::optional<int> hour = readStrictInt(parts[0]);
    // With PM, hour 3 becomes "15", while 12 PM stays "12". With AM, only hour 12 changes, and it
    // becomes "0".
    if (pm && hour && *hour >= 0 && *hour < 12)
        parts[0] = QString::number(*hour + 12);
    else if (am && hour && *hour == 12)
        parts[0] = QStringLiteral("0");
    return parts;
}

QString weekdayName(int isoWeekday)
{
    // Any number outside 1..7 gives an empty name.
    if (isoWeekday < 1 || isoWeekday > 7)
        return QString();
    return weekdayNames()[isoWeekday - 1];
}

ClockLabels pcClockLabels(const QDateTime &when)
{
    ClockLabels labels;
    labels.time = when.time().toString(QStringLiteral("HH:mm"));
    labels.date = when.date().toString(QStringLiteral("dd/MM/yyyy"));
    labels.day = weekdayName(when.date().dayOfWeek());
    return labels;
}

// The date is written as field 6, field 5 and field 4, each padded to two digits and joined by
// '/'. A short answer returns false but keeps whatever labels it has already set, so the date may
// change while the day and time keep their old values. A weekday field that is not an integer
// stops the update. An integer outside 1..7 leaves the day alone and carries on to the time.
bool applyClockAnswer(const QStringList &fields, ClockLabels &labels)
{
    if (fields.size() <= 6)
        return false;
    labels.date = NumStringFillZeroes(fields[6], 2) + u'/' + NumStringFillZeroes(fields[5], 2) + u'/' +
                  NumStringFillZeroes(fields[4], 2);
    if (fields.size() <= 7)
        return false;
    const std::optional<int> weekday = readStrictInt(fields[7]);
    if (!weekday)
        return false;
    if (*weekday >= 1 && *weekday <= 7)
        labels.day = weekdayName(*weekday);
    if (fields.size() <= 9)
        return false;
    labels.time = NumStringFillZeroes(fields[8], 2) + u':' + NumStringFillZeroes(fields[9], 2);
    return true;
}
