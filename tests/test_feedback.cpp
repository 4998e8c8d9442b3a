// Command-feedback periods (TLoad): how long the layer stays, the follow-up
// command, CommandPending, failures, and what the layer does with the mouse.
#include "foundation/DeploymentConfig.h"
#include "foundation/SharedState.h"
#include "link/Argb.h"
#include "link/DeviceLink.h"
#include "link/PublishError.h"
#include "program/TLoad.h"
#include "support/BrokerProcess.h"
#include "support/TopicRecorder.h"

#include <QElapsedTimer>
#include <QPointer>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>
#include <QWidget>

namespace {

// A main window and hooks that record what a feedback period does.
struct Window {
    // Shared state that the hooks write into; the tests read CommandPending from it to see when a
    // period has ended.
    SharedState state;
    QWidget main;
    // Payloads the publish hook accepted, in the order they arrived.
    QStringList published;
    // Texts passed to reportError, one entry for each reported failure.
    QStringList errors;
    // When set, the publish hook throws PublishError with the text "offline" instead of recording,
    // so a test can drive the failure path without a broker.
    bool failPublish = false;

    // Shows the window at a fixed size and position and waits until it is exposed, because grab()
    // and childAt() need a real on-screen surface. A failed wait only warns and the test goes on.
    Window()
    {
        main.resize(1000, 700);
        main.move(100, 100);
        main.show();
        if (!QTest::qWaitForWindowExposed(&main))
            qWarning("main window not exposed");
    }

    // The lambdas capture this, so the Window must outlive every TLoad that is handed these hooks.
    // clearPending is how a period's end shows up in the shared state.
    FeedbackHooks hooks()
    {
        FeedbackHooks h;
        h.publish = [this](const QString &payload) {
            if (failPublish)
                throw PublishError(QStringLiteral("offline"));
            published << payload;
        };
        h.clearPending = [this] { state.CommandPending = false; };
        h.reportError = [this](const QString &text) { errors << text; };
        return h;
    }

    // Searches recursively for children named "Rect", which is what the tests count as live
    // feedback layers. The result is empty once every TLoad has torn its layer down.
    QList<QWidget *> layers() const { return main.findChildren<QWidget *>(QStringLiteral("Rect")); }
};

} // namespace

class TestFeedback : public QObject {
    Q_OBJECT
private slots:
    void layerLastsItsTime_data();
    void layerLastsItsTime();
    void followUpCommand_data();
    void followUpCommand();
    void followUpGoesToTheBrokerOnce();
    void overlappingPeriodsClearPendingAtFirstEnd();
    void failedFollowUpStillTearsDown();
    void failedFollowUpThroughAnOfflineLink();
    void layerSwallowsClicksAndDragsTheWindow();
};

void TestFeedback::layerLastsItsTime_data()
{
    // Requested duration; it may be odd, one, or negative.
    QTest::addColumn<int>("ms");
    QTest::addColumn<bool>("fast");
    // Expected timer interval: ms halved by integer division, never below 0. So 301 gives 150, 400
    // gives 200, 1 gives 0, and -50 gives 0 rather than -25.
    QTest::addColumn<int>("interval");
    // Minimum time the layer stays. The long form runs two intervals (2 × 150 = 300 for 301 ms, so
    // the odd millisecond is lost), and the short form runs one (150).
    QTest::addColumn<int>("shownMs");
    QTest::newRow("long form, odd ms") << 301 << false << 150 << 300;
    QTest::newRow("short form, odd ms") << 301 << true << 150 << 150;
    QTest::newRow("long form, even ms") << 400 << false << 200 << 400;
    QTest::newRow("one millisecond") << 1 << false << 0 << 0;
    QTest::newRow("negative time ends at once") << -50 << true << 0 << 0;
}

void TestFeedback::layerLastsItsTime()
{
    QFETCH(int, ms);
    QFETCH(bool, fast);
    QFETCH(int, interval);
    QFETCH(int, shownMs);
    Window w;
    w.state.CommandPending = true;
    // Sampled before the layer exists, so the colour under the layer is known for the blend check
    // below.
    const QColor background = w.main.grab().toImage().pixelColor(5, 5);
    QElapsedTimer clock;
    clock.start();
    // A QPointer turns null when the TLoad deletes itself, which the end of the test waits for.
    QPointer<TLoad> load = new TLoad(&w.main, ms, QString(), fast, w.hooks());
    QCOMPARE(load->Tim->interval(), interval);
    QCOMPARE(load->Tim->objectName(), QStringLiteral("Tim"));

    // The layer covers the whole window; the indicator fills it and ignores the mouse.
    QCOMPARE(w.layers().size(), 1);
    QWidget *layer = w.layers().first();
    QCOMPARE(layer, load->Rect.data());
    QCOMPARE(layer->geometry(), w.main.rect());
    QVERIFY(layer->isVisible());
    QCOMPARE(load->LoadAnimation->objectName(), QStringLiteral("LoadAnimation"));
    QCOMPARE(load->LoadAnimation->parentWidget(), layer);
    QCOMPARE(load->LoadAnimation->geometry(), layer->rect());
    QVERIFY(load->LoadAnimation->testAttribute(Qt::WA_TransparentForMouseEvents));
    // White at alpha 0xDD over the window.
    const QColor covered = w.main.grab().toImage().pixelColor(5, 5);
    // Blends white at alpha 0xDD (221) over a channel value: (221·255 + 34·below) / 255. A black
    // pixel (0) gives 221 and a white one gives 255. The tolerance of 2 absorbs rounding in the
    // compositor.
    const auto blend = [](int below) { return (0xDD * 255 + (255 - 0xDD) * below) / 255; };
    QVERIFY(qAbs(covered.red() - blend(background.red())) <= 2);
    QVERIFY(qAbs(covered.green() - blend(background.green())) <= 2);
    QVERIFY(qAbs(covered.blue() - blend(background.blue())) <= 2);

    // The window grows: the layer follows.
    w.main.resize(1100, 760);
    QCOMPARE(layer->geometry(), w.main.rect());

    // Allows 2000 ms beyond the nominal time, so a loaded machine does not fail the test.
    QTRY_VERIFY_WITH_TIMEOUT(w.layers().isEmpty(), shownMs + 2000);
    // Not before its time; how soon after depends on the machine's load (the
    // timer's interval is checked above), so the wait above bounds it loosely.
    const qint64 took = clock.elapsed();
    // Allows 5 ms below shownMs for timer granularity.
    QVERIFY2(took >= shownMs - 5, qPrintable(QString::number(took)));
    QVERIFY(!w.state.CommandPending);
    QTRY_VERIFY(load.isNull()); // it deleted itself
    // The period was given an empty command, so nothing may be published.
    QVERIFY(w.published.isEmpty());
}

void TestFeedback::followUpCommand_data()
{
    QTest::addColumn<bool>("fast");
    QTest::addColumn<QString>("command");
    QTest::addColumn<QStringList>("published");
    // Only the long form publishes at its end, and only when it has a non-empty command. The short
    // form and an empty command publish nothing.
    QTest::newRow("long form sends its command") << false << "1;9;" << QStringList{"1;9;"};
    QTest::newRow("short form sends nothing") << true << "1;9;" << QStringList{};
    QTest::newRow("long form without command") << false << "" << QStringList{};
}

void TestFeedback::followUpCommand()
{
    QFETCH(bool, fast);
    QFETCH(QString, command);
    QFETCH(QStringList, published);
    Window w;
    w.state.CommandPending = true;
    // Not kept in a pointer: the TLoad deletes itself when it ends.
    new TLoad(&w.main, 200, command, fast, w.hooks());
    QTest::qWait(50);
    QVERIFY(w.published.isEmpty()); // nothing before the end
    QTRY_VERIFY(w.layers().isEmpty());
    // The extra 250 ms lets a publish that follows the layer's removal arrive, and shows that none
    // is repeated, before the list is compared.
    QTest::qWait(250);
    QCOMPARE(w.published, published);
    QVERIFY(!w.state.CommandPending);
    QVERIFY(w.errors.isEmpty());
}

void TestFeedback::followUpGoesToTheBrokerOnce()
{
    // Uses a real broker and the TLoad constructor that publishes through a DeviceLink instead of
    // test hooks.
    BrokerProcess broker;
    QVERIFY(broker.start());
    DeploymentConfig config;
    broker.fillIn(config);
    Window w;
    w.state.ActiveUser.ActiveTopic = QStringLiteral("SER9");
    w.state.LoginMode = 1;
    DeviceLink link(w.state, config);
    link.ConnectMQTT();
    QTRY_VERIFY(link.IsConnected());
    // The follow-up is expected on "<ActiveTopic>/Out", here SER9/Out.
    TopicRecorder recorder(broker, QStringLiteral("SER9/Out"));
    QVERIFY(recorder.isReady());

    QElapsedTimer clock;
    clock.start();
    new TLoad(&w.main, 600, QStringLiteral("1;9;"), false, w.state, link,
              [&](const QString &e) { w.errors << e; });
    // 400 ms is well inside the 600 ms period, so the command must not have been sent yet.
    QTest::qWait(400);
    QCOMPARE(recorder.count(QStringLiteral("SER9/Out 1;9;")), 0);
    QVERIFY(recorder.waitFor(QStringLiteral("SER9/Out 1;9;"), 2000));
    // The send came no earlier than the period's end, allowing 5 ms for timer granularity.
    QVERIFY(clock.elapsed() >= 595);
    // Waiting more than another full period and still counting 1 shows that the command went out
    // exactly once.
    QTest::qWait(700);
    QCOMPARE(recorder.count(QStringLiteral("SER9/Out 1;9;")), 1);
    QVERIFY(w.errors.isEmpty());
}

void TestFeedback::overlappingPeriodsClearPendingAtFirstEnd()
{
    Window w;
    // Both periods share this one flag. The first period to end clears it even though the second
    // is still running.
    w.state.CommandPending = true;
    QPointer<TLoad> first = new TLoad(&w.main, 200, QString(), false, w.hooks());
    QPointer<TLoad> second = new TLoad(&w.main, 700, QString(), false, w.hooks());
    QCOMPARE(w.layers().size(), 2);
    // The later layer lies on top.
    QCOMPARE(w.main.childAt(500, 350), second->Rect.data());

    QTRY_VERIFY(first.isNull());
    QVERIFY(!w.state.CommandPending);
    QVERIFY(!second.isNull());
    QCOMPARE(w.layers().size(), 1);
    // Shows that the second period clears the flag again at its own end.
    w.state.CommandPending = true; // set again by a later command
    QTRY_VERIFY(second.isNull());
    QVERIFY(w.layers().isEmpty());
    QVERIFY(!w.state.CommandPending);
}

void TestFeedback::failedFollowUpStillTearsDown()
{
    Window w;
    w.failPublish = true;
    w.state.CommandPending = true;
    // The publish hook throws at the period's end. TLoad must report the exception's text and
    // still remove the layer, clear the flag and delete itself.
    QPointer<TLoad> load = new TLoad(&w.main, 100, QStringLiteral("1;9;"), false, w.hooks());
    QTRY_VERIFY(load.isNull());
    QVERIFY(w.layers().isEmpty());
    QVERIFY(!w.state.CommandPending);
    QCOMPARE(w.errors, QStringList{QStringLiteral("offline")});
    // A further wait shows that the error is reported once and nothing fires later.
    QTest::qWait(200);
    QCOMPARE(w.errors.size(), 1);
}

void TestFeedback::failedFollowUpThroughAnOfflineLink()
{
    Window w;
    w.state.ActiveUser.ActiveTopic = QStringLiteral("SER9");
    w.state.CommandPending = true;
    // A link built from a default DeploymentConfig is never connected, so the follow-up publish
    // fails inside the real link.
    DeviceLink link(w.state, DeploymentConfig{});
    QPointer<TLoad> load = new TLoad(&w.main, 100, QStringLiteral("1;9;"), false, w.state, link,
                                     [&](const QString &e) { w.errors << e; });
    QTRY_VERIFY(load.isNull());
    QVERIFY(w.layers().isEmpty());
    QVERIFY(!w.state.CommandPending);
    QCOMPARE(w.errors.size(), 1);
    // The link's own error text is not pinned down, only that some text is reported.
    QVERIFY(!w.errors.first().isEmpty());
}

void TestFeedback::layerSwallowsClicksAndDragsTheWindow()
{
    Window w;
    auto *button = new QPushButton(QStringLiteral("below"), &w.main);
    button->setGeometry(400, 300, 200, 100);
    button->show();
    QSignalSpy clicked(button, &QPushButton::clicked);
    // Baseline: with no layer present, the button receives the click.
    QTest::mouseClick(button, Qt::LeftButton);
    QCOMPARE(clicked.size(), 1); // the button works without a layer

    // 4000 ms keeps the layer up for the whole test. The test deletes it itself at the end.
    auto *load = new TLoad(&w.main, 4000, QString(), false, w.hooks());
    QWidget *layer = load->Rect;
    const QPoint onButton(500, 350);
    // The layer sits on top at the button's centre, so mouse events land on the layer and not on
    // the button.
    QCOMPARE(w.main.childAt(onButton), layer);
    QTest::mouseClick(layer, Qt::LeftButton, {}, onButton);
    QTest::mouseClick(layer, Qt::RightButton, {}, onButton);
    QTest::mouseDClick(layer, Qt::LeftButton, {}, onButton);
    // None of the clicks, right click or double click reached the button underneath.
    QCOMPARE(clicked.size(), 1);

    // Hovering never moves the window.
    const QPoint start = w.main.pos();
    // Moves with no button held.
    QTest::mouseMove(layer, QPoint(100, 100));
    QTest::mouseMove(layer, QPoint(300, 250));
    QCOMPARE(w.main.pos(), start);

    // Dragging with the left button held does.
    QTest::mousePress(layer, Qt::LeftButton, {}, QPoint(100, 100));
    QTest::mouseMove(layer, QPoint(140, 130));
    QTRY_COMPARE(w.main.pos(), start + QPoint(40, 30));
    // Releasing ends the drag, so the move after it leaves the window where it is.
    QTest::mouseRelease(layer, Qt::LeftButton, {}, QPoint(100, 100));
    const QPoint after = w.main.pos();
    QTest::mouseMove(layer, QPoint(300, 300));
    QCOMPARE(w.main.pos(), after);
    delete load; // the window goes before the period ends: no crash, no tick later
    delete layer;
}

QTEST_MAIN(TestFeedback)
#include "test_feedback.moc"
