// End to end over the real AT-SPI bus: the real window on the xcb platform
// under Xvfb, its accessibility bridge on the session's accessibility bus
// (tests/atspi-session.sh starts both), driven by tests/atspi_flow.py through
// pyatspi only: names, roles, states, texts and actions, as a screen reader
// does. The effects are checked here, on the real broker and in the window.
#include "foundation/SharedState.h"
#include "installer/InstallerPage.h"
#include "program/TfrmMain.h"
#include "schedules/ScheduleAnswer.h"
#include "support/BrokerProcess.h"
#include "support/DialogWatcher.h"
#include "support/SimulatorProcess.h"
#include "support/TestDatabase.h"
#include "support/TopicRecorder.h"

#include <QAccessible>
#include <QApplication>
#include <QProcess>
#include <QRegularExpression>
#include <QStackedWidget>
#include <QTemporaryDir>
#include <QTest>
#include <algorithm>
#include <memory>

class TestAtspi : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void ownerChoosesADayAndAddsAnEntry();
    void installerReadsAndChoosesAController();

private:
    std::unique_ptr<TfrmMain> start(bool installerLogin);
    // Runs the flow script on this process's window while the event loop
    // serves the bus; returns its exit code and prints its lines.
    int runFlow(const QString &flow);

    QTemporaryDir m_dir;
    std::unique_ptr<TestDatabase> m_db;
    std::unique_ptr<BrokerProcess> m_broker;
    std::unique_ptr<SimulatorProcess> m_sim;
};

void TestAtspi::initTestCase()
{
    if (QGuiApplication::platformName() != QLatin1String("xcb") ||
        qEnvironmentVariableIsEmpty("ATSPI_PYTHON"))
        QSKIP("needs the xcb platform and the accessibility bus: run through tests/atspi-session.sh");
    m_db = std::make_unique<TestDatabase>(TestDatabase::Content::DemoSeed, TestDatabase::Edition::SQLite);
    QVERIFY(m_db->isValid());
    m_broker = std::make_unique<BrokerProcess>(QStringLiteral("dem"), QStringLiteral("demo2024"));
    QVERIFY(m_broker->start());
    m_sim = std::make_unique<SimulatorProcess>(*m_broker, QStringList{"TV0001", "TV0002", "TV0003"},
                                               QList<int>{1, 10, 20});
    QVERIFY(m_sim->start());
}

std::unique_ptr<TfrmMain> TestAtspi::start(bool installerLogin)
{
    DeploymentConfig c = m_db->config();
    m_broker->fillIn(c);
    c.installerLogin = installerLogin;
    c.installerUser.clear();
    auto w = std::make_unique<TfrmMain>(c, m_dir.filePath(QStringLiteral("Termovia/Termovia.ini")));
    w->show();
    if (!QTest::qWaitFor([&] { return w->databaseTaskDone() && !w->isLoadingShown(); }, 10000))
        w.reset();
    return w;
}

int TestAtspi::runFlow(const QString &flow)
{
    QProcess script;
    script.setProcessChannelMode(QProcess::MergedChannels);
    const QString python = qEnvironmentVariable("ATSPI_PYTHON", QStringLiteral("python3"));
    script.start(python, {QStringLiteral(TERMOVIA_ATSPI_FLOW), QCoreApplication::applicationName(), flow});
    // Its lines as they come, so a step that hangs shows where.
    const auto echo = [&] {
        const QString lines = QString::fromUtf8(script.readAll()).trimmed();
        if (!lines.isEmpty())
            qInfo().noquote() << lines;
    };
    const bool done = QTest::qWaitFor(
        [&] {
            echo();
            return script.state() == QProcess::NotRunning;
        },
        120000);
    if (!done) {
        script.kill();
        script.waitForFinished();
    }
    echo();
    return done && script.exitStatus() == QProcess::NormalExit ? script.exitCode() : -1;
}

void TestAtspi::ownerChoosesADayAndAddsAnEntry()
{
    auto w = start(false);
    QVERIFY(w);
    TopicRecorder out(*m_broker, QStringLiteral("TV0001/Out"));
    QTRY_VERIFY(out.isReady());
    // A message the program shows is recorded and answered (a person would
    // read it): none may come.
    DialogWatcher watcher;
    // The login, the schedule page, Wednesday chosen, "ВНЕСИ" pressed.
    QCOMPARE(runFlow(QStringLiteral("owner")), 0);
    QCOMPARE(w->state().LoginMode, 1);
    // The press is a click that comes a moment after the action: then either
    // the entry goes out or a message says what is wrong.
    const QString added = QStringLiteral("TV0001/Out 9;8;%1;").arg(weekdayWeight(3));
    const auto sent = [&] {
        const QStringList messages = out.messages();
        return std::any_of(messages.begin(), messages.end(),
                           [&](const QString &m) { return m.startsWith(added); });
    };
    QVERIFY(QTest::qWaitFor([&] { return sent() || !watcher.texts().isEmpty(); }, 5000));
    QVERIFY2(watcher.texts().isEmpty(),
             qPrintable(QStringLiteral("a message came: ") + watcher.texts().join(u'/')));
    QStringList commands = out.messages().filter(QRegularExpression(QStringLiteral("^TV0001/Out [^3]")));
    QVERIFY2(sent(), qPrintable(QStringLiteral("no entry for Wednesday went out; sent: ") +
                                commands.join(QStringLiteral(" | "))));
    w->CloseProc();
    w->stopWorkers();
}

void TestAtspi::installerReadsAndChoosesAController()
{
    auto w = start(true);
    QVERIFY(w);
    DialogWatcher watcher;
    // The installer's login, the controller list read out, TV0002 chosen.
    const int flow = runFlow(QStringLiteral("installer"));
    QVERIFY2(watcher.texts().isEmpty(),
             qPrintable(QStringLiteral("messages: ") + watcher.texts().join(u'/')));
    QCOMPARE(flow, 0);
    QCOMPARE(w->state().LoginMode, 2);
    QTRY_COMPARE(w->state().ActiveUser.ActiveTopic, QStringLiteral("TV0002"));
    InstallerPage *installer = w->page<InstallerPage>();
    QCOMPARE(installer->control()->currentWidget()->objectName(), QStringLiteral("TabManagerOverview"));
    w->CloseProc();
    w->stopWorkers();
}

QTEST_MAIN(TestAtspi)
#include "test_atspi.moc"
