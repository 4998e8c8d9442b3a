// The program without a mouse: keyboard flows with real key events, the
// accessible action of each kind of custom control (it must do what a click
// does, and return before any question it opens), the keyboard order of the
// pages, the covering layers that must keep every key from the controls below,
// and the tab sets that must keep hidden tabs out of reach.
#include "accounts/ControllersPage.h"
#include "accounts/LoginPage.h"
#include "accounts/RegisterPage.h"
#include "accounts/ReportPage.h"
#include "accounts/TDevice.h"
#include "foundation/SharedState.h"
#include "installer/DeviceNamePage.h"
#include "installer/InstallerPage.h"
#include "installer/ManagerOptionsPanel.h"
#include "installer/ParametersPage.h"
#include "link/DeviceLink.h"
#include "panels/NumberBox.h"
#include "panels/OverviewPage.h"
#include "panels/PanelBuilder.h"
#include "panels/PanelEngine.h"
#include "panels/PanelRefresh.h"
#include "panels/SettingsPage.h"
#include "panels/TDynamicField.h"
#include "program/TfrmMain.h"
#include "program/TitleStrip.h"
#include "schedules/ArchiveChart.h"
#include "schedules/ArchivePage.h"
#include "schedules/DayCircle.h"
#include "schedules/SchedulePage.h"
#include "schedules/TSchedule.h"
#include "support/AccountSession.h"
#include "support/BrokerProcess.h"
#include "support/PageHarness.h"
#include "support/SimulatorProcess.h"
#include "support/TestDatabase.h"
#include "support/TopicRecorder.h"
#include "support/Typing.h"
#include "support/VisibleTabs.h"
#include "ui/CoverLayer.h"
#include "ui/FormControls.h"
#include "ui/ListBox.h"
#include "ui/PopupComboBox.h"

#include <QAccessible>
#include <QAccessibleActionInterface>
#include <QApplication>
#include <QCategoryAxis>
#include <QChartView>
#include <QCheckBox>
#include <QDateEdit>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QRegularExpression>
#include <QScrollBar>
#include <QStackedWidget>
#include <QTabBar>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTest>
#include <QToolButton>
#include <QVBoxLayout>
#include <memory>

namespace {

// refresh writes a new value to this register and then waits until a read brings it back, so a
// register that the panels or the simulator also use would let the wait end on the wrong value.
constexpr int sentinelRegister = 50; // no layout of schematic 1 and no part of the simulated plant uses it

// The accessible interface's first action (Press or Toggle), done as a screen reader does.
QString firstAction(QWidget *control)
{
    QAccessibleInterface *iface = QAccessible::queryAccessibleInterface(control);
    // A control with no accessible interface, with no action interface, or with an empty action
    // list yields "<no action>", so comparing the result with toggleAction() or pressAction()
    // fails rather than crashing.
    if (!iface || !iface->actionInterface())
        return QStringLiteral("<no action>");
    const QStringList names = iface->actionInterface()->actionNames();
    return names.value(0, QStringLiteral("<no action>"));
}

void doFirstAction(QWidget *control)
{
    // The action is run by its name, the same way an assistive tool drives it, so what is tested
    // is the control's accessible action and not a direct slot call.
    QAccessibleInterface *iface = QAccessible::queryAccessibleInterface(control);
    QVERIFY(iface && iface->actionInterface());
    iface->actionInterface()->doAction(iface->actionInterface()->actionNames().value(0));
}

// The widget with the keyboard focus of control's window.
QWidget *focusOf(QWidget *control)
{
    // This is the window's focus widget, which Qt keeps even when the window is not the active
    // one, unlike QApplication::focusWidget().
    return control->window()->focusWidget();
}

// Presses key on whatever has the focus, as a keyboard does.
void press(QWidget *window, Qt::Key key, Qt::KeyboardModifiers modifiers = Qt::NoModifier)
{
    // When nothing in the window has the focus, the key goes to the window itself, so a press is
    // never lost for want of a target.
    QWidget *target = window->focusWidget() ? window->focusWidget() : window;
    QTest::keyClick(target, key, modifiers);
}

// The settings tab on its own, its panels built for TV0001 (schematic 1),
// with a real broker and the controller simulator.
struct SettingsFixture {
    // The demo content supplies the device and the layouts that the panels are built from.
    TestDatabase db{TestDatabase::Content::DemoSeed};
    BrokerProcess broker;
    std::unique_ptr<SimulatorProcess> sim;
    std::unique_ptr<PageHarness> h;
    std::unique_ptr<PanelEngine> panels;
    std::unique_ptr<SettingsPage> page;
    std::unique_ptr<TopicRecorder> out;
    // Each refresh uses the next value, 2001 for the first call and 2002 for the second, so a
    // reply left over from an earlier refresh can never end a later wait.
    int sentinel = 2000;

    // The steps run in order. Database and broker come first, then the harness on the
    // broker-filled config, then the shown and active page. The topic and schematic are set before
    // rebuildNow so the panels are built for TV0001. The simulator and the recorder come before
    // the link connects, and the final refresh loads the first registers. Any false return makes
    // the test's QVERIFY fail.
    bool start()
    {
        if (!db.isValid() || !broker.start())
            return false;
        DeploymentConfig config = db.config();
        broker.fillIn(config);
        h = std::make_unique<PageHarness>(config);
        if (!h->connectDatabase())
            return false;
        panels = std::make_unique<PanelEngine>(h->context);
        page = std::make_unique<SettingsPage>(h->context, *panels);
        page->resize(800, 900);
        page->show();
        if (!QTest::qWaitForWindowExposed(page.get()))
            return false;
        // Key events in the tests need an active window with a focus widget, so activation happens
        // before any control takes the focus.
        QApplication::setActiveWindow(page.get());
        h->state.ActiveUser.ActiveTopic = QStringLiteral("TV0001");
        h->state.SchematicNumber = 1;
        panels->rebuildNow();
        // The simulator serves the one topic with schematic 1, matching the state set just above.
        sim =
            std::make_unique<SimulatorProcess>(broker, QStringList{QStringLiteral("TV0001")}, QList<int>{1});
        if (!sim->start())
            return false;
        // The recorder is created before the link connects, so it is listening before any test
        // sends a command.
        out = std::make_unique<TopicRecorder>(broker, QStringLiteral("TV0001/Out"));
        // LoginMode is set before ConnectMQTT, which the link reads when it connects.
        h->state.LoginMode = 1;
        h->link->ConnectMQTT();
        if (!QTest::qWaitFor([this] { return h->link->isConnected(); }, 5000))
            return false;
        return refresh();
    }

    // Asks the controller for its registers once everything sent before has been applied.
    bool refresh()
    {
        const int value = ++sentinel;
        // The sentinel write goes out after anything sent before it, so seeing it come back is
        // taken as proof that those earlier commands were applied.
        h->link->WriteHREG(sentinelRegister, value);
        // The batch must include sentinelRegister, or the wait below can only time out.
        h->link->ReadBatchHREG(1, 50);
        // The wait lasts up to 5 s. A false return lets the caller's QVERIFY report the failure.
        if (!QTest::qWaitFor([&] { return h->state.HoldingRegs[sentinelRegister] == value; }, 5000))
            return false;
        // The refresh's timer handler is called directly, so the shown controls take the registers
        // just read without waiting for the timer to fire.
        panels->refresh().TimerSchematicTimer();
        return true;
    }

    QStringList commandsFor(int reg) const
    {
        // The trailing semicolon keeps the register number whole. For reg 1 the pattern is
        // "TV0001/Out 3;6;1;", which does not match a command for register 12.
        return out->messages().filter(QStringLiteral("TV0001/Out 3;6;%1;").arg(reg));
    }
};

// The window on the demo database and a broker of its own.
struct WindowFixture {
    // Each fixture gets a fresh temporary directory, so the ini file the window reads and writes
    // starts empty on every run.
    QTemporaryDir dir;
    TestDatabase db{TestDatabase::Content::DemoSeed};
    // This broker runs with its own user and password, which the config passed to the window then
    // carries.
    BrokerProcess broker{QStringLiteral("dem"), QStringLiteral("demo2024")};
    std::unique_ptr<TfrmMain> w;

    // The window is ready once its database task has finished and its loading overlay is gone,
    // with up to 10 s allowed for both.
    bool start()
    {
        if (!broker.start())
            return false;
        DeploymentConfig c = db.config();
        broker.fillIn(c);
        w = std::make_unique<TfrmMain>(c, dir.filePath(QStringLiteral("Termovia/Termovia.ini")));
        w->show();
        if (!QTest::qWaitForWindowExposed(w.get()))
            return false;
        QApplication::setActiveWindow(w.get());
        return QTest::qWaitFor([this] { return w->databaseTaskDone() && !w->isLoadingShown(); }, 10000);
    }

    bool logIn(const QString &user)
    {
        LoginPage *login = w->page<LoginPage>();
        login->editLoginUsernameEnter->setText(user);
        login->editLoginPasswordEnter->setText(QStringLiteral("demo1234"));
        QTest::mouseClick(login->btnLogin, Qt::LeftButton);
        // LoginMode is checked straight after the click, so the login must be decided
        // synchronously. Only then does the wait of up to 8 s run for the covers to go.
        return w->state().LoginMode == 1 && QTest::qWaitFor([this] { return !covered(); }, 8000);
    }

    // A cover counts as shown while any CoverLayer child named "Rect" exists, so the cover is
    // expected to be deleted when it goes and not merely hidden.
    bool covered() const { return !w->findChildren<CoverLayer *>(QStringLiteral("Rect")).isEmpty(); }

    QTabBar *bar() const { return w->TabControlMain->tabBar(); }
    // The index comes from the page's position in TabControlMain. A page that is not in the tab
    // widget gives -1.
    int indexOf(const QString &tab) const { return w->TabControlMain->indexOf(w->page(tab)); }
};

// count samples every 10 minutes from 00:00; series n holds the index + 100 n.
QString daySamples(const QString &ime, const QDate &day, int count)
{
    QString sql = QStringLiteral("BEGIN;\n");
    // Sample i is taken at i × 10 minutes. For example, i = 7 gives 70 minutes, so "01:10" with
    // values 7, 107, 207, 307, and i = 143 gives 1430 minutes, so "23:50" with values 143, 243,
    // 343, 443. All rows go into one BEGIN/COMMIT batch.
    for (int i = 0; i < count; ++i)
        sql += QStringLiteral(
                   "INSERT INTO vivedidode (ime, datum, vreme, T_Solar, T_Bojler, T_Kotel, T_Spirala) "
                   "VALUES ('%1', '%2', '%3:%4', %5, %6, %7, %8);\n")
                   .arg(ime, day.toString(QStringLiteral("MM/dd/yyyy")))
                   .arg(i * 10 / 60, 2, 10, QLatin1Char('0'))
                   .arg(i * 10 % 60, 2, 10, QLatin1Char('0'))
                   .arg(i)
                   .arg(i + 100)
                   .arg(i + 200)
                   .arg(i + 300);
    return sql + QStringLiteral("COMMIT;\n");
}

} // namespace

// Qt Test runs the private slots in the order they are declared. Each test builds its own fixture,
// so no state carries from one test to the next. A slot ending in _data supplies the rows for the
// slot of the same name without the suffix.
class TestKeyboard : public QObject {
    Q_OBJECT
private slots:
    // Keyboard flows.
    void wantedTemperatureByKeyboard();
    void settingsKeyboardOrder();
    void overviewKeyboardOrder();
    void archiveWholeDayByKeyboard();
    void parameterEditByKeyboard();
    void controllerSwitchByKeyboard();
    void passwordShownByKeyboard();
    void registrationStepTwoStartsInItsFirstField();
    void titleStripReachedByTab();
    // Accessible actions.
    void customControlActionIsAClick_data();
    void customControlActionIsAClick();
    void dayCircleActionChoosesTheDay();
    void modeEntryChosenThroughTheTree();
    void confirmationOpensAfterTheActionReturns_data();
    void confirmationOpensAfterTheActionReturns();
    // Focus and destructive actions.
    void focusNeverLandsOnADestructiveButtonByItself();
    void optionsPanelClosesWhenItsPageIsLeft();
    void scheduleListKeepsTheFocusWhenItsRowsGo();
    // Covering layers and tab sets, in the window.
    void busyOverlayKeepsEveryKey();
    void feedbackCoverKeepsEveryKey();
    void hiddenTabsAreOutOfReach();
    void hiddenOutputTabIsOutOfReach();
};

void TestKeyboard::wantedTemperatureByKeyboard()
{
    SettingsFixture f;
    QVERIFY(f.start());
    // The first wanted-temperature field of the built panels is used, and the register it writes
    // is its first target register.
    TDynamicField &temp = *f.panels->builder().TempChangeFields.front();
    const int reg = temp.TargetRegs.value(0);
    auto *box = temp.item<NumberBox>(TDynamicField::NumberBoxItem);
    auto *send = temp.item<QPushButton>(TDynamicField::SendButton);
    // The box is scrolled into view first, so the focus and the keys reach a visible control.
    f.page->listBoxSettings->ensureWidgetVisible(box);

    // Typed and sent with Enter, as "Внеси" sends it.
    box->setFocus();
    // Ctrl+A selects whatever the box shows, so the typed digits replace it and are not appended
    // to it.
    QTest::keyClick(focusOf(box), Qt::Key_A, Qt::ControlModifier);
    QTest::keyClicks(focusOf(box), QStringLiteral("61"));
    press(f.page.get(), Qt::Key_Return);
    QVERIFY(f.out->waitFor(QStringLiteral("TV0001/Out 3;6;%1;61;").arg(reg)));
    // Exactly one call is allowed here, so the Enter must start the feedback period once and do
    // nothing else in the window.
    QCOMPARE(f.h->window.calls, QStringList{QStringLiteral("feedback 4000  fast")});

    // Typed, then Tab to "Внеси" and Space.
    QTest::keyClick(focusOf(box), Qt::Key_A, Qt::ControlModifier);
    QTest::keyClicks(focusOf(box), QStringLiteral("58"));
    // The Tab must go straight from the box to its own "Внеси", with no other stop in between.
    press(f.page.get(), Qt::Key_Tab);
    QCOMPARE(focusOf(box), static_cast<QWidget *>(send));
    press(f.page.get(), Qt::Key_Space);
    QVERIFY(f.out->waitFor(QStringLiteral("TV0001/Out 3;6;%1;58;").arg(reg)));
    // The refresh shows that the controller really holds 58, not only that the command was sent.
    QVERIFY(f.refresh());
    QCOMPARE(f.h->state.HoldingRegs[reg], 58);
    // The button's accessible name is built from the box's name, so a screen reader says which
    // value the button sends.
    QCOMPARE(send->accessibleName(), QStringLiteral("Внеси ") + box->accessibleName());
}

void TestKeyboard::settingsKeyboardOrder()
{
    SettingsFixture f;
    QVERIFY(f.start());
    // From the top of the list, Tab goes through the controls as they are shown.
    QList<QWidget *> order;
    f.page->listBoxSettings->setFocus();
    // At most 40 Tab presses are made. The loop stops at the first widget reached twice, that is,
    // when the focus has gone round the page once.
    for (int i = 0; i < 40; ++i) {
        press(f.page.get(), Qt::Key_Tab);
        QWidget *now = focusOf(f.page.get());
        if (order.contains(now))
            break;
        order << now;
    }
    const int mode = int(order.indexOf(f.page->cmbBoxMode));
    QVERIFY(mode >= 0);
    for (const auto &temp : f.panels->builder().TempChangeFields) {
        const int box = int(order.indexOf(temp->item<NumberBox>(TDynamicField::NumberBoxItem)));
        const int send = int(order.indexOf(temp->item<QPushButton>(TDynamicField::SendButton)));
        // Each wanted temperature's box must be followed at once by its send button, and both must
        // come before the mode box.
        QVERIFY2(box >= 0 && send == box + 1, "a wanted temperature and its button, in this order");
        QVERIFY2(send < mode, "the temperatures come before the mode below them");
    }
    // The rows below the mode follow it in the order they are shown.
    int previousRow = -1;
    for (QWidget *control : std::as_const(order)) {
        QWidget *row = control;
        // Each control is walked up to its row, the direct child of the list's content. A control
        // outside the list ends as null and is skipped.
        while (row && row->parentWidget() != f.page->listBoxSettings->content())
            row = row->parentWidget();
        if (!row)
            continue;
        const int at = f.page->listBoxSettings->indexOf(row);
        // Equal indices are allowed, because several controls in one row share one row index. Only
        // a step back to an earlier row fails.
        QVERIFY2(at >= previousRow, qPrintable(control->objectName()));
        previousRow = at;
    }
}

void TestKeyboard::overviewKeyboardOrder()
{
    PageHarness h;
    PanelEngine panels(h.context);
    OverviewPage page(h.context, panels);
    page.show();
    QVERIFY(QTest::qWaitForWindowExposed(&page));
    QApplication::setActiveWindow(&page);
    // The schedule button is enabled first because a disabled button takes no Tab focus, and it
    // would then drop out of the order.
    page.SpeedButtonOverviewSchedule->setEnabled(true);
    page.SpeedButtonOverviewArchive->setFocus();
    QList<QWidget *> order{page.SpeedButtonOverviewArchive};
    for (int i = 0; i < 3; ++i) {
        press(&page, Qt::Key_Tab);
        order << focusOf(&page);
    }
    // From the archive button, three Tab presses must reach exactly these three buttons in this
    // order.
    QCOMPARE(order, (QList<QWidget *>{page.SpeedButtonOverviewArchive, page.SpeedButtonOverviewSchedule,
                                      page.SpeedButtonOverviewSynchronize, page.sBtnOScheme}));
}

void TestKeyboard::archiveWholeDayByKeyboard()
{
    // This database has no demo seed, so the 144 inserted samples are the only archive rows for
    // the topic.
    TestDatabase db;
    PageHarness h(db.config());
    QVERIFY(h.connectDatabase());
    const QDate day = h.clock.now().date();
    QVERIFY(db.exec(daySamples(QStringLiteral("ABC123/T"), day, 144))); // the whole day, every 10 minutes
    h.state.ActiveUser.ActiveTopic = QStringLiteral("ABC123");
    ArchivePage page(h.context);
    page.resize(1000, 600);
    page.show();
    QVERIFY(QTest::qWaitForWindowExposed(&page));
    QApplication::setActiveWindow(&page);
    // The fourth name is empty, which makes the fourth series the unnamed one that the legend
    // checks below rely on.
    page.FillArchivePlot({"СОЛАР", "БОЈЛЕР", "КОТЕЛ", ""}, {"", "", "", ""});
    page.SpeedButtonOverviewArchiveClick();
    ArchiveChart &chart = *page.chart();
    // The plot area's width is waited on so the layout is done before legend geometry is read.
    QTRY_VERIFY(chart.chart()->plotArea().width() > 200);
    QCOMPARE(chart.day().count(), 144);
    // Each legend entry's check box lies over the entry; series 4, not named, has none.
    QTRY_VERIFY(chart.legendEntry(0)->isVisible());
    QVERIFY(!chart.legendEntry(3)->isVisible());
    for (int n = 0; n < 3; ++n) {
        const QRect box = chart.legendEntry(n)->geometry();
        QVERIFY(box.height() > 5 && box.width() > 20);
        // Each legend check box must lie inside the chart's viewport, centred over its entry.
        QVERIFY(chart.DBChartArchive->viewport()->rect().contains(box.center()));
    }

    // Tab from the date reaches the chart; the arrows walk the day.
    page.dateEditADate->setFocus();
    // Up to five Tab presses are allowed from the date to reach the chart.
    for (int i = 0; i < 5 && focusOf(&page) != chart.DBChartArchive; ++i)
        press(&page, Qt::Key_Tab);
    QCOMPARE(focusOf(&page), static_cast<QWidget *>(chart.DBChartArchive));
    press(&page, Qt::Key_Right);
    QCOMPARE(chart.firstVisible(), 1);
    press(&page, Qt::Key_PageDown);
    // Right moves one sample, and PageDown then moves a whole visible window, so the first visible
    // index is 1 + visiblePoints.
    QCOMPARE(chart.firstVisible(), 1 + ArchiveChart::visiblePoints);
    press(&page, Qt::Key_End);
    // End places the last window on the day's last sample. Index 143, labelled "23:50", is the
    // last category shown.
    QCOMPARE(chart.firstVisible(), 144 - ArchiveChart::visiblePoints);
    QCOMPARE(chart.axisX()->categoriesLabels().last(), QStringLiteral("23:50"));
    press(&page, Qt::Key_Left);
    QCOMPARE(chart.firstVisible(), 144 - ArchiveChart::visiblePoints - 1);
    press(&page, Qt::Key_Home);
    QCOMPARE(chart.firstVisible(), 0);

    // The text alternative: the day, the times shown, each series' latest, lowest and highest.
    const QString text = chart.DBChartArchive->accessibleDescription();
    QVERIFY2(text.contains(day.toString(QStringLiteral("dd/MM/yyyy"))), qPrintable(text));
    // After Home the first visible sample is index 0. "02:30" is sample 15, so these are the
    // window's first and last times.
    QVERIFY2(text.contains(QStringLiteral("од 00:00 до 02:30")), qPrintable(text));
    // Series 1 holds i + 100. Its lowest is 100 at i = 0, and both its latest and its highest are
    // 243 at i = 143. The figures therefore cover the whole day, not only the visible window.
    QVERIFY2(
        text.contains(QStringLiteral("БОЈЛЕР: последна 243.0 °C, најниска 100.0 °C, највисока 243.0 °C")),
        qPrintable(text));
    // The unnamed fourth series adds nothing to the text.
    QVERIFY(!text.contains(QStringLiteral("Темп IV")));

    // The legend entries come next; Space switches a series off and on.
    press(&page, Qt::Key_Tab);
    QCOMPARE(focusOf(&page), static_cast<QWidget *>(chart.legendEntry(0)));
    QCOMPARE(chart.legendEntry(0)->accessibleName(), QStringLiteral("СОЛАР"));
    press(&page, Qt::Key_Tab);
    QCOMPARE(focusOf(&page), static_cast<QWidget *>(chart.legendEntry(1)));
    QVERIFY(chart.legendEntry(1)->isChecked());
    press(&page, Qt::Key_Space);
    // Switching the series off hides it and unchecks its entry, and the text alternative then
    // drops the series.
    QVERIFY(!chart.isSeriesShown(1));
    QVERIFY(!chart.legendEntry(1)->isChecked());
    QVERIFY(!chart.DBChartArchive->accessibleDescription().contains(QStringLiteral("БОЈЛЕР")));
    press(&page, Qt::Key_Space);
    QVERIFY(chart.isSeriesShown(1));
    // Then the scroll bar, which moves the day with its own keys.
    press(&page, Qt::Key_Tab);
    // Two Tab presses go from legend entry 1 past entry 2 onto the scroll bar. Entry 3 is hidden,
    // so it takes no stop.
    press(&page, Qt::Key_Tab);
    QCOMPARE(focusOf(&page), static_cast<QWidget *>(chart.ChartTool1));
    press(&page, Qt::Key_End);
    // The scroll bar's End moves the chart to the same last window as the chart's own End.
    QCOMPARE(chart.firstVisible(), 144 - ArchiveChart::visiblePoints);
}

void TestKeyboard::parameterEditByKeyboard()
{
    BrokerProcess broker;
    QVERIFY(broker.start());
    TopicRecorder out(broker, QStringLiteral("TV0001/Out"));
    // The recorder is ready before the session connects, so the command sent at the end cannot be
    // missed.
    QTRY_VERIFY(out.isReady());
    AccountSession s;
    s.useBroker(broker);
    QVERIFY(s.open());
    s.h->state.ActiveUser.ActiveTopic = QStringLiteral("TV0001");
    s.h->state.LoginMode = 2;
    s.h->link->ConnectMQTT();
    QTRY_VERIFY(s.h->link->isConnected());
    ParametersPage page(s.h->context);
    QWidget list;
    auto *lay = new QVBoxLayout(&list);
    // The page's list panel is put into a window of its own, and the page is shown on its own. The
    // list keys therefore go to one window and the value keys to the other.
    lay->addWidget(page.listPanel());
    list.resize(600, 600);
    list.show();
    page.show();
    QVERIFY(QTest::qWaitForWindowExposed(&list));
    QApplication::setActiveWindow(&list);
    // The list is filled for schematic 1. At least two rows are needed for the two Down presses to
    // move the current row.
    page.CreateHREGSSQL(1);
    QVERIFY(page.ListBoxManagerRegs->count() > 1);

    // The arrows choose a row, Enter opens it; the value takes the keys.
    page.ListBoxManagerRegs->setFocus();
    press(&list, Qt::Key_Down);
    press(&list, Qt::Key_Down);
    const int row = page.ListBoxManagerRegs->currentRow();
    QVERIFY(row >= 0);
    press(&list, Qt::Key_Return);
    // The last window call must be the slide to the parameter editor.
    QCOMPARE(s.window().calls.value(s.window().calls.size() - 1),
             QStringLiteral("slide TabManagerParameters"));
    // The value box carries the chosen register number in its "tag" property, and that number must
    // match the register of the row that was opened.
    const int reg = page.NumberBoxManagerSelRegValue->property("tag").toInt();
    QCOMPARE(reg, page.Registers[std::size_t(row)]->Reg.Num);
    // The value box lives in the page's window, so that window must be active before the box can
    // hold the application's focus.
    QApplication::setActiveWindow(&page);
    QTRY_COMPARE(QApplication::focusWidget(), static_cast<QWidget *>(page.NumberBoxManagerSelRegValue));
    // The box's minimum is used so the typed value is always in range.
    const int value = page.NumberBoxManagerSelRegValue->minimum();
    QTest::keyClicks(QApplication::focusWidget(), QString::number(value)); // replaces the chosen text
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
    QVERIFY(out.waitFor(QStringLiteral("TV0001/Out 3;6;%1;%2;").arg(reg).arg(value)));
}

void TestKeyboard::controllerSwitchByKeyboard()
{
    BrokerProcess broker;
    QVERIFY(broker.start());
    AccountSession s;
    s.useBroker(broker);
    QVERIFY(s.open());
    ControllersPage page(s.h->context);
    page.resize(500, 600);
    page.show();
    QVERIFY(QTest::qWaitForWindowExposed(&page));
    QApplication::setActiveWindow(&page);
    QVERIFY(s.loginAs(QStringLiteral("demo")));
    // The tiles are built by onLogin after the login, and processEvents lets any queued work
    // finish before they are read.
    page.onLogin();
    QCoreApplication::processEvents();

    // Tab reaches the tiles in their order; Space on the second one switches to it.
    TDevice *other = nullptr;
    // The loop keeps the last tile with that name.
    for (TDevice *t : page.DeviceTiles())
        if (t->Name == QStringLiteral("Викендица"))
            other = t;
    QVERIFY(other);
    page.DeviceTiles().first()->Border->setFocus();
    // The named tile must be the very next Tab stop after the first tile.
    press(&page, Qt::Key_Tab);
    QCOMPARE(focusOf(&page), static_cast<QWidget *>(other->Border));
    QCOMPARE(other->fill(), TDevice::FillHover); // the focus shows
    press(&page, Qt::Key_Space);
    QCOMPARE(s.h->state.ActiveUser.ActiveTopic, QStringLiteral("TV0002"));
    QVERIFY(other->Active);
    // Exactly these two calls, in this order, must follow the switch.
    QCOMPARE(s.window().calls,
             (QStringList{QStringLiteral("controllerChanged"), QStringLiteral("feedback 4000  fast")}));
}

void TestKeyboard::passwordShownByKeyboard()
{
    PageHarness h;
    LoginPage page(h.context);
    page.show();
    QVERIFY(QTest::qWaitForWindowExposed(&page));
    QApplication::setActiveWindow(&page);
    QLineEdit *edit = page.editLoginPasswordEnter;
    QToolButton *eye = page.SpeedButton1;
    // Tab from the password reaches the eye; Space shows the text and leaves it shown.
    edit->setFocus();
    // The text is typed into the field as keys, so the typed text is checked to be unchanged at
    // the end.
    typeText(edit, QStringLiteral("тајна"));
    press(&page, Qt::Key_Tab);
    QCOMPARE(focusOf(&page), static_cast<QWidget *>(eye));
    press(&page, Qt::Key_Space);
    QCOMPARE(edit->echoMode(), QLineEdit::Normal);
    // The checked state is read through the accessible interface, as a screen reader would see it.
    QVERIFY(QAccessible::queryAccessibleInterface(eye)->state().checked);
    press(&page, Qt::Key_Space);
    QCOMPARE(edit->echoMode(), QLineEdit::Password);
    // The accessible action does the same.
    QCOMPARE(firstAction(eye), QAccessibleActionInterface::toggleAction());
    doFirstAction(eye);
    // QTRY allows the action to take effect after doAction has returned.
    QTRY_COMPARE(edit->echoMode(), QLineEdit::Normal);
    doFirstAction(eye);
    QTRY_COMPARE(edit->echoMode(), QLineEdit::Password);
    // Held with the mouse: shown while held only.
    QTest::mousePress(eye, Qt::LeftButton);
    QCOMPARE(edit->echoMode(), QLineEdit::Normal);
    QTest::mouseRelease(eye, Qt::LeftButton);
    QCOMPARE(edit->echoMode(), QLineEdit::Password);
    // None of the showing or hiding may alter the typed password.
    QCOMPARE(edit->text(), QStringLiteral("тајна"));
    // "Влез" is no default button: it wears the focus look only while it has the focus.
    QVERIFY(!page.btnLogin->isDefault());
}

void TestKeyboard::registrationStepTwoStartsInItsFirstField()
{
    WindowFixture f;
    QVERIFY(f.start());
    RegisterPage *reg = f.w->page<RegisterPage>();
    QTest::mouseClick(f.w->page<LoginPage>()->btnNewUser, Qt::LeftButton);
    // Clicking the new-user button must put the focus into the first registration field without a
    // further key.
    QTRY_COMPARE(QApplication::focusWidget(), static_cast<QWidget *>(reg->editRegDeviceName));
    typeText(reg->editRegDeviceName, QStringLiteral("Нова куќа"));
    press(f.w.get(), Qt::Key_Tab);
    QCOMPARE(QApplication::focusWidget(), static_cast<QWidget *>(reg->editRegDeviceID));
    typeText(reg->editRegDeviceID, QStringLiteral("TV0004"));
    // Tab on to "Понатаму" and Space: the second step opens in its first field.
    for (int i = 0; i < 5 && QApplication::focusWidget() != reg->ButtonRegisterNext; ++i)
        press(f.w.get(), Qt::Key_Tab);
    QCOMPARE(QApplication::focusWidget(), static_cast<QWidget *>(reg->ButtonRegisterNext));
    press(f.w.get(), Qt::Key_Space);
    // The step change happens within the Space press, and the focus may follow later, which is why
    // only the focus check waits.
    QCOMPARE(reg->TabControlRegister->currentWidget(), reg->TabRegisterUser);
    QTRY_COMPARE(QApplication::focusWidget(), static_cast<QWidget *>(reg->editRegUserName));
}

void TestKeyboard::titleStripReachedByTab()
{
    WindowFixture f;
    QVERIFY(f.start());
    TitleStrip *strip = f.w->RectangleBorder;
    // Tab goes round the whole window and passes the three buttons of the strip.
    QList<QWidget *> reached;
    f.w->page<LoginPage>()->editLoginUsernameEnter->setFocus();
    // Sixty Tab presses are made, and every stop reached is recorded. The test relies on sixty
    // being enough to pass the strip's three buttons.
    for (int i = 0; i < 60; ++i) {
        press(f.w.get(), Qt::Key_Tab);
        reached << QApplication::focusWidget();
    }
    for (QWidget *b : {static_cast<QWidget *>(strip->ImageBorderMinimize),
                       static_cast<QWidget *>(strip->ImageBorderMaximize),
                       static_cast<QWidget *>(strip->ImageBorderClose)})
        QVERIFY2(reached.contains(b), qPrintable(b->objectName()));
    // Space on "Зголеми" works as its click.
    strip->ImageBorderMaximize->setFocus(Qt::TabFocusReason);
    press(f.w.get(), Qt::Key_Space);
    // The maximize flag may arrive after the key, so the check waits for it.
    QTRY_VERIFY(f.w->windowState() & Qt::WindowMaximized);
}

void TestKeyboard::customControlActionIsAClick_data()
{
    QTest::addColumn<QString>("control");
    QTest::newRow("switch") << "switch";
    QTest::newRow("two-choice field, first choice") << "first";
    QTest::newRow("two-choice field, second choice") << "second";
}

void TestKeyboard::customControlActionIsAClick()
{
    QFETCH(QString, control);
    SettingsFixture f;
    QVERIFY(f.start());
    PanelBuilder &b = f.panels->builder();
    QAbstractButton *button = nullptr;
    int reg = 0;
    QString expected;
    if (control == QLatin1String("switch")) {
        // The last switch field is used. The expected value is the opposite of the switch's
        // current state, because the action is meant to flip it.
        TDynamicField &sw = *b.CheckBoxFields.back();
        reg = sw.TargetRegs.value(0);
        auto *box = sw.item<QCheckBox>(TDynamicField::CheckBoxItemIndex);
        expected = QString::number(box->isChecked() ? 0 : 1);
        button = box;
    } else {
        TDynamicField &choice = *b.RadioButtonFields.front();
        reg = choice.TargetRegs.value(0);
        const bool first = control == QLatin1String("first");
        // The other choice first, so that the action changes something.
        f.h->link->WriteHREG(reg, first ? 0 : 1);
        QVERIFY(f.refresh());
        // The pending-command flag is reset after this preparatory write, so the action starts
        // with no command pending.
        f.h->state.CommandPending = false;
        button = choice.item<QRadioButton>(first ? TDynamicField::FirstChoice : TDynamicField::SecondChoice);
        expected = first ? QStringLiteral("1") : QStringLiteral("0");
        QVERIFY(!button->isChecked());
    }
    const qsizetype before = f.commandsFor(reg).size();
    // The calls are cleared so that only the feedback started by the action is counted.
    f.h->window.calls.clear();

    QCOMPARE(firstAction(button), QAccessibleActionInterface::toggleAction());
    doFirstAction(button);
    // The command goes out, the feedback period starts, the control shows the state sent.
    QVERIFY(f.out->waitFor(QStringLiteral("TV0001/Out 3;6;%1;%2;").arg(reg).arg(expected)));
    QTRY_COMPARE(f.h->window.calls.size(), 1);
    QVERIFY(f.h->window.calls.first().startsWith(QStringLiteral("feedback 4000")));
    // Exactly one new command for the register shows the action sent once.
    QCOMPARE(f.commandsFor(reg).size(), before + 1);
    QVERIFY(f.refresh());
    QCOMPARE(f.h->state.HoldingRegs[reg], expected.toInt());
    // A choice button is always checked after its action. The switch is checked only when 1 was
    // sent.
    QVERIFY(button->isChecked() == (control != QLatin1String("switch") || expected == QLatin1String("1")));
}

void TestKeyboard::dayCircleActionChoosesTheDay()
{
    PageHarness h;
    // Access level 0 is set before the page is built.
    h.state.ActiveUser.AccessLvl = 0;
    SchedulePage page(h.context);
    page.resize(1000, 640);
    page.show();
    // The circle at index 2 of CircleScheduleDay is the one the test treats as Tuesday.
    DayCircle *tuesday = page.CircleScheduleDay[2];
    QCOMPARE(firstAction(tuesday), QAccessibleActionInterface::toggleAction());
    doFirstAction(tuesday);
    QTRY_VERIFY(tuesday->isChosen());
    // The chosen state must also show as checked through the accessible interface.
    QVERIFY(QAccessible::queryAccessibleInterface(tuesday)->state().checked);
    doFirstAction(tuesday);
    QTRY_VERIFY(!tuesday->isChosen());
    QVERIFY(!QAccessible::queryAccessibleInterface(tuesday)->state().checked);
}

void TestKeyboard::modeEntryChosenThroughTheTree()
{
    SettingsFixture f;
    QVERIFY(f.start());
    PopupComboBox *mode = f.page->cmbBoxMode;
    QCOMPARE(mode->currentText(), QStringLiteral("АВТОМАТСКИ"));
    // The box's list and its entries, as a screen reader finds them.
    QAccessibleInterface *box = QAccessible::queryAccessibleInterface(mode);
    QVERIFY(box && box->childCount() > 0);
    // The box's first accessible child is taken as its list, and the entries are searched among
    // that list's children.
    QAccessibleInterface *list = box->child(0);
    QVERIFY(list);
    auto entry = [list](const QString &text) -> QAccessibleInterface * {
        for (int i = 0; i < list->childCount(); ++i)
            if (list->child(i) && list->child(i)->text(QAccessible::Name) == text)
                return list->child(i);
        return nullptr;
    };
    QAccessibleInterface *vacation = entry(QStringLiteral("ОДМОР"));
    QVERIFY(vacation && vacation->actionInterface());

    // Choosing the shown entry sends nothing; the other one is sent once, as a click in the list.
    QAccessibleInterface *automatic = entry(QStringLiteral("АВТОМАТСКИ"));
    QVERIFY(automatic);
    automatic->actionInterface()->doAction(automatic->actionInterface()->actionNames().value(0));
    // A zero wait lets queued events run, so a command deferred by the action would already show
    // in the calls.
    QTest::qWait(0);
    QVERIFY(f.h->window.calls.isEmpty());
    vacation->actionInterface()->doAction(vacation->actionInterface()->actionNames().value(0));
    QVERIFY(f.out->waitFor(QStringLiteral("TV0001/Out 3;6;1;2;")));
    // Exactly this one feedback call must follow the choice.
    QTRY_COMPARE(f.h->window.calls, QStringList{QStringLiteral("feedback 6000  fast")});
    QVERIFY(f.h->state.CommandPending);
    // The flag is cleared before the refresh, which only then can load the new mode.
    f.h->state.CommandPending = false;
    QVERIFY(f.refresh());
    QCOMPARE(mode->currentText(), QStringLiteral("ОДМОР"));
    // Exactly one command for register 1 means choosing the entry already shown sent nothing.
    QCOMPARE(f.out->messages().filter(QStringLiteral("TV0001/Out 3;6;1;")).size(), 1);
}

void TestKeyboard::confirmationOpensAfterTheActionReturns_data()
{
    QTest::addColumn<QString>("page");
    QTest::addColumn<QString>("button");
    QTest::addColumn<QString>("message");
    // Each row gives the page to build, the button's object name and the prefix that the single
    // recorded window call must start with.
    QTest::newRow("schedule: Освежи") << "schedule"
                                      << "SpeedButtonScheduleReload"
                                      << "confirm Дали сакате да ја освежите страната?";
    QTest::newRow("registration: Помош") << "registration"
                                         << "SpeedButtonRegisterInfo"
                                         << "info ";
}

void TestKeyboard::confirmationOpensAfterTheActionReturns()
{
    QFETCH(QString, page);
    QFETCH(QString, button);
    QFETCH(QString, message);
    PageHarness h;
    h.state.ActiveUser.AccessLvl = 0;
    // The confirmation is answered with no, so opening it changes nothing on the page.
    h.window.confirmAnswer = false;
    std::unique_ptr<QWidget> shown;
    if (page == QLatin1String("schedule"))
        shown = std::make_unique<SchedulePage>(h.context);
    else
        shown = std::make_unique<RegisterPage>(h.context);
    shown->show();
    // The button is found by its object name, so a renamed button fails here rather than later.
    auto *control = shown->findChild<QAbstractButton *>(button);
    QVERIFY(control);
    // The action returns before the message is shown (a modal dialog in the
    // window); the message follows, once.
    doFirstAction(control);
    // Nothing may be recorded while doAction runs. The question must be queued and not opened
    // inside the action.
    QVERIFY(h.window.calls.isEmpty());
    // The question must then arrive once and only once.
    QTRY_COMPARE(h.window.calls.size(), 1);
    QVERIFY2(h.window.calls.first().startsWith(message), qPrintable(h.window.calls.first()));
}

void TestKeyboard::focusNeverLandsOnADestructiveButtonByItself()
{
    QWidget form;
    auto *safe = new QPushButton(QStringLiteral("Промени шема"), &form);
    auto *reset = new QPushButton(QStringLiteral("Ресет на параметри"), &form);
    reset->move(0, 40);
    // Only the reset button is marked, and the button above it is the one the focus is expected to
    // move to.
    markDestructive(reset);
    form.show();
    QVERIFY(QTest::qWaitForWindowExposed(&form));
    QApplication::setActiveWindow(&form);
    // Given by a page, a panel or a returning window: moved on at once.
    reset->setFocus(Qt::OtherFocusReason);
    // The move away from the marked button may be deferred, so the check waits for the focus to
    // reach the other button.
    QTRY_COMPARE(QApplication::focusWidget(), static_cast<QWidget *>(safe));
    reset->setFocus(Qt::ActiveWindowFocusReason);
    QTRY_COMPARE(QApplication::focusWidget(), static_cast<QWidget *>(safe));
    // Chosen by the owner with Tab: it stays.
    press(&form, Qt::Key_Tab);
    QCOMPARE(QApplication::focusWidget(), static_cast<QWidget *>(reset));
    // The short wait gives any deferred move the chance to run. The focus must still be on the
    // reset button afterwards.
    QTest::qWait(10);
    QCOMPARE(QApplication::focusWidget(), static_cast<QWidget *>(reset));
}

void TestKeyboard::optionsPanelClosesWhenItsPageIsLeft()
{
    PageHarness h;
    InstallerPage installer(h.context);
    installer.resize(900, 600);
    installer.show();
    QVERIFY(QTest::qWaitForWindowExposed(&installer));
    installer.ShowManagerOptions();
    // The options panel is shown before the tab changes that must close it.
    QVERIFY(!installer.RectangleManagerOptions->isHidden());
    // "Промени име" opens the name page: the panel does not wait open behind it,
    // so back on the overview no button of it ("Ресет на параметри") holds the focus.
    installer.TabControlManager->setCurrentWidget(installer.deviceNamePage);
    // Leaving the overview for the name page hides the panel at once.
    QVERIFY(installer.RectangleManagerOptions->isHidden());
    installer.TabControlManager->setCurrentWidget(installer.TabManagerOverview);
    QVERIFY(installer.RectangleManagerOptions->isHidden());
    // The reset button in the panel is marked destructive, so the focus rule above also applies to
    // it.
    QVERIFY(isDestructive(installer.RectangleManagerOptions->SpeedButtonManagerResetParams));
}

void TestKeyboard::scheduleListKeepsTheFocusWhenItsRowsGo()
{
    PageHarness h;
    h.state.ActiveUser.ActiveTopic = QStringLiteral("SCHED1");
    h.state.ActiveUser.AccessLvl = 0;
    h.state.LoginMode = 1;
    SchedulePage page(h.context);
    page.resize(1000, 640);
    page.show();
    QVERIFY(QTest::qWaitForWindowExposed(&page));
    QApplication::setActiveWindow(&page);
    // This received message creates the one schedule that the page must then hold.
    h.link->MQTTPublishReceived(0, QStringLiteral("SCHED1/S"), "11;9;1;3;2;7;5;0;1;1;0;45;");
    QCOMPARE(page.Schedules.size(), 1);
    ListBox *list = nullptr;
    // The search goes through outer tabs 1 to 4 and day tabs 1 to 7 until it finds the first
    // non-empty list. That list's outer tab, at index d − 1, and its day tab are made current so
    // the list is visible.
    for (int d = 1; d <= 4 && !list; ++d) {
        for (int w = 1; w <= 7 && !list; ++w) {
            if (page.scheduleList(d, w)->count() > 0) {
                page.TabControlExit->setCurrentIndex(d - 1);
                page.dayTabs(d)->setCurrentWidget(page.dayTab(d, w));
                list = page.scheduleList(d, w);
            }
        }
    }
    QVERIFY(list && list->isVisible());
    // The owner has tabbed to the row's delete button; the answers that
    // follow a deletion empty the list: the focus stays in the list.
    QToolButton *remove = page.Schedules.first()->FBtnDelete;
    // The delete button is focused with TabFocusReason, as if the owner had tabbed to it.
    remove->setFocus(Qt::TabFocusReason);
    QCOMPARE(QApplication::focusWidget(), static_cast<QWidget *>(remove));
    // Clearing the schedules removes the row and its button. processEvents lets the focus settle
    // before the check.
    page.ClearSched();
    QCoreApplication::processEvents();
    QCOMPARE(QApplication::focusWidget(), static_cast<QWidget *>(list));
}

void TestKeyboard::busyOverlayKeepsEveryKey()
{
    WindowFixture f;
    QVERIFY(f.start());
    QVERIFY(f.logIn(QStringLiteral("demo")));
    // The report page, its text being typed, as when a report is on its way.
    f.w->setMainTab(QStringLiteral("TabUser"));
    f.w->slideTo(QStringLiteral("TabUserReportProblem"));
    ReportPage *report = f.w->page<ReportPage>();
    auto *text = report->findChild<QPlainTextEdit *>();
    QVERIFY(text);
    text->setFocus();
    typeText(text, QStringLiteral("Не грее"));
    f.w->LoadingShow();
    // Showing the overlay moves the focus onto the overlay itself, and the checks below rely on
    // that.
    QCOMPARE(QApplication::focusWidget(), static_cast<QWidget *>(f.w->RectangleLoading));

    // Keys to whatever has the focus, and straight to the text: none arrives.
    for (Qt::Key key :
         {Qt::Key_X, Qt::Key_Tab, Qt::Key_Tab, Qt::Key_Backspace, Qt::Key_Escape, Qt::Key_Escape})
        press(f.w.get(), key);
    // Keys sent straight to the text, bypassing the focus, must be swallowed too.
    QTest::keyClick(text, Qt::Key_Y);
    QTest::keyClick(text, Qt::Key_Escape);
    QCOMPARE(text->toPlainText(), QStringLiteral("Не грее"));
    QCOMPARE(f.w->currentMainTab(), QStringLiteral("TabUser"));
    QCOMPARE(static_cast<PageStack *>(f.w->page(QStringLiteral("TabUser")))->control()->currentWidget(),
             static_cast<QWidget *>(report));
    QCOMPARE(QApplication::focusWidget(), static_cast<QWidget *>(f.w->RectangleLoading));

    // When it goes, the focus is back in the text and the keys work again.
    f.w->LoadingHide();
    // Hiding the overlay gives the focus back to the widget that held it before.
    QCOMPARE(QApplication::focusWidget(), static_cast<QWidget *>(text));
    press(f.w.get(), Qt::Key_Exclam);
    QCOMPARE(text->toPlainText(), QStringLiteral("Не грее!"));
}

void TestKeyboard::feedbackCoverKeepsEveryKey()
{
    WindowFixture f;
    QVERIFY(f.start());
    QVERIFY(f.logIn(QStringLiteral("demo")));
    // This recorder listens only after the login, so the commands the test counts are the ones
    // sent from here on.
    TopicRecorder out(f.broker, QStringLiteral("TV0001/Out"));
    QTRY_VERIFY(out.isReady());
    f.w->setMainTab(QStringLiteral("tabSettings"));
    PanelBuilder &b = f.w->panels().builder();
    // At least two switches are required, even though only the first is pressed.
    QVERIFY(b.CheckBoxFields.size() >= 2);
    TDynamicField &sw = *b.CheckBoxFields.front();
    const int reg = sw.TargetRegs.value(0);
    auto *box = sw.item<QCheckBox>(TDynamicField::CheckBoxItemIndex);
    f.w->page<SettingsPage>()->listBoxSettings->ensureWidgetVisible(box);
    // The switch is focused with TabFocusReason, as if it had been reached by keyboard.
    box->setFocus(Qt::TabFocusReason);
    const bool before = box->isChecked();

    press(f.w.get(), Qt::Key_Space);
    QVERIFY(out.waitFor(QStringLiteral("TV0001/Out 3;6;%1;%2;").arg(reg).arg(before ? 0 : 1)));
    // The cover must already be shown once the command has gone out.
    QVERIFY(f.covered());
    // While the cover shows: Space again, Tab and Space, Escape, also sent straight to the switch.
    for (Qt::Key key : {Qt::Key_Space, Qt::Key_Tab, Qt::Key_Space, Qt::Key_Escape})
        press(f.w.get(), key);
    // A Space sent straight to the switch must also be kept from it.
    QTest::keyClick(box, Qt::Key_Space);
    // Anything the keys had sent would go out before this marker, so the marker's arrival ends the
    // wait for stray commands.
    f.w->link().Publish(QStringLiteral("2;7;30;")); // a marker after anything the keys could have sent
    QVERIFY(out.waitFor(QStringLiteral("TV0001/Out 2;7;30;")));
    // The anchored pattern counts only messages that start with the prefix. A count of one means
    // only the first Space sent anything.
    QCOMPARE(out.messages().filter(QRegularExpression(QStringLiteral("^TV0001/Out 3;6;"))).size(), 1);
    QCOMPARE(f.w->currentMainTab(), QStringLiteral("tabSettings"));
    // The switch shows the state that was sent and was not flipped back by the later keys.
    QCOMPARE(box->isChecked(), !before);
    // When the cover goes, the focus is back on the switch.
    QTRY_VERIFY_WITH_TIMEOUT(!f.covered(), 8000);
    QCOMPARE(QApplication::focusWidget(), static_cast<QWidget *>(box));
}

void TestKeyboard::hiddenTabsAreOutOfReach()
{
    WindowFixture f;
    QVERIFY(f.start());
    // Before any login: the overview and the installer's tab, through the
    // accessibility tree and through the window's own paths.
    QAccessibleInterface *bar = QAccessible::queryAccessibleInterface(f.bar());
    QVERIFY(bar);
    for (const QString &tab : {QStringLiteral("tabOverview"), QStringLiteral("tabManagers")}) {
        // Each hidden tab is tried in three ways: its accessible press action, setMainTab, and the
        // tab widget's own setCurrentIndex. After each, the login tab must still be current.
        QAccessibleInterface *entry = bar->child(f.indexOf(tab));
        QVERIFY(entry && entry->actionInterface());
        entry->actionInterface()->doAction(QAccessibleActionInterface::pressAction());
        QCoreApplication::processEvents();
        QCOMPARE(f.w->currentMainTab(), QStringLiteral("tabLogin"));
        f.w->setMainTab(tab);
        QCOMPARE(f.w->currentMainTab(), QStringLiteral("tabLogin"));
        f.w->TabControlMain->setCurrentIndex(f.indexOf(tab));
        QCOMPARE(f.w->currentMainTab(), QStringLiteral("tabLogin"));
        QVERIFY(!f.w->page(tab)->isEnabled());
    }
    // A slide to the archive before any login must leave the overview's stack on its main page.
    f.w->slideTo(QStringLiteral("TabOverviewArchive"));
    QCOMPARE(static_cast<PageStack *>(f.w->page(QStringLiteral("tabOverview")))
                 ->control()
                 ->currentWidget()
                 ->objectName(),
             QStringLiteral("TabOverviewMain"));

    // A further user: the arrows on the tab bar never reach "Подесувања".
    QVERIFY(f.logIn(QStringLiteral("marija")));
    // The second user has access level 1, and the settings tab must stay out of reach for that
    // level.
    QCOMPARE(f.w->state().ActiveUser.AccessLvl, 1);
    f.w->setMainTab(QStringLiteral("tabOverview"));
    f.bar()->setFocus(Qt::TabFocusReason);
    QStringList visited{f.w->currentMainTab()};
    // Five Right presses then six Left presses walk the whole bar both ways from the overview.
    // Every tab reached is recorded.
    for (Qt::Key key : {Qt::Key_Right, Qt::Key_Right, Qt::Key_Right, Qt::Key_Right, Qt::Key_Right,
                        Qt::Key_Left, Qt::Key_Left, Qt::Key_Left, Qt::Key_Left, Qt::Key_Left, Qt::Key_Left}) {
        press(f.w.get(), key);
        visited << f.w->currentMainTab();
    }
    QVERIFY2(!visited.contains(QStringLiteral("tabSettings")), qPrintable(visited.join(u' ')));
    // The exit tab must be reached, which shows the arrows did walk past where the settings tab
    // sits.
    QVERIFY(visited.contains(QStringLiteral("tabExit")));
    QVERIFY(!f.w->page(QStringLiteral("tabSettings"))->isEnabled());
    QAccessibleInterface *settings = bar->child(f.indexOf(QStringLiteral("tabSettings")));
    // The accessible press on the settings entry must not open it either.
    settings->actionInterface()->doAction(QAccessibleActionInterface::pressAction());
    QCoreApplication::processEvents();
    QVERIFY(f.w->currentMainTab() != QStringLiteral("tabSettings"));
}

void TestKeyboard::hiddenOutputTabIsOutOfReach()
{
    TestDatabase db{TestDatabase::Content::DemoSeed};
    PageHarness h(db.config());
    QVERIFY(h.connectDatabase());
    PanelEngine panels(h.context);
    QTabWidget *outputs = panels.view().TabControlExit;
    h.state.ActiveUser.ActiveTopic = QStringLiteral("TV0001");
    // A schematic whose layout has fewer than four outputs.
    int hidden = -1;
    // Schematics 1, 10 and 20 are tried in turn. The panels are rebuilt for each, and the first
    // hidden output tab found stops the search.
    for (int schematic : {1, 10, 20}) {
        h.state.SchematicNumber = schematic;
        panels.rebuildNow();
        for (int i = 0; i < outputs->count() && hidden < 0; ++i)
            if (!outputs->isTabVisible(i))
                hidden = i;
        if (hidden >= 0)
            break;
    }
    QVERIFY(hidden >= 0);
    // A hidden output tab must also be disabled.
    QVERIFY(!outputs->isTabEnabled(hidden));
    QWidget *before = outputs->currentWidget();
    QAccessibleInterface *tab = QAccessible::queryAccessibleInterface(outputs->tabBar())->child(hidden);
    QVERIFY(tab && tab->actionInterface());
    // Neither the accessible press nor setCurrentIndex may change the current output page.
    tab->actionInterface()->doAction(QAccessibleActionInterface::pressAction());
    QCoreApplication::processEvents();
    QCOMPARE(outputs->currentWidget(), before);
    outputs->setCurrentIndex(hidden);
    QCOMPARE(outputs->currentWidget(), before);
}

// QTEST_MAIN creates the application object and runs the slots. The moc include is needed because
// the Q_OBJECT class is declared in this .cpp file.
QTEST_MAIN(TestKeyboard)
#include "test_keyboard.moc"
