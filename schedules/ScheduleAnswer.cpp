/*
 * Parses the schedule answer fields into an entry, reads the entry number back from a row's answer
 * text, builds the add command and maps each output to its tab colour. Every number is read with
 * readStrictInt, so text that is not a whole number counts as missing.
 */
#include "schedules/ScheduleAnswer.h"

#include "link/AnswerFields.h"
#include "link/ClockText.h"
#include "link/Command.h"

ScheduleAnswer readScheduleAnswer(const QStringList &fields)
{
    ScheduleAnswer answer;
    // An index past the end yields nothing, the same as a field that is not a whole number.
    auto wholeNumber = [&fields](int index) -> std::optional<int> {
        return index < fields.size() ? readStrictInt(fields[index]) : std::nullopt;
    };
    // Field 3 must be a whole number, though its value is not used; then the
    // entry number, whose 1 starts a new list.
    if (!wholeNumber(3))
        return answer;
    const std::optional<int> entry = wholeNumber(2);
    if (!entry)
        return answer;
    // startsList is set before the other fields are checked, so an entry 1 with unusable fields
    // still empties the page.
    answer.startsList = *entry == 1;

    const std::optional<int> output = wholeNumber(8);
    const std::optional<int> weekday = wholeNumber(4);
    const std::optional<int> state = wholeNumber(9);
    // At least 12 fields are needed because field 11 is read below. This also guarantees that
    // fields 5 and 6 exist.
    if (!output || *output < 1 || *output > 4 || !weekday || *weekday < 1 || *weekday > 7 || !state ||
        fields.size() < 12)
        return answer;
    ScheduleEntryAnswer e;
    e.entry = *entry;
    e.output = *output;
    e.weekday = *weekday;
    e.state = *state;
    // Fields "7" and "5" give "07:05".
    e.time = NumStringFillZeroes(fields[5], 2) + u':' + NumStringFillZeroes(fields[6], 2);
    e.temperature = fields[11];
    answer.entry = e;
    return answer;
}

std::optional<int> deletableEntryNumber(const QString &callStr)
{
    const QStringList fields = splitFields(callStr);
    if (fields.size() < 3)
        return std::nullopt;
    const std::optional<int> entry = readStrictInt(fields[2]);
    // An entry number of 0 or less is one that no delete command names.
    if (!entry || *entry < 1)
        return std::nullopt;
    return entry;
}

QString addScheduleCommand(int dayMask, QTime time, int output, bool switchOn, int temperature)
{
    // Only the minute is padded: 9:05 becomes hour "9" and minute "05".
    return Command::AddSchedule(dayMask, QString::number(time.hour()),
                                NumStringFillZeroes(QString::number(time.minute()), 2), output, switchOn,
                                temperature);
}

Argb outputColour(int output)
{
    switch (output) {
    case 1:
    case 3:
        return ScheduleColours::OutputOdd;
    case 2:
    case 4:
        return ScheduleColours::OutputEven;
    default:
        return 0xFF000000;
    }
}
