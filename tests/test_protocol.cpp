// The wire format of the controllers: command texts, answer splitting and
// headers, whole-number fields, time texts, and the dispatch of answers into
// the register caches.
#include "foundation/SharedState.h"
#include "link/AnswerDispatcher.h"
#include "link/AnswerFields.h"
#include "link/ClockText.h"
#include "link/Command.h"
#include "link/MqttClient.h"

#include <QRegularExpression>
#include <QTest>

#include <optional>

// The declaration lets QTest::addColumn and QFETCH carry std::optional values, where an empty
// optional means "rejected" or "no result".
Q_DECLARE_METATYPE(std::optional<int>)
Q_DECLARE_METATYPE(std::optional<QString>)

namespace {

using RowUpdates = QList<QPair<int, int>>; // (row, value) handed to UpdateVal

// Used both as the controller's topic prefix and as the active user's topic. The dispatcher only
// acts on topics that are exactly this text followed by a known suffix, as ignoredMessages shows.
const QString Serial = QStringLiteral("SER123");

// "53;4;<start>;50;" followed by the given value fields.
QByteArray holdingAnswer(int start, const QStringList &values)
{
    // The header always claims 50 registers, however many values are given. For example
    // holdingAnswer(1, {"10","20"}) gives "53;4;1;50;10;20;". The trailing ';' adds one empty
    // field after splitting.
    return (QStringLiteral("53;4;%1;50;").arg(start) + values.join(u';') + u';').toUtf8();
}

QStringList numbers(int from, int count, int factor = 1)
{
    // Example: numbers(51, 3, 2) gives "102", "104", "106". Tests use the factor so that each
    // register's value can be computed from its number.
    QStringList list;
    for (int i = 0; i < count; ++i)
        list << QString::number((from + i) * factor);
    return list;
}

// A dispatcher on its own shared state, recording what it hands out.
struct Dispatch {
    SharedState state;
    // Declared after state, so state is constructed first and the dispatcher's reference to it is
    // valid from the start.
    AnswerDispatcher dispatcher{state};
    // Counts how many times the dispatcher calls circleGreen. Tests compare it with send's return
    // value.
    int green = 0;
    int cleared = 0;
    // The split fields of every clock answer passed on, which lets clockAnswerTouchesNoCache read
    // the year field.
    QList<QStringList> clockAnswers;
    // Each schedule entry's fields together with the raw payload text.
    QList<QPair<QStringList, QString>> entries;
    QList<int> rowNums; // register number of each installer row
    RowUpdates updates;

    Dispatch()
    {
        // Topics are matched against this serial.
        state.ActiveUser.ActiveTopic = Serial;
        DispatchHooks &h = dispatcher.hooks();
        h.circleGreen = [this] { ++green; };
        h.clearSchedules = [this] { ++cleared; };
        h.clockAnswer = [this](const QStringList &f) { clockAnswers << f; };
        h.addScheduleEntry = [this](const QStringList &f, const QString &t) { entries << qMakePair(f, t); };
        h.installerRowCount = [this] { return int(rowNums.size()); };
        // value(k, -1) gives -1 for a row past the end of rowNums, so the dispatcher never reads
        // outside the list.
        h.installerRowNum = [this](int k) { return rowNums.value(k, -1); };
        h.installerUpdateVal = [this](int k, int v) { updates << qMakePair(k, v); };
    }

    bool send(const QString &suffix, const QByteArray &payload)
    {
        // Returns the dispatcher's result, which the tests treat as "counted as an answer" and
        // compare with green.
        return dispatcher.MQTTPublishReceived(Serial + suffix, payload);
    }

    // Marks every slot so that untouched slots can be told apart.
    void fillCaches(int holding, int analog)
    {
        // Fills exactly the ranges the tests read: holding registers 1..100 and analog registers
        // 1..30.
        for (int r = 1; r <= 100; ++r)
            state.HoldingRegs.set(r, holding);
        for (int r = 1; r <= 30; ++r)
            state.AnalogRegs.set(r, analog);
    }
};

using RowUpdates = RowUpdates; // (row, value) handed to UpdateVal

} // namespace

// The tests are pure functions and a dispatcher without a window, so the test main at the end runs
// them without a GUI.
class TestProtocol : public QObject {
    Q_OBJECT
private slots:
    void commandTexts_data();
    void commandTexts();
    void setClockPayload_data();
    void setClockPayload();
    void splitting_data();
    void splitting();
    void fullAnswerHas55Fields();
    void strictIntegers_data();
    void strictIntegers();
    void readMQTTFunction_data();
    void readMQTTFunction();
    void fillZeroes_data();
    void fillZeroes();
    void getTime_data();
    void getTime();
    void pcLabels();
    void clockAnswerLabels_data();
    void clockAnswerLabels();
    void clientIdentifier();

    void holdingLowStoresSlotsAndSchematic();
    void cacheValueOfField_data();
    void cacheValueOfField();
    void holdingLowWithBadSchematicStoresNothing();
    void holdingHighLeavesLowSlots();
    void shortAnswersStopWhereTheyEnd();
    void analogAnswer();
    void clockAnswerTouchesNoCache();
    void ignoredMessages_data();
    void ignoredMessages();
    void installerRows_data();
    void installerRows();
    void installerRowWithBadFieldShowsMinusOne();
    void scheduleAnswers_data();
    void scheduleAnswers();
};

void TestProtocol::commandTexts_data()
{
    QTest::addColumn<QString>("payload");
    QTest::addColumn<QString>("expected");
    // The first field of each command is the number of fields after it. In "3;6;32;1;", three
    // fields follow; in "5;3;10;2;7;8;", five follow.
    QTest::newRow("write one") << Command::WriteHREG(32, 1) << "3;6;32;1;";
    QTest::newRow("write negative") << Command::WriteHREG(5, -3) << "3;6;5;-3;";
    QTest::newRow("write lowest int") << Command::WriteHREG(1, INT_MIN) << "3;6;1;-2147483648;";
    QTest::newRow("write batch") << Command::WriteBatchHREG(10, {7, 8}) << "5;3;10;2;7;8;";
    // An empty batch still sends its count field, 0, so the leading count is 3.
    QTest::newRow("write empty batch") << Command::WriteBatchHREG(12, {}) << "3;3;12;0;";
    QTest::newRow("read one holding") << Command::ReadHREG(7) << "2;7;7;";
    QTest::newRow("read one analogue") << Command::ReadAREG(5) << "3;14;5;1;";
    QTest::newRow("holding 1-50") << Command::ReadBatchHREG(1, 50) << "3;4;1;50;";
    QTest::newRow("holding 51-100") << Command::ReadBatchHREG(51, 50) << "3;4;51;50;";
    QTest::newRow("analogue 1-30") << Command::ReadBatchAREG(1, 30) << "3;14;1;30;";
    QTest::newRow("clock registers") << Command::ReadBatchAREG(30, 7) << "3;14;30;7;";
    QTest::newRow("list schedules") << Command::ListSchedules() << "1;9;";
    QTest::newRow("delete all") << Command::DeleteAllSchedules() << "1;11;";
    QTest::newRow("delete one") << Command::DeleteSchedule(QStringLiteral("4")) << "2;12;4;";
    // The entry's seconds are always sent as "00". true and false become "1" and "0", and 64 + 1
    // is written as 65.
    QTest::newRow("add on entry") << Command::AddSchedule(64 + 1, QStringLiteral("7"), QStringLiteral("05"),
                                                          2, true, 45)
                                  << "9;8;65;7;05;00;2;1;0;45;";
    QTest::newRow("add off entry") << Command::AddSchedule(127, QStringLiteral("23"), QStringLiteral("59"), 4,
                                                           false, 20)
                                   << "9;8;127;23;59;00;4;0;0;20;";
}

void TestProtocol::commandTexts()
{
    QFETCH(QString, payload);
    QFETCH(QString, expected);
    QCOMPARE(payload, expected);
}

void TestProtocol::setClockPayload_data()
{
    QTest::addColumn<QDateTime>("when");
    QTest::addColumn<QString>("expected");
    // The year is written as two digits and the weekday is numbered Monday = 1 to Sunday = 7. For
    // example 2000-01-03, a Monday, gives "00;01;03;1". Every other field is zero-padded to two
    // digits.
    QTest::newRow("wednesday afternoon")
        << QDateTime(QDate(2025, 3, 5), QTime(14, 7, 9)) << "8;13;25;03;05;3;14;07;09;";
    QTest::newRow("sunday morning") << QDateTime(QDate(2025, 11, 2), QTime(9, 5, 3))
                                    << "8;13;25;11;02;7;09;05;03;";
    QTest::newRow("turn of the century")
        << QDateTime(QDate(2000, 1, 3), QTime(0, 0, 0)) << "8;13;00;01;03;1;00;00;00;";
    QTest::newRow("last second of a year")
        << QDateTime(QDate(2099, 12, 31), QTime(23, 59, 59)) << "8;13;99;12;31;4;23;59;59;";
}

void TestProtocol::setClockPayload()
{
    QFETCH(QDateTime, when);
    QFETCH(QString, expected);
    QCOMPARE(Command::SetClock(when), expected);
}

void TestProtocol::splitting_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QStringList>("fields");
    // A trailing delimiter yields one more, empty field, which is why full answers end with "".
    QTest::newRow("trailing delimiter adds an empty field")
        << "53;4;1;50;12;" << QStringList{"53", "4", "1", "50", "12", ""};
    QTest::newRow("blanks after delimiters")
        << "53; 4; 1; 50; 12;" << QStringList{"53", "4", "1", "50", "12", ""};
    QTest::newRow("blanks and tabs around fields") << " \t53 ;\t4 ;" << QStringList{"53", "4", ""};
    // Blanks and control characters split fields just as ';' does, unless they are inside quotes.
    QTest::newRow("blank inside separates") << "1 2;3" << QStringList{"1", "2", "3"};
    QTest::newRow("control character separates") << QStringLiteral("1\x01;2") << QStringList{"1", "2"};
    QTest::newRow("empty middle field") << "a;;b" << QStringList{"a", "", "b"};
    // A blank after the last ';' produces no trailing empty field, unlike a bare trailing ';'.
    QTest::newRow("blank after last delimiter") << "a;b; " << QStringList{"a", "b"};
    QTest::newRow("empty text") << "" << QStringList{};
    QTest::newRow("only blanks") << "  \r\n" << QStringList{};
    // A lone ';' gives two empty fields, while empty or blank-only text gives none.
    QTest::newRow("lone delimiter") << ";" << QStringList{"", ""};
    QTest::newRow("quoted field keeps delimiter") << "\"x;y\";2;" << QStringList{"x;y", "2", ""};
    QTest::newRow("quoted field keeps blanks") << "\"a b\";c" << QStringList{"a b", "c"};
    // Quotes are removed and a doubled quote inside them stands for one quote character.
    QTest::newRow("doubled quote") << "\"a\"\"b\";" << QStringList{"a\"b", ""};
    QTest::newRow("unclosed quote runs to the end") << "1;\"open;3" << QStringList{"1", "open;3"};
    // The text is seven characters long with a NUL after "2". Nothing from the NUL onward is read,
    // so ";3;" is lost.
    QTest::newRow("NUL ends the text") << QString::fromUtf8("1;2\0;3;", 7) << QStringList{"1", "2"};
    QTest::newRow("cyrillic field") << QStringLiteral("Среда;1") << QStringList{QStringLiteral("Среда"), "1"};
}

void TestProtocol::splitting()
{
    QFETCH(QString, text);
    QFETCH(QStringList, fields);
    QCOMPARE(splitFields(text), fields);
}

void TestProtocol::fullAnswerHas55Fields()
{
    // The answer splits into 4 header fields, 50 values and the empty field after the final ';',
    // 55 in all. Index 53 is 4 + 49, the 50th value.
    const QStringList fields = splitFields(QString::fromUtf8(holdingAnswer(1, numbers(1, 50))));
    QCOMPARE(fields.size(), 55);
    QCOMPARE(fields[53], QStringLiteral("50"));
    QVERIFY(fields[54].isEmpty());
}

void TestProtocol::strictIntegers_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<std::optional<int>>("value");
    // Only an optional sign followed by ASCII digits within int range is accepted. Anything out of
    // range is rejected rather than wrapped, so "4294967297" does not become 1.
    QTest::newRow("zero") << "0" << std::optional<int>(0);
    QTest::newRow("negative") << "-3" << std::optional<int>(-3);
    QTest::newRow("plus sign") << "+7" << std::optional<int>(7);
    QTest::newRow("leading zeros") << "007" << std::optional<int>(7);
    QTest::newRow("minus zero") << "-0" << std::optional<int>(0);
    QTest::newRow("highest") << "2147483647" << std::optional<int>(INT_MAX);
    QTest::newRow("lowest") << "-2147483648" << std::optional<int>(INT_MIN);
    QTest::newRow("one above highest") << "2147483648" << std::optional<int>();
    QTest::newRow("one below lowest") << "-2147483649" << std::optional<int>();
    QTest::newRow("2^32 + 1 does not wrap to 1") << "4294967297" << std::optional<int>();
    QTest::newRow("far beyond 64 bits") << "99999999999999999999999" << std::optional<int>();
    QTest::newRow("empty") << "" << std::optional<int>();
    QTest::newRow("sign only") << "-" << std::optional<int>();
    QTest::newRow("two signs") << "--1" << std::optional<int>();
    QTest::newRow("letter") << "x" << std::optional<int>();
    QTest::newRow("digits then letter") << "1a" << std::optional<int>();
    QTest::newRow("leading blank") << " 1" << std::optional<int>();
    QTest::newRow("trailing blank") << "1 " << std::optional<int>();
    QTest::newRow("hexadecimal") << "0x10" << std::optional<int>();
    QTest::newRow("dollar hexadecimal") << "$10" << std::optional<int>();
    QTest::newRow("decimal point") << "1.5" << std::optional<int>();
    QTest::newRow("arabic-indic digit") << QStringLiteral("\u0661") << std::optional<int>();
}

void TestProtocol::strictIntegers()
{
    QFETCH(QString, text);
    QFETCH(std::optional<int>, value);
    QCOMPARE(readStrictInt(text), value);
}

void TestProtocol::readMQTTFunction_data()
{
    QTest::addColumn<QString>("answer");
    QTest::addColumn<int>("num");
    QTest::addColumn<std::optional<QString>>("header");
    const QString answer = QStringLiteral("53;4;1;50;12;");
    // The first num fields are joined, each followed by ';'. A num of zero or less gives an empty
    // string, not an empty optional. Only asking for more fields than exist gives no result.
    QTest::newRow("four fields") << answer << 4 << std::optional<QString>(QStringLiteral("53;4;1;50;"));
    QTest::newRow("zero") << answer << 0 << std::optional<QString>(QString());
    QTest::newRow("negative") << answer << -2 << std::optional<QString>(QString());
    // Six fields include the empty one after the trailing ';', hence the ";;" at the end.
    QTest::newRow("all six with the empty last")
        << answer << 6 << std::optional<QString>(QStringLiteral("53;4;1;50;12;;"));
    QTest::newRow("one more than there are") << answer << 7 << std::optional<QString>();
    QTest::newRow("two-field answer, four asked") << QStringLiteral("53;4") << 4 << std::optional<QString>();
}

void TestProtocol::readMQTTFunction()
{
    QFETCH(QString, answer);
    QFETCH(int, num);
    QFETCH(std::optional<QString>, header);
    QCOMPARE(ReadMQTTFunction(splitFields(answer), num), header);
}

void TestProtocol::fillZeroes_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("length");
    QTest::addColumn<QString>("expected");
    // Pads on the left to the given length and never shortens a longer text.
    QTest::newRow("one digit") << "7" << 2 << "07";
    QTest::newRow("longer is not cut") << "2025" << 2 << "2025";
    QTest::newRow("empty") << "" << 2 << "00";
    QTest::newRow("exact length") << "12" << 2 << "12";
    QTest::newRow("zero length") << "5" << 0 << "5";
    QTest::newRow("wider") << "3" << 4 << "0003";
}

void TestProtocol::fillZeroes()
{
    QFETCH(QString, text);
    QFETCH(int, length);
    QFETCH(QString, expected);
    QCOMPARE(NumStringFillZeroes(text, length), expected);
}

void TestProtocol::getTime_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QStringList>("parts");
    // PM adds 12 only to hours 1..11, and 12 AM becomes 0. The AM/PM word is kept as the last
    // part, and no seconds are added when it is present. A text without AM/PM gets "00" for
    // missing minutes and seconds.
    QTest::newRow("pm with seconds") << "2:30:15 PM" << QStringList{"14", "30", "15", "PM"};
    QTest::newRow("midnight hour") << "12:10 AM" << QStringList{"0", "10", "AM"};
    QTest::newRow("24-hour text") << "14:30" << QStringList{"14", "30", "00"};
    QTest::newRow("noon stays 12") << "12:45 PM" << QStringList{"12", "45", "PM"};
    QTest::newRow("lower-case pm") << "9:05 pm" << QStringList{"21", "05", "pm"};
    QTest::newRow("morning am stays") << "9:05:00 AM" << QStringList{"9", "05", "00", "AM"};
    QTest::newRow("hour only") << "7" << QStringList{"7", "00", "00"};
    QTest::newRow("24-hour with seconds") << "23:59:58" << QStringList{"23", "59", "58"};
    // An hour no clock shows is left as it stands, never carried past the
    // largest whole number.
    QTest::newRow("largest hour, pm") << "2147483647:00 PM" << QStringList{"2147483647", "00", "PM"};
    // Hours already past 12, like 13, are left as they are under PM.
    QTest::newRow("24-hour hour with pm") << "13:05 PM" << QStringList{"13", "05", "PM"};
    QTest::newRow("negative hour, pm") << "-2147483648:00 PM" << QStringList{"-2147483648", "00", "PM"};
}

void TestProtocol::getTime()
{
    QFETCH(QString, text);
    QFETCH(QStringList, parts);
    QCOMPARE(GetTime(text), parts);
}

void TestProtocol::pcLabels()
{
    // Time is HH:mm, date is dd/MM/yyyy, and the day name comes from weekdayName.
    const ClockLabels wed = pcClockLabels(QDateTime(QDate(2025, 3, 5), QTime(14, 7, 9)));
    QCOMPARE(wed.time, QStringLiteral("14:07"));
    QCOMPARE(wed.date, QStringLiteral("05/03/2025"));
    QCOMPARE(wed.day, QStringLiteral("Среда"));
    const ClockLabels sun = pcClockLabels(QDateTime(QDate(2025, 11, 2), QTime(9, 5, 3)));
    QCOMPARE(sun.time, QStringLiteral("09:05"));
    QCOMPARE(sun.day, QStringLiteral("Недела"));
    const QStringList names{QStringLiteral("Понеделник"), QStringLiteral("Вторник"), QStringLiteral("Среда"),
                            QStringLiteral("Четврток"),   QStringLiteral("Петок"),   QStringLiteral("Сабота"),
                            QStringLiteral("Недела")};
    // Day numbers run Monday = 1 to Sunday = 7, the same numbering SetClock writes.
    for (int d = 1; d <= 7; ++d)
        QCOMPARE(weekdayName(d), names[d - 1]);
    // Day numbers outside 1..7 give an empty name instead of an index error.
    QVERIFY(weekdayName(0).isEmpty());
    QVERIFY(weekdayName(8).isEmpty());
}

void TestProtocol::clockAnswerLabels_data()
{
    QTest::addColumn<QString>("answer");
    QTest::addColumn<QString>("date");
    QTest::addColumn<QString>("day");
    QTest::addColumn<QString>("time");
    QTest::addColumn<bool>("complete");
    // After the 4 header fields come year, month, day, weekday, hour and minute, at indexes 4 to
    // 9. Here the date is day/month/year, each padded to two digits, and the time is hour:minute
    // from "9" and "7". The final seconds field is not shown.
    QTest::newRow("full answer") << "10;14;30;7;25;3;5;3;9;7;0;"
                                 << "05/03/25"
                                 << "Среда"
                                 << "09:07" << true;
    // Weekday 9 is a number but has no name, so the day label keeps its old text. The time is
    // still applied and the answer still counts as complete.
    QTest::newRow("weekday out of range keeps the day") << "10;14;30;7;25;3;5;9;21;30;0;"
                                                        << "05/03/25"
                                                        << "old day"
                                                        << "21:30" << true;
    // A weekday that is not a number stops processing after the date, so day and time keep their
    // old texts and the result is false.
    QTest::newRow("weekday not a number stops there") << "10;14;30;7;25;12;31;x;21;30;0;"
                                                      << "31/12/25"
                                                      << "old day"
                                                      << "old time" << false;
    // Six fields end before the day field at index 6, so nothing is changed.
    QTest::newRow("too short for the date") << "10;14;30;7;25;3"
                                            << "old date"
                                            << "old day"
                                            << "old time" << false;
    QTest::newRow("date only") << "10;14;30;7;25;3;5"
                               << "05/03/25"
                               << "old day"
                               << "old time" << false;
    QTest::newRow("empty weekday field stops there") << "10;14;30;7;25;3;5;"
                                                     << "05/03/25"
                                                     << "old day"
                                                     << "old time" << false;
    // The day is set from weekday 1, but without a minute field the time stays and the result is
    // false.
    QTest::newRow("no minute field") << "10;14;30;7;25;3;5;1;8"
                                     << "05/03/25"
                                     << "Понеделник"
                                     << "old time" << false;
    // Fields are padded, not checked: "2025" stays whole and month "x" becomes "0x".
    QTest::newRow("texts kept as sent") << "10;14;30;7;2025;x;5;7;9;7;0;"
                                        << "05/0x/2025"
                                        << "Недела"
                                        << "09:07" << true;
}

void TestProtocol::clockAnswerLabels()
{
    QFETCH(QString, answer);
    QFETCH(QString, date);
    QFETCH(QString, day);
    QFETCH(QString, time);
    QFETCH(bool, complete);
    // Every label starts with a marker text, so any label the answer leaves alone can be seen
    // afterwards.
    ClockLabels labels{QStringLiteral("old date"), QStringLiteral("old day"), QStringLiteral("old time")};
    QCOMPARE(applyClockAnswer(splitFields(answer), labels), complete);
    QCOMPARE(labels.date, date);
    QCOMPARE(labels.day, day);
    QCOMPARE(labels.time, time);
}

void TestProtocol::clientIdentifier()
{
    // "243-", then a clock time, then 1 to 4 digits. The longest match is 4 + 8 + 4 = 16
    // characters.
    static const QRegularExpression shape(
        QStringLiteral("^243-([0-2][0-9]):([0-5][0-9]):([0-5][0-9])([0-9]{1,4})$"));
    QSet<QString> seen;
    for (int i = 0; i < 50; ++i) {
        const QString id = makeClientId();
        QVERIFY2(shape.match(id).hasMatch(), qPrintable(id));
        QVERIFY(id.size() <= 23); // the longest identifier every MQTT 3.1.1 broker must accept
        seen.insert(id);
    }
    // Fifty calls run within a second or two, so the digits after the time are what keep more than
    // 40 of them distinct.
    QVERIFY2(seen.size() > 40, "identifiers made in the same second must differ by their number");
}

void TestProtocol::holdingLowStoresSlotsAndSchematic()
{
    Dispatch d;
    d.fillCaches(999, 888);
    d.state.SchematicNumber = 3;
    QStringList values = numbers(1, 50, 10); // register r holds r * 10
    // Register 30 is values[29], which after the four header fields is field 4 + 29 = 33.
    values[29] = QStringLiteral("7");        // register 30, field 33: the schematic
    QVERIFY(d.send(QStringLiteral("/Ret"), holdingAnswer(1, values)));
    QCOMPARE(d.state.SchematicNumber, 7);
    for (int r = 1; r <= 50; ++r)
        QCOMPARE(d.state.HoldingRegs[r], r == 30 ? 7 : r * 10);
    // A low answer fills only registers 1..50. Register 51 and the analog cache keep their
    // markers, and only the holding flag is set.
    QCOMPARE(d.state.HoldingRegs[51], 999);
    QCOMPARE(d.state.AnalogRegs[1], 888);
    QVERIFY(d.state.HoldingRegsUpdated);
    QVERIFY(!d.state.AnalogRegsUpdated);
    QCOMPARE(d.green, 1);
}

void TestProtocol::cacheValueOfField_data()
{
    QTest::addColumn<QString>("field");
    QTest::addColumn<int>("slot");
    QTest::newRow("number") << "42" << 42;
    QTest::newRow("negative") << "-5" << -5;
    QTest::newRow("letter") << "A" << -1;
    QTest::newRow("empty") << "" << -1;
    QTest::newRow("decimal") << "21.5" << -1;
    QTest::newRow("beyond 32 bits") << "4294967296" << -1;
    QTest::newRow("just beyond int") << "2147483648" << -1;
    QTest::newRow("lowest int") << "-2147483648" << INT_MIN;
    QTest::newRow("quoted number") << "\"17\"" << 17;
}

void TestProtocol::cacheValueOfField()
{
    QFETCH(QString, field);
    QFETCH(int, slot);
    // Both halves of the holding cache are checked, then analog register 30. Any field that is not
    // a whole number is stored as -1. A quoted number counts because splitFields removes the
    // quotes first.
    for (const int start : {1, 51}) {
        Dispatch d;
        d.fillCaches(999, 888);
        QStringList values = numbers(1, 50);
        values[4] = field; // register start + 4
        d.send(QStringLiteral("/Ret"), holdingAnswer(start, values));
        QCOMPARE(d.state.HoldingRegs[start + 4], slot);
        // One bad field does not stop the fields after it from being stored.
        QCOMPARE(d.state.HoldingRegs[start + 5], 6); // the fields after it are stored as well
    }
    Dispatch d;
    QStringList values = numbers(1, 30);
    values[29] = field;
    d.send(QStringLiteral("/ARet"), QStringLiteral("33;14;1;30;%1;").arg(values.join(u';')).toUtf8());
    QCOMPARE(d.state.AnalogRegs[30], slot);
}

void TestProtocol::holdingLowWithBadSchematicStoresNothing()
{
    // Field 33 must be a whole number; otherwise the rest of the answer is
    // dropped, but the answer still counts as one (circle, flag).
    Dispatch d;
    d.fillCaches(999, 888);
    d.state.SchematicNumber = 3;
    QStringList values = numbers(1, 50);
    values[29] = QStringLiteral("x");
    QVERIFY(d.send(QStringLiteral("/Ret"), holdingAnswer(1, values)));
    QCOMPARE(d.state.SchematicNumber, 3);
    // Register 1 keeps its marker, so field 33 is checked before any register is stored.
    QCOMPARE(d.state.HoldingRegs[1], 999);
    QVERIFY(d.state.HoldingRegsUpdated);
    QCOMPARE(d.green, 1);
}

void TestProtocol::holdingHighLeavesLowSlots()
{
    Dispatch d;
    d.fillCaches(999, 888);
    d.state.SchematicNumber = 3;
    QVERIFY(d.send(QStringLiteral("/Ret"), holdingAnswer(51, numbers(51, 50, 2))));
    for (int r = 1; r <= 50; ++r)
        QCOMPARE(d.state.HoldingRegs[r], 999);
    for (int r = 51; r <= 100; ++r)
        QCOMPARE(d.state.HoldingRegs[r], r * 2);
    QCOMPARE(d.state.SchematicNumber, 3); // field 33 of this answer is register 80, not the schematic
    QVERIFY(d.state.HoldingRegsUpdated);
    QCOMPARE(d.green, 1);
}

void TestProtocol::shortAnswersStopWhereTheyEnd()
{
    // A low answer without field 33 stores nothing.
    Dispatch low;
    low.fillCaches(999, 888);
    // Three values give only 7 fields, so field 33 is missing and nothing is stored. The holding
    // flag is still set.
    QVERIFY(low.send(QStringLiteral("/Ret"), holdingAnswer(1, numbers(1, 3))));
    QCOMPARE(low.state.HoldingRegs[1], 999);
    QVERIFY(low.state.HoldingRegsUpdated);

    // A high answer keeps what came before its end.
    Dispatch high;
    high.fillCaches(999, 888);
    // Without a trailing ';' the last field is "3", so register 54 stays untouched.
    QVERIFY(high.send(QStringLiteral("/Ret"), QByteArray("53;4;51;50;1;2;3")));
    QCOMPARE(high.state.HoldingRegs[51], 1);
    QCOMPARE(high.state.HoldingRegs[53], 3);
    QCOMPARE(high.state.HoldingRegs[54], 999);
    QVERIFY(high.state.HoldingRegsUpdated);

    // An analogue answer likewise; its trailing ";" makes slot 4 an empty field.
    Dispatch analog;
    analog.fillCaches(999, 888);
    QVERIFY(analog.send(QStringLiteral("/ARet"), QByteArray("33;14;1;30;5;6;7;")));
    QCOMPARE(analog.state.AnalogRegs[3], 7);
    QCOMPARE(analog.state.AnalogRegs[4], -1);
    QCOMPARE(analog.state.AnalogRegs[5], 888);
    QVERIFY(analog.state.AnalogRegsUpdated);
}

void TestProtocol::analogAnswer()
{
    Dispatch d;
    d.fillCaches(999, 888);
    QVERIFY(d.send(QStringLiteral("/ARet"),
                   QStringLiteral("33;14;1;30;%1;").arg(numbers(1, 30, 3).join(u';')).toUtf8()));
    for (int r = 1; r <= 30; ++r)
        QCOMPARE(d.state.AnalogRegs[r], r * 3);
    QCOMPARE(d.state.HoldingRegs[1], 999);
    QVERIFY(d.state.AnalogRegsUpdated);
    QVERIFY(!d.state.HoldingRegsUpdated);
    QCOMPARE(d.green, 1);
}

void TestProtocol::clockAnswerTouchesNoCache()
{
    Dispatch d;
    d.fillCaches(999, 888);
    // The header starts at register 30 with 7 registers, a clock read. It goes whole to the
    // clockAnswer hook and is not stored in analog register 30, yet it still counts as an answer.
    QVERIFY(d.send(QStringLiteral("/ARet"), QByteArray("10;14;30;7;25;3;5;3;9;7;0;")));
    QCOMPARE(d.clockAnswers.size(), 1);
    QCOMPARE(d.clockAnswers[0].value(4), QStringLiteral("25"));
    QCOMPARE(d.state.AnalogRegs[30], 888);
    QVERIFY(!d.state.AnalogRegsUpdated);
    QVERIFY(!d.state.HoldingRegsUpdated);
    QCOMPARE(d.green, 1);
}

void TestProtocol::ignoredMessages_data()
{
    QTest::addColumn<QString>("topic");
    QTest::addColumn<QByteArray>("payload");
    const QByteArray full = holdingAnswer(1, numbers(1, 50));
    QTest::newRow("archive topic") << Serial + "/T" << full;
    QTest::newRow("another controller") << "OTHER/Ret" << full;
    QTest::newRow("longer serial") << Serial + "9/Ret" << full;
    QTest::newRow("deeper topic") << Serial + "/Ret/x" << full;
    QTest::newRow("wrong case") << Serial + "/ret" << full;
    QTest::newRow("out topic") << Serial + "/Out" << full;
    QTest::newRow("two fields") << Serial + "/Ret" << QByteArray("53;4");
    QTest::newRow("three fields") << Serial + "/Ret" << QByteArray("53;4;1");
    QTest::newRow("batch from 2") << Serial + "/Ret" << holdingAnswer(2, numbers(1, 50));
    // full starts with the 10-character header "53;4;1;50;", so mid(10) keeps the 50 values behind
    // a header that claims 49.
    QTest::newRow("49 registers") << Serial + "/Ret" << QByteArray("53;4;1;49;") + full.mid(10);
    QTest::newRow("analogue header on Ret") << Serial + "/Ret" << QByteArray("33;14;1;30;1;2;");
    // A holding answer on the analog topic is rejected too, but per the check below it still
    // returns true.
    QTest::newRow("holding header on ARet") << Serial + "/ARet" << full;
    QTest::newRow("empty payload") << Serial + "/Ret" << QByteArray();
}

void TestProtocol::ignoredMessages()
{
    QFETCH(QString, topic);
    QFETCH(QByteArray, payload);
    Dispatch d;
    d.fillCaches(999, 888);
    d.state.SchematicNumber = 3;
    const bool green = d.dispatcher.MQTTPublishReceived(topic, payload);
    for (int r = 1; r <= 100; ++r)
        QCOMPARE(d.state.HoldingRegs[r], 999);
    for (int r = 1; r <= 30; ++r)
        QCOMPARE(d.state.AnalogRegs[r], 888);
    QCOMPARE(d.state.SchematicNumber, 3);
    QVERIFY(!d.state.HoldingRegsUpdated);
    QVERIFY(!d.state.AnalogRegsUpdated);
    QVERIFY(d.clockAnswers.isEmpty());
    QVERIFY(d.updates.isEmpty());
    // Only an "/ARet" answer with another header still counts as an answer.
    QCOMPARE(green, topic.endsWith(QLatin1String("/ARet")));
    QCOMPARE(d.green, green ? 1 : 0);
}

void TestProtocol::installerRows_data()
{
    QTest::addColumn<QList<int>>("rowNums");
    QTest::addColumn<RowUpdates>("updates");
    // Rows 0..59 for registers 41..100: rows 50..59 (registers 91..100) refresh.
    QList<int> sixty;
    // With 60 rows, row k shows register 41 + k.
    for (int k = 0; k < 60; ++k)
        sixty << 41 + k;
    RowUpdates sixtyUpdates;
    for (int k = 50; k < 60; ++k)
        sixtyUpdates << qMakePair(k, (41 + k) * 10);
    QTest::newRow("60 rows") << sixty << sixtyUpdates;

    QList<int> forty;
    for (int k = 0; k < 40; ++k)
        forty << 51 + k;
    QTest::newRow("40 rows") << forty << RowUpdates{};

    // A row whose register lies outside 51..100 is left alone.
    QList<int> mixed = sixty;
    // Rows 52 and 53 point outside 51..100, so their updates, at positions 2 and 3 of
    // sixtyUpdates, are dropped.
    mixed[52] = 20;
    mixed[53] = 101;
    RowUpdates mixedUpdates = sixtyUpdates;
    // Index 3 is removed before index 2 so the first removal does not shift the second one's
    // position.
    mixedUpdates.removeAt(3);
    mixedUpdates.removeAt(2);
    QTest::newRow("rows outside 51-100") << mixed << mixedUpdates;

    // Never past the 100th row.
    QList<int> long150;
    // Registers repeat 51..100 three times. Only rows 50..99 are refreshed, each with its register
    // times 10, and rows 100..149 are not.
    for (int k = 0; k < 150; ++k)
        long150 << 51 + (k % 50);
    RowUpdates longUpdates;
    for (int k = 50; k <= 99; ++k)
        longUpdates << qMakePair(k, (51 + (k % 50)) * 10);
    QTest::newRow("150 rows") << long150 << longUpdates;
}

void TestProtocol::installerRows()
{
    QFETCH(QList<int>, rowNums);
    QFETCH(RowUpdates, updates);
    Dispatch d;
    d.rowNums = rowNums;
    // Per the expected data, only rows 50..99 whose register lies in 51..100 get that register's
    // value. The 40-row table has no row 50, so it gets no updates.
    d.send(QStringLiteral("/Ret"), holdingAnswer(51, numbers(51, 50, 10)));
    QCOMPARE(d.updates, updates);
    // The low answer never refreshes rows itself.
    d.updates.clear();
    d.send(QStringLiteral("/Ret"), holdingAnswer(1, numbers(1, 50, 10)));
    QVERIFY(d.updates.isEmpty());
}

void TestProtocol::installerRowWithBadFieldShowsMinusOne()
{
    Dispatch d;
    for (int k = 0; k < 60; ++k)
        d.rowNums << 41 + k;
    QStringList values = numbers(51, 50, 10);
    // values[41] is register 92, which sits in row 51 (41 + 51 = 92) of the 60-row table.
    values[92 - 51] = QStringLiteral("x"); // register 92, row 51
    d.send(QStringLiteral("/Ret"), holdingAnswer(51, values));
    QCOMPARE(d.updates.size(), 10);
    // Updates start at row 50, so index 1 is row 51, which shows -1. Index 2 is row 52, register
    // 93, with 930.
    QCOMPARE(d.updates[1], qMakePair(51, -1));
    QCOMPARE(d.updates[2], qMakePair(52, 930));
    // The answer goes on: the cache holds the rest.
    QCOMPARE(d.state.HoldingRegs[92], -1);
    QCOMPARE(d.state.HoldingRegs[100], 1000);
}

void TestProtocol::scheduleAnswers_data()
{
    QTest::addColumn<QByteArray>("payload");
    QTest::addColumn<int>("cleared");
    QTest::addColumn<int>("entries");
    // An empty list answer clears the schedules once. An entry answer is passed on with its fields
    // and raw text, and its last field, index 11, is 45.
    QTest::newRow("no entries") << QByteArray("3;9;1;0;") << 1 << 0;
    QTest::newRow("one entry") << QByteArray("11;9;1;3;2;7;5;0;1;1;0;45;") << 0 << 1;
    QTest::newRow("entry header only, too short") << QByteArray("11;9;") << 0 << 0;
    // A list answer not ending in 0 neither clears nor adds, yet like every row here it counts as
    // an answer.
    QTest::newRow("other list answer") << QByteArray("3;9;1;1;") << 0 << 0;
    QTest::newRow("garbage") << QByteArray("x") << 0 << 0;
}

void TestProtocol::scheduleAnswers()
{
    QFETCH(QByteArray, payload);
    QFETCH(int, cleared);
    QFETCH(int, entries);
    Dispatch d;
    QVERIFY(d.send(QStringLiteral("/S"), payload));
    QCOMPARE(d.cleared, cleared);
    QCOMPARE(d.entries.size(), entries);
    if (entries) {
        QCOMPARE(d.entries[0].first.value(11), QStringLiteral("45"));
        QCOMPARE(d.entries[0].second, QString::fromUtf8(payload));
    }
    QCOMPARE(d.green, 1);
    QVERIFY(!d.state.HoldingRegsUpdated);
}

QTEST_GUILESS_MAIN(TestProtocol)
#include "test_protocol.moc"
