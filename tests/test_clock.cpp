// The controller clock page without a main window: the PC's time comes from
// a clock the test sets, the controller's through a real broker.
#include "foundation/SharedState.h"
#include "schedules/ClockPage.h"
#include "support/BrokerProcess.h"
#include "support/PageHarness.h"
#include "support/TopicRecorder.h"

#include <QLabel>
#include <QPushButton>
#include <QTest>
#include <QToolButton>
#include <memory>

namespace {

// The request the page publishes to the controller's Out topic; tests wait for this exact line and
// count its repeats to tell whether polling continues.
const QString requestLine = QStringLiteral("TV0001/Out 3;14;30;7;");

} // namespace

class TestClock : public QObject {
    Q_OBJECT
private slots:
    // Runs before each test with a fresh broker, harness and page, so no state carries over
    // between tests.
    void init();
    void cleanup();

    void openingShowsTheClocksTimeAndFollowsIt();
    void pollsOnlyWhileTheOverviewIsTheMainTab();
    void setClockCommand_data();
    void setClockCommand();
    void setClockWithoutBrokerShowsTheError();
    void backAccessAndLogout();

private:
    void connectLink();
    void answer(const QString &payload);

    std::unique_ptr<BrokerProcess> m_broker;
    std::unique_ptr<PageHarness> m_h;
    std::unique_ptr<ClockPage> m_page;
};

void TestClock::init()
{
    m_broker = std::make_unique<BrokerProcess>();
    QVERIFY(m_broker->start());
    DeploymentConfig config;
    // Writes the broker's connection details into the config before the harness is built from it.
    m_broker->fillIn(config);
    m_h = std::make_unique<PageHarness>(config);
    // Polling depends on the main tab being the overview; pollsOnlyWhileTheOverviewIsTheMainTab
    // changes this value.
    m_h->window.mainTab = QStringLiteral("tabOverview");
    m_page = std::make_unique<ClockPage>(m_h->context);
    m_page->resize(600, 500);
    m_page->show();
    // Waits until the page is exposed, so the mouse clicks in the tests reach a shown widget.
    QVERIFY(QTest::qWaitForWindowExposed(m_page.get()));
}

void TestClock::cleanup()
{
    // Torn down page first, then the harness whose context it was built from, then the broker the
    // harness was configured against.
    m_page.reset();
    m_h.reset();
    m_broker.reset();
}

void TestClock::connectLink()
{
    m_h->state.ActiveUser.ActiveTopic = QStringLiteral("TV0001");
    // Sets the active topic and LoginMode before connecting; the connect is asynchronous, so
    // QTRY_VERIFY waits for it.
    m_h->state.LoginMode = 1;
    m_h->link->ConnectMQTT();
    QTRY_VERIFY(m_h->link->isConnected());
}

void TestClock::answer(const QString &payload)
{
    // Publishes as though the controller answered on TV0001/ARet, the topic whose messages fill
    // the page's controller labels.
    QVERIFY(m_broker->publish(QStringLiteral("TV0001/ARet"), payload));
}

void TestClock::openingShowsTheClocksTimeAndFollowsIt()
{
    // Not connected: the PC's labels still show, nothing is asked, nothing fails.
    m_h->clock.set(QDateTime(QDate(2026, 3, 2), QTime(14, 30, 59)));
    m_page->opened();
    QVERIFY(m_page->timerClock.isActive());
    // Time shows as hours and minutes; 14:30:59 reads 14:30 with the seconds dropped.
    QCOMPARE(m_page->lblSyTime->text(), QStringLiteral("14:30"));
    // Day and month are zero-padded: 2 March 2026 reads 02/03/2026.
    QCOMPARE(m_page->lblSyDate->text(), QStringLiteral("02/03/2026"));
    QCOMPARE(m_page->lblSyDay->text(), QStringLiteral("Понеделник"));
    QVERIFY(m_h->window.calls.isEmpty());

    // The next tick reads the clock again: a minute later, past midnight.
    m_h->clock.set(QDateTime(QDate(2026, 3, 8), QTime(23, 59, 59)).addSecs(1));
    // 23:59:59 on 8 March plus one second is 00:00 on 9 March; the labels must follow within 1500
    // ms without another opened() call.
    QTRY_COMPARE_WITH_TIMEOUT(m_page->lblSyTime->text(), QStringLiteral("00:00"), 1500);
    QCOMPARE(m_page->lblSyDate->text(), QStringLiteral("09/03/2026"));
    // 9 March 2026 is a Monday, like 2 March, so the day label text is the same as before.
    QCOMPARE(m_page->lblSyDay->text(), QStringLiteral("Понеделник"));
}

void TestClock::pollsOnlyWhileTheOverviewIsTheMainTab()
{
    connectLink();
    TopicRecorder out(*m_broker, QStringLiteral("TV0001/Out"));
    m_page->opened();
    // Opening while connected sends the request straight away.
    QVERIFY(out.waitFor(requestLine));

    // The controller's answer fills its block.
    answer(QStringLiteral("10;14;30;7;25;3;5;3;9;7;0;"));
    // The answer fills the controller's own time, date and day labels, separately from the PC's.
    QTRY_COMPARE(m_page->lblSyTimeCOntroller->text(), QStringLiteral("09:07"));
    QCOMPARE(m_page->lblSyDateController->text(), QStringLiteral("05/03/25"));
    QCOMPARE(m_page->lblSyDayController->text(), QStringLiteral("Среда"));

    // Polling goes on while the overview stays the main tab, on whatever page of it.
    const int asked = out.count(requestLine);
    // At least one more request within 2500 ms shows the timer keeps polling on its own.
    QVERIFY(QTest::qWaitFor([&] { return out.count(requestLine) > asked; }, 2500));

    // The settings tab: the first tick after it stops the polling.
    m_h->window.mainTab = QStringLiteral("tabSettings");
    // The timer itself is stopped, not just its output.
    QTRY_VERIFY_WITH_TIMEOUT(!m_page->timerClock.isActive(), 1100);
    const QString shown = m_page->lblSyTime->text();
    // Moves the clock an hour ahead, so any refresh would visibly change the time label.
    m_h->clock.advance(3600 * 1000);
    m_page->timerClockTimer(); // a late tick changes nothing either
    QCOMPARE(m_page->lblSyTime->text(), shown);
}

void TestClock::setClockCommand_data()
{
    QTest::addColumn<QDateTime>("now");
    QTest::addColumn<QString>("payload");
    // Each row pairs the PC time with the exact payload the synchronize button must publish. The
    // year is cut to two digits, other fields are zero-padded, and the weekday runs from 1 for
    // Monday to 7 for Sunday; 5 March 2025, a Wednesday, gives 3.
    QTest::newRow("Wednesday afternoon")
        << QDateTime(QDate(2025, 3, 5), QTime(14, 7, 9)) << "8;13;25;03;05;3;14;07;09;";
    QTest::newRow("Sunday morning") << QDateTime(QDate(2025, 11, 2), QTime(9, 5, 3))
                                    << "8;13;25;11;02;7;09;05;03;";
    // 31 December 2029 is a Monday, so the weekday field is 1, and 23:59:59 is sent as is without
    // rolling into the next year.
    QTest::newRow("last second of a year")
        << QDateTime(QDate(2029, 12, 31), QTime(23, 59, 59)) << "8;13;29;12;31;1;23;59;59;";
}

void TestClock::setClockCommand()
{
    QFETCH(QDateTime, now);
    QFETCH(QString, payload);
    connectLink();
    TopicRecorder out(*m_broker, QStringLiteral("TV0001/Out"));
    m_h->clock.set(now);
    QTest::mouseClick(m_page->btnSySynchronize, Qt::LeftButton);
    // Waits for the exact line on TV0001/Out, built from the clock the test set.
    QVERIFY(out.waitFor(QStringLiteral("TV0001/Out ") + payload));
    // Exactly one set-clock message, so one click sends the command once.
    QCOMPARE(out.messages().filter(QStringLiteral(" 8;13;")).size(), 1);
    QVERIFY(m_h->window.calls.isEmpty()); // no overlay, no question
}

void TestClock::setClockWithoutBrokerShowsTheError()
{
    // The topic is set but the link was never connected, so nothing can be published.
    m_h->state.ActiveUser.ActiveTopic = QStringLiteral("TV0001");
    QTest::mouseClick(m_page->btnSySynchronize, Qt::LeftButton);
    // Exactly one error call and no other window call.
    QCOMPARE(m_h->window.callsStartingWith(QStringLiteral("error ")).size(), 1);
    QCOMPARE(m_h->window.calls.size(), 1);
}

void TestClock::backAccessAndLogout()
{
    // This button slides back to the overview's main page.
    QTest::mouseClick(m_page->SpeedButton13, Qt::LeftButton);
    QCOMPARE(m_h->window.calls, QStringList{QStringLiteral("slide TabOverviewMain")});

    // The synchronize panel is hidden only at access level 1; levels 0 and -1 both show it.
    for (int level : {1, 0, -1}) {
        m_h->state.ActiveUser.AccessLvl = level;
        m_page->applyAccess();
        QCOMPARE(m_page->PanelSynchronize->isHidden(), level == 1);
    }

    // Feeds the split answer straight to the page, without a broker.
    m_page->showControllerClock(QStringLiteral("10;14;30;7;25;3;5;3;9;7;0;").split(u';'));
    QCOMPARE(m_page->lblSyTimeCOntroller->text(), QStringLiteral("09:07"));
    // Logout resets the controller block: the time to 00:00, and the date and day to empty.
    m_page->onLogout();
    QCOMPARE(m_page->lblSyTimeCOntroller->text(), QStringLiteral("00:00"));
    QCOMPARE(m_page->lblSyDateController->text(), QString());
    QCOMPARE(m_page->lblSyDayController->text(), QString());
}

QTEST_MAIN(TestClock)
#include "test_clock.moc"
