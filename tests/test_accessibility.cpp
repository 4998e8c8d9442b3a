// What assistive technology reads on every page of the real window: a walk
// over the pages as a person reaches them (clicks on the main tabs and on the
// buttons that open inner pages), through QAccessible on the real widgets.
// Every control a person can use (focus stop, accessible action, or the role
// of a control) must have a name, and no two controls side by side (in one
// list, or under one parent) may share it. Rows and tiles read their text and
// state; the connection status says and announces its state.
#include "accounts/ControllersPage.h"
#include "accounts/LoginPage.h"
#include "accounts/TDevice.h"
#include "accounts/TProfileField.h"
#include "accounts/UsersPage.h"
#include "installer/InstallerPage.h"
#include "installer/ManagerOptionsPanel.h"
#include "installer/ParametersPage.h"
#include "installer/TRegister.h"
#include "link/Argb.h"
#include "panels/PanelBuilder.h"
#include "panels/PanelEngine.h"
#include "panels/PanelView.h"
#include "panels/SettingsPage.h"
#include "panels/TDynamicField.h"
#include "program/StatusCircle.h"
#include "program/StatusStrip.h"
#include "program/TfrmMain.h"
#include "schedules/SchedulePage.h"
#include "support/BrokerProcess.h"
#include "support/DialogWatcher.h"
#include "support/SimulatorProcess.h"
#include "support/TestDatabase.h"
#include "ui/CoverLayer.h"
#include "ui/ListBox.h"
#include "ui/MarkableTabWidget.h"
#include "ui/Page.h"
#include "ui/PageStack.h"
#include "ui/PopupComboBox.h"
#include "ui/TFrmMessage.h"

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QAbstractSpinBox>
#include <QAccessible>
#include <QApplication>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRegularExpression>
#include <QScrollArea>
#include <QScrollBar>
#include <QStackedWidget>
#include <QTabBar>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTest>
#include <QToolButton>
#include <memory>

namespace {

// Who is logged in: nobody, the demo owner (TV0001, schematic 1), a further
// user of that account, another owner (TV0003, schematic 20), the installer.
enum class Login { Nobody, Owner, FurtherUser, SecondOwner, Installer };

// One control as assistive technology sees it.
struct Control {
    QString key;   // where it sits, to count each control once over the walk
    QString name;  // its accessible name
    QString group; // the list or parent it sits in beside its siblings
    QString what;  // for messages: object name and role
};

QString path(const QObject *o)
{
    QStringList parts;
    for (; o; o = o->parent())
        parts.prepend(o->objectName().isEmpty() ? QString::fromLatin1(o->metaObject()->className())
                                                : o->objectName());
    return parts.join(u'/');
}

bool hasOwnActions(QAccessibleInterface *iface)
{
    QAccessibleActionInterface *actions = iface->actionInterface();
    if (!actions)
        return false;
    QStringList names = actions->actionNames();
    names.removeAll(QAccessibleActionInterface::setFocusAction());
    return !names.isEmpty();
}

bool controlRole(QAccessible::Role role)
{
    switch (role) {
    case QAccessible::PushButton:
    case QAccessible::CheckBox:
    case QAccessible::RadioButton:
    case QAccessible::ComboBox:
    case QAccessible::EditableText:
    case QAccessible::SpinBox:
    case QAccessible::Slider:
    case QAccessible::PageTab:
    case QAccessible::ButtonMenu:
    case QAccessible::ButtonDropDown:
    case QAccessible::Link:
        return true;
    default:
        return false;
    }
}

// The list (a scroll area) a widget sits in, or else its page: controls
// that share it are read out one after the other and must differ.
QString groupOf(const QWidget *w, const QWidget *root)
{
    for (const QWidget *p = w->parentWidget(); p && p != root; p = p->parentWidget())
        if (qobject_cast<const QAbstractScrollArea *>(p) || qobject_cast<const Page *>(p))
            return path(p);
    return path(w->parentWidget());
}

// Every interactive control that is shown in root, by its accessible interface.
QList<Control> shownControls(QWidget *root)
{
    QList<Control> found;
    QList<QWidget *> widgets = root->findChildren<QWidget *>();
    widgets.prepend(root);
    for (QWidget *w : widgets) {
        if (!w->isVisible() || !w->isEnabled() || w->window() != root->window())
            continue;
        // Parts of another control (the edit in a spin or combo box, scroll
        // bars) are read as that control.
        QWidget *parent = w->parentWidget();
        auto *area = parent ? qobject_cast<QAbstractScrollArea *>(parent->parentWidget()) : nullptr;
        if (qobject_cast<QScrollBar *>(w) || qobject_cast<QAbstractSpinBox *>(parent) ||
            qobject_cast<QComboBox *>(parent) || (area && area->viewport() == w))
            continue;
        QAccessibleInterface *iface = QAccessible::queryAccessibleInterface(w);
        if (!iface || iface->state().invisible)
            continue;
        const QString what = QStringLiteral("%1 (role %2)").arg(path(w)).arg(int(iface->role()));
        if (auto *bar = qobject_cast<QTabBar *>(w)) {
            // A tab bar hands its focus to the current tab: the tabs are read.
            for (int i = 0; i < bar->count() && i < iface->childCount(); ++i) {
                if (!bar->isTabVisible(i))
                    continue;
                QAccessibleInterface *tab = iface->child(i);
                found << Control{path(w) + QStringLiteral("#") + QString::number(i),
                                 tab->text(QAccessible::Name), path(w),
                                 what + QStringLiteral(" tab ") + QString::number(i)};
            }
            continue;
        }
        // A widget that hands its focus on (a tab control to its tab bar) is
        // no stop of its own.
        const bool focusStop = (w->focusPolicy() & Qt::TabFocus) && !w->focusProxy();
        if (!focusStop && !hasOwnActions(iface) && !controlRole(iface->role()))
            continue;
        found << Control{path(w), iface->text(QAccessible::Name), groupOf(w, root), what};
        if (auto *view = qobject_cast<QAbstractItemView *>(w)) {
            // The rows are read from the model, whatever widget draws them.
            // Without a bridge Qt sends no model change events, so the view's
            // interface may keep cells of rows that were replaced: ask anew.
            QAccessible::deleteAccessibleInterface(QAccessible::uniqueId(iface));
            iface = QAccessible::queryAccessibleInterface(w);
            auto *list = qobject_cast<QListWidget *>(view);
            for (int i = 0; i < iface->childCount(); ++i) {
                if (list && (i >= list->count() || list->item(i)->isHidden()))
                    continue;
                QAccessibleInterface *row = iface->child(i);
                found << Control{path(w) + QStringLiteral("#") + QString::number(i),
                                 row->text(QAccessible::Name), path(w),
                                 what + QStringLiteral(" row ") + QString::number(i)};
            }
        }
    }
    return found;
}

} // namespace

class TestAccessibility : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void cleanupTestCase();
    void everyControlNamed_data();
    void everyControlNamed();
    void rowsTilesAndStatesReadTheirText();
    void messageDialog();

private:
    std::unique_ptr<TfrmMain> &window(Login login);
    bool logIn(TfrmMain &w, Login login);
    void step(TfrmMain &w, const QString &what);
    bool settled(TfrmMain &w) const;

    QTemporaryDir m_dir;
    std::unique_ptr<TestDatabase> m_db;
    std::unique_ptr<BrokerProcess> m_broker;
    std::unique_ptr<SimulatorProcess> m_sim;
    std::unique_ptr<TfrmMain> m_window;
    Login m_login = Login::Nobody;
    QMap<QString, bool> m_counted; // every control met on the walk: named or not
};

void TestAccessibility::initTestCase()
{
    m_db = std::make_unique<TestDatabase>(TestDatabase::Content::DemoSeed, TestDatabase::Edition::SQLite);
    QVERIFY(m_db->isValid());
    m_broker = std::make_unique<BrokerProcess>(QStringLiteral("dem"), QStringLiteral("demo2024"));
    QVERIFY(m_broker->start());
    // The demo controllers, each with one weekly entry (Monday 06:30, output 3 on at 55).
    m_sim = std::make_unique<SimulatorProcess>(
        *m_broker, QStringList{"TV0001", "TV0002", "TV0003", "TV0004", "TV0005"},
        QList<int>{1, 10, 20, 15, 11},
        QStringList{QStringLiteral("--schedule"), QStringLiteral("64,6,30,3,1,55")});
    QVERIFY(m_sim->start());
}

void TestAccessibility::cleanupTestCase()
{
    if (m_window) {
        m_window->CloseProc();
        m_window->stopWorkers();
        m_window.reset();
    }
    int named = 0;
    for (bool n : std::as_const(m_counted))
        named += n ? 1 : 0;
    qDebug().noquote()
        << QStringLiteral("%1 of %2 interactive controls named").arg(named).arg(m_counted.size());
}

bool TestAccessibility::settled(TfrmMain &w) const
{
    return !w.isLoadingShown() && !w.state().CommandPending &&
           w.findChildren<CoverLayer *>(QStringLiteral("Rect")).isEmpty();
}

std::unique_ptr<TfrmMain> &TestAccessibility::window(Login login)
{
    if (m_window && m_login == login)
        return m_window;
    if (m_window) {
        m_window->CloseProc();
        m_window->stopWorkers();
        m_window.reset();
    }
    DeploymentConfig c = m_db->config();
    m_broker->fillIn(c);
    c.installerLogin = true;
    c.installerUser.clear();
    m_window = std::make_unique<TfrmMain>(c, m_dir.filePath(QStringLiteral("Termovia/Termovia.ini")));
    m_window->show();
    m_login = login;
    if (!QTest::qWaitFor([&] { return m_window->databaseTaskDone() && !m_window->isLoadingShown(); },
                         10000) ||
        !logIn(*m_window, login))
        m_window.reset();
    return m_window;
}

bool TestAccessibility::logIn(TfrmMain &w, Login login)
{
    LoginPage *page = w.page<LoginPage>();
    switch (login) {
    case Login::Nobody:
        return true;
    case Login::Owner:
    case Login::FurtherUser:
    case Login::SecondOwner:
        page->editLoginUsernameEnter->setText(login == Login::Owner         ? QStringLiteral("demo")
                                              : login == Login::FurtherUser ? QStringLiteral("marija")
                                                                            : QStringLiteral("petar"));
        page->editLoginPasswordEnter->setText(QStringLiteral("demo1234"));
        QTest::mouseClick(page->btnLogin, Qt::LeftButton);
        return QTest::qWaitFor([&] { return w.state().LoginMode == 1 && w.state().HoldingRegs[30] != 0; },
                               10000) &&
               QTest::qWaitFor([&] { return !w.state().HoldingRegsUpdated && settled(w); }, 10000);
    case Login::Installer:
        QTest::mouseClick(page->SpeedButtonChangeLogin, Qt::LeftButton);
        page->EditLoginManagerUsername->setText(QStringLiteral("majstor"));
        page->EditLoginManagerPassword->setText(QStringLiteral("majstor1234"));
        QTest::mouseClick(page->ButtonManagerLogin, Qt::LeftButton);
        return QTest::qWaitFor([&] { return w.state().LoginMode == 2 && settled(w); }, 10000);
    }
    return false;
}

// One step of a person's way to a page: "tab:NAME" clicks a main tab (and
// walks its page stack back to its first page with Escape), "row:LIST:N"
// clicks row N of a list, "dbl:LIST:N" double-clicks it, "NAME" clicks the
// shown widget of that name.
void TestAccessibility::step(TfrmMain &w, const QString &what)
{
    const QStringList parts = what.split(u':');
    if (parts[0] == QLatin1String("tab")) {
        Page *tab = w.page(parts[1]);
        QVERIFY2(tab, qPrintable(what));
        QTabBar *bar = w.TabControlMain->tabBar();
        const int index = w.TabControlMain->indexOf(tab);
        QVERIFY2(w.TabControlMain->isTabVisible(index), qPrintable(what));
        QTest::mouseClick(bar, Qt::LeftButton, {}, bar->tabRect(index).center());
        QCOMPARE(w.currentMainTab(), parts[1]);
        if (auto *stack = qobject_cast<PageStack *>(tab)) {
            for (int i = 0; i < 3 && stack->control()->currentIndex() != 0; ++i)
                QTest::keyClick(&w, Qt::Key_Escape);
            QCOMPARE(stack->control()->currentIndex(), 0);
        }
        // The login tab starts on the owner's login, as a person would switch back.
        if (auto *login = qobject_cast<LoginPage *>(tab); login && login->PanelLoginManager->isVisible())
            QTest::mouseClick(login->SpeedButtonChangeLogin, Qt::LeftButton);
        // The installer's options panel left open is closed as a person would.
        if (auto *installer = qobject_cast<InstallerPage *>(tab);
            installer && installer->RectangleManagerOptions->isVisible()) {
            QTest::keyClick(&w, Qt::Key_Escape);
            QTRY_VERIFY(installer->RectangleManagerOptions->isHidden());
        }
        return;
    }
    if (parts[0] == QLatin1String("row") || parts[0] == QLatin1String("dbl")) {
        auto *list = w.findChild<QListWidget *>(parts[1]);
        QVERIFY2(list && list->isVisible(), qPrintable(what));
        const int row = parts[2].toInt();
        QTRY_VERIFY2(list->count() > row, qPrintable(what));
        list->scrollToItem(list->item(row));
        const QPoint at = list->visualItemRect(list->item(row)).center();
        QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, at);
        if (parts[0] == QLatin1String("dbl"))
            QTest::mouseDClick(list->viewport(), Qt::LeftButton, {}, at);
        return;
    }
    QWidget *target = nullptr;
    // Shown where a click lands on it (a panel that slides in shows its
    // buttons once it is out).
    const auto clickable = [&] {
        for (QWidget *c : w.findChildren<QWidget *>(what)) {
            if (!c->isVisible())
                continue;
            const QPoint at = w.mapFromGlobal(c->mapToGlobal(c->rect().center()));
            QWidget *hit = w.childAt(at);
            if (hit == c || c->isAncestorOf(hit))
                target = c;
        }
        return target != nullptr;
    };
    QVERIFY2(QTest::qWaitFor(clickable, 5000) && target, qPrintable(QStringLiteral("no widget to click: ") + what));
    QTest::mouseClick(target, Qt::LeftButton);
}

void TestAccessibility::everyControlNamed_data()
{
    QTest::addColumn<int>("login");
    QTest::addColumn<QStringList>("steps");
    QTest::addColumn<QString>("page"); // the page that must be shown at the end
    const int nobody = int(Login::Nobody), owner = int(Login::Owner), installer = int(Login::Installer);
    const int further = int(Login::FurtherUser), second = int(Login::SecondOwner);
    QTest::newRow("login") << nobody << QStringList{"tab:tabLogin"} << "tabLogin";
    QTest::newRow("installer login") << nobody << QStringList{"tab:tabLogin", "SpeedButtonChangeLogin"}
                                     << "tabLogin";
    QTest::newRow("registration, controller")
        << nobody << QStringList{"tab:tabLogin", "btnNewUser"} << "TabRegisterDevice";
    QTest::newRow("overview") << owner << QStringList{"tab:tabOverview"} << "TabOverviewMain";
    QTest::newRow("archive") << owner << QStringList{"tab:tabOverview", "SpeedButtonOverviewArchive"}
                             << "TabOverviewArchive";
    QTest::newRow("schedule") << owner << QStringList{"tab:tabOverview", "SpeedButtonOverviewSchedule"}
                              << "TabOverviewSchedule";
    QTest::newRow("controller clock")
        << owner << QStringList{"tab:tabOverview", "SpeedButtonOverviewSynchronize"}
        << "TabOverviewSynchronize";
    QTest::newRow("schematic") << owner << QStringList{"tab:tabOverview", "sBtnOScheme"}
                               << "TabOverviewSchematic";
    QTest::newRow("settings") << owner << QStringList{"tab:tabSettings"} << "tabSettings";
    QTest::newRow("controllers") << owner << QStringList{"tab:tabDevices"} << "tabDevices";
    QTest::newRow("profile") << owner << QStringList{"tab:TabUser"} << "TabUserMain";
    QTest::newRow("users") << owner << QStringList{"tab:TabUser", "SpeedButtonUserUsers"} << "TabUserUsers";
    QTest::newRow("profile controllers")
        << owner << QStringList{"tab:TabUser", "SpeedButtonUserDevices"} << "TabDevicesMain";
    QTest::newRow("new controller") << owner
                                    << QStringList{"tab:TabUser", "SpeedButtonUserDevices",
                                                   "SpeedButtonDevicesAddNew"}
                                    << "TabDevicesNew";
    QTest::newRow("change name") << owner << QStringList{"tab:TabUser", "SpeedButtonUserChangeUsername"}
                                 << "TabUserChangeName";
    QTest::newRow("change password") << owner << QStringList{"tab:TabUser", "SpeedButtonUserChangePassword"}
                                     << "TabUserChangePassword";
    QTest::newRow("report a problem")
        << owner << QStringList{"tab:TabUser", "SpeedButtonUserReportProblem"} << "TabUserReportProblem";
    QTest::newRow("version") << owner << QStringList{"tab:TabUser", "SpeedButtonUserCheckVersion"}
                             << "TabUserVersion";
    QTest::newRow("exit") << owner << QStringList{"tab:tabExit"} << "tabExit";
    // Last of the owner's: it leaves only the registration tab shown.
    QTest::newRow("registration, further user")
        << owner << QStringList{"tab:TabUser", "SpeedButtonUserUsers", "btnPCreateNewUser"}
        << "TabRegisterUser";
    // The restricted look of a further user, and another schematic's panels.
    QTest::newRow("further user, overview") << further << QStringList{"tab:tabOverview"} << "TabOverviewMain";
    QTest::newRow("further user, profile") << further << QStringList{"tab:TabUser"} << "TabUserMain";
    QTest::newRow("schematic 20, overview") << second << QStringList{"tab:tabOverview"} << "TabOverviewMain";
    QTest::newRow("schematic 20, settings") << second << QStringList{"tab:tabSettings"} << "tabSettings";
    QTest::newRow("schematic 20, schedule")
        << second << QStringList{"tab:tabOverview", "SpeedButtonOverviewSchedule"} << "TabOverviewSchedule";
    QTest::newRow("schematic 20, schematic")
        << second << QStringList{"tab:tabOverview", "sBtnOScheme"} << "TabOverviewSchematic";
    QTest::newRow("installer") << installer << QStringList{"tab:tabManagers"} << "TabManagerOverview";
    QTest::newRow("installer controllers")
        << installer << QStringList{"tab:tabManagers", "SpeedButtonManagerSelectDevice"}
        << "TabManagerDevices";
    QTest::newRow("installer, controller chosen")
        << installer
        << QStringList{"tab:tabManagers", "SpeedButtonManagerSelectDevice", "row:ListBoxManagerDevs:0",
                       "SpeedButtonManagerDeviceChoose"}
        << "TabManagerOverview";
    // The rest with the first controller chosen (each row may run alone).
    const QStringList chosen{"tab:tabManagers", "SpeedButtonManagerSelectDevice", "row:ListBoxManagerDevs:0",
                             "SpeedButtonManagerDeviceChoose"};
    QTest::newRow("installer overview of the controller")
        << installer << chosen + QStringList{"tab:tabOverview"} << "TabOverviewMain";
    QTest::newRow("installer settings of the controller")
        << installer << chosen + QStringList{"tab:tabSettings"} << "tabSettings";
    QTest::newRow("installer parameter")
        << installer << chosen + QStringList{"dbl:ListBoxManagerRegs:0"} << "TabManagerParameters";
    QTest::newRow("installer options")
        << installer << chosen + QStringList{"SpeedButtonManagerSettings"} << "TabManagerOverview";
    QTest::newRow("installer schematics")
        << installer << chosen + QStringList{"SpeedButtonManagerSettings", "SpeedButtonManagerSchematic"}
        << "TabManagerSchematics";
    QTest::newRow("installer controller name")
        << installer << chosen + QStringList{"SpeedButtonManagerSettings", "SpeedButtonManagerDeviceName"}
        << "TabManagerDeviceName";
}

void TestAccessibility::everyControlNamed()
{
    QFETCH(int, login);
    QFETCH(QStringList, steps);
    QFETCH(QString, page);
    std::unique_ptr<TfrmMain> &w = window(Login(login));
    QVERIFY2(w, "the window did not start or log in");
    DialogWatcher watcher;
    for (const QString &s : steps) {
        step(*w, s);
        if (QTest::currentTestFailed())
            return;
        QTRY_VERIFY_WITH_TIMEOUT(settled(*w), 10000);
    }
    QWidget *shown = w->findChild<QWidget *>(page);
    QVERIFY2(shown && shown->isVisible(), qPrintable(page));
    QVERIFY2(watcher.texts().isEmpty(), qPrintable(watcher.texts().join(u'/')));
    // Pages that fill themselves from the controller: let the answers come
    // (the next poll may raise the flag again: the walk goes on either way).
    (void)QTest::qWaitFor([&] { return settled(*w) && !w->state().HoldingRegsUpdated; }, 3000);

    QStringList unnamed, duplicates;
    QMap<QString, QMap<QString, QString>> byGroup; // group -> name -> first control
    const QList<Control> controls = shownControls(w.get());
    for (const Control &c : controls) {
        m_counted[c.key] = m_counted.value(c.key, true) && !c.name.trimmed().isEmpty();
        if (c.name.trimmed().isEmpty()) {
            unnamed << c.what;
            continue;
        }
        QMap<QString, QString> &names = byGroup[c.group];
        if (names.contains(c.name))
            duplicates << QStringLiteral("\"%1\": %2 and %3").arg(c.name, names[c.name], c.what);
        else
            names[c.name] = c.what;
    }
    QVERIFY2(!controls.isEmpty(), "no controls found");
    QVERIFY2(unnamed.isEmpty(),
             qPrintable(QStringLiteral("unnamed:\n  ") + unnamed.join(QStringLiteral("\n  "))));
    QVERIFY2(duplicates.isEmpty(), qPrintable(QStringLiteral("same name side by side:\n  ") +
                                              duplicates.join(QStringLiteral("\n  "))));
}

namespace {

QString nameOf(QObject *o)
{
    QAccessibleInterface *iface = QAccessible::queryAccessibleInterface(o);
    return iface ? iface->text(QAccessible::Name) : QString();
}

} // namespace

void TestAccessibility::rowsTilesAndStatesReadTheirText()
{
    std::unique_ptr<TfrmMain> &w = window(Login::Owner);
    QVERIFY(w);
    // (Without a bridge, as here, Qt sends no accessibility events: that the
    // changes are announced is checked over the real bus by test_atspi.)
    PanelBuilder &panels = w->panels().builder();
    step(*w, QStringLiteral("tab:tabOverview"));

    // The overview's sensor tiles are read with their values; an output's
    // state picture says its state in words.
    QVERIFY(!panels.SensorFields.empty());
    for (const auto &field : panels.SensorFields) {
        const QString caption = field->item<QLabel>(TDynamicField::TileCaption)->text();
        QTRY_VERIFY2(QRegularExpression(QStringLiteral("^\\Q%1\\E: -?\\d+°C(, -?\\d+°C)?$").arg(caption))
                         .match(nameOf(field->item<QWidget>(TDynamicField::TilePanel)))
                         .hasMatch(),
                     qPrintable(nameOf(field->item<QWidget>(TDynamicField::TilePanel))));
    }
    QVERIFY(!panels.EnableDisableFields.empty());
    for (const auto &field : panels.EnableDisableFields) {
        const QString caption = field->item<QLabel>(TDynamicField::StateCaption)->text();
        QWidget *state = field->item<QWidget>(TDynamicField::StatePicture);
        const QString name = nameOf(state);
        QVERIFY2(name == caption + QStringLiteral(": вклучено") ||
                     name == caption + QStringLiteral(": исклучено"),
                 qPrintable(name));
        field->UpdateEnableDisableDevice(true);
        QCOMPARE(nameOf(state), caption + QStringLiteral(": вклучено"));
        field->UpdateEnableDisableDevice(false);
        QCOMPARE(nameOf(state), caption + QStringLiteral(": исклучено"));
    }

    // The connection circle says in words what its colour shows.
    StatusCircle *circle = w->rectConnected->circleConnected;
    QTRY_COMPARE(nameOf(circle), QStringLiteral("Одговор од контролерот: одговори"));
    w->rectConnected->setCircleColour(LinkColours::CirclePolled); // as each poll goes out
    QCOMPARE(nameOf(circle), QStringLiteral("Одговор од контролерот: се чека одговор"));
    w->rectConnected->setCircleColour(LinkColours::CircleIdle);
    QCOMPARE(nameOf(circle), QStringLiteral("Одговор од контролерот: нема одговор"));
    QTRY_COMPARE(nameOf(circle), QStringLiteral("Одговор од контролерот: одговори"));

    // Settings: each number box and switch by its caption, each "Внеси" by
    // the value it sends, the mode list by its caption.
    step(*w, QStringLiteral("tab:tabSettings"));
    QVERIFY(!panels.TempChangeFields.empty() && !panels.CheckBoxFields.empty());
    for (const auto &field : panels.TempChangeFields) {
        const QString caption = field->item<QLabel>(TDynamicField::SettingsCaption)->text();
        QCOMPARE(nameOf(field->item<QWidget>(TDynamicField::NumberBoxItem)), caption);
        QCOMPARE(nameOf(field->item<QWidget>(TDynamicField::SendButton)), QStringLiteral("Внеси ") + caption);
    }
    for (const auto &field : panels.CheckBoxFields)
        QCOMPARE(nameOf(field->item<QWidget>(TDynamicField::CheckBoxItemIndex)),
                 field->item<QLabel>(TDynamicField::CheckCaption)->text());
    // A combo box is read by its entry on Linux, labelled by "Режим".
    const auto modeLabels = QAccessible::queryAccessibleInterface(w->page<SettingsPage>()->cmbBoxMode)
                                ->relations(QAccessible::Label);
    QCOMPARE(modeLabels.size(), 1);
    QCOMPARE(modeLabels.first().first->text(QAccessible::Name), QStringLiteral("Режим"));

    // The users list: the administrator's marker and whose delete button it is.
    step(*w, QStringLiteral("tab:TabUser"));
    step(*w, QStringLiteral("SpeedButtonUserUsers"));
    QStringList rows;
    for (TProfileField *row : w->page<UsersPage>()->ProfileFields) {
        auto *remove = row->row()->findChild<QWidget *>(QStringLiteral("btnDelete"));
        rows << nameOf(row->row()->findChild<QLabel *>(QStringLiteral("UserPic"))) + QStringLiteral(" ") +
                    row->name() + QStringLiteral(" / ") + (remove->isVisible() ? nameOf(remove) : QString());
    }
    QCOMPARE(rows, (QStringList{"Администратор demo / ", "Корисник marija / Избриши го корисникот marija"}));

    // The controller tiles: buttons named after the controller, the active
    // one checked; the press action does what a click does.
    step(*w, QStringLiteral("tab:tabDevices"));
    QList<QAccessibleInterface *> tiles;
    for (QWidget *b :
         w->page<ControllersPage>()->listBoxDevices->findChildren<QWidget *>(QStringLiteral("Border")))
        if (b->isVisible() && b->focusPolicy() != Qt::NoFocus)
            tiles << QAccessible::queryAccessibleInterface(b);
    QCOMPARE(tiles.size(), 2);
    QStringList read;
    for (QAccessibleInterface *t : tiles) {
        QCOMPARE(t->role(), QAccessible::Button);
        QVERIFY(t->state().focusable && t->state().checkable);
        QVERIFY(t->actionInterface()->actionNames().contains(QAccessibleActionInterface::pressAction()));
        read << t->text(QAccessible::Name) + (t->state().checked ? QStringLiteral(" (checked)") : QString());
    }
    QCOMPARE(read, (QStringList{"Куќа (checked)", "Викендица"}));
    tiles[1]->actionInterface()->doAction(QAccessibleActionInterface::pressAction());
    QTRY_COMPARE(w->state().ActiveUser.ActiveTopic, QStringLiteral("TV0002"));
    QVERIFY(tiles[1]->state().checked && !tiles[0]->state().checked);
    QTRY_VERIFY_WITH_TIMEOUT(settled(*w), 10000);
    tiles[0]->actionInterface()->doAction(QAccessibleActionInterface::pressAction());
    QTRY_COMPARE(w->state().ActiveUser.ActiveTopic, QStringLiteral("TV0001"));
    QTRY_VERIFY_WITH_TIMEOUT(settled(*w) && w->state().HoldingRegs[30] != 0, 10000);
    QTRY_VERIFY_WITH_TIMEOUT(!w->state().HoldingRegsUpdated && settled(*w), 10000);

    // The schedule: a day with entries is marked in words, and each day list
    // is named after the output tab's caption as it is now.
    step(*w, QStringLiteral("tab:tabOverview"));
    step(*w, QStringLiteral("SpeedButtonOverviewSchedule"));
    SchedulePage *schedule = w->page<SchedulePage>();
    QTRY_VERIFY_WITH_TIMEOUT(!schedule->Schedules.isEmpty(), 10000);
    QTabWidget *outputs = schedule->TabControlExit;
    const int output3 = outputs->indexOf(outputs->findChild<QWidget *>(QStringLiteral("tabSched3")));
    QVERIFY(outputs->isTabVisible(output3));
    QVERIFY(outputs->tabText(output3) != QStringLiteral("УРЕД 3"));
    QCOMPARE(nameOf(schedule->scheduleList(3, 1)),
             outputs->tabText(output3) + QStringLiteral(", Понеделник"));
    QCOMPARE(nameOf(schedule->scheduleList(3, 2)), outputs->tabText(output3) + QStringLiteral(", Вторник"));
    QAccessibleInterface *days = QAccessible::queryAccessibleInterface(schedule->dayTabs(3)->tabBar());
    QCOMPARE(days->child(0)->text(QAccessible::Name),
             schedule->dayTabs(3)->tabText(0) + QStringLiteral(", има аларми"));
    QCOMPARE(days->child(1)->text(QAccessible::Name), schedule->dayTabs(3)->tabText(1));

    // The installer's lists read their rows: the controllers with their
    // serial numbers, the parameters with their values.
    std::unique_ptr<TfrmMain> &installer = window(Login::Installer);
    QVERIFY(installer);
    step(*installer, QStringLiteral("tab:tabManagers"));
    step(*installer, QStringLiteral("SpeedButtonManagerSelectDevice"));
    InstallerPage *page = installer->page<InstallerPage>();
    QAccessibleInterface *devices = QAccessible::queryAccessibleInterface(page->ListBoxManagerDevs);
    QStringList serials;
    for (int i = 0; i < devices->childCount(); ++i)
        serials << devices->child(i)->text(QAccessible::Name).section(u' ', 0, 0);
    QCOMPARE(serials, (QStringList{"TV0001", "TV0002", "TV0003"}));
    QVERIFY(devices->child(1)->text(QAccessible::Name).size() > QStringLiteral("TV0002 ").size());
    step(*installer, QStringLiteral("row:ListBoxManagerDevs:0"));
    step(*installer, QStringLiteral("SpeedButtonManagerDeviceChoose"));
    ParametersPage *parameters = page->parametersPage;
    QTRY_VERIFY_WITH_TIMEOUT(parameters->rowCount() > 0 && !parameters->Registers[0]->valueText().isEmpty(),
                             10000);
    QAccessibleInterface *regs = QAccessible::queryAccessibleInterface(parameters->ListBoxManagerRegs);
    QCOMPARE(regs->childCount(), parameters->rowCount());
    for (int i = 0; i < parameters->rowCount(); ++i)
        QTRY_COMPARE(regs->child(i)->text(QAccessible::Name), parameters->Registers[i]->text() +
                                                                  QStringLiteral(": ") +
                                                                  parameters->Registers[i]->valueText());
}

void TestAccessibility::messageDialog()
{
    // The dialog has a name, reads its text as its description, and the
    // first focus is not an unnamed stop around the text.
    std::unique_ptr<TfrmMain> &w = window(Login::Nobody);
    QVERIFY(w);
    DialogWatcher watcher;
    QStringList problems;
    QString name, description;
    watcher.onDialog = [&](const QString &) {
        auto *dialog = qobject_cast<TFrmMessage *>(QApplication::activeModalWidget());
        name = nameOf(dialog);
        description = QAccessible::queryAccessibleInterface(dialog)->text(QAccessible::Description);
        for (const Control &c : shownControls(dialog))
            if (c.name.trimmed().isEmpty())
                problems << c.what;
        if (dialog->ScrollBox1->focusPolicy() != Qt::NoFocus)
            problems << QStringLiteral("the text's scroll area takes the focus");
    };
    step(*w, QStringLiteral("tab:tabLogin"));
    step(*w, QStringLiteral("SpeedButtonLoginInfo"));
    QVERIFY(watcher.waitForCount(1));
    QCOMPARE(name, QStringLiteral("Порака"));
    QCOMPARE(description, watcher.texts().first());
    QVERIFY2(problems.isEmpty(), qPrintable(problems.join(u'\n')));
}

QTEST_MAIN(TestAccessibility)
#include "test_accessibility.moc"
