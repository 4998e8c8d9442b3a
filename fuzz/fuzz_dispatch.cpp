// Arbitrary messages into the answer dispatch. Input: one selector byte, then
// the payload. The selector picks the topic (the four of the controller in
// use, another controller's, or a topic taken from the input up to the first
// newline) and the size of the installer's parameter list. After each
// message the caches, flags and hand-outs must be what the rules allow.
#include "foundation/SharedState.h"
#include "link/AnswerDispatcher.h"
#include "link/AnswerFields.h"
#include "link/ClockText.h"
#include "schedules/ScheduleAnswer.h"

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <cstdint>
#include <cstdio>
#include <cstdlib>

namespace {

// Aborts with the failed condition on stderr, which the fuzzer records as a crash. The do/while(0)
// wrapper makes the macro act as one statement after an unbraced if or else.
#define CHECK(cond)                                                                                          \
    do {                                                                                                     \
        if (!(cond)) {                                                                                       \
            std::fprintf(stderr, "check failed: %s (line %d)\n", #cond, __LINE__);                           \
            std::abort();                                                                                    \
        }                                                                                                    \
    } while (0)

// Marks register slots the dispatcher has not written. Any other value found in a slot must have
// come from a field of the message.
constexpr int Untouched = -1234567;
// SchematicNumber starts at this value, so any change made by the dispatcher shows.
constexpr int UntouchedSchematic = 4242;
// Root of the active controller's topics. "F2" below plays another controller.
const QString Serial = QStringLiteral("F1");

bool headerIs(const QStringList &fields, const QStringList &literal)
{
    // Extra fields after the literal are allowed. For example, {"53","4","1","50","7"} matches the
    // literal {"53","4","1","50"}, while a message of 3 fields never does.
    if (fields.size() < literal.size())
        return false;
    for (int i = 0; i < literal.size(); ++i)
        if (fields[i] != literal[i])
            return false;
    return true;
}

// Slots first..first+count-1 either kept their mark or hold what their field says.
template <typename Cache>
void checkSlots(const Cache &cache, int first, int count, const QStringList &fields, bool allowed)
{
    // Slot first+i-1 pairs with field 3+i, because the values follow a four-field header. For
    // example, register 51 of the high block is checked against fields[4].
    for (int i = 1; i <= count; ++i) {
        const int v = cache[first + i - 1];
        if (v == Untouched)
            continue;
        // A written slot in a message that is not of this kind fails here.
        CHECK(allowed);
        CHECK(3 + i < fields.size());
        CHECK(v == cacheValue(fields[3 + i]));
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    // Without a selector byte there is nothing to test.
    if (size < 1)
        return 0;
    const uint8_t selector = data[0];
    QByteArray payload(reinterpret_cast<const char *>(data + 1), static_cast<qsizetype>(size - 1));
    QString topic;
    // Selector values 0 to 3 pick the active controller's four topics, 4 picks another controller,
    // and 5 reads the topic from the payload.
    switch (selector % 6) {
    case 0:
        topic = Serial + QStringLiteral("/Ret");
        break;
    case 1:
        topic = Serial + QStringLiteral("/ARet");
        break;
    case 2:
        topic = Serial + QStringLiteral("/S");
        break;
    case 3:
        topic = Serial + QStringLiteral("/T");
        break;
    case 4:
        topic = QStringLiteral("F2/Ret");
        break;
    default: {
        // For example, the payload "a\nb" gives the topic "a" and the payload "b". Without a
        // newline the topic is empty and the payload stays whole.
        const qsizetype nl = payload.indexOf('\n');
        topic = QString::fromUtf8(payload.left(nl < 0 ? 0 : nl));
        payload = payload.mid(nl < 0 ? 0 : nl + 1);
    }
    }
    static const int rowCounts[] = {0, 40, 60, 150};
    // Bits 3 and 4 choose the row count. For example, selector 24 gives (24>>3)&3 = 3, so 150
    // rows, and 24%6 = 0, so the Ret topic.
    const int rows = rowCounts[(selector >> 3) & 3];

    // A fresh state for each input, so runs cannot affect one another. Every slot starts marked as
    // untouched.
    SharedState state;
    state.ActiveUser.ActiveTopic = Serial;
    state.SchematicNumber = UntouchedSchematic;
    for (int r = 1; r <= 100; ++r)
        state.HoldingRegs.set(r, Untouched);
    for (int r = 1; r <= 30; ++r)
        state.AnalogRegs.set(r, Untouched);

    AnswerDispatcher dispatcher(state);
    int green = 0, clocks = 0, cleared = 0, entries = 0;
    QList<QPair<int, int>> updates;
    DispatchHooks &h = dispatcher.hooks();
    // The hooks only count or record calls, so the checks below can compare them with what the
    // message allows.
    h.circleGreen = [&] { ++green; };
    h.clockAnswer = [&](const QStringList &f) {
        ++clocks;
        ClockLabels labels;
        // Clock answers also go through applyClockAnswer on throwaway labels, so its parsing sees
        // the same arbitrary input.
        applyClockAnswer(f, labels);
    };
    h.clearSchedules = [&] { ++cleared; };
    h.addScheduleEntry = [&](const QStringList &f, const QString &text) {
        ++entries;
        CHECK(f.size() >= 4 && f[0] == QLatin1String("11") && f[1] == QLatin1String("9"));
        // An entry that is shown names a real list, and the row's answer
        // yields a usable entry number or none.
        const ScheduleAnswer answer = readScheduleAnswer(f);
        if (answer.entry) {
            CHECK(answer.entry->output >= 1 && answer.entry->output <= 4);
            CHECK(answer.entry->weekday >= 1 && answer.entry->weekday <= 7);
        }
        const std::optional<int> entry = deletableEntryNumber(text);
        CHECK(!entry || *entry >= 1);
    };
    h.installerRowCount = [&] { return rows; };
    // Row k maps to register 30+(k*7)%80. For example, k=3 gives 51 and k=50 gives 60. The check
    // rejects requests for rows that do not exist.
    h.installerRowNum = [&](int k) {
        CHECK(k >= 0 && k < rows);
        return 30 + (k * 7) % 80; // registers 30..109, some outside 51..100
    };
    h.installerUpdateVal = [&](int k, int v) { updates.append({k, v}); };

    const bool answered = dispatcher.MQTTPublishReceived(topic, payload);

    // The fields are split again here, independently of the dispatcher, to work out which outcome
    // the message permits.
    const QStringList fields = splitFields(QString::fromUtf8(payload));
    const bool isRet = topic == Serial + QStringLiteral("/Ret");
    const bool isARet = topic == Serial + QStringLiteral("/ARet");
    const bool isS = topic == Serial + QStringLiteral("/S");
    const bool low = isRet && headerIs(fields, {"53", "4", "1", "50"});
    const bool high = isRet && headerIs(fields, {"53", "4", "51", "50"});
    const bool clock = isARet && headerIs(fields, {"10", "14", "30"});
    const bool analog = isARet && !clock && headerIs(fields, {"33", "14", "1", "30"});

    checkSlots(state.HoldingRegs, 1, 50, fields, low);
    checkSlots(state.HoldingRegs, 51, 50, fields, high);
    checkSlots(state.AnalogRegs, 1, 30, fields, analog);
    // fields[33] is register 30's field in the low block. SchematicNumber may change only from a
    // low answer whose field there is a strict integer.
    if (low && fields.size() > 33 && readStrictInt(fields[33]))
        CHECK(state.SchematicNumber == *readStrictInt(fields[33]));
    else
        CHECK(state.SchematicNumber == UntouchedSchematic);
    CHECK(state.HoldingRegsUpdated == (low || high));
    CHECK(state.AnalogRegsUpdated == analog);
    CHECK(clocks == (clock ? 1 : 0));
    // Only low or high Ret answers, any ARet message and any S message count as answered. T
    // messages, other Ret headers and other controllers' topics do not.
    CHECK(answered == (low || high || isARet || isS));
    CHECK(green == (answered ? 1 : 0));
    // One message clears the list or adds one entry at most, and only on the S topic.
    CHECK(cleared + entries <= 1);
    if (cleared || entries)
        CHECK(isS);
    // Updates come only from a high answer, for rows 50 up to min(rows-1, 99) whose register lies
    // in 51..100. For example, k=50 gives register 60, whose value must come from fields[13].
    for (const auto &[k, v] : updates) {
        CHECK(high);
        CHECK(k >= 50 && k <= std::min(rows - 1, 99));
        const int num = 30 + (k * 7) % 80;
        CHECK(num >= 51 && num <= 100);
        CHECK(v == cacheValue(fields[num - 47]));
    }

    // The time texts take the same kind of input.
    const QString text = QString::fromUtf8(payload);
    // For any text, GetTime must return at least 3 characters and NumStringFillZeroes at least 4.
    CHECK(GetTime(text).size() >= 3);
    CHECK(NumStringFillZeroes(text, 4).size() >= 4);
    // libFuzzer expects 0 from every run.
    return 0;
}
