// The settings tab without a main window, driven through real input events
// against a real broker and the controller simulator: the mode list and the
// panel fields.
#include "foundation/SharedState.h"
#include "link/DeviceLink.h"
#include "panels/NumberBox.h"
#include "panels/PanelBuilder.h"
#include "panels/PanelEngine.h"
#include "panels/PanelRefresh.h"
#include "panels/SettingsPage.h"
#include "panels/TDynamicField.h"
#include "support/BrokerProcess.h"
#include "support/PageHarness.h"
#include "support/SimulatorProcess.h"
#include "support/TestDatabase.h"
#include "support/TopicRecorder.h"
#include "ui/ListBox.h"
#include "ui/PopupComboBox.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QCheckBox>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollBar>
#include <QTest>
#include <QWheelEvent>
#include <memory>

namespace {

const QString feedbackForMode = QStringLiteral("feedback 6000  fast");
constexpr int sentinelRegister = 50; // no layout of schematic 1 and no part of the simulated plant uses it

} // namespace

class TestSettingsPage : public QObject {
    Q_OBJECT
private slots:
    void init();
    void cleanup();

    void modeChoice_data();
    void modeChoice();
    void modeChoiceWithoutBrokerShowsTheModeItHad();
    void fieldsDriveTheController();
    void accessAndTabPress();

private:
    void startController();
    // Asks the controller for its holding registers and shows the answer: the
    // answer comes after every command sent before it.
    void refreshFromController();
    QStringList modeCommands();
    void openList();
    void clickEntry(int row);

    std::unique_ptr<TestDatabase> m_db;
    std::unique_ptr<BrokerProcess> m_broker;
    std::unique_ptr<SimulatorProcess> m_sim;
    std::unique_ptr<PageHarness> m_h;
    std::unique_ptr<PanelEngine> m_panels;
    std::unique_ptr<SettingsPage> m_page;
    std::unique_ptr<TopicRecorder> m_out;
    int m_sentinel = 1000;
};

void TestSettingsPage::init()
{
    m_db = std::make_unique<TestDatabase>(TestDatabase::Content::DemoSeed);
    QVERIFY(m_db->isValid());
    m_broker = std::make_unique<BrokerProcess>();
    QVERIFY(m_broker->start());
    DeploymentConfig config = m_db->config();
    m_broker->fillIn(config);
    m_h = std::make_unique<PageHarness>(config);
    QVERIFY(m_h->connectDatabase());
    m_panels = std::make_unique<PanelEngine>(m_h->context);
    m_page = std::make_unique<SettingsPage>(m_h->context, *m_panels);
    m_page->resize(800, 600);
    m_page->show();
    QVERIFY(QTest::qWaitForWindowExposed(m_page.get()));
    QApplication::setActiveWindow(m_page.get());
    m_h->state.ActiveUser.ActiveTopic = QStringLiteral("TV0001");
    m_h->state.SchematicNumber = 1;
    m_panels->rebuildNow();
}

void TestSettingsPage::cleanup()
{
    m_out.reset();
    m_page.reset();
    m_panels.reset();
    m_h.reset();
    m_sim.reset();
    m_broker.reset();
    m_db.reset();
}

void TestSettingsPage::startController()
{
    m_sim =
        std::make_unique<SimulatorProcess>(*m_broker, QStringList{QStringLiteral("TV0001")}, QList<int>{1});
    QVERIFY(m_sim->start());
    m_out = std::make_unique<TopicRecorder>(*m_broker, QStringLiteral("TV0001/Out"));
    m_h->state.LoginMode = 1;
    m_h->link->ConnectMQTT();
    QTRY_VERIFY(m_h->link->isConnected());
    refreshFromController();
    QCOMPARE(m_page->cmbBoxMode->currentText(), QStringLiteral("АВТОМАТСКИ"));
}

void TestSettingsPage::refreshFromController()
{
    // The controller handles commands in order: once the value written last
    // into a spare register is back, everything sent before it has been
    // applied and its registers answered. Earlier answers (those the link
    // asks for when it connects) may still be on their way until then.
    const int sentinel = ++m_sentinel;
    m_h->link->WriteHREG(sentinelRegister, sentinel);
    m_h->link->ReadBatchHREG(1, 50);
    QTRY_COMPARE_WITH_TIMEOUT(m_h->state.HoldingRegs[sentinelRegister], sentinel, 5000);
    m_panels->refresh().TimerSchematicTimer();
}

QStringList TestSettingsPage::modeCommands()
{
    return m_out->messages().filter(QStringLiteral("TV0001/Out 3;6;1;"));
}

void TestSettingsPage::openList()
{
    QTest::mouseClick(m_page->cmbBoxMode, Qt::LeftButton);
    QTRY_VERIFY(m_page->cmbBoxMode->view()->isVisible());
    // The release of a click within a double-click time of the opening one
    // counts as part of it; a person is never that quick.
    QTest::qWait(QApplication::doubleClickInterval() + 50);
}

void TestSettingsPage::clickEntry(int row)
{
    QAbstractItemView *view = m_page->cmbBoxMode->view();
    QTest::mouseClick(view->viewport(), Qt::LeftButton, {},
                      view->visualRect(m_page->cmbBoxMode->model()->index(row, 0)).center());
    QTRY_VERIFY(!view->isVisible());
}

void TestSettingsPage::modeChoice_data()
{
    QTest::addColumn<QString>("input");
    QTest::addColumn<QStringList>("sent");
    QTest::addColumn<QString>("shown");
    const QStringList vacation{QStringLiteral("TV0001/Out 3;6;1;2;")};
    QTest::newRow("click on the other entry") << "click 1" << vacation << "ОДМОР";
    QTest::newRow("keys: open, Down, Enter") << "keys" << vacation << "ОДМОР";
    QTest::newRow("Down on the closed box") << "closed Down" << vacation << "ОДМОР";
    QTest::newRow("click on the entry shown") << "click 0" << QStringList{} << "АВТОМАТСКИ";
    QTest::newRow("keys: open, Down, Escape") << "escape" << QStringList{} << "АВТОМАТСКИ";
    QTest::newRow("wheel over the closed box") << "wheel" << QStringList{} << "АВТОМАТСКИ";
}

void TestSettingsPage::modeChoice()
{
    QFETCH(QString, input);
    QFETCH(QStringList, sent);
    QFETCH(QString, shown);
    startController();
    PopupComboBox *mode = m_page->cmbBoxMode;
    mode->setFocus();
    if (input.startsWith(QLatin1String("click "))) {
        openList();
        clickEntry(input.mid(6).toInt());
    } else if (input == QLatin1String("keys") || input == QLatin1String("escape")) {
        QTest::keyClick(mode, Qt::Key_Space);
        QTRY_VERIFY(mode->view()->isVisible());
        QTest::keyClick(mode->view(), Qt::Key_Down);
        QTest::keyClick(mode->view(), input == QLatin1String("keys") ? Qt::Key_Return : Qt::Key_Escape);
        QTRY_VERIFY(!mode->view()->isVisible());
    } else if (input == QLatin1String("closed Down")) {
        QTest::keyClick(mode, Qt::Key_Down);
    } else {
        const QPoint at = mode->rect().center();
        QWheelEvent wheel(at, mode->mapToGlobal(at), QPoint(), QPoint(0, -120), Qt::NoButton, Qt::NoModifier,
                          Qt::NoScrollPhase, false);
        QApplication::sendEvent(mode, &wheel);
        QCOMPARE(mode->currentIndex(), 0);
    }
    QTest::qWait(0); // a list closed without a choice says so once the closing event is done

    const bool sends = !sent.isEmpty();
    QCOMPARE(m_h->state.CommandPending, sends);
    QCOMPARE(m_h->window.calls, sends ? QStringList{feedbackForMode} : QStringList{});
    refreshFromController();
    QCOMPARE(modeCommands(), sent);
    QCOMPARE(mode->currentText(), shown);
    QCOMPARE(m_panels->view().lblOMode->text(), shown);
}

void TestSettingsPage::modeChoiceWithoutBrokerShowsTheModeItHad()
{
    m_h->state.HoldingRegs.set(1, 2);
    m_h->state.HoldingRegsUpdated = true;
    m_panels->refresh().TimerSchematicTimer();
    QCOMPARE(m_page->cmbBoxMode->currentIndex(), 1);
    openList();
    clickEntry(0);
    QCOMPARE(m_h->window.callsStartingWith(QStringLiteral("error ")).size(), 1);
    QCOMPARE(m_h->window.calls.size(), 1); // no feedback period for a command never sent
    QCOMPARE(m_page->cmbBoxMode->currentIndex(), 1);
    QVERIFY(!m_h->state.CommandPending);
}

void TestSettingsPage::fieldsDriveTheController()
{
    startController();
    PanelBuilder &panels = m_panels->builder();
    QVERIFY(!panels.CheckBoxFields.empty() && !panels.TempChangeFields.empty() &&
            !panels.RadioButtonFields.empty());

    // A wanted temperature typed into its box and sent with "Внеси"; the
    // controller's value comes back into the field.
    TDynamicField &temp = *panels.TempChangeFields.front();
    const int tempReg = temp.TargetRegs.value(0);
    auto *number = temp.item<NumberBox>(TDynamicField::NumberBoxItem);
    m_page->listBoxSettings->ensureWidgetVisible(number);
    QTest::mouseClick(number, Qt::LeftButton);
    QTest::keyClick(number, Qt::Key_A, Qt::ControlModifier);
    QTest::keyClicks(number, QStringLiteral("61"));
    QTest::mouseClick(temp.item<QPushButton>(TDynamicField::SendButton), Qt::LeftButton);
    QVERIFY(m_out->waitFor(QStringLiteral("TV0001/Out 3;6;%1;61;").arg(tempReg)));
    QCOMPARE(m_h->window.calls, QStringList{QStringLiteral("feedback 4000  fast")});
    refreshFromController();
    QCOMPARE(m_h->state.HoldingRegs[tempReg], 61);
    QCOMPARE(temp.item<QLabel>(TDynamicField::ControllerValue)->text(), QStringLiteral("61°C"));

    // A switch: the box takes the new state at once and the command says so;
    // the refresh leaves it alone while the command is pending.
    TDynamicField &sw = *panels.CheckBoxFields.back();
    const int swReg = sw.TargetRegs.value(0);
    auto *box = sw.item<QCheckBox>(TDynamicField::CheckBoxItemIndex);
    m_page->listBoxSettings->ensureWidgetVisible(box);
    const bool before = box->isChecked();
    QTest::mouseClick(box, Qt::LeftButton); // in the middle of the box, not on its small indicator
    QCOMPARE(box->isChecked(), !before);
    QVERIFY(m_out->waitFor(QStringLiteral("TV0001/Out 3;6;%1;%2;").arg(swReg).arg(before ? 0 : 1)));
    QVERIFY(m_h->state.CommandPending);
    refreshFromController();
    QCOMPARE(m_h->state.HoldingRegs[swReg], before ? 0 : 1);
    m_h->state.CommandPending = false; // the feedback period is over

    // A two-choice field: the second choice writes 0.
    TDynamicField &choice = *panels.RadioButtonFields.front();
    const int choiceReg = choice.TargetRegs.value(0);
    auto *second = choice.item<QRadioButton>(TDynamicField::SecondChoice);
    m_page->listBoxSettings->ensureWidgetVisible(second);
    QTest::mouseClick(second, Qt::LeftButton, {},
                      QPoint(15, second->height() / 2)); // its caption does not answer
    QVERIFY(m_out->waitFor(QStringLiteral("TV0001/Out 3;6;%1;0;").arg(choiceReg)));
    m_h->state.CommandPending = false;

    // The controller switches to schematic 10: the next tick rebuilds the panels for it.
    m_h->link->WriteHREG(30, 10);
    refreshFromController();
    QCOMPARE(m_panels->refresh().tag(), 10);
    QVERIFY(panels.RadioButtonFields.empty()); // schematic 10 has no two-choice fields
}

void TestSettingsPage::accessAndTabPress()
{
    for (int level : {1, 0, -1}) {
        m_h->state.ActiveUser.AccessLvl = level;
        m_page->applyAccess();
    }
    QCOMPARE(m_h->window.calls,
             (QStringList{"tag tabSettings=100", "tag tabSettings=2", "tag tabSettings=2"}));

    // A press on the tab scrolls the list back to the top.
    m_h->state.SchematicNumber = 20;
    m_panels->rebuildNow();
    m_page->resize(800, 300);
    QScrollBar *bar = m_page->listBoxSettings->verticalScrollBar();
    QTRY_VERIFY(bar->maximum() > 0);
    bar->setValue(bar->maximum());
    m_page->tabSettingsMouseDown();
    QCOMPARE(bar->value(), 0);
}

QTEST_MAIN(TestSettingsPage)
#include "test_settings_page.moc"
