/*
 * Exercises the schedule page under Qt Test: its fixed widgets and names, clicks that build an add
 * command, answers on "/S" that fill the lists for each output and weekday, confirmed deletes and
 * reloads, access levels and the names read by assistive technology. Tests that check what leaves
 * the page connect a real link to the broker started once in initTestCase, and listen on the
 * controller's "/Out" topic with a TopicRecorder. Some tests also run a simulated controller that
 * answers the link. A Fixture builds the page on a PageHarness whose fake window records each
 * info, error, confirm and feedback call as text, so tests compare those calls as string lists.
 * Where order matters, a marker command is published last and awaited, so everything the click
 * sent has reached the recorder before the comparison.
 */
#include "panels/PanelActions.h"
#include "panels/PanelBuilder.h"
#include "panels/PanelView.h"
#include "panels/RoundedPanel.h"
#include "program/TLoad.h"
#include "schedules/DayCircle.h"
#include "schedules/ScheduleAnswer.h"
#include "schedules/SchedulePage.h"
#include "schedules/TSchedule.h"
#include "support/BrokerProcess.h"
#include "support/PageHarness.h"
#include "support/SimulatorProcess.h"
#include "support/TopicRecorder.h"
#include "ui/ListBox.h"
#include "ui/MarkableTabWidget.h"

#include <QCheckBox>
#include <QElapsedTimer>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QPushButton>
#include <QScopeGuard>
#include <QSpinBox>
#include <QTabBar>
#include <QTest>
#include <QTimeEdit>
#include <QToolButton>

#include <memory>

namespace {

// The controller every fixture logs into; commands go out under kSerial + "/Out" and answers come
// in on kSerial + "/S".
const QString kSerial = QStringLiteral("SCHED1");

// Lets the broker complete a deployment config, so that a harness built from it points its link at
// that broker.
DeploymentConfig configFor(const BrokerProcess &broker)
{
    DeploymentConfig config;
    broker.fillIn(config);
    return config;
}

// What a recorder on "/Out" heard, without the register reads that the link
// sends on its own when it connects (they may reach the recorder late).
QStringList withoutConnectReads(TopicRecorder &recorder)
{
    QStringList out;
    // Matches by substring, so any message holding one of the two reads is dropped wherever it
    // appears in the text.
    for (const QString &m : recorder.messages())
        if (!m.contains(QStringLiteral("/Out 3;4;")) && !m.contains(QStringLiteral("/Out 3;14;")))
            out << m;
    return out;
}

// Clicks the tab of page in tabs where a person would; true when that page
// is then the one shown.
bool clickTab(QTabWidget *tabs, QWidget *page)
{
    QTabBar *bar = tabs->tabBar();
    const int index = tabs->indexOf(page);
    // Refuses a click a person could not make: the page has no tab here, the bar is hidden, or the
    // tab's centre lies outside the bar. The caller then fails instead of the page being switched
    // by code.
    if (index < 0 || !bar->isVisible() || !bar->rect().contains(bar->tabRect(index).center()))
        return false;
    QTest::mouseClick(bar, Qt::LeftButton, {}, bar->tabRect(index).center());
    // True only when the click made the page current and the page is actually on screen.
    return tabs->currentWidget() == page && page->isVisible();
}

// Brings the list of output d, weekday w to the front through the output tab
// and the day tab; true when the list is then shown.
bool revealList(SchedulePage &page, int d, int w)
{
    // The output tab is clicked first, because the day tabs live inside it; && stops at the first
    // failed click, so no day tab is clicked inside a hidden output.
    return clickTab(page.TabControlExit, page.findChild<QWidget *>(QStringLiteral("tabSched%1").arg(d))) &&
           clickTab(page.dayTabs(d), page.dayTab(d, w)) && page.scheduleList(d, w)->isVisible();
}

// Enters time into the editor as a person does: a double click on the hour
// selects it, then the time is typed in the editor's own format (the editor
// moves on to the minute by itself). Typing over all of the text does not
// work: the editor refuses a text without its separator.
void typeTime(QTimeEdit *edit, const QTime &time)
{
    auto *text = edit->findChild<QLineEdit *>();
    // The point is two pixels in plus the width of one digit, which lands inside the two hour
    // digits, so the double click selects the hour section and not the minute.
    const QPoint hour(2 + text->fontMetrics().horizontalAdvance(QLatin1Char('0')), text->height() / 2);
    QTest::mouseDClick(text, Qt::LeftButton, {}, hour);
    // For the "HH:mm" format a time of 6:15 is typed as "06:15".
    QTest::keyClicks(edit, time.toString(edit->displayFormat()));
}

// A fake window whose feedback periods are real: the layer covers a host
// widget and the follow-up goes out through the link when the time is up.
class FeedbackWindow : public FakeWindow {
public:
    // The widget each TLoad layer is created on; it lives as long as the window does.
    QWidget host;
    // Must be set before the first startFeedback, which dereferences both pointers.
    SharedState *state = nullptr;
    DeviceLink *link = nullptr;

    void startFeedback(int ms, const QString &command, bool fast) override
    {
        // The base call comes first so that the period is still recorded as text, e.g. "feedback
        // 6000 1;9; long".
        FakeWindow::startFeedback(ms, command, fast);
        // The layer reports its errors through this window's MsgError, so they land among the
        // recorded calls like any other error.
        new TLoad(&host, ms, command, fast, *state, *link, [this](const QString &e) { MsgError(e); });
    }
};

// The schedule page on a page harness, logged in as an administrator of
// kSerial; the link is connected when a broker is given.
struct Fixture {
    // May be null; it only decides whether the harness gets the broker's config and whether the
    // link connects.
    BrokerProcess *broker;
    // Without a broker the harness gets a default config and ConnectMQTT is never called, which is
    // how the no-connection paths are reached.
    PageHarness harness;
    // Declared after the harness, so it is destroyed first, while the harness its context came
    // from still exists.
    std::unique_ptr<SchedulePage> page;

    explicit Fixture(BrokerProcess *b = nullptr) : broker(b), harness(b ? configFor(*b) : DeploymentConfig{})
    {
        // The user and login mode are set before the page is built, and AccessLvl 0 is the
        // administrator look.
        harness.state.ActiveUser.ActiveTopic = kSerial;
        harness.state.ActiveUser.AccessLvl = 0;
        harness.state.LoginMode = 1;
        page = std::make_unique<SchedulePage>(harness.context);
        // A fixed size gives the tab bars and lists room, so clickTab finds each tab's centre
        // inside its bar.
        page->resize(1000, 640);
        page->show();
        // Only the connect is started here; callers wait for it with waitConnected.
        if (broker)
            harness.link->ConnectMQTT();
    }

    bool waitConnected()
    {
        // Polls the link for up to five seconds; false if it never connects.
        return QTest::qWaitFor([this] { return harness.link->IsConnected(); }, 5000);
    }

    // An answer on "/S" through the link's dispatch, as the broker hands it over.
    void answer(const QByteArray &payload)
    {
        // Feeds the payload to the link's receive handler exactly as a broker delivery would reach
        // it, so the page's own parsing runs.
        harness.link->MQTTPublishReceived(0, kSerial + QStringLiteral("/S"), payload);
    }

    // The lists that hold rows, as "dw[row,row]" in output and weekday order;
    // a row is "time/temperature/on" or "time/off" as its labels show it.
    QString lists() const
    {
        // Reads the lists through the row widgets' labels, so the result is what a person sees and
        // not the page's stored data.
        QStringList out;
        for (int d = 1; d <= 4; ++d) {
            for (int w = 1; w <= 7; ++w) {
                ListBox *list = page->scheduleList(d, w);
                // Empty lists are left out, so a page with no rows gives the empty string.
                if (list->count() == 0)
                    continue;
                QStringList rows;
                for (int i = 0; i < list->count(); ++i) {
                    auto *row = qobject_cast<TSchedule *>(list->item(i));
                    // A row counts as on only when its state panel has the on fill; every other
                    // fill reads as off.
                    const bool on = row->FPanelState->fill() == QColor::fromRgba(0xFF7CFC00);
                    QString text = row->FLabelTime->text();
                    // Off rows hide their temperature label, so an off row reads e.g. "06:00/off"
                    // without a temperature.
                    if (!row->FLabelTemp->isHidden())
                        text += u'/' + row->FLabelTemp->text();
                    text += on ? QStringLiteral("/on") : QStringLiteral("/off");
                    rows << text;
                }
                // Output 1, weekday 2 with one row gives "12[07:05/45°C/on]".
                out << QStringLiteral("%1%2[%3]").arg(d).arg(w).arg(rows.join(u','));
            }
        }
        return out.join(u' ');
    }

    // The day tabs shown bold, as "dw=rrggbb".
    QString markedTabs() const
    {
        QStringList out;
        for (int d = 1; d <= 4; ++d) {
            auto *bar = qobject_cast<MarkableTabBar *>(page->dayTabs(d)->tabBar());
            for (int w = 1; w <= 7; ++w) {
                const int index = page->dayTabs(d)->indexOf(page->dayTab(d, w));
                // name() gives "#rrggbb" and mid(1) drops the '#'. A tab that is not marked yet
                // has a colour other than black gets its own entry, so a stray colour makes the
                // comparison fail.
                if (bar->isTabMarked(index))
                    out << QStringLiteral("%1%2=%3").arg(d).arg(w).arg(
                        bar->tabTextColor(index).name().mid(1));
                else if (bar->tabTextColor(index).isValid() && bar->tabTextColor(index) != QColor(Qt::black))
                    out << QStringLiteral("%1%2 unmarked but coloured").arg(d).arg(w);
            }
        }
        return out.join(u' ');
    }

    // QList::value returns null for an empty list, so this is null when the page holds no rows.
    TSchedule *firstRow() const { return page->Schedules.value(0); }

    // Brings the list of output d, weekday w to the front, as a person would.
    bool reveal(int d, int w) { return revealList(*page, d, w); }

    // Circles are indexed by weekday, 1 for Monday to 7 for Sunday.
    void clickDay(int w) { QTest::mouseClick(page->CircleScheduleDay[std::size_t(w)], Qt::LeftButton); }
    QList<int> chosenDays() const
    {
        QList<int> days;
        for (int w = 1; w <= 7; ++w)
            if (page->CircleScheduleDay[std::size_t(w)]->isChosen())
                days << w;
        return days;
    }
};

// Repeats a harmless read until the simulator logs it: from then on it
// hears the commands of kSerial.
bool waitServing(SimulatorProcess &sim, DeviceLink &link)
{
    // The simulator logs each command it hears as a line of the serial followed by the command.
    const QByteArray line = kSerial.toLatin1() + " 2;7;30;\n";
    // 25 tries of up to 200 ms each give about five seconds; the read is published again until the
    // simulator logs it.
    for (int attempt = 0; attempt < 25; ++attempt) {
        link.Publish(QStringLiteral("2;7;30;"));
        if (sim.waitForOutput(line, 200))
            return true;
    }
    return false;
}

// Panel actions that do nothing: the schedule tabs need none.
class NoActions : public PanelActions {
public:
    void WriteHREG(int, int) override {}
    void startFeedback(int, bool) override {}
    void setCommandPending(bool) override {}
    void showError(const QString &) override {}
};

} // namespace

// Each private slot is one test function; the _data slots supply rows that Qt Test runs the
// matching function for, one run per row.
class TestSchedules : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();

    void fixedControlsByComposedNames();
    void formStartsAsDesigned();
    void checkBoxSwitchesCaptionPicturesAndTemperature();
    void dayCircleTogglesOnClick();

    void addSendsEntryThroughClicks_data();
    void addSendsEntryThroughClicks();
    void addWithoutDaySendsNothing();

    void answersFillListsAndTabs_data();
    void answersFillListsAndTabs();
    void answerTextsShowAsPlainText();
    void floodOfEntriesStopsAtTheControllersCapacity();

    void openingRequestsTheList_data();
    void openingRequestsTheList();
    void confirmedActions_data();
    void confirmedActions();
    void deleteOneSendsOnlyAPositiveEntryNumber_data();
    void deleteOneSendsOnlyAPositiveEntryNumber();
    void pageEmptiedWhileAskingSendsNothing();
    void deleteDecidedByTheListAtConfirmation_data();
    void deleteDecidedByTheListAtConfirmation();
    void deleteAfterAControllerSwitchSendsNothing();
    void commandsWithoutConnectionReportTheError_data();
    void commandsWithoutConnectionReportTheError();

    void restrictedLook_data();
    void restrictedLook();
    void clearedAtLogoutAndControllerSwitch_data();
    void clearedAtLogoutAndControllerSwitch();
    void timerTabsNameTheOutputsOfThisPage();
    void accessibleNames();

    void addDeleteAndDeleteAllAgainstTheSimulator();

private:
    // One broker is shared by every test function; each test connects its own link to it.
    BrokerProcess m_broker;
};

void TestSchedules::initTestCase()
{
    // A failure in initTestCase stops the whole run, so no test runs without a broker.
    QVERIFY(m_broker.start());
}

// Checks that each widget is found under a name composed from output d and weekday w, and that
// scheduleList returns that same list.
void TestSchedules::fixedControlsByComposedNames()
{
    Fixture f;
    SchedulePage &p = *f.page;
    QCOMPARE(p.objectName(), QStringLiteral("TabOverviewSchedule"));
    QCOMPARE(p.TabControlExit->count(), 4);
    for (int d = 1; d <= 4; ++d) {
        auto *output = p.findChild<QWidget *>(QStringLiteral("tabSched%1").arg(d));
        QVERIFY(output);
        QCOMPARE(p.TabControlExit->tabText(p.TabControlExit->indexOf(output)),
                 QStringLiteral("УРЕД %1").arg(d));
        auto *days = output->findChild<QTabWidget *>(QStringLiteral("TabControlDev%1").arg(d));
        QVERIFY(days);
        QCOMPARE(days->count(), 7);
        const QStringList captions = {"Пон", "Вт", "Сре", "Чет", "Пет", "Саб", "Нед"};
        for (int w = 1; w <= 7; ++w) {
            auto *day = days->findChild<QWidget *>(QStringLiteral("tabSDay%1%2").arg(d).arg(w));
            QVERIFY(day);
            QCOMPARE(days->tabText(days->indexOf(day)), captions[w - 1]);
            auto *list = day->findChild<ListBox *>(QStringLiteral("ListBoxSched%1%2").arg(d).arg(w));
            QVERIFY(list);
            QCOMPARE(p.scheduleList(d, w), list);
        }
    }
    // Outputs outside 1..4 and weekdays outside 1..7 give null instead of a list.
    QVERIFY(!p.scheduleList(0, 1) && !p.scheduleList(5, 1) && !p.scheduleList(1, 0) && !p.scheduleList(1, 8));
    const QStringList letters = {"П", "В", "С", "Ч", "П", "С", "Н"};
    for (int w = 1; w <= 7; ++w) {
        auto *circle = p.findChild<DayCircle *>(QStringLiteral("CircleScheduleDay%1").arg(w));
        QVERIFY(circle);
        QCOMPARE(circle->text(), letters[w - 1]);
    }
    for (const char *name :
         {"PanelSetTimerContainer", "PanelSetTimer", "CheckBoxSchedule", "ImageScheduleOff",
          "ImageScheduleOn", "TimeEditSchedule", "rectSTemp", "spinBoxScheduleTemp", "btnSAdd",
          "btnSDeleteAll", "SpeedButtonScheduleReload", "SpeedButtonScheduleBack"})
        QVERIFY2(p.findChild<QWidget *>(QLatin1String(name)), name);
    // Delete-all sits inside the timer container, so it shares that container's visibility.
    QVERIFY(p.PanelSetTimerContainer->isAncestorOf(p.btnSDeleteAll));
    QCOMPARE(p.btnSAdd->text(), QStringLiteral("ВНЕСИ"));
    QCOMPARE(p.btnSDeleteAll->text(), QStringLiteral("БРИШИ СИТЕ"));
    QCOMPARE(p.LabelScheduleTitle->text(), QStringLiteral("Тајмери"));
}

void TestSchedules::formStartsAsDesigned()
{
    Fixture f;
    SchedulePage &p = *f.page;
    // The editor shows the time of the start, from the window's clock.
    QCOMPARE(p.TimeEditSchedule->time(), QTime(14, 30));
    QVERIFY(!p.CheckBoxSchedule->isChecked());
    QCOMPARE(p.CheckBoxSchedule->text(), QStringLiteral("Исклучи уред"));
    QVERIFY(!p.rectSTemp->isEnabled());
    QCOMPARE(p.spinBoxScheduleTemp->minimum(), 10);
    QCOMPARE(p.spinBoxScheduleTemp->maximum(), 95);
    QCOMPARE(p.spinBoxScheduleTemp->value(), 10);
    QVERIFY(f.chosenDays().isEmpty());
    QVERIFY(p.Schedules.isEmpty());
}

void TestSchedules::checkBoxSwitchesCaptionPicturesAndTemperature()
{
    Fixture f;
    SchedulePage &p = *f.page;
    // The click lands 8 pixels from the left edge, on the box itself rather than at the widget's
    // centre.
    QTest::mouseClick(p.CheckBoxSchedule, Qt::LeftButton, {}, QPoint(8, p.CheckBoxSchedule->height() / 2));
    QVERIFY(p.CheckBoxSchedule->isChecked());
    QCOMPARE(p.CheckBoxSchedule->text(), QStringLiteral("Вклучи уред"));
    QCOMPARE(p.CheckBoxSchedule->accessibleName(), QStringLiteral("Вклучи уред"));
    QVERIFY(p.ImageScheduleOn->isVisible() && !p.ImageScheduleOff->isVisible());
    QVERIFY(p.rectSTemp->isEnabled());

    // A click into the number selects all of it, ready to be typed over.
    QLineEdit *edit = p.spinBoxScheduleTemp->findChild<QLineEdit *>();
    // The click lands near the left edge of the number's editor.
    QTest::mouseClick(edit, Qt::LeftButton, {}, QPoint(4, edit->height() / 2));
    // QTRY waits, because the selection may follow the click only once further events are handled.
    QTRY_COMPARE(edit->selectedText(), p.spinBoxScheduleTemp->cleanText());

    QTest::mouseClick(p.CheckBoxSchedule, Qt::LeftButton, {}, QPoint(8, p.CheckBoxSchedule->height() / 2));
    QCOMPARE(p.CheckBoxSchedule->text(), QStringLiteral("Исклучи уред"));
    QVERIFY(!p.ImageScheduleOn->isVisible() && p.ImageScheduleOff->isVisible());
    QVERIFY(!p.rectSTemp->isEnabled());
}

void TestSchedules::dayCircleTogglesOnClick()
{
    Fixture f;
    // Index 1 is Monday, matching clickDay(1).
    DayCircle *monday = f.page->CircleScheduleDay[1];
    f.clickDay(1);
    // The tag property holds the chosen state as 1 or 0, and isChecked mirrors it.
    QCOMPARE(monday->property("tag").toInt(), 1);
    QVERIFY(monday->isChecked()); // what assistive technology reads
    f.clickDay(1);
    QCOMPARE(monday->property("tag").toInt(), 0);
    QVERIFY(!monday->isChecked());
    // Space on a focused circle works as a click.
    monday->setFocus();
    QTest::keyClick(monday, Qt::Key_Space);
    QVERIFY(monday->isChosen());
}

void TestSchedules::addSendsEntryThroughClicks_data()
{
    QTest::addColumn<QList<int>>("days");
    QTest::addColumn<QTime>("time");
    QTest::addColumn<int>("temperature");
    QTest::addColumn<bool>("switchOn");
    QTest::addColumn<int>("output");
    QTest::addColumn<QString>("locale");
    // The payload after "9;8;" is: the day mask, the hour, the minute with two digits, "00", the
    // output, 1 for on or 0 for off, 0, and the temperature. In the mask Monday is 64, Tuesday 32,
    // Wednesday 16, Friday 4, Saturday 2 and Sunday 1, so Monday and Wednesday give 64 + 16 = 80
    // and every day gives 127.
    QTest::addColumn<QString>("payload");

    QTest::newRow("Monday and Wednesday, output 2")
        << QList<int>{1, 3} << QTime(14, 30) << 22 << true << 2 << "C"
        << "9;8;80;14;30;00;2;1;0;22;";
    QTest::newRow("every day") << QList<int>{1, 2, 3, 4, 5, 6, 7} << QTime(6, 0) << 40 << true << 1 << "C"
                               << "9;8;127;6;00;00;1;1;0;40;";
    // 95 is the spin box maximum; the Monday row below uses the minimum, 10.
    QTest::newRow("Sunday alone") << QList<int>{7} << QTime(23, 59) << 95 << true << 4 << "C"
                                  << "9;8;1;23;59;00;4;1;0;95;";
    QTest::newRow("Monday alone") << QList<int>{1} << QTime(0, 5) << 10 << true << 3 << "C"
                                  << "9;8;64;0;05;00;3;1;0;10;";
    QTest::newRow("off entry still sends the temperature")
        << QList<int>{1, 3} << QTime(14, 30) << 22 << false << 2 << "C"
        << "9;8;80;14;30;00;2;0;0;22;";
    // Locales whose long time format is "14.30.00" or puts the half of the
    // day first: hour and minute still come from the editor's value.
    QTest::newRow("dotted time format") << QList<int>{2} << QTime(14, 30) << 30 << true << 1 << "fi_FI"
                                        << "9;8;32;14;30;00;1;1;0;30;";
    QTest::newRow("afternoon written first") << QList<int>{6} << QTime(14, 30) << 30 << true << 1 << "ko_KR"
                                             << "9;8;2;14;30;00;1;1;0;30;";
    QTest::newRow("12-hour format, afternoon") << QList<int>{5} << QTime(21, 7) << 50 << true << 3 << "en_US"
                                               << "9;8;4;21;07;00;3;1;0;50;";
}

void TestSchedules::addSendsEntryThroughClicks()
{
    QFETCH(QList<int>, days);
    QFETCH(QTime, time);
    QFETCH(int, temperature);
    QFETCH(bool, switchOn);
    QFETCH(int, output);
    QFETCH(QString, locale);
    QFETCH(QString, payload);

    // The default locale is saved first, and the scope guard puts it back even when a QVERIFY
    // returns early.
    const QLocale before;
    QLocale::setDefault(QLocale(locale));
    auto restore = qScopeGuard([&] { QLocale::setDefault(before); });

    Fixture f(&m_broker);
    QVERIFY(f.waitConnected());
    // The recorder subscribes only after the link is up; withoutConnectReads later drops the
    // link's connect reads, which may still reach it.
    TopicRecorder recorder(m_broker, kSerial + QStringLiteral("/Out"));
    QVERIFY(recorder.isReady());
    SchedulePage &p = *f.page;

    // Each day is clicked once, so the chosen set is exactly the row's days.
    for (int w : days)
        f.clickDay(w);
    if (switchOn)
        QTest::mouseClick(p.CheckBoxSchedule, Qt::LeftButton, {},
                          QPoint(8, p.CheckBoxSchedule->height() / 2));
    // The editor shows 24-hour "HH:mm" whatever the locale: that is what is typed.
    QCOMPARE(p.TimeEditSchedule->displayFormat(), QStringLiteral("HH:mm"));
    // Typed through the editor so that the page takes hour and minute from the editor's value,
    // whatever the locale.
    typeTime(p.TimeEditSchedule, time);
    QCOMPARE(p.TimeEditSchedule->time(), time);
    // Set directly; typing into the number is covered by
    // checkBoxSwitchesCaptionPicturesAndTemperature.
    p.spinBoxScheduleTemp->setValue(temperature);
    // The output tab that is current when ВНЕСИ is clicked decides the output field of the
    // payload.
    QVERIFY(clickTab(p.TabControlExit, p.findChild<QWidget *>(QStringLiteral("tabSched%1").arg(output))));
    QTest::mouseClick(p.btnSAdd, Qt::LeftButton);

    QVERIFY(recorder.waitFor(kSerial + QStringLiteral("/Out ") + payload));
    // A six-second feedback period follows the add, and its follow-up is the list request "1;9;".
    QCOMPARE(f.harness.window.callsStartingWith("feedback"), QStringList{"feedback 6000 1;9; long"});
    // The chosen days are cleared once the entry went out.
    QVERIFY(f.chosenDays().isEmpty());
    // The check box, time and temperature stay for the next entry.
    QCOMPARE(p.CheckBoxSchedule->isChecked(), switchOn);
    QCOMPARE(p.TimeEditSchedule->time(), time);
    QCOMPARE(p.spinBoxScheduleTemp->value(), temperature);
}

void TestSchedules::addWithoutDaySendsNothing()
{
    Fixture f(&m_broker);
    QVERIFY(f.waitConnected());
    TopicRecorder recorder(m_broker, kSerial + QStringLiteral("/Out"));
    QVERIFY(recorder.isReady());
    QTest::mouseClick(f.page->btnSAdd, Qt::LeftButton);
    // The info message is the only window call: no feedback and no error.
    QCOMPARE(f.harness.window.calls, QStringList{"info Немате избрано ден!"});
    // A later command arrives alone: the add sent nothing before it.
    f.harness.link->Publish(QStringLiteral("1;9;"));
    QVERIFY(recorder.waitFor(kSerial + QStringLiteral("/Out 1;9;")));
    QCOMPARE(withoutConnectReads(recorder), QStringList{kSerial + QStringLiteral("/Out 1;9;")});
}

void TestSchedules::answersFillListsAndTabs_data()
{
    QTest::addColumn<QList<QByteArray>>("answers");
    QTest::addColumn<QString>("lists");
    QTest::addColumn<QString>("tabs");

    // Fields after the "11;9" header: entry number, a field, weekday, hour, minute, second,
    // output, state, a field, temperature. Here that is entry 1, Tuesday 07:05, output 1, on, 45
    // °C, so the row is listed as "12".
    const QByteArray first = "11;9;1;3;2;7;5;0;1;1;0;45;";
    // Entry 2 on the same list with state 0 shows as "06:00/off", without its temperature of 20.
    const QByteArray second = "11;9;2;3;2;6;0;0;1;0;0;20;";
    QTest::newRow("first entry") << QList<QByteArray>{first} << "12[07:05/45°C/on]"
                                 << "12=69db01";
    QTest::newRow("off entry appended after it")
        << QList<QByteArray>{first, second} << "12[07:05/45°C/on,06:00/off]"
        << "12=69db01";
    // The "3;9" answer with its last field empties every list and unmarks every tab.
    QTest::newRow("empty list answer") << QList<QByteArray>{first, second, "3;9;1;0;"} << ""
                                       << "";
    // A new entry 1 clears the lists before it is filed, so only the Saturday row of output 2 is
    // left.
    QTest::newRow("entry 1 starts the list anew")
        << QList<QByteArray>{first, second, "11;9;1;3;7;22;15;0;2;1;0;30;"} << "27[22:15/30°C/on]"
        << "27=1e90ff";
    // Rows keep the order the answers came in; 18:00 stays above 06:30.
    QTest::newRow("arrival order, not time order")
        << QList<QByteArray>{"11;9;1;3;5;18;0;0;3;1;0;50;", "11;9;2;3;5;6;30;0;3;1;0;40;"}
        << "35[18:00/50°C/on,06:30/40°C/on]"
        << "35=69db01";
    // The tabs of outputs 1 and 3 are marked with one colour, those of 2 and 4 with the other.
    QTest::newRow("every output's colour")
        << QList<QByteArray>{"11;9;1;4;1;1;0;0;1;1;0;20;", "11;9;2;4;1;1;0;0;2;1;0;20;",
                             "11;9;3;4;1;1;0;0;3;1;0;20;", "11;9;4;4;1;1;0;0;4;1;0;20;"}
        << "11[01:00/20°C/on] 21[01:00/20°C/on] 31[01:00/20°C/on] 41[01:00/20°C/on]"
        << "11=69db01 21=1e90ff 31=69db01 41=1e90ff";
    QTest::newRow("state other than 1 is off")
        << QList<QByteArray>{"11;9;1;1;4;8;9;0;1;2;0;33;"} << "14[08:09/off]"
        << "14=69db01";
    QTest::newRow("quoted fields are read unquoted")
        << QList<QByteArray>{"11;9;\"1\";3;2;7;5;0;\"1\";1;0;45;"} << "12[07:05/45°C/on]"
        << "12=69db01";
    QTest::newRow("blanks around fields")
        << QList<QByteArray>{"11; 9; 1; 3; 2; 7; 5; 0; 1; 1; 0; 45;"} << "12[07:05/45°C/on]"
        << "12=69db01";

    // Answers that must neither crash nor file an entry under another list.
    QTest::newRow("output 11, empty weekday") << QList<QByteArray>{"11;9;2;3;;7;5;0;11;1;0;45;"} << ""
                                              << "";
    // Zero, out of range, signed, not an integer, too large for an int, and a quoted value holding
    // the separator: each gives no row.
    for (const char *output : {"0", "5", "-1", "1.0", "x", "99999999999999999999", "\"1;2\""})
        QTest::addRow("output %s", output)
            << QList<QByteArray>{"11;9;2;3;2;7;5;0;" + QByteArray(output) + ";1;0;45;"} << ""
            << "";
    // The weekday gets the same checks, including "4294967297", which is out of range for a 32-bit
    // int.
    for (const char *weekday : {"0", "8", "", "+", "1 2", "4294967297"})
        QTest::addRow("weekday '%s'", weekday)
            << QList<QByteArray>{"11;9;2;3;" + QByteArray(weekday) + ";7;5;0;1;1;0;45;"} << ""
            << "";
    QTest::newRow("state not a number") << QList<QByteArray>{"11;9;2;3;2;7;5;0;1;on;0;45;"} << ""
                                        << "";
    // A bad field 3 drops only that answer; the row filed before it stays.
    QTest::newRow("field 3 not a number")
        << QList<QByteArray>{first, "11;9;1;x;2;7;5;0;1;1;0;45;"} << "12[07:05/45°C/on]"
        << "12=69db01";
    QTest::newRow("header alone") << QList<QByteArray>{first, "11;9;"} << "12[07:05/45°C/on]"
                                  << "12=69db01";
    // The short answer is still entry 1, so the lists are emptied before the answer is found too
    // short for a row.
    QTest::newRow("too short for a row, entry 1 still empties")
        << QList<QByteArray>{first, "11;9;1;3;2;7;5;0;1;1;"} << ""
        << "";
    // An entry number too large for an int files nothing.
    QTest::newRow("huge entry number")
        << QList<QByteArray>{"11;9;99999999999999999999;3;2;7;5;0;1;1;0;45;"} << ""
        << "";
    // A "12;9" header is ignored, and so is a "3;9" answer without its last field; the earlier row
    // survives both.
    QTest::newRow("other header ignored")
        << QList<QByteArray>{first, "12;9;1;3;2;7;5;0;1;1;0;45;", "3;9;1;"} << "12[07:05/45°C/on]"
        << "12=69db01";
    // An entry number already listed replaces its row in place, so the new time appears where the
    // old row stood.
    QTest::newRow("an entry number already listed replaces its row")
        << QList<QByteArray>{first, second, "11;9;2;3;2;9;15;0;1;1;0;50;"}
        << "12[07:05/45°C/on,09:15/50°C/on]"
        << "12=69db01";
    // The replacement moves entry 2 from Wednesday to Thursday; Wednesday's list and tab are empty
    // again.
    QTest::newRow("replaced by an entry of another day")
        << QList<QByteArray>{first, "11;9;2;3;3;6;0;0;1;0;0;20;", "11;9;2;3;4;6;0;0;1;0;0;20;"}
        << "12[07:05/45°C/on] 14[06:00/off]"
        << "12=69db01 14=69db01";
    QTest::newRow("the same answer twice is one row")
        << QList<QByteArray>{first, second, second} << "12[07:05/45°C/on,06:00/off]"
        << "12=69db01";
    // The temperature text is shown as it came, without any conversion to a number.
    QTest::newRow("huge temperature shown as it came")
        << QList<QByteArray>{"11;9;1;3;2;7;5;0;1;1;0;123456789012345678901234567890;"}
        << "12[07:05/123456789012345678901234567890°C/on]"
        << "12=69db01";
}

void TestSchedules::answersFillListsAndTabs()
{
    QFETCH(QList<QByteArray>, answers);
    QFETCH(QString, lists);
    QFETCH(QString, tabs);
    Fixture f;
    for (const QByteArray &a : answers)
        f.answer(a);
    QCOMPARE(f.lists(), lists);
    QCOMPARE(f.markedTabs(), tabs);
    int rows = 0;
    for (int d = 1; d <= 4; ++d)
        for (int w = 1; w <= 7; ++w)
            rows += f.page->scheduleList(d, w)->count();
    // Schedules holds exactly the rows the lists show, with none kept aside.
    QCOMPARE(f.page->Schedules.size(), rows);
    // Malformed answers are dropped silently: no window call for any row.
    QVERIFY(f.harness.window.calls.isEmpty());
}

void TestSchedules::floodOfEntriesStopsAtTheControllersCapacity()
{
    // A controller holds at most 112 entries (4 outputs x 7 days x 4): a
    // peer that answers with ever new entry numbers fills no more rows.
    Fixture f;
    // Entries 1..10000 spread over every list: entry n goes to output 1 + n % 4 and weekday 1 + n
    // % 7, at hour n / 60 % 24, minute n % 60, temperature n % 90.
    for (int entry = 1; entry <= 10000; ++entry) {
        const int output = 1 + entry % 4;
        const int weekday = 1 + entry % 7;
        f.answer(QStringLiteral("11;9;%1;3;%2;%3;%4;0;%5;1;0;%6;")
                     .arg(entry)
                     .arg(weekday)
                     .arg(entry / 60 % 24)
                     .arg(entry % 60)
                     .arg(output)
                     .arg(entry % 90)
                     .toUtf8());
    }
    QCOMPARE(f.page->Schedules.size(), 112);
    int rows = 0;
    for (int d = 1; d <= 4; ++d)
        for (int w = 1; w <= 7; ++w)
            rows += f.page->scheduleList(d, w)->count();
    QCOMPARE(rows, 112);
    // The rows kept are the first 112 entries; an answer for one of them
    // still replaces it.
    QCOMPARE(f.page->Schedules.last()->FCallStr, QStringLiteral("11;9;112;3;1;1;52;0;1;1;0;22;"));
    // Entry 5 is already listed (output 2, Saturday), so it is replaced and the count stays 112.
    f.answer("11;9;5;3;6;23;59;0;2;1;0;77;");
    QCOMPARE(f.page->Schedules.size(), 112);
    // Output 2 needs n % 4 == 1 and Saturday needs n % 7 == 5, so n % 28 == 5, giving four entries
    // up to 112.
    QCOMPARE(f.page->scheduleList(2, 6)->count(), 4); // entries 5, 33, 61 and 89
    // Entry 5 arrived first, so its replaced row stays at the top of the list.
    QCOMPARE(qobject_cast<TSchedule *>(f.page->scheduleList(2, 6)->item(0))->FLabelTime->text(),
             QStringLiteral("23:59"));
}

void TestSchedules::answerTextsShowAsPlainText()
{
    Fixture f;
    // Markup in the hour field and a quoted temperature holding markup: quotes are stripped, the
    // markup stays text.
    f.answer("11;9;1;3;2;<b>7</b>;5;0;1;1;0;\"<img src=x>\";");
    TSchedule *row = f.firstRow();
    QVERIFY(row);
    QCOMPARE(row->FLabelTime->textFormat(), Qt::PlainText);
    QCOMPARE(row->FLabelTemp->textFormat(), Qt::PlainText);
    QCOMPARE(row->FLabelTime->text(), QStringLiteral("<b>7</b>:05"));
    QCOMPARE(row->FLabelTemp->text(), QStringLiteral("<img src=x>°C"));
}

void TestSchedules::openingRequestsTheList_data()
{
    QTest::addColumn<bool>("connected");
    QTest::addColumn<QStringList>("calls");
    // When connected, the page asks the window to show it and publishes the list request "1;9;".
    QTest::newRow("connected") << true << QStringList{"slide TabOverviewSchedule"};
    QTest::newRow("no connection") << false
                                   << QStringList{"error Не може да се воспостави врска со избраниот уред!"};
}

void TestSchedules::openingRequestsTheList()
{
    QFETCH(bool, connected);
    QFETCH(QStringList, calls);
    Fixture f(connected ? &m_broker : nullptr);
    std::unique_ptr<TopicRecorder> recorder;
    if (connected) {
        QVERIFY(f.waitConnected());
        recorder = std::make_unique<TopicRecorder>(m_broker, kSerial + QStringLiteral("/Out"));
        QVERIFY(recorder->isReady());
    }
    // A row already listed before opening checks that opening leaves it in place.
    f.answer("11;9;1;3;2;7;5;0;1;1;0;45;");
    f.page->SpeedButtonOverviewScheduleClick();
    QCOMPARE(f.harness.window.calls, calls);
    if (recorder)
        QVERIFY(recorder->waitFor(kSerial + QStringLiteral("/Out 1;9;")));
    // Opening does not empty the page.
    QCOMPARE(f.page->Schedules.size(), 1);
}

void TestSchedules::confirmedActions_data()
{
    QTest::addColumn<QString>("button");
    QTest::addColumn<bool>("yes");
    QTest::addColumn<QStringList>("calls");
    QTest::addColumn<QString>("published");

    const QString deleteAll = QStringLiteral("confirm Дали сакате да ги избришите сите аларми?");
    const QString reload = QStringLiteral("confirm Дали сакате да ја освежите страната?");
    // Confirmed delete-all publishes "1;11;" and then covers the page for six seconds before
    // asking for the list again.
    QTest::newRow("delete all") << "btnSDeleteAll" << true
                                << QStringList{deleteAll, "feedback 6000 1;9; long"} << "1;11;";
    QTest::newRow("delete all refused") << "btnSDeleteAll" << false << QStringList{deleteAll} << "";
    // Reloading sends nothing at once: the request follows the feedback period.
    QTest::newRow("reload") << "SpeedButtonScheduleReload" << true
                            << QStringList{reload, "feedback 6000 1;9; long"} << "";
    QTest::newRow("reload refused") << "SpeedButtonScheduleReload" << false << QStringList{reload} << "";
}

void TestSchedules::confirmedActions()
{
    QFETCH(QString, button);
    QFETCH(bool, yes);
    QFETCH(QStringList, calls);
    QFETCH(QString, published);
    Fixture f(&m_broker);
    QVERIFY(f.waitConnected());
    TopicRecorder recorder(m_broker, kSerial + QStringLiteral("/Out"));
    QVERIFY(recorder.isReady());
    // The fake window's confirm returns this value, which decides whether the action goes ahead.
    f.harness.window.confirmAnswer = yes;
    QTest::mouseClick(f.page->findChild<QAbstractButton *>(button), Qt::LeftButton);
    QCOMPARE(f.harness.window.calls, calls);
    // Published after the click, so once it arrives everything the click sent is already recorded.
    f.harness.link->Publish(QStringLiteral("2;7;30;")); // a marker after whatever the click sent
    QVERIFY(recorder.waitFor(kSerial + QStringLiteral("/Out 2;7;30;")));
    QStringList expected;
    if (!published.isEmpty())
        expected << kSerial + QStringLiteral("/Out ") + published;
    expected << kSerial + QStringLiteral("/Out 2;7;30;");
    QCOMPARE(withoutConnectReads(recorder), expected);
}

void TestSchedules::deleteOneSendsOnlyAPositiveEntryNumber_data()
{
    QTest::addColumn<QByteArray>("entry");
    QTest::addColumn<QString>("published");
    // The delete command is "2;12;" followed by the entry number.
    QTest::newRow("entry 4") << QByteArray("4") << "2;12;4;";
    QTest::newRow("entry 1") << QByteArray("1") << "2;12;1;";
    // "+7" is read as 7 and written without its sign.
    QTest::newRow("plus sign written plain") << QByteArray("+7") << "2;12;7;";
    // An entry number no delete command can name: no delete button at all.
    QTest::newRow("entry 0") << QByteArray("0") << "";
    QTest::newRow("negative entry") << QByteArray("-3") << "";
}

void TestSchedules::deleteOneSendsOnlyAPositiveEntryNumber()
{
    QFETCH(QByteArray, entry);
    QFETCH(QString, published);
    Fixture f(&m_broker);
    QVERIFY(f.waitConnected());
    TopicRecorder recorder(m_broker, kSerial + QStringLiteral("/Out"));
    QVERIFY(recorder.isReady());
    // The entry number is placed in an answer for output 1, Tuesday.
    f.answer("11;9;" + entry + ";3;2;7;5;0;1;1;0;45;");
    TSchedule *row = f.firstRow();
    QVERIFY(row);
    // The delete button can only be clicked once its list is on screen.
    QVERIFY(f.reveal(1, 2));
    QVERIFY(row->isVisible());
    // A row whose entry is 0 or negative has no visible delete button.
    QCOMPARE(row->FBtnDelete->isVisible(), !published.isEmpty());
    if (row->FBtnDelete->isVisible())
        QTest::mouseClick(row->FBtnDelete, Qt::LeftButton);

    f.harness.link->Publish(QStringLiteral("2;7;30;"));
    QVERIFY(recorder.waitFor(kSerial + QStringLiteral("/Out 2;7;30;")));
    QStringList expected;
    QStringList calls;
    if (!published.isEmpty()) {
        expected << kSerial + QStringLiteral("/Out ") + published;
        calls << "confirm Дали сакате да го избришете алармот?"
              << "feedback 6000 1;9; long";
    }
    expected << kSerial + QStringLiteral("/Out 2;7;30;");
    QCOMPARE(withoutConnectReads(recorder), expected);
    QCOMPARE(f.harness.window.calls, calls);
    // The row stays until the reloaded list replaces the page.
    QCOMPARE(f.page->Schedules.size(), 1);
}

void TestSchedules::pageEmptiedWhileAskingSendsNothing()
{
    Fixture f(&m_broker);
    QVERIFY(f.waitConnected());
    TopicRecorder recorder(m_broker, kSerial + QStringLiteral("/Out"));
    QVERIFY(recorder.isReady());
    f.answer("11;9;1;3;2;7;5;0;1;1;0;45;");
    f.answer("11;9;2;3;2;8;0;0;1;1;0;45;");
    // The second row, entry 2; QPointer turns null when the row is freed.
    QPointer<TSchedule> row = f.page->Schedules.value(1);
    QVERIFY(row);
    // While the question is open the controller's list arrives anew: the row
    // is freed, and entry 2 may now be another entry.
    f.harness.window.duringConfirm = [&](const QString &) { f.answer("11;9;1;3;5;9;0;0;1;1;0;45;"); };
    QVERIFY(f.reveal(1, 2));
    QVERIFY(row->FBtnDelete->isVisible());
    QTest::mouseClick(row->FBtnDelete, Qt::LeftButton);
    // The question ended after the row was freed.
    QVERIFY(row.isNull());
    QCOMPARE(f.lists(), QStringLiteral("15[09:00/45°C/on]"));
    f.harness.link->Publish(QStringLiteral("2;7;30;"));
    QVERIFY(recorder.waitFor(kSerial + QStringLiteral("/Out 2;7;30;")));
    QCOMPARE(withoutConnectReads(recorder), QStringList{kSerial + QStringLiteral("/Out 2;7;30;")});
    // Nothing went out, so no feedback period covers the page.
    QCOMPARE(f.harness.window.callsStartingWith("feedback"), QStringList{});
    // The user is told, so that he deletes again from the fresh list.
    QCOMPARE(f.harness.window.callsStartingWith("error"),
             QStringList{"error Не може да се воспостави врска со избраниот уред!"});
}

void TestSchedules::deleteDecidedByTheListAtConfirmation_data()
{
    // Each row gives the commands published while the question is open, the rows the page then
    // holds, and whether the delete of entry 2 should go out.
    QTest::addColumn<QStringList>("meanwhile"); // sent to the controller while the question is open
    QTest::addColumn<int>("rowsMeanwhile");     // the rows the page shows before the answer
    QTest::addColumn<bool>("sent");
    QTest::newRow("nothing") << QStringList{} << 2 << true;
    QTest::newRow("the same list again") << QStringList{"1;9;"} << 2 << true;
    // After entry 1 is deleted elsewhere and the list is reloaded, the page holds one row and the
    // Tuesday row is freed, so no delete is sent.
    QTest::newRow("entry 1 deleted by another user") << QStringList{"2;12;1;", "1;9;"} << 1 << false;
}

void TestSchedules::deleteDecidedByTheListAtConfirmation()
{
    // The controller's entries 1 (Monday 07:05) and 2 (Tuesday 08:00); the
    // user deletes entry 2 while answers may replace the list.
    QFETCH(QStringList, meanwhile);
    QFETCH(int, rowsMeanwhile);
    QFETCH(bool, sent);
    // The two entries of the simulated controller start with the day mask: 64 is Monday and 32 is
    // Tuesday, as in the add payloads.
    SimulatorProcess sim(m_broker, {kSerial}, {1},
                         {QStringLiteral("--schedule"), QStringLiteral("64,7,5,1,1,45"),
                          QStringLiteral("--schedule"), QStringLiteral("32,8,0,1,1,50")},
                         SimulatorProcess::Output::Kept);
    QVERIFY(sim.start());
    Fixture f(&m_broker);
    QVERIFY(f.waitConnected());
    // Waits until the simulator hears kSerial's commands, so the list request below is answered.
    QVERIFY(waitServing(sim, *f.harness.link));
    TopicRecorder recorder(m_broker, kSerial + QStringLiteral("/Out"));
    QVERIFY(recorder.isReady());
    f.page->SpeedButtonOverviewScheduleClick();
    // The answers arrive asynchronously, so the count is polled.
    QTRY_COMPARE(f.page->Schedules.size(), 2);
    // The Tuesday row is the only row in the list of output 1, Tuesday.
    QPointer<TSchedule> tuesday = f.page->scheduleList(1, 2)->findChild<TSchedule *>();
    QVERIFY(tuesday);
    // Cleared so that only the calls of the delete are compared.
    f.harness.window.calls.clear();

    // Runs while the question is open, before confirm returns. It publishes the commands and waits
    // until the reloaded list has replaced the page, so the delete is decided against the new
    // list.
    f.harness.window.duringConfirm = [&](const QString &) {
        if (meanwhile.isEmpty())
            return;
        for (const QString &command : meanwhile)
            f.harness.link->Publish(command);
        // The controller's new list has replaced the page.
        QTRY_VERIFY(tuesday.isNull() && f.page->Schedules.size() == rowsMeanwhile);
    };
    QVERIFY(f.reveal(1, 2));
    QTest::mouseClick(tuesday->FBtnDelete, Qt::LeftButton);

    f.harness.link->Publish(QStringLiteral("2;7;30;")); // a marker after whatever the answer sent
    QVERIFY(recorder.waitFor(kSerial + QStringLiteral("/Out 2;7;30;")));
    // Exactly one delete of entry 2, or none at all.
    QCOMPARE(recorder.count(kSerial + QStringLiteral("/Out 2;12;2;")), sent ? 1 : 0);
    const QString ask = QStringLiteral("confirm Дали сакате да го избришете алармот?");
    const QStringList calls =
        sent ? QStringList{ask, "feedback 6000 1;9; long"}
             : QStringList{ask, "error Не може да се воспостави врска со избраниот уред!"};
    QCOMPARE(f.harness.window.calls, calls);
}

void TestSchedules::deleteAfterAControllerSwitchSendsNothing()
{
    // Two controllers with the same entries: the answers of the second read
    // exactly as those of the first.
    const QString second = QStringLiteral("SCHED2");
    // Both controllers get the same two entries, so the second controller's list looks exactly
    // like the first one.
    SimulatorProcess sim(m_broker, {kSerial, second}, {1, 1},
                         {QStringLiteral("--schedule"), QStringLiteral("64,7,5,1,1,45"),
                          QStringLiteral("--schedule"), QStringLiteral("32,8,0,1,1,50")},
                         SimulatorProcess::Output::Kept);
    QVERIFY(sim.start());
    Fixture f(&m_broker);
    QVERIFY(f.waitConnected());
    QVERIFY(waitServing(sim, *f.harness.link));
    // The MQTT "+" wildcard matches any serial, so commands to either controller are recorded.
    TopicRecorder recorder(m_broker, QStringLiteral("+/Out"));
    QVERIFY(recorder.isReady());
    f.page->SpeedButtonOverviewScheduleClick();
    QTRY_COMPARE(f.page->Schedules.size(), 2);
    QPointer<TSchedule> tuesday = f.page->scheduleList(1, 2)->findChild<TSchedule *>();
    QVERIFY(tuesday);
    f.harness.window.calls.clear();

    // While the question is open the other controller is put in use and its list arrives.
    f.harness.window.duringConfirm = [&](const QString &) {
        // Switch in the order the rest of the program would: active topic, reconnect, then the
        // page hears of the change and empties.
        f.harness.state.ActiveUser.ActiveTopic = second;
        f.harness.link->ConnectMQTT();
        f.page->onControllerChanged();
        QTRY_VERIFY(f.harness.link->IsConnected());
        f.harness.link->Publish(QStringLiteral("1;9;"));
        // The second controller's list gives the same two rows; only the controller differs from
        // when the question was asked.
        QTRY_COMPARE(f.page->Schedules.size(), 2);
    };
    QVERIFY(f.reveal(1, 2));
    QTest::mouseClick(tuesday->FBtnDelete, Qt::LeftButton);

    f.harness.link->Publish(QStringLiteral("2;7;30;"));
    // The marker now goes out under the second controller's topic.
    QVERIFY(recorder.waitFor(second + QStringLiteral("/Out 2;7;30;")));
    // No delete reached either controller.
    QCOMPARE(recorder.messages().filter(QStringLiteral("/Out 2;12;")), QStringList());
    QCOMPARE(f.harness.window.calls,
             (QStringList{"confirm Дали сакате да го избришете алармот?",
                          "error Не може да се воспостави врска со избраниот уред!"}));
}

void TestSchedules::commandsWithoutConnectionReportTheError_data()
{
    QTest::addColumn<QString>("action");
    QTest::addColumn<QStringList>("calls");
    QTest::addColumn<QList<int>>("daysLeft");

    const QString error = QStringLiteral("error Нема врска со автоматиката. Командата не е испратена.");
    // Adding clears the chosen days although nothing went out; the others leave them.
    QTest::newRow("add") << "add" << QStringList{error} << QList<int>{};
    QTest::newRow("delete one") << "delete one"
                                << QStringList{"confirm Дали сакате да го избришете алармот?", error}
                                << QList<int>{2, 5};
    QTest::newRow("delete all") << "delete all"
                                << QStringList{"confirm Дали сакате да ги избришите сите аларми?", error}
                                << QList<int>{2, 5};
}

void TestSchedules::commandsWithoutConnectionReportTheError()
{
    QFETCH(QString, action);
    QFETCH(QStringList, calls);
    QFETCH(QList<int>, daysLeft);
    // Lists, day choice and windows are checked locally, since nothing can be recorded without a
    // broker.
    Fixture f; // no broker: every command fails to go out
    f.answer("11;9;1;3;2;7;5;0;1;1;0;45;");
    // Two days are chosen so that it shows which actions keep the choice.
    f.clickDay(2);
    f.clickDay(5);

    if (action == "add") {
        QTest::mouseClick(f.page->btnSAdd, Qt::LeftButton);
    } else if (action == "delete one") {
        QVERIFY(f.reveal(1, 2));
        QVERIFY(f.firstRow()->FBtnDelete->isVisible());
        QTest::mouseClick(f.firstRow()->FBtnDelete, Qt::LeftButton);
    } else {
        QTest::mouseClick(f.page->btnSDeleteAll, Qt::LeftButton);
    }
    // The error alone: no feedback period covers the page for a command that never went out.
    QCOMPARE(f.harness.window.calls, calls);
    QCOMPARE(f.harness.window.callsStartingWith("feedback"), QStringList{});
    // Only a failed add clears the days; a failed delete leaves Tuesday and Friday chosen.
    QCOMPARE(f.chosenDays(), daysLeft);
    // The row stays, because no command reached the controller.
    QCOMPARE(f.lists(), QStringLiteral("12[07:05/45°C/on]"));
}

void TestSchedules::restrictedLook_data()
{
    QTest::addColumn<int>("level");
    QTest::addColumn<bool>("full");
    QTest::newRow("administrator") << 0 << true;
    QTest::newRow("further user") << 1 << false;
}

void TestSchedules::restrictedLook()
{
    QFETCH(int, level);
    QFETCH(bool, full);
    Fixture f;
    // Applying the opposite level first checks that applyAccess both hides and shows each control.
    f.harness.state.ActiveUser.AccessLvl = 1 - level; // the other look first
    f.page->applyAccess();
    f.harness.state.ActiveUser.AccessLvl = level;
    f.page->applyAccess();
    // The row is filed after applyAccess, so its delete button must follow the current level when
    // it is created.
    f.answer("11;9;1;3;2;7;5;0;1;1;0;45;");
    QVERIFY(f.reveal(1, 2));
    QCOMPARE(f.page->PanelSetTimerContainer->isVisible(), full);
    QCOMPARE(f.page->btnSDeleteAll->isVisible(), full);
    QCOMPARE(f.page->btnSAdd->isVisible(), full);
    QCOMPARE(f.firstRow()->FBtnDelete->isVisible(), full);
    // The reload and the lists stay for everybody.
    QVERIFY(f.page->SpeedButtonScheduleReload->isVisible());
    QVERIFY(f.firstRow()->isVisible());
}

void TestSchedules::clearedAtLogoutAndControllerSwitch_data()
{
    QTest::addColumn<bool>("logout");
    QTest::newRow("logout") << true;
    QTest::newRow("controller switch") << false;
}

void TestSchedules::clearedAtLogoutAndControllerSwitch()
{
    QFETCH(bool, logout);
    Fixture f;
    f.answer("11;9;1;3;2;7;5;0;1;1;0;45;");
    // A second row, output 4 Saturday and off, so the clearing covers more than one list and tab.
    f.answer("11;9;2;3;6;7;5;0;4;0;0;45;");
    f.clickDay(3);
    if (logout)
        f.page->onLogout();
    else
        f.page->onControllerChanged();
    // Both lists and tab marks are empty after either call.
    QCOMPARE(f.lists(), QString());
    QCOMPARE(f.markedTabs(), QString());
    QVERIFY(f.page->Schedules.isEmpty());
    // The day choice lasts until the next add.
    QCOMPARE(f.chosenDays(), QList<int>{3});
}

void TestSchedules::timerTabsNameTheOutputsOfThisPage()
{
    // The output tabs the panels name and show are the ones that hold this
    // page's day tabs, and the active one is the output an entry is added to.
    QWidget window;
    // A panel view with its builder, its own state and actions that do nothing.
    PanelView view = buildPanelView(&window);
    SharedState state;
    NoActions actions;
    PanelBuilder builder(view, state, nullptr, &actions);
    Fixture f(&m_broker);
    QVERIFY(f.waitConnected());
    TopicRecorder recorder(m_broker, kSerial + QStringLiteral("/Out"));
    QVERIFY(recorder.isReady());
    // The page is built around the view's output tab widget, which becomes the page's own child.
    SchedulePage page(f.harness.context, view.TabControlExit);
    page.show();
    QCOMPARE(page.TabControlExit, view.TabControlExit);
    QCOMPARE(view.TabControlExit->parentWidget(), &page);

    // Afterwards outputs 2 and 4 must show the two names and the others must be hidden.
    builder.TimerTabs(24, {QStringLiteral("ГРЕАЧ"), QStringLiteral("НАДВ. УРЕД")});
    QVERIFY(view.SpeedButtonOverviewSchedule->isEnabled());
    QStringList shown;
    for (int d = 1; d <= 4; ++d) {
        const int index = page.TabControlExit->indexOf(view.scheduleTab(d));
        QVERIFY(page.dayTabs(d) && view.scheduleTab(d)->isAncestorOf(page.dayTabs(d)));
        if (page.TabControlExit->isTabVisible(index))
            shown << QStringLiteral("%1=%2").arg(d).arg(page.TabControlExit->tabText(index));
    }
    QCOMPARE(shown, (QStringList{"2=ГРЕАЧ", "4=НАДВ. УРЕД"}));
    // The first shown output becomes current, so an add goes to output 2.
    QCOMPARE(page.TabControlExit->currentWidget(), view.scheduleTab(2));

    QTest::mouseClick(page.CircleScheduleDay[1], Qt::LeftButton);
    QTest::mouseClick(page.btnSAdd, Qt::LeftButton);
    // Monday gives mask 64, the unchanged time is the clock's 14:30, the check box is off and the
    // temperature is the spin box default of 10.
    QVERIFY(recorder.waitFor(kSerial + QStringLiteral("/Out 9;8;64;14;30;00;2;0;0;10;")));

    // An answer for output 4 lands in the list of the tab the panels named.
    page.AddScheduleEntry({"11", "9", "1", "1", "3", "6", "0", "0", "4", "1", "0", "21", ""},
                          QStringLiteral("11;9;1;1;3;6;0;0;4;1;0;21;"));
    // Output 4's row is filed inside the tab the panels named for output 4.
    QVERIFY(view.scheduleTab(4)->isAncestorOf(page.Schedules.value(0)));

    // With no timers the overview button is disabled.
    builder.TimerTabs(0, {});
    QVERIFY(!view.SpeedButtonOverviewSchedule->isEnabled());
}

void TestSchedules::accessibleNames()
{
    Fixture f;
    SchedulePage &p = *f.page;
    const QStringList days = {"Понеделник", "Вторник", "Среда", "Четврток", "Петок", "Сабота", "Недела"};
    for (int w = 1; w <= 7; ++w)
        QCOMPARE(p.CircleScheduleDay[std::size_t(w)]->accessibleName(), days[w - 1]);
    QCOMPARE(p.CheckBoxSchedule->accessibleName(), p.CheckBoxSchedule->text());
    f.answer("11;9;1;3;2;7;5;0;1;1;0;45;");
    f.answer("11;9;2;3;2;6;0;0;1;0;0;20;");
    // A row's name gives its time, its temperature when on, and the action in words.
    QCOMPARE(p.Schedules[0]->accessibleName(), QStringLiteral("07:05, 45°C, вклучи уред"));
    QCOMPARE(p.Schedules[1]->accessibleName(), QStringLiteral("06:00, исклучи уред"));
    // Every control a person can reach has a name of its own.
    for (QWidget *w : p.findChildren<QWidget *>()) {
        if (w->focusPolicy() == Qt::NoFocus || qobject_cast<QTabBar *>(w) || !w->isVisibleTo(&p))
            continue;
        if (qobject_cast<QLineEdit *>(w) && qobject_cast<QAbstractSpinBox *>(w->parentWidget()))
            continue; // the editor inside a spin box speaks for it
        if (qobject_cast<QAbstractScrollArea *>(w))
            continue; // the lists are named by their day tabs
        QVERIFY2(!w->accessibleName().isEmpty(),
                 qPrintable(w->metaObject()->className() + (" " + w->objectName())));
    }
    QVERIFY(!p.Schedules[0]->FBtnDelete->accessibleName().isEmpty());
    QCOMPARE(p.SpeedButtonScheduleBack->accessibleName(), QStringLiteral("Назад"));
    QVERIFY(!p.SpeedButtonScheduleReload->accessibleName().isEmpty());
}

void TestSchedules::addDeleteAndDeleteAllAgainstTheSimulator()
{
    // What a person does: Monday and Wednesday on output 2, the entries appear
    // after the six-second cover; one is deleted, then all.
    SimulatorProcess sim(m_broker, {kSerial}, {1}, {QStringLiteral("--seed"), QStringLiteral("4")},
                         SimulatorProcess::Output::Kept);
    QVERIFY(sim.start());
    PageHarness harness(configFor(m_broker));
    // This window creates real feedback layers, so the list request follows only after the six
    // seconds.
    FeedbackWindow window;
    window.state = &harness.state;
    window.link = harness.link.get();
    // The same harness parts as a Fixture uses, with the feedback window in place of the harness's
    // own window.
    PageContext context{harness.state,    harness.config, harness.database, *harness.link,
                        harness.settings, harness.lang,   window,           harness.clock};
    // Logged in as administrator of kSerial before the page is built, as in Fixture.
    harness.state.ActiveUser.ActiveTopic = kSerial;
    harness.state.ActiveUser.AccessLvl = 0;
    harness.state.LoginMode = 1;
    SchedulePage page(context);
    page.show();
    harness.link->ConnectMQTT();
    QTRY_VERIFY(harness.link->IsConnected());
    // The simulator must hear kSerial before the page asks for the list.
    QVERIFY(waitServing(sim, *harness.link));
    TopicRecorder recorder(m_broker, kSerial + QStringLiteral("/Out"));
    QVERIFY(recorder.isReady());
    // The number of rows in the list of output d, weekday w.
    auto rows = [&](int d, int w) { return page.scheduleList(d, w)->count(); };

    page.SpeedButtonOverviewScheduleClick();
    QVERIFY(recorder.waitFor(kSerial + QStringLiteral("/Out 1;9;")));
    // Gives the empty-list answer time to arrive before the count is checked.
    QTest::qWait(100);
    QCOMPARE(page.Schedules.size(), 0); // "3;9;1;0;": nothing yet

    // Output 2 is made current first, so the add goes to output 2.
    QVERIFY(clickTab(page.TabControlExit, page.findChild<QWidget *>(QStringLiteral("tabSched2"))));
    QTest::mouseClick(page.CircleScheduleDay[1], Qt::LeftButton);
    QTest::mouseClick(page.CircleScheduleDay[3], Qt::LeftButton);
    QTest::mouseClick(page.CheckBoxSchedule, Qt::LeftButton, {},
                      QPoint(8, page.CheckBoxSchedule->height() / 2));
    typeTime(page.TimeEditSchedule, QTime(6, 15));
    page.spinBoxScheduleTemp->setValue(55);
    // Started just before the add, so the elapsed time covers the whole feedback period.
    QElapsedTimer elapsed;
    elapsed.start();
    QTest::mouseClick(page.btnSAdd, Qt::LeftButton);
    QVERIFY(recorder.waitFor(kSerial + QStringLiteral("/Out 9;8;80;6;15;00;2;1;0;55;")));
    // The list request goes out when the six seconds are over, not before.
    QTRY_VERIFY_WITH_TIMEOUT(recorder.count(kSerial + "/Out 1;9;") == 2, 8000);
    // 10 ms of slack below 6000 allow for timer rounding.
    QVERIFY2(elapsed.elapsed() >= 5990, qPrintable(QString::number(elapsed.elapsed())));
    QTRY_COMPARE(page.Schedules.size(), 2);
    // One row for each chosen day, both under output 2.
    QCOMPARE(rows(2, 1), 1);
    QCOMPARE(rows(2, 3), 1);
    QCOMPARE(page.Schedules[0]->FLabelTime->text(), QStringLiteral("06:15"));
    QCOMPARE(page.Schedules[0]->FLabelTemp->text(), QStringLiteral("55°C"));

    // Delete Wednesday's entry (the controller's entry 2).
    QVERIFY(revealList(page, 2, 3));
    // Wednesday's list holds only the controller's entry 2.
    QToolButton *deleteWednesday = page.scheduleList(2, 3)->findChild<TSchedule *>()->FBtnDelete;
    QVERIFY(deleteWednesday->isVisible());
    QTest::mouseClick(deleteWednesday, Qt::LeftButton);
    QVERIFY(recorder.waitFor(kSerial + QStringLiteral("/Out 2;12;2;")));
    // Each confirmed command is followed by another list request: the third after the delete, the
    // fourth after delete-all.
    QTRY_VERIFY_WITH_TIMEOUT(recorder.count(kSerial + "/Out 1;9;") == 3, 8000);
    QTRY_COMPARE(page.Schedules.size(), 1);
    QCOMPARE(rows(2, 1), 1);
    QCOMPARE(rows(2, 3), 0);

    QTest::mouseClick(page.btnSDeleteAll, Qt::LeftButton);
    QVERIFY(recorder.waitFor(kSerial + QStringLiteral("/Out 1;11;")));
    QTRY_VERIFY_WITH_TIMEOUT(recorder.count(kSerial + "/Out 1;9;") == 4, 8000);
    QTRY_COMPARE(page.Schedules.size(), 0);
    // No error was reported through the whole run.
    QCOMPARE(window.callsStartingWith("error"), QStringList{});
}

// QTEST_MAIN creates the application and runs the private slots in order, with initTestCase first.
QTEST_MAIN(TestSchedules)
#include "test_schedules.moc"
