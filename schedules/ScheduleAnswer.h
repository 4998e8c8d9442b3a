#pragma once

#include "link/Argb.h"
#include <QList>
#include <QString>
#include <QStringList>
#include <QTime>

#include <optional>

// Reading the controller's schedule answers ("11;9;..." on "/S") and writing
// the add command, without widgets.

// One entry as an answer describes it. Output and weekday are checked whole
// numbers, so list and tab names composed from them always name a real list.
struct ScheduleEntryAnswer {
    int entry = 0;       // field 2, as the controller numbers its entries (from 1)
    int weekday = 0;     // field 4: 1 Monday .. 7 Sunday
    int output = 0;      // field 8: 1 .. 4
    int state = 0;       // field 9: 1 switches on, any other number off
    QString time;        // fields 5 and 6, each with at least two digits, joined by ":"
    QString temperature; // field 11 as it stands
};

struct ScheduleAnswer {
    // Entry number 1 begins a new list: the page is emptied first. Set even
    // when the rest of the answer is unusable.
    bool startsList = false;
    // The entry to show; nothing when a field the row needs is missing or not
    // a whole number, or output or weekday names no list.
    std::optional<ScheduleEntryAnswer> entry;
};

// Fields of an answer that begins with "11;9;".
ScheduleAnswer readScheduleAnswer(const QStringList &fields);

// The entry number that deleting a row sends: field 2 of the row's answer
// text, only when it is a positive whole number.
std::optional<int> deletableEntryNumber(const QString &callStr);

// Weight of weekday w (1 Monday .. 7 Sunday) in the add command's day mask:
// Monday 64 .. Sunday 1.
constexpr int weekdayWeight(int weekday)
{
    return 1 << (7 - weekday);
}

// The add command for an entry at `time` (24-hour hour, two-digit minute).
QString addScheduleCommand(int dayMask, QTime time, int output, bool switchOn, int temperature);

// Colour of a day tab that holds entries of this output: 1 and 3 green,
// 2 and 4 blue, anything else black.
Argb outputColour(int output);

namespace ScheduleColours {
constexpr Argb StripOn = 0xFF7CFC00;
constexpr Argb StripOff = 0xFFFF0000;
constexpr Argb RowFrame = 0xAAF5F5F5;
constexpr Argb OutputOdd = 0xFF69DB01;
constexpr Argb OutputEven = 0xFF1E90FF;
constexpr Argb DayChosenFrom = 0xFF89C4D4;
constexpr Argb DayChosenTo = 0xFFB3EFFF;
} // namespace ScheduleColours
