// The main window as a whole: start-up and shutdown with the settings file,
// the database connection at start, tab sets, the restricted look across the
// pages, language, Escape/Back keys, the title strip, and the flows that
// cross pages (login and logout, the mode choice in the real window, the
// archive opened from the overview with the titles of the panel rebuild).
#include "accounts/ChangeNamePage.h"
#include "accounts/ChangePasswordPage.h"
#include "accounts/ControllersPage.h"
#include "accounts/LoginPage.h"
#include "accounts/ProfilePage.h"
#include "accounts/RegisterPage.h"
#include "accounts/TDevice.h"
#include "accounts/TProfileField.h"
#include "accounts/UserDevicesPage.h"
#include "accounts/UsersPage.h"
#include "installer/DeviceNamePage.h"
#include "installer/InstallerPage.h"
#include "installer/ManagerOptionsPanel.h"
#include "installer/ParametersPage.h"
#include "installer/SchematicChoicePage.h"
#include "link/DeviceLink.h"
#include "panels/NumberBox.h"
#include "panels/OverviewPage.h"
#include "panels/PanelBuilder.h"
#include "panels/PanelEngine.h"
#include "panels/PanelRefresh.h"
#include "panels/PanelView.h"
#include "panels/SettingsPage.h"
#include "program/ExitPage.h"
#include "program/StatusCircle.h"
#include "program/StatusStrip.h"
#include "program/TfrmMain.h"
#include "program/TitleStrip.h"
#include "schedules/ArchiveChart.h"
#include "schedules/ArchivePage.h"
#include "schedules/ClockPage.h"
#include "schedules/SchedulePage.h"
#include "support/BrokerProcess.h"
#include "support/DialogWatcher.h"
#include "support/QuietOdbc.h"
#include "support/SimulatorProcess.h"
#include "support/TestDatabase.h"
#include "support/TopicRecorder.h"
#include "support/Typing.h"
#include "support/VisibleTabs.h"
#include "ui/CoverLayer.h"
#include "ui/ListBox.h"
#include "ui/MarkableTabWidget.h"
#include "ui/PopupComboBox.h"
#include "ui/TabSets.h"

#include <QAbstractItemView>
#include <QAccessible>
#include <QApplication>
#include <QDateEdit>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMouseEvent>
#include <QPushButton>
#include <QSettings>
#include <QSignalSpy>
#include <QStackedWidget>
#include <QTabBar>
#include <QTabWidget>
#include <QTcpServer>
#include <QTemporaryDir>
#include <QTest>
#include <QToolButton>
#include <algorithm>
#include <memory>

namespace {

// The main tabs visible after an owner's login, in tab order, as visibleTabs returns them.
const QStringList ownerTabs{"tabOverview", "tabSettings", "tabDevices", "TabUser", "tabExit"};
// What a window with nobody logged in shows: the login and exit tabs only.
const QStringList loggedOutTabs{"tabLogin", "tabExit"};

// One isolated environment per test: a temporary directory, a database with the demo seed and a
// broker with its own credentials. dir must stay declared before settingsPath, because the path is
// built from it during construction. The settings file lies in a subfolder that does not exist
// until writeSettings creates it, so a test that writes nothing starts without settings.
struct Fixture {
    QTemporaryDir dir;
    TestDatabase db{TestDatabase::Content::DemoSeed};
    BrokerProcess broker{QStringLiteral("dem"), QStringLiteral("demo2024")};
    QString settingsPath = dir.filePath(QStringLiteral("Termovia/Termovia.ini"));

    // Adds the broker's connection details to the database configuration; the broker does not have
    // to be running for this.
    DeploymentConfig config() const
    {
        DeploymentConfig c = db.config();
        broker.fillIn(c);
        return c;
    }

    // The window is shown at once, because the database connection only starts after the first
    // paint, as databaseConnectsAfterTheFirstPaint checks.
    std::unique_ptr<TfrmMain> start(DeploymentConfig c)
    {
        auto w = std::make_unique<TfrmMain>(c, settingsPath);
        w->show();
        return w;
    }
    std::unique_ptr<TfrmMain> start() { return start(config()); }

    // QFile does not create folders, so the path is created first; the text is written as UTF-8,
    // so Cyrillic values can be read back.
    void writeSettings(const QString &text)
    {
        QDir().mkpath(dir.filePath(QStringLiteral("Termovia")));
        QFile f(settingsPath);
        f.open(QIODevice::WriteOnly);
        f.write(text.toUtf8());
    }
};

// The inner page control of the main tab or page with this name.
QStackedWidget *control(TfrmMain &w, const QString &stack)
{
    // The named page must be a PageStack; the static cast checks nothing, so a wrong name leads to
    // undefined behaviour.
    return static_cast<PageStack *>(w.page(stack))->control();
}

QString current(TfrmMain &w, const QString &stack)
{
    // The object name of the sub-page currently shown in that page's inner stack.
    return control(w, stack)->currentWidget()->objectName();
}

// Presses a main tab as a person does.
void clickTab(TfrmMain &w, const QString &tab)
{
    // A real mouse click on the tab's centre goes through the same event path as a user's click; a
    // hidden tab has no rectangle to click.
    QTabBar *bar = w.TabControlMain->tabBar();
    QTest::mouseClick(bar, Qt::LeftButton, {}, bar->tabRect(w.TabControlMain->indexOf(w.page(tab))).center());
}

bool covered(TfrmMain &w)
{
    // The cover layer exists only while the window waits for the controller, so its presence is
    // the test's signal that the window is busy.
    return !w.findChildren<CoverLayer *>(QStringLiteral("Rect")).isEmpty();
}

// Opens the mode list as a person does, with a click on the box.
void openList(PopupComboBox *box)
{
    // QTRY_VERIFY waits for the popup, because it opens through the event loop.
    QTest::mouseClick(box, Qt::LeftButton);
    QTRY_VERIFY(box->view()->isVisible());
    // The release of a click that comes within a double-click time of the
    // opening one is taken as part of it; a person is never that quick.
    QTest::qWait(QApplication::doubleClickInterval() + 50);
}

// Clicks entry row in the open list's view.
void clickEntry(PopupComboBox *box, int row)
{
    // Clicks the centre of the row in the popup's view, then waits for the popup to close before
    // the caller continues.
    QAbstractItemView *view = box->view();
    QTest::mouseClick(view->viewport(), Qt::LeftButton, {},
                      view->visualRect(box->model()->index(row, 0)).center());
    QTRY_VERIFY(!view->isVisible());
}

// The names of the users page's profile fields, in the order the page shows them.
QStringList userNames(TfrmMain &w)
{
    QStringList names;
    for (TProfileField *f : w.page<UsersPage>()->ProfileFields)
        names << f->name();
    return names;
}

} // namespace

// Most slots build their own Fixture and window, so no state passes from one test to the next.
class TestMainWindow : public QObject {
    Q_OBJECT
private slots:
    void firstStartShowsDefaultsAndWritesSettingsOnExit();
    void rememberedLoginAndPosition();
    void languageCode_data();
    void languageCode();
    void databaseFailureAtStart_data();
    void databaseFailureAtStart();
    void tabSets_data();
    void tabSets();
    void tabSetMakesOnlyItsTabCurrent_data();
    void tabSetMakesOnlyItsTabCurrent();
    void pagesBuiltLateShowWhatHappenedBefore();
    void databaseConnectsAfterTheFirstPaint();
    void tabColourMarksAndUnmarks();
    void restrictedLook();
    void escapeWalksBack();
    void titleStrip();
    void namesForAssistiveTechnology();
    void idleOverviewDoesNotRepaint();
    void loginAndLogoutAcrossPages();
    void furtherUserGetsRestrictedLook();
    void archiveFromTheOverview();
    void ownerAccountFromRegistrationToNewLogin();
    void controllerInUseStaysMarkedAfterAnAdd();
    void renamedUserShowsInTheUsersList();
    void modeChoice();
    void schedulesAcrossPages();
    void repeatedStartAndCloseWhilePolling();
    void installerPath();
};

// Starts with no settings file and checks the default look, the state after the database connects,
// and the settings written when the window closes.
void TestMainWindow::firstStartShowsDefaultsAndWritesSettingsOnExit()
{
    Fixture f;
    QVERIFY(f.db.isValid());
    auto w = f.start();
    // The loading overlay covers the window from the start until the database task ends.
    QVERIFY(w->isLoadingShown());
    QTRY_VERIFY(w->databaseTaskDone());
    QVERIFY(!w->isLoadingShown());
    // The default size and the frameless window apply when no saved position exists.
    QCOMPARE(w->size(), QSize(1000, 700));
    QVERIFY(w->windowFlags() & Qt::FramelessWindowHint);
    LoginPage *login = w->page<LoginPage>();
    QCOMPARE(login->editLoginUsernameEnter->text(), QString());
    QCOMPARE(login->editLoginPasswordEnter->text(), QString());
    // The default language is Macedonian, since no settings file gives another.
    QCOMPARE(w->page<ExitPage>()->btnEExit->text(), QStringLiteral("ИЗЛЕЗ"));
    QCOMPARE(w->state().SchematicNumber, 1);
    QCOMPARE(visibleTabs(w->TabControlMain), loggedOutTabs);
    QCOMPARE(w->currentMainTab(), QStringLiteral("tabLogin"));
    QCOMPARE(w->rectConnected->lblConnected->text(), QString());
    // The status strip shows no text and its circle shows this initial fill before any link
    // exists.
    QCOMPARE(w->rectConnected->circleConnected->fill(), 0xFFEAEBEAu);
    // The keyboard serves the login at once.
    QTRY_COMPARE(QApplication::focusWidget(), static_cast<QWidget *>(login->editLoginUsernameEnter));

    // Nothing is written at start-up; the file appears only once the window has closed.
    QVERIFY(!QFile::exists(f.settingsPath));
    w->move(40, 60);
    const QPoint pos = w->pos();
    w->close();
    // Closing and destroying the window together must produce the file read below.
    w.reset();
    QSettings s(f.settingsPath, QSettings::IniFormat);
    QCOMPARE(s.value("User/Language").toString(), QStringLiteral("mk"));
    QCOMPARE(s.value("User/Schematic").toInt(), 1);
    // The saved position is the one after the move, read back as the window reported it.
    QCOMPARE(s.value("FormPosition/Left").toInt(), pos.x());
    QCOMPARE(s.value("FormPosition/Top").toInt(), pos.y());
}

// A settings file with credentials, a schematic and a position is read back into the login fields,
// the state and the window's place.
void TestMainWindow::rememberedLoginAndPosition()
{
    Fixture f;
    // The password contains Cyrillic, which checks the UTF-8 round trip between writeSettings and
    // the reading of the file.
    f.writeSettings(
        QStringLiteral("[User]\nName=demo\nPass=лоз\nSchematic=15\n[FormPosition]\nLeft=33\nTop=44\n"));
    auto w = f.start();
    QTRY_VERIFY(w->databaseTaskDone());
    LoginPage *login = w->page<LoginPage>();
    QCOMPARE(login->editLoginUsernameEnter->text(), QStringLiteral("demo"));
    QCOMPARE(login->editLoginPasswordEnter->text(), QStringLiteral("лоз"));
    QCOMPARE(w->state().SchematicNumber, 15);
    QCOMPARE(w->pos(), QPoint(33, 44));
    // With the name filled in, the password field takes the focus.
    QTRY_COMPARE(QApplication::focusWidget(), static_cast<QWidget *>(login->editLoginPasswordEnter));
}

// Each row gives a language code and the texts expected in it. The de row expects the Macedonian
// texts, so a code without a table falls back to Macedonian.
void TestMainWindow::languageCode_data()
{
    QTest::addColumn<QString>("code");
    QTest::addColumn<QString>("exitButton");
    QTest::addColumn<QString>("exitQuestion");
    QTest::addColumn<QString>("modeEntry");
    QTest::addColumn<QString>("timerSwitch");
    QTest::newRow("en") << "en"
                        << "EXIT"
                        << "DO YOU WANT TO CLOSE THE APP?"
                        << "AUTOMATIC"
                        << "TIMER MODE ON OTHER DEVICE";
    QTest::newRow("mk") << "mk"
                        << "ИЗЛЕЗ"
                        << "Дали сакате да ја затворите апликацијата?"
                        << "АВТОМАТСКИ"
                        << "ОВОЗМОЖИ ТАЈМЕРИ НА НАДВ. УРЕД";
    QTest::newRow("de") << "de"
                        << "ИЗЛЕЗ"
                        << "Дали сакате да ја затворите апликацијата?"
                        << "АВТОМАТСКИ"
                        << "ОВОЗМОЖИ ТАЈМЕРИ НА НАДВ. УРЕД";
}

// Checks the texts of the exit page and of panel fields built later, then checks that the code
// given is written back unchanged.
void TestMainWindow::languageCode()
{
    QFETCH(QString, code);
    QFETCH(QString, exitButton);
    QFETCH(QString, exitQuestion);
    QFETCH(QString, modeEntry);
    QFETCH(QString, timerSwitch);
    Fixture f;
    f.writeSettings(QStringLiteral("[User]\nLanguage=%1\n").arg(code));
    auto w = f.start();
    QTRY_VERIFY(w->databaseTaskDone());
    QCOMPARE(w->page<ExitPage>()->btnEExit->text(), exitButton);
    QCOMPARE(w->page<ExitPage>()->LabelEConfirm->text(), exitQuestion);
    // Texts outside the table stay Macedonian in every language.
    QCOMPARE(w->page<LoginPage>()->btnLogin->text(), QStringLiteral("Влез"));

    // Panel fields, built once the database is there, show the language too.
    w->TimerSchematicTimer();
    SettingsPage *settings = w->page<SettingsPage>();
    QCOMPARE(settings->cmbBoxMode->itemText(0), modeEntry);
    QStringList texts;
    for (QLabel *l : settings->listBoxSettings->findChildren<QLabel *>())
        texts << l->text();
    // On failure the message lists every label found, so the missing text can be seen.
    QVERIFY2(texts.contains(timerSwitch), qPrintable(texts.join(" | ")));
    w->close();
    w.reset();
    // The code is saved as given, even one without a table such as de.
    QCOMPARE(QSettings(f.settingsPath, QSettings::IniFormat).value("User/Language").toString(), code);
}

// SQLite and two ODBC drivers, each set to fail at start-up: a missing file, a closed port or a
// listener that never answers.
void TestMainWindow::databaseFailureAtStart_data()
{
    QTest::addColumn<QString>("driver");
    QTest::addColumn<QString>("odbcDriver");
    QTest::addColumn<QString>("source"); // "silent": a listener that accepts and never answers
    QTest::newRow("SQLite file missing") << "QSQLITE"
                                         << ""
                                         << "missing/termovia.sqlite";
    QTest::newRow("SQL Server unreachable") << "QODBC"
                                            << "FreeTDS"
                                            << "127.0.0.1:1";
    QTest::newRow("PostgreSQL unreachable") << "QODBC"
                                            << "PostgreSQL Unicode"
                                            << "127.0.0.1:1";
    // Ended by the program's own login-time bound (15 s), not by the test.
    QTest::newRow("PostgreSQL never answers") << "QODBC"
                                              << "PostgreSQL Unicode"
                                              << "silent";
}

// Each failure must show exactly one message while the loading overlay is still up, hide the
// overlay afterwards, and never create an SQLite file.
void TestMainWindow::databaseFailureAtStart()
{
    QFETCH(QString, driver);
    QFETCH(QString, odbcDriver);
    QFETCH(QString, source);
    // Switches to a driver list that gives no ODBC output, so the test's output stays readable.
    QVERIFY(useQuietOdbcDriverList());
    // Declared before the window, so that in the silent row the listener outlives the window's
    // connection attempt.
    QTcpServer silent;
    if (source == QLatin1String("silent")) {
        // Port 0 lets the system choose a free port, which is then written into the source.
        QVERIFY(silent.listen(QHostAddress::LocalHost, 0));
        source = QStringLiteral("127.0.0.1:%1").arg(silent.serverPort());
    }
    Fixture f;
    DeploymentConfig c = f.config();
    c.dbDriver = driver;
    c.dbOdbcDriver = odbcDriver;
    // Only the SQLite source is a file path and lies inside the temporary directory; the ODBC
    // sources are host and port.
    c.dbSource = driver == QLatin1String("QSQLITE") ? f.dir.filePath(source) : source;
    bool overlayWhileMessage = false;
    DialogWatcher watcher;
    std::unique_ptr<TfrmMain> w;
    // w is still null while the constructor runs, so the check guards against a message that
    // appears before start returns.
    watcher.onDialog = [&](const QString &) { overlayWhileMessage = w && w->isLoadingShown(); };
    w = f.start(c);
    // 40 s leaves room for the 15 s bound of the silent row plus the time the driver needs.
    QTRY_VERIFY_WITH_TIMEOUT(w->databaseTaskDone(), 40000);
    QCOMPARE(watcher.texts(),
             QStringList{
                 QStringLiteral("Неуспешно поврзување со базата. Проверете ја вашата интернет конекција!")});
    QVERIFY(overlayWhileMessage);
    QVERIFY(!w->isLoadingShown());
    // Opening a missing SQLite file must not create it as an empty database.
    if (driver == QLatin1String("QSQLITE"))
        QVERIFY(!QFile::exists(c.dbSource)); // never a silently created empty database
}

// A tab set is an integer whose digits each name a tag. Its digits are read from the right, and
// the tab for the leftmost digit ends current; where several tabs share that tag, the last of them
// ends current. For 72 this gives exit; for 27 it gives the profile, the last of the tag-2 tabs.
// Zero and negative sets show nothing.
void TestMainWindow::tabSets_data()
{
    QTest::addColumn<int>("set");
    QTest::addColumn<int>("access");
    QTest::addColumn<QStringList>("visible");
    QTest::addColumn<QString>("active");
    // Short names for the tabs that share tag 2, and for exit.
    const QString ov = "tabOverview", st = "tabSettings", dv = "tabDevices", us = "TabUser", ex = "tabExit";
    QTest::newRow("17") << 17 << 0 << QStringList{"tabLogin", ex} << "tabLogin";
    QTest::newRow("27") << 27 << 0 << QStringList{ov, st, dv, us, ex} << us;
    // With access level 1 the settings tab's tag changes (see restrictedLook), so set 27 no longer
    // shows it.
    QTest::newRow("27 restricted") << 27 << 1 << QStringList{ov, dv, us, ex} << us;
    QTest::newRow("37") << 37 << 0 << QStringList{"tabRegister", ex} << "tabRegister";
    QTest::newRow("67") << 67 << 0 << QStringList{"tabManagers", ex} << "tabManagers";
    QTest::newRow("267") << 267 << 0 << QStringList{"tabManagers", ov, st, dv, us, ex} << us;
    QTest::newRow("72 (digits from the right)") << 72 << 0 << QStringList{ov, st, dv, us, ex} << ex;
    QTest::newRow("0") << 0 << 0 << QStringList{} << "";
    QTest::newRow("negative") << -27 << 0 << QStringList{} << "";
}

// Sets the access level and applies the look before the tab set, because the look retags the
// settings tab that the set then filters.
void TestMainWindow::tabSets()
{
    QFETCH(int, set);
    QFETCH(int, access);
    QFETCH(QStringList, visible);
    QFETCH(QString, active);
    Fixture f;
    auto w = f.start();
    QTRY_VERIFY(w->databaseTaskDone());
    w->state().ActiveUser.AccessLvl = access;
    w->AccessChangeLook();
    w->showMainTabs(set);
    QCOMPARE(visibleTabs(w->TabControlMain), visible);
    // Empty sets leave no tab current to check.
    if (!active.isEmpty())
        QCOMPARE(w->currentMainTab(), active);
}

// The rows give the tab indexes that may become current, in order, as seen in the currentChanged
// signal.
void TestMainWindow::tabSetMakesOnlyItsTabCurrent_data()
{
    // The window's tags in tab order: login 1, registration 3, installer 6,
    // overview, settings, controllers, profile 2, exit 7; the overview (3) is current.
    QTest::addColumn<int>("set");
    QTest::addColumn<QList<int>>("madeCurrent");
    QTest::newRow("17") << 17 << QList<int>{0};
    QTest::newRow("27") << 27 << QList<int>{6};
    QTest::newRow("37") << 37 << QList<int>{1};
    QTest::newRow("267") << 267 << QList<int>{6};
    QTest::newRow("72 (digits from the right)") << 72 << QList<int>{7};
    QTest::newRow("0") << 0 << QList<int>{};
    QTest::newRow("negative") << -27 << QList<int>{};
}

// Uses a bare QTabWidget with a tag property on each page, so TabShowTabs is tested without the
// main window.
void TestMainWindow::tabSetMakesOnlyItsTabCurrent()
{
    // A tab made current is shown and laid out: a tab set makes current only
    // the tab that ends current, and no other on its way.
    QFETCH(int, set);
    QFETCH(QList<int>, madeCurrent);
    QTabWidget tabs;
    // Four pages with tag 2 make it possible to see which tab a digit that matches several tabs
    // makes current.
    for (int tag : {1, 3, 6, 2, 2, 2, 2, 7}) {
        auto *page = new QWidget;
        page->setProperty("tag", tag);
        tabs.addTab(page, QString::number(tag));
    }
    // Starts at index 3 so that a move to the profile tab (index 6) shows up as a change.
    tabs.setCurrentIndex(3);
    tabs.show();
    // Each emission is one tab that was made current and therefore laid out; an extra one would
    // mean wasted work on the way.
    QSignalSpy changes(&tabs, &QTabWidget::currentChanged);
    TabShowTabs(&tabs, set);
    QList<int> indexes;
    for (const QList<QVariant> &change : std::as_const(changes))
        indexes << change.at(0).toInt();
    QCOMPARE(indexes, madeCurrent);
    // The last signal must name the index that stays current.
    if (!madeCurrent.isEmpty())
        QCOMPARE(tabs.currentIndex(), madeCurrent.last());
}

namespace {

// What a further user's login shows across the pages.
QStringList furtherUserLook(TfrmMain &w)
{
    QStringList look;
    const auto tileNames = [](const ControllersPage::TDevices &tiles) {
        QStringList names;
        for (TDevice *tile : tiles)
            names << tile->Name;
        // The tile names joined with commas, in the order of the tiles.
        return names.join(u',');
    };
    ControllersPage *controllers = w.page<ControllersPage>();
    look << QStringLiteral("tabs: ") + visibleTabs(w.TabControlMain).join(u',')
         << QStringLiteral("profile: ") + w.page<ProfilePage>()->lblPUsername->text()
         << QStringLiteral("badge hidden: %1").arg(w.page<ProfilePage>()->GlyphProfileIsAdmin->isHidden())
         << QStringLiteral("users: ") + userNames(w).join(u',')
         << QStringLiteral("user count: ") + w.page<UsersPage>()->lblPNumUsers->text()
         << QStringLiteral("new user hidden: %1").arg(w.page<UsersPage>()->btnPCreateNewUser->isHidden())
         << QStringLiteral("clock setting hidden: %1").arg(w.page<ClockPage>()->PanelSynchronize->isHidden())
         << QStringLiteral("schedule form hidden: %1")
                .arg(w.page<SchedulePage>()
                         ->findChild<QWidget *>(QStringLiteral("PanelSetTimerContainer"))
                         ->isHidden())
         << QStringLiteral("adding controllers hidden: %1")
                .arg(w.page<UserDevicesPage>()
                         ->findChild<QWidget *>(QStringLiteral("LayoutDevicesAddNew"))
                         ->isHidden())
         << QStringLiteral("tiles: ") + tileNames(controllers->DeviceTiles())
         << QStringLiteral("profile tiles: ") + tileNames(controllers->UserDeviceTiles())
         << QStringLiteral("profile list rows: %1")
                .arg(w.page<UserDevicesPage>()
                         ->findChild<ListBox *>(QStringLiteral("ListBoxUserDevices"))
                         ->count())
         << QStringLiteral("overview: ") + w.page<OverviewPage>()->lblPDeviceName->text();
    return look;
}

} // namespace

// Logs the same further user in twice. Once every page is built before the login, once most pages
// are built after it. Both windows must show the same texts everywhere.
void TestMainWindow::pagesBuiltLateShowWhatHappenedBefore()
{
    Fixture f;
    QVERIFY(f.broker.start());
    // The login runs synchronously: LoginMode is already 1 when the click returns.
    const auto logIn = [](TfrmMain &w) {
        LoginPage *login = w.page<LoginPage>();
        login->editLoginUsernameEnter->setText(QStringLiteral("marija"));
        login->editLoginPasswordEnter->setText(QStringLiteral("demo1234"));
        QTest::mouseClick(login->btnLogin, Qt::LeftButton);
        QCOMPARE(w.state().LoginMode, 1);
    };

    // Built early: every page looked up before the login.
    QStringList early;
    {
        auto w = f.start();
        QTRY_VERIFY(w->databaseTaskDone());
        // The result is discarded; the call only builds every page before the login.
        furtherUserLook(*w);
        logIn(*w);
        early = furtherUserLook(*w);
    }

    // Built late: only the login and exit tabs are there before the first
    // paint; the login builds what it shows and the tabs whose lists it
    // fills (controllers, profile), and every other page, first looked up
    // after the login, shows the same as one built early.
    auto w = f.start();
    QTRY_VERIFY(w->databaseTaskDone());
    // The tab control has all eight tabs while only the login and exit pages exist as objects.
    QCOMPARE(w->TabControlMain->count(), 8);
    QVERIFY(w->findChild<LoginPage *>());
    QVERIFY(w->findChild<ExitPage *>());
    QVERIFY(!w->findChild<RegisterPage *>());
    QVERIFY(!w->findChild<InstallerPage *>());
    QVERIFY(!w->findChild<OverviewPage *>());
    QVERIFY(!w->findChild<SettingsPage *>());
    QVERIFY(!w->findChild<ControllersPage *>());
    QVERIFY(!w->findChild<ProfilePage *>());
    // Logging in builds the overview, profile and controllers pages, because it fills them.
    logIn(*w);
    QVERIFY(w->findChild<OverviewPage *>());
    QVERIFY(w->findChild<ProfilePage *>());
    QVERIFY(w->findChild<ControllersPage *>());
    QVERIFY(!w->findChild<RegisterPage *>());
    QVERIFY(!w->findChild<InstallerPage *>());
    const QStringList late = furtherUserLook(*w);
    // Identical lists mean that the late pages picked up the login's data when they were first
    // looked up.
    QCOMPARE(late, early);
    QVERIFY(late.contains(QStringLiteral("profile: marija")));
    QVERIFY(late.contains(QStringLiteral("new user hidden: 1")));
    QVERIFY(late.contains(QStringLiteral("users: demo,marija")));
    QVERIFY(late.contains(QStringLiteral("profile list rows: 2")));
}

// Constructs the window without showing it and checks that the database task waits for the first
// paint.
void TestMainWindow::databaseConnectsAfterTheFirstPaint()
{
    // Nothing but the window itself before its first frame: a window never
    // shown does not connect to the database.
    Fixture f;
    TfrmMain w(f.config(), f.settingsPath);
    QVERIFY(w.isLoadingShown());
    // A full second without the task finishing shows that construction alone does not connect.
    QVERIFY(!QTest::qWaitFor([&] { return w.databaseTaskDone(); }, 1000));
    w.show();
    QTRY_VERIFY(w.databaseTaskDone());
    QVERIFY(!w.isLoadingShown());
}

// TabColor marks a tab in the given colour and unmarks it back to black; the marked state is kept
// by the tab bar.
void TestMainWindow::tabColourMarksAndUnmarks()
{
    MarkableTabWidget tabs;
    auto *page = new QWidget;
    tabs.addTab(page, QStringLiteral("Пон"));
    TabColor(&tabs, page, true, 0xFFFF0000u);
    QCOMPARE(tabs.tabBar()->tabTextColor(0), QColor(Qt::red));
    QVERIFY(tabs.markableTabBar()->isTabMarked(0));
    TabColor(&tabs, page, false, 0xFFFF0000u);
    QCOMPARE(tabs.tabBar()->tabTextColor(0), QColor(Qt::black));
    QVERIFY(!tabs.markableTabBar()->isTabMarked(0));
}

// Applies access levels 1, 0 and -1 in turn and checks the controls meant only for administrators
// and the settings tab's tag.
void TestMainWindow::restrictedLook()
{
    Fixture f;
    auto w = f.start();
    QTRY_VERIFY(w->databaseTaskDone());
    // Reached through the window, which builds each page as a person's visit would.
    QWidget *administratorOnly[] = {
        w->page<UsersPage>()->btnPCreateNewUser,
        w->page<SchedulePage>()->findChild<QWidget *>(QStringLiteral("PanelSetTimerContainer")),
        w->page<ClockPage>()->PanelSynchronize,
        w->page<UserDevicesPage>()->findChild<QWidget *>(QStringLiteral("LayoutDevicesAddNew"))};
    // Only level 1 is restricted; 0 and -1 both give the full look, and switching back must undo
    // the restricted one.
    for (int level : {1, 0, -1}) {
        w->state().ActiveUser.AccessLvl = level;
        w->AccessChangeLook();
        const bool full = level != 1;
        for (QWidget *control : administratorOnly)
            QVERIFY2(control->isHidden() != full, qPrintable(control->objectName()));
        // A restricted look moves the settings tab's tag from 2 to 100, out of reach of the digits
        // of set 27.
        QCOMPARE(w->page(QStringLiteral("tabSettings"))->property("tag").toInt(), full ? 2 : 100);
    }
}

// Walks Escape through the overview, the profile, the registration steps and a text field, then
// checks that a click on the overview's tab returns it to its first page.
void TestMainWindow::escapeWalksBack()
{
    Fixture f;
    auto w = f.start();
    QTRY_VERIFY(w->databaseTaskDone());
    // Overview sub-page: back to the overview's first page, nothing closes.
    w->showMainTabs(27);
    w->setMainTab(QStringLiteral("tabOverview"));
    w->slideTo(QStringLiteral("TabOverviewSchematic"));
    // The key is sent to the window; it must reach the handler of the current tab.
    QTest::keyClick(w.get(), Qt::Key_Escape);
    QCOMPARE(current(*w, "tabOverview"), QStringLiteral("TabOverviewMain"));
    QCOMPARE(w->currentMainTab(), QStringLiteral("tabOverview"));
    // On the first page: to the exit tab; the program stays open.
    QTest::keyClick(w.get(), Qt::Key_Escape);
    QCOMPARE(w->currentMainTab(), QStringLiteral("tabExit"));
    QVERIFY(w->isVisible());
    // Profile: a sub-page goes back to the profile's first page; the
    // controllers' pages go back to their own first page first.
    w->setMainTab(QStringLiteral("TabUser"));
    w->slideTo(QStringLiteral("TabUserUsers"));
    QTest::keyClick(w.get(), Qt::Key_Escape);
    QCOMPARE(current(*w, "TabUser"), QStringLiteral("TabUserMain"));
    // The devices sub-page also lands on the profile's main page, not on a page of its own.
    w->slideTo(QStringLiteral("TabUserDevices"));
    QTest::keyClick(w.get(), Qt::Key_Escape);
    QCOMPARE(current(*w, "TabUser"), QStringLiteral("TabUserMain"));
    // Registration, first step: back to the login tab with its tab set. It
    // opens from the login tab (a page outside the tab set shown takes no click).
    RegisterPage *registration = w->page<RegisterPage>();
    w->showMainTabs(17);
    QTest::mouseClick(w->page<LoginPage>()->btnNewUser, Qt::LeftButton);
    QCOMPARE(w->currentMainTab(), QStringLiteral("tabRegister"));
    QCOMPARE(registration->TabControlRegister->currentWidget(), registration->TabRegisterDevice);
    QTest::keyClick(w.get(), Qt::Key_Escape);
    QCOMPARE(w->currentMainTab(), QStringLiteral("tabLogin"));
    QCOMPARE(visibleTabs(w->TabControlMain), loggedOutTabs);
    // Registration, user step, nobody logged in: back to the first step.
    w->showMainTabs(37);
    registration->TabControlRegister->setCurrentWidget(registration->TabRegisterUser);
    QTest::keyClick(w.get(), Qt::Key_Escape);
    QCOMPARE(registration->TabControlRegister->currentWidget(), registration->TabRegisterDevice);
    // Escape in a text field works the same.
    w->showMainTabs(17);
    w->setMainTab(QStringLiteral("tabLogin"));
    // The field has focus, so the Escape must not be taken by the line edit.
    w->page<LoginPage>()->editLoginUsernameEnter->setFocus();
    QTest::keyClick(w->page<LoginPage>()->editLoginUsernameEnter, Qt::Key_Escape);
    QCOMPARE(w->currentMainTab(), QStringLiteral("tabExit"));

    // A click on the overview's tab while its schedule page is open returns
    // to the overview's first page.
    w->showMainTabs(27);
    // Leaves the overview's inner stack on its schedule page while another main tab is current.
    w->setMainTab(QStringLiteral("tabSettings"));
    w->slideTo(QStringLiteral("TabOverviewSchedule"));
    clickTab(*w, QStringLiteral("tabOverview"));
    QCOMPARE(w->currentMainTab(), QStringLiteral("tabOverview"));
    QCOMPARE(current(*w, "tabOverview"), QStringLiteral("TabOverviewMain"));
}

// Checks maximise, restore and minimise through the strip's buttons, its double-click and the
// restore slot, then checks that only a drag with the left button moves the window.
void TestMainWindow::titleStrip()
{
    Fixture f;
    auto w = f.start();
    QTRY_VERIFY(w->databaseTaskDone());
    TitleStrip *strip = w->RectangleBorder;
    // Starts neither maximised nor minimised, so each toggle below has a known starting state.
    QCOMPARE(w->windowState() & (Qt::WindowMaximized | Qt::WindowMinimized), Qt::WindowStates());
    QTest::mouseClick(strip->ImageBorderMaximize, Qt::LeftButton);
    QTRY_VERIFY(w->windowState() & Qt::WindowMaximized);
    // A double-click on the strip toggles maximise like the button does.
    QTest::mouseDClick(strip, Qt::LeftButton, {}, QPoint(300, 20));
    QTRY_VERIFY(!(w->windowState() & Qt::WindowMaximized));
    QTest::mouseDClick(strip, Qt::LeftButton, {}, QPoint(300, 20));
    QTRY_VERIFY(w->windowState() & Qt::WindowMaximized);
    QTest::mouseClick(strip->ImageBorderMaximize, Qt::LeftButton);
    QTRY_VERIFY(!(w->windowState() & Qt::WindowMaximized));
    QTest::mouseClick(strip->ImageBorderMinimize, Qt::LeftButton);
    QTRY_VERIFY(w->windowState() & Qt::WindowMinimized);
    // While minimised, the maximise action restores to normal instead of maximising.
    w->ImageBorderMaximizeClick(); // minimised counts as not normal: restore
    QTRY_COMPARE(w->windowState() & (Qt::WindowMaximized | Qt::WindowMinimized), Qt::WindowStates());

    // Hovering over the strip never moves the window; dragging with the left button does.
    w->showNormal();
    w->move(50, 50);
    const QPoint start = w->pos();
    // Moves with no button held must leave the position unchanged.
    QTest::mouseMove(strip, QPoint(300, 10));
    QTest::mouseMove(strip, QPoint(400, 30));
    QCOMPARE(w->pos(), start);
    QTest::mousePress(strip, Qt::LeftButton, {}, QPoint(300, 10));
    // Built by hand so that the move carries the held left button in its buttons state.
    QMouseEvent drag(QEvent::MouseMove, QPointF(340, 30), strip->mapToGlobal(QPointF(340, 30)), Qt::NoButton,
                     Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(strip, &drag);
    QTest::mouseRelease(strip, Qt::LeftButton, {}, QPoint(340, 30));
    // The drag went from (300, 10) to (340, 30), so the window moves by (40, 20).
    QCOMPARE(w->pos(), start + QPoint(40, 20));
}

namespace {

// Returns a marker text when there is no accessible interface, so a comparison fails with a
// readable value instead of dereferencing null.
QString accessibleText(QObject *object, QAccessible::Text kind = QAccessible::Name)
{
    QAccessibleInterface *iface = QAccessible::queryAccessibleInterface(object);
    return iface ? iface->text(kind) : QStringLiteral("<no interface>");
}

} // namespace

// Checks the accessible names of the main tabs, of the buttons without captions, of the maximise
// toggle and of the connection status as it changes.
void TestMainWindow::namesForAssistiveTechnology()
{
    Fixture f;
    QVERIFY(f.broker.start());
    auto w = f.start();
    QTRY_VERIFY(w->databaseTaskDone());

    // The main tabs show pictures only: each is read out by what it leads to.
    QAccessibleInterface *bar = QAccessible::queryAccessibleInterface(w->TabControlMain->tabBar());
    QVERIFY(bar);
    QStringList tabs;
    // The tab bar's accessible children begin with the tabs, so the first count children are the
    // tabs in order.
    for (int i = 0; i < w->TabControlMain->count(); ++i) // the scroll buttons follow the tabs
        tabs << bar->child(i)->text(QAccessible::Name);
    QCOMPARE(tabs, (QStringList{"Најава", "Регистрација", "Мајстор", "Преглед", "Подесувања", "Уреди",
                                "Профил", "Излез"}));

    // Every button without a caption says what it does (on every page, each
    // built through the window).
    for (int i = 0; i < w->TabControlMain->count(); ++i)
        QVERIFY(w->page(w->TabControlMain->widget(i)->objectName()));
    QStringList unnamed;
    // A button with neither a caption nor an accessible name would be read out as nothing.
    for (QAbstractButton *b : w->findChildren<QAbstractButton *>()) {
        if (b->text().isEmpty() && accessibleText(b).isEmpty())
            unnamed << b->objectName();
    }
    QVERIFY2(unnamed.isEmpty(), qPrintable(unnamed.join(u' ')));
    QCOMPARE(accessibleText(w->page<ClockPage>()->SpeedButton13), QStringLiteral("Назад кон прегледот"));
    QCOMPARE(accessibleText(w->page<OverviewPage>()->SpeedButtonOverviewSchedule),
             QStringLiteral("Распоред"));
    QCOMPARE(accessibleText(w->page<LoginPage>()->SpeedButton1), QStringLiteral("Прикажи лозинка"));
    QToolButton *maximize = w->RectangleBorder->ImageBorderMaximize;
    QCOMPARE(accessibleText(maximize), QStringLiteral("Зголеми"));
    // The name follows the state: once maximised, the same button is read as restore.
    QTest::mouseClick(maximize, Qt::LeftButton);
    QTRY_COMPARE(accessibleText(maximize), QStringLiteral("Врати"));
    QTest::mouseClick(maximize, Qt::LeftButton);
    QTRY_COMPARE(accessibleText(maximize), QStringLiteral("Зголеми"));

    // The connection status is read out with every change of it.
    QLabel *status = w->rectConnected->lblConnected;
    QCOMPARE(accessibleText(status), QStringLiteral("Статус на врската"));
    LoginPage *login = w->page<LoginPage>();
    login->editLoginUsernameEnter->setText(QStringLiteral("demo"));
    login->editLoginPasswordEnter->setText(QStringLiteral("demo1234"));
    QTest::mouseClick(login->btnLogin, Qt::LeftButton);
    QTRY_COMPARE(accessibleText(status), QStringLiteral("Статус на врската: ПОВРЗАНО"));
    QCOMPARE(accessibleText(status, QAccessible::Description), QStringLiteral("ПОВРЗАНО"));
    // Killing the broker changes the status text, so the accessible name must follow the new text.
    f.broker.kill();
    QTRY_VERIFY(status->text() != QStringLiteral("ПОВРЗАНО"));
    // The accessible name is a fixed prefix followed by the current status text; the description
    // is the text alone.
    QCOMPARE(accessibleText(status), QStringLiteral("Статус на врската: ") + status->text());
    QCOMPARE(accessibleText(status, QAccessible::Description), status->text());
}

namespace {

// Counts paint events on the object it filters; returning false lets every event through
// unchanged.
class PaintCounter : public QObject {
public:
    int paints = 0;
    bool eventFilter(QObject *, QEvent *e) override
    {
        if (e->type() == QEvent::Paint)
            ++paints;
        return false;
    }
};

} // namespace

// Builds the panels for schematic 20, waits for the overview to settle, then counts the tab
// control's paints over one idle second.
void TestMainWindow::idleOverviewDoesNotRepaint()
{
    // The tiles are laid out before every paint of the tab control; that must
    // not itself ask for another paint, or an idle window spins the processor.
    Fixture f;
    auto w = f.start();
    QTRY_VERIFY(w->databaseTaskDone());
    // Setting the number directly and calling the timer slot builds the panels without a
    // controller.
    w->state().SchematicNumber = 20;
    w->TimerSchematicTimer();
    w->showMainTabs(27);
    w->setMainTab(QStringLiteral("tabOverview"));
    // Lets the first layout and paint finish before counting starts.
    QTest::qWait(300);
    PaintCounter counter;
    w->TabControlMain->installEventFilter(&counter);
    QTest::qWait(1000);
    w->TabControlMain->removeEventFilter(&counter);
    // A few paints are tolerated; a layout that asks for a new paint would produce far more in one
    // second.
    QVERIFY2(counter.paints < 5, qPrintable(QString::number(counter.paints)));
}

// Logs an owner in, checks every page and the link, logs out through the real dialog, then logs
// another account in and checks that nothing of the first account remains.
void TestMainWindow::loginAndLogoutAcrossPages()
{
    Fixture f;
    QVERIFY(f.broker.start());
    auto w = f.start();
    QTRY_VERIFY(w->databaseTaskDone());
    DialogWatcher watcher;
    LoginPage *login = w->page<LoginPage>();
    login->editLoginUsernameEnter->setText(QStringLiteral("demo"));
    login->editLoginPasswordEnter->setText(QStringLiteral("demo1234"));
    // Subscribed before the click, so that the first message sent after the login is not missed.
    TopicRecorder oldOut(f.broker, QStringLiteral("TV0001/Out"));
    QTest::mouseClick(login->btnLogin, Qt::LeftButton);

    // Every page shows the new user: the overview his controller, the profile
    // his name and badge, the users page his account's users.
    QVERIFY(watcher.texts().isEmpty());
    QCOMPARE(visibleTabs(w->TabControlMain), ownerTabs);
    QCOMPARE(w->currentMainTab(), QStringLiteral("tabOverview"));
    QCOMPARE(current(*w, "tabOverview"), QStringLiteral("TabOverviewMain"));
    QCOMPARE(w->page<OverviewPage>()->lblPDeviceName->text(), QStringLiteral("Куќа"));
    QCOMPARE(w->page<ProfilePage>()->lblPUsername->text(), QStringLiteral("demo"));
    QVERIFY(!w->page<ProfilePage>()->GlyphProfileIsAdmin->isHidden());
    QCOMPARE(userNames(*w), (QStringList{"demo", "marija"}));
    QCOMPARE(w->page<UsersPage>()->lblPNumUsers->text(), QStringLiteral("2"));
    // The refresh tag follows the schematic of the controller in use.
    QCOMPARE(w->panels().refresh().tag(), 1);
    QTRY_COMPARE(w->rectConnected->lblConnected->text(), QStringLiteral("ПОВРЗАНО"));
    // Waits for this message on the controller's Out topic, published once the link is up after
    // the login.
    QVERIFY(oldOut.waitFor(QStringLiteral("TV0001/Out 3;4;1;50;")));
    // The cover stays while the first data arrives; it must be gone within 5 s.
    QTRY_VERIFY_WITH_TIMEOUT(!covered(*w), 5000);

    // Left on the form for a new controller: the next login starts from the list.
    UserDevicesPage *devices = w->page<UserDevicesPage>();
    devices->TabControlDevices->setCurrentWidget(devices->TabDevicesNew);

    // Logout from the profile page, confirmed in the real dialog.
    w->page<ClockPage>()->lblSyTimeCOntroller->setText(QStringLiteral("12:34"));
    // Clicked as a person would, because a click on the tab also returns its stack to the first
    // page.
    clickTab(*w, QStringLiteral("TabUser"));
    QCOMPARE(current(*w, "TabUser"), QStringLiteral("TabUserMain"));
    QTest::mouseClick(w->page<ProfilePage>()->SpeedButtonUserLogout, Qt::LeftButton);
    // The watcher confirms the question, so the logout goes ahead.
    QCOMPARE(watcher.texts().last(), QStringLiteral("Дали сакате да се одјавите?"));
    QCOMPARE(w->state().LoginMode, 0);
    QCOMPARE(visibleTabs(w->TabControlMain), loggedOutTabs);
    QCOMPARE(w->currentMainTab(), QStringLiteral("tabLogin"));
    QVERIFY(userNames(*w).isEmpty());
    QCOMPARE(w->page<UsersPage>()->ListBoxProfile->count(), 0);
    QCOMPARE(w->page<ClockPage>()->lblSyTimeCOntroller->text(), QStringLiteral("00:00"));
    // The link to the broker ends after the logout, through the event loop.
    QTRY_VERIFY(!w->link().isConnected());
    QCOMPARE(login->editLoginUsernameEnter->text(), QStringLiteral("demo")); // the fields keep their text

    // Another account: only its users, only its controller.
    TopicRecorder newOut(f.broker, QStringLiteral("TV0003/Out"));
    // Everything sent to the old topic so far; nothing may be added after the next login.
    const int oldCount = int(oldOut.messages().size());
    login->editLoginUsernameEnter->setText(QStringLiteral("petar"));
    // Only the name changes; the password field still holds the text from the first login.
    QTest::mouseClick(login->btnLogin, Qt::LeftButton);
    QCOMPARE(w->state().LoginMode, 1);
    QCOMPARE(userNames(*w), QStringList{QStringLiteral("petar")});
    QCOMPARE(w->page<OverviewPage>()->lblPDeviceName->text(), QStringLiteral("Стан"));
    // Leaving the first account on the new-controller form did not carry over: the list is shown
    // again.
    QCOMPARE(devices->TabControlDevices->currentWidget(), devices->TabDevicesMain);
    QVERIFY(newOut.waitFor(QStringLiteral("TV0003/Out 3;4;1;50;")));
    // Once logged out, the old controller gets no further messages.
    QCOMPARE(oldOut.messages().size(), oldCount);
}

// Logs in, opens the archive from the overview, and checks its date, the order of its times and
// the series titles set by the login's panel rebuild.
void TestMainWindow::archiveFromTheOverview()
{
    Fixture f;
    QVERIFY(f.broker.start());
    auto w = f.start();
    QTRY_VERIFY(w->databaseTaskDone());
    DialogWatcher watcher;
    LoginPage *login = w->page<LoginPage>();
    login->editLoginUsernameEnter->setText(QStringLiteral("demo"));
    login->editLoginPasswordEnter->setText(QStringLiteral("demo1234"));
    QTest::mouseClick(login->btnLogin, Qt::LeftButton);
    QCOMPARE(w->currentMainTab(), QStringLiteral("tabOverview"));
    QTRY_VERIFY_WITH_TIMEOUT(!covered(*w), 5000);

    // The overview's archive button opens today's archive of TV0001, its
    // series named by the login's panel rebuild: the controller's own labels,
    // and series 4, which schematic 1 does not name, hidden.
    QTest::mouseClick(w->page<OverviewPage>()->SpeedButtonOverviewArchive, Qt::LeftButton);
    QVERIFY(watcher.texts().isEmpty());
    QCOMPARE(current(*w, "tabOverview"), QStringLiteral("TabOverviewArchive"));
    ArchivePage *archive = w->page<ArchivePage>();
    QCOMPARE(archive->dateEditADate->date(), QDate::currentDate());
    const ArchiveChart &chart = *archive->chart();
    // The seed holds archive rows for today, so the chart is not empty.
    QVERIFY(chart.day().count() > 0);
    QCOMPARE(chart.day().times.first(), QStringLiteral("00:00"));
    // Times start at midnight and must be in ascending order for the chart.
    QVERIFY(std::is_sorted(chart.day().times.begin(), chart.day().times.end()));
    QCOMPARE(chart.seriesTitle(0), QStringLiteral("Колектор"));
    QCOMPARE(chart.seriesTitle(1), QStringLiteral("Бојлер"));
    QCOMPARE(chart.seriesTitle(2), QStringLiteral("Котел"));
    // Index 3 is the fourth series, which schematic 1 does not name, so it is hidden.
    QVERIFY(!chart.isSeriesActive(3));

    // Escape leads back to the overview's first page.
    QTest::keyClick(w.get(), Qt::Key_Escape);
    QCOMPARE(current(*w, "tabOverview"), QStringLiteral("TabOverviewMain"));
}

// A user with access level 1 gets the restricted tabs and controls, and no delete button on any
// user.
void TestMainWindow::furtherUserGetsRestrictedLook()
{
    Fixture f;
    QVERIFY(f.broker.start());
    auto w = f.start();
    QTRY_VERIFY(w->databaseTaskDone());
    LoginPage *login = w->page<LoginPage>();
    login->editLoginUsernameEnter->setText(QStringLiteral("marija"));
    login->editLoginPasswordEnter->setText(QStringLiteral("demo1234"));
    QTest::mouseClick(login->btnLogin, Qt::LeftButton);
    QCOMPARE(w->state().LoginMode, 1);
    QCOMPARE(w->state().ActiveUser.AccessLvl, 1);
    QCOMPARE(visibleTabs(w->TabControlMain),
             (QStringList{"tabOverview", "tabDevices", "TabUser", "tabExit"}));
    QVERIFY(w->page<ProfilePage>()->GlyphProfileIsAdmin->isHidden());
    QVERIFY(w->page<UsersPage>()->btnPCreateNewUser->isHidden());
    QVERIFY(w->page<ClockPage>()->PanelSynchronize->isHidden());
    QCOMPARE(userNames(*w).size(), 2);
    // The restricted user may not delete anyone; every field hides its delete control.
    for (TProfileField *field : w->page<UsersPage>()->ProfileFields)
        QVERIFY(!field->isDeleteVisible());
}

// Types text key by key into a field, as a person does (Cyrillic included).
void replaceText(QLineEdit *field, const QString &text)
{
    field->selectAll();
    QTest::keyClick(field, Qt::Key_Delete);
    typeText(field, text);
}

// Types the name and password, then clicks the button, so the login runs as a user's would.
void logInThroughThePage(TfrmMain &w, const QString &user, const QString &password)
{
    LoginPage *login = w.page<LoginPage>();
    replaceText(login->editLoginUsernameEnter, user);
    replaceText(login->editLoginPasswordEnter, password);
    QTest::mouseClick(login->btnLogin, Qt::LeftButton);
}

// Follows a new owner from registration through login, adding and removing a second controller and
// creating a further user, to that user's new name and password and a login with them.
void TestMainWindow::ownerAccountFromRegistrationToNewLogin()
{
    Fixture f;
    QVERIFY(f.broker.start());
    // The two serial numbers of the seed that belong to no account.
    SimulatorProcess sim(f.broker, {QStringLiteral("TV0004"), QStringLiteral("TV0005")}, {1, 20});
    QVERIFY(sim.start());
    auto w = f.start();
    QTRY_VERIFY(w->databaseTaskDone());
    DialogWatcher watcher; // answers every dialog with OK
    // Waits up to 6 s for the cover to go; used after each step that talks to a controller.
    auto waitUncovered = [&w] { QTRY_VERIFY_WITH_TIMEOUT(!covered(*w), 6000); };

    // A new owner registers his controller and himself.
    QTest::mouseClick(w->page<LoginPage>()->btnNewUser, Qt::LeftButton);
    QCOMPARE(w->currentMainTab(), QStringLiteral("tabRegister"));
    RegisterPage *reg = w->page<RegisterPage>();
    typeText(reg->editRegDeviceName, QStringLiteral("Нова куќа"));
    typeText(reg->editRegDeviceID, QStringLiteral("TV0004"));
    // Goes on to the user step, which must become current.
    QTest::mouseClick(reg->ButtonRegisterNext, Qt::LeftButton);
    QCOMPARE(reg->TabControlRegister->currentWidget(), reg->TabRegisterUser);
    typeText(reg->editRegUserName, QStringLiteral("nov.sopstvenik"));
    typeText(reg->editRegUserPass, QStringLiteral("lozinka1"));
    typeText(reg->editRegUserConfPass, QStringLiteral("lozinka1"));
    QTest::mouseClick(reg->btnRegCreate, Qt::LeftButton);
    QCOMPARE(watcher.texts().last(), QStringLiteral("Успешно креиран администратор!"));
    // After a successful registration the window returns to the login tab.
    QCOMPARE(w->currentMainTab(), QStringLiteral("tabLogin"));

    // He logs in and adds a second controller.
    logInThroughThePage(*w, QStringLiteral("nov.sopstvenik"), QStringLiteral("lozinka1"));
    QCOMPARE(w->state().ActiveUser.ActiveTopic, QStringLiteral("TV0004"));
    // The schematic number comes from the simulated controller, so it can take several seconds.
    QTRY_COMPARE_WITH_TIMEOUT(w->state().SchematicNumber, 1, 8000);
    waitUncovered();
    clickTab(*w, QStringLiteral("TabUser"));
    ProfilePage *profile = w->page<ProfilePage>();
    QTest::mouseClick(profile->SpeedButtonUserDevices, Qt::LeftButton);
    QCOMPARE(current(*w, "TabUser"), QStringLiteral("TabUserDevices"));
    UserDevicesPage *devices = w->page<UserDevicesPage>();
    QTest::mouseClick(devices->SpeedButtonDevicesAddNew, Qt::LeftButton);
    typeText(devices->EditDeviceID, QStringLiteral("TV0005"));
    typeText(devices->EditDeviceName, QStringLiteral("Викенд"));
    QTest::mouseClick(devices->ButtonDeviceAdd, Qt::LeftButton);
    QCOMPARE(watcher.texts().last(), QStringLiteral("Успешно е додаден уредот!"));

    // A click on its tile: the link and the panels follow it, live.
    clickTab(*w, QStringLiteral("tabDevices"));
    ControllersPage *controllers = w->page<ControllersPage>();
    // Tile 1 is the controller added last.
    TDevice *second = controllers->DeviceTiles().at(1);
    QCOMPARE(second->Name, QStringLiteral("Викенд"));
    QTest::mouseClick(second->Border, Qt::LeftButton);
    QCOMPARE(w->state().ActiveUser.ActiveTopic, QStringLiteral("TV0005"));
    QCOMPARE(w->page<OverviewPage>()->lblPDeviceName->text(), QStringLiteral("Викенд"));
    QTRY_COMPARE_WITH_TIMEOUT(w->state().SchematicNumber, 20, 8000);
    // The panels are rebuilt for the new schematic, which the refresh tag shows.
    QTRY_COMPARE_WITH_TIMEOUT(w->panels().refresh().tag(), 20, 5000);
    waitUncovered();

    // Removed again: the main controller is the one in use.
    clickTab(*w, QStringLiteral("TabUser"));
    QTest::mouseClick(profile->SpeedButtonUserDevices, Qt::LeftButton);
    // The watcher confirms the removal; the main controller becomes the one in use again.
    QTest::mouseClick(controllers->UserDeviceTiles().at(1)->ButtonRemove, Qt::LeftButton);
    QCOMPARE(watcher.texts().last(), QStringLiteral("Отстранете го уредот Викенд?"));
    QCOMPARE(w->state().ActiveUser.ActiveTopic, QStringLiteral("TV0004"));
    QCOMPARE(controllers->listBoxDevices->count(), 1);
    QTRY_COMPARE_WITH_TIMEOUT(w->state().SchematicNumber, 1, 8000);

    // A further user of the account.
    QTest::keyClick(w.get(), Qt::Key_Escape);
    QTest::mouseClick(profile->SpeedButtonUserUsers, Qt::LeftButton);
    QTest::mouseClick(w->page<UsersPage>()->btnPCreateNewUser, Qt::LeftButton);
    // Creating a user goes through the registration tab; success brings the window back to the
    // profile.
    QCOMPARE(w->currentMainTab(), QStringLiteral("tabRegister"));
    typeText(reg->editRegUserName, QStringLiteral("pomosnik1"));
    typeText(reg->editRegUserPass, QStringLiteral("lozinka2"));
    typeText(reg->editRegUserConfPass, QStringLiteral("lozinka2"));
    QTest::mouseClick(reg->btnRegCreate, Qt::LeftButton);
    QCOMPARE(watcher.texts().last(), QStringLiteral("Успешно додаден нов корисник!"));
    QCOMPARE(w->currentMainTab(), QStringLiteral("TabUser"));
    QCOMPARE(userNames(*w), (QStringList{"nov.sopstvenik", "pomosnik1"}));
    QCOMPARE(w->page<UsersPage>()->lblPNumUsers->text(), QStringLiteral("2"));

    // He logs in: the restricted look.
    QTest::mouseClick(profile->SpeedButtonUserLogout, Qt::LeftButton);
    QCOMPARE(w->state().LoginMode, 0);
    logInThroughThePage(*w, QStringLiteral("pomosnik1"), QStringLiteral("lozinka2"));
    QCOMPARE(w->state().ActiveUser.AccessLvl, 1);
    QCOMPARE(visibleTabs(w->TabControlMain),
             (QStringList{"tabOverview", "tabDevices", "TabUser", "tabExit"}));
    QVERIFY(w->page<UsersPage>()->btnPCreateNewUser->isHidden());
    // The add form of the devices page is hidden for the restricted user too.
    QVERIFY(devices->LayoutDevicesAddNew->isHidden());
    waitUncovered();

    // New user name and password, then a login with both.
    clickTab(*w, QStringLiteral("TabUser"));
    QTest::mouseClick(profile->SpeedButtonUserChangeUsername, Qt::LeftButton);
    ChangeNamePage *rename = w->page<ChangeNamePage>();
    // The rename field starts with the current name.
    QCOMPARE(rename->EditUserChangeUsername->text(), QStringLiteral("pomosnik1"));
    replaceText(rename->EditUserChangeUsername, QStringLiteral("pomosnik.nov"));
    QTest::mouseClick(rename->ButtonUserChangeUsernameSave, Qt::LeftButton);
    QCOMPARE(watcher.texts().last(), QStringLiteral("Успешно е променато корисничкото име."));
    QCOMPARE(profile->lblPUsername->text(), QStringLiteral("pomosnik.nov"));
    // Saving the new name returns to the profile's main page.
    QCOMPARE(current(*w, "TabUser"), QStringLiteral("TabUserMain"));
    QTest::mouseClick(profile->SpeedButtonUserChangePassword, Qt::LeftButton);
    ChangePasswordPage *password = w->page<ChangePasswordPage>();
    typeText(password->editPassOld, QStringLiteral("lozinka2"));
    typeText(password->editPassNew, QStringLiteral("lozinka3"));
    typeText(password->editPassConfirm, QStringLiteral("lozinka3"));
    QTest::mouseClick(password->btnPassChange, Qt::LeftButton);
    QCOMPARE(watcher.texts().last(), QStringLiteral("Измените успешно се зачувани!"));
    // The watcher confirms the logout question, so the next login starts from the login page.
    QTest::mouseClick(profile->SpeedButtonUserLogout, Qt::LeftButton);
    logInThroughThePage(*w, QStringLiteral("pomosnik.nov"), QStringLiteral("lozinka3"));
    QCOMPARE(w->state().LoginMode, 1);
    QCOMPARE(w->state().ActiveUser.Name, QStringLiteral("pomosnik.nov"));
    // The renamed user still uses the account's main controller.
    QCOMPARE(w->state().ActiveUser.ActiveTopic, QStringLiteral("TV0004"));
}

// After another controller is put in use, adding a controller must leave the mark and the active
// topic where they were.
void TestMainWindow::controllerInUseStaysMarkedAfterAnAdd()
{
    Fixture f;
    QVERIFY(f.broker.start());
    auto w = f.start();
    QTRY_VERIFY(w->databaseTaskDone());
    DialogWatcher watcher; // answers every dialog with OK
    logInThroughThePage(*w, QStringLiteral("demo"), QStringLiteral("demo1234"));
    QCOMPARE(w->state().LoginMode, 1);
    QTRY_VERIFY_WITH_TIMEOUT(!covered(*w), 6000);

    // "Викендица" is put in use on the controllers tab.
    clickTab(*w, QStringLiteral("tabDevices"));
    ControllersPage *controllers = w->page<ControllersPage>();
    // Tile 1 is the second controller of the seed's owner account; clicking it makes its topic the
    // active one.
    QTest::mouseClick(controllers->DeviceTiles().at(1)->Border, Qt::LeftButton);
    QCOMPARE(w->state().ActiveUser.ActiveTopic, QStringLiteral("TV0002"));
    QTRY_VERIFY_WITH_TIMEOUT(!covered(*w), 6000);

    // A controller is added on the profile's page.
    clickTab(*w, QStringLiteral("TabUser"));
    QTest::mouseClick(w->page<ProfilePage>()->SpeedButtonUserDevices, Qt::LeftButton);
    UserDevicesPage *devices = w->page<UserDevicesPage>();
    QTest::mouseClick(devices->SpeedButtonDevicesAddNew, Qt::LeftButton);
    // One of the serials the seed leaves without an account, so the add succeeds.
    typeText(devices->EditDeviceID, QStringLiteral("TV0004"));
    typeText(devices->EditDeviceName, QStringLiteral("Штала"));
    QTest::mouseClick(devices->ButtonDeviceAdd, Qt::LeftButton);
    QCOMPARE(watcher.texts().last(), QStringLiteral("Успешно е додаден уредот!"));

    // Back on the controllers tab, the controller the commands go to is the marked one.
    clickTab(*w, QStringLiteral("tabDevices"));
    // The add rebuilds the tiles, but the active topic and the marked tile stay on the controller
    // chosen before.
    QCOMPARE(w->state().ActiveUser.ActiveTopic, QStringLiteral("TV0002"));
    QCOMPARE(controllers->LabelDevicesCurrentlyActive->text(), QStringLiteral("Викендица"));
    QVERIFY(controllers->DeviceTiles().at(1)->Active);
    QVERIFY(!controllers->DeviceTiles().at(0)->Active);
    QCOMPARE(w->page<OverviewPage>()->lblPDeviceName->text(), QStringLiteral("Викендица"));
    // And a click on the main controller's tile switches to it.
    QTest::mouseClick(controllers->DeviceTiles().at(0)->Border, Qt::LeftButton);
    QCOMPARE(w->state().ActiveUser.ActiveTopic, QStringLiteral("TV0001"));
    QCOMPARE(w->page<OverviewPage>()->lblPDeviceName->text(), QStringLiteral("Куќа"));
}

// Renaming the logged-in user must update the users list in place, without a new login.
void TestMainWindow::renamedUserShowsInTheUsersList()
{
    Fixture f;
    QVERIFY(f.broker.start());
    auto w = f.start();
    QTRY_VERIFY(w->databaseTaskDone());
    DialogWatcher watcher;
    logInThroughThePage(*w, QStringLiteral("demo"), QStringLiteral("demo1234"));
    // The list order before the rename; the new name must take the old one's place.
    QCOMPARE(userNames(*w), (QStringList{"demo", "marija"}));
    QTRY_VERIFY_WITH_TIMEOUT(!covered(*w), 5000);

    clickTab(*w, QStringLiteral("TabUser"));
    ProfilePage *profile = w->page<ProfilePage>();
    QTest::mouseClick(profile->SpeedButtonUserChangeUsername, Qt::LeftButton);
    ChangeNamePage *rename = w->page<ChangeNamePage>();
    replaceText(rename->EditUserChangeUsername, QStringLiteral("demo.novo"));
    QTest::mouseClick(rename->ButtonUserChangeUsernameSave, Qt::LeftButton);
    QCOMPARE(watcher.texts().last(), QStringLiteral("Успешно е променато корисничкото име."));

    // The users list shows the new name in the old one's place, without a new login.
    QTest::mouseClick(profile->SpeedButtonUserUsers, Qt::LeftButton);
    QCOMPARE(current(*w, "TabUser"), QStringLiteral("TabUserUsers"));
    QCOMPARE(userNames(*w), (QStringList{"demo.novo", "marija"}));
    QCOMPARE(w->page<UsersPage>()->lblPNumUsers->text(), QStringLiteral("2"));
}

// Changes the controller's mode twice, once by keyboard and once by mouse, and checks that each
// choice is sent once, covers the window until the change is confirmed, and shows up on both
// pages.
void TestMainWindow::modeChoice()
{
    Fixture f;
    QVERIFY(f.broker.start());
    // One simulated controller with schematic 1 answers the mode commands.
    SimulatorProcess sim(f.broker, {QStringLiteral("TV0001")}, {1});
    QVERIFY(sim.start());
    // Saved credentials, so a click on the login button is enough.
    f.writeSettings(QStringLiteral("[User]\nName=demo\nPass=demo1234\n"));
    auto w = f.start();
    QTRY_VERIFY(w->databaseTaskDone());
    // Keyboard events reach the combo box and its popup only while the window is active.
    QApplication::setActiveWindow(w.get());
    DialogWatcher watcher;
    TopicRecorder out(f.broker, QStringLiteral("TV0001/Out"));
    QTest::mouseClick(w->page<LoginPage>()->btnLogin, Qt::LeftButton);
    // The controller's registers have arrived, with register 1 holding 1, before the page is
    // checked.
    QTRY_VERIFY_WITH_TIMEOUT(w->state().HoldingRegs[1] == 1, 8000);
    QTRY_VERIFY_WITH_TIMEOUT(!covered(*w), 5000);
    clickTab(*w, QStringLiteral("tabSettings"));
    QCOMPARE(w->currentMainTab(), QStringLiteral("tabSettings"));
    PopupComboBox *mode = w->page<SettingsPage>()->cmbBoxMode;
    QLabel *shown = w->page<OverviewPage>()->lblOMode;
    // The combo box shows the mode read from the controller.
    QTRY_COMPARE(mode->currentText(), QStringLiteral("АВТОМАТСКИ"));

    // Keyboard: the list opened, one entry down, Enter. Sent once, and the
    // refreshes that follow show the controller's new mode.
    mode->setFocus();
    // Space opens the list; Down and Return pick the next entry.
    QTest::keyClick(mode, Qt::Key_Space);
    QTRY_VERIFY(mode->view()->isVisible());
    QTest::keyClick(mode->view(), Qt::Key_Down);
    QTest::keyClick(mode->view(), Qt::Key_Return);
    QVERIFY(out.waitFor(QStringLiteral("TV0001/Out 3;6;1;2;")));
    // Between the send and the controller's reply, the command is pending and the window is
    // covered.
    QVERIFY(w->state().CommandPending);
    QVERIFY(covered(*w));
    QTRY_VERIFY_WITH_TIMEOUT(!covered(*w) && !w->state().CommandPending, 5000);
    QTRY_VERIFY_WITH_TIMEOUT(w->state().HoldingRegs[1] == 2, 5000);
    QTRY_COMPARE_WITH_TIMEOUT(shown->text(), QStringLiteral("ОДМОР"), 5000);
    QCOMPARE(mode->currentText(), QStringLiteral("ОДМОР"));

    // Mouse: the list closed on the entry it showed sends nothing and covers
    // nothing; then a click on the other entry sends it, once.
    openList(mode);
    clickEntry(mode, 1);
    QVERIFY(!covered(*w));
    QVERIFY(!w->state().CommandPending);
    openList(mode);
    clickEntry(mode, 0);
    QVERIFY(out.waitFor(QStringLiteral("TV0001/Out 3;6;1;1;")));
    QVERIFY(covered(*w));
    QTRY_VERIFY_WITH_TIMEOUT(!covered(*w) && !w->state().CommandPending, 5000);
    QTRY_COMPARE_WITH_TIMEOUT(shown->text(), QStringLiteral("АВТОМАТСКИ"), 5000);
    // Exactly two mode messages over the whole test, one per real change, so neither choice was
    // sent twice.
    QCOMPARE(out.messages().filter(QStringLiteral("TV0001/Out 3;6;1;")),
             (QStringList{"TV0001/Out 3;6;1;2;", "TV0001/Out 3;6;1;1;"}));
    QVERIFY(watcher.texts().isEmpty());
}

// Opens the schedule page from the overview, checks that the outputs and entries come from the
// controller, then checks that the logout clears them.
void TestMainWindow::schedulesAcrossPages()
{
    Fixture f;
    QVERIFY(f.broker.start());
    SimulatorProcess sim(f.broker, {QStringLiteral("TV0001")}, {1});
    QVERIFY(sim.start());
    f.writeSettings(QStringLiteral("[User]\nName=demo\nPass=demo1234\n"));
    auto w = f.start();
    QTRY_VERIFY(w->databaseTaskDone());
    DialogWatcher watcher;
    TopicRecorder out(f.broker, QStringLiteral("TV0001/Out"));
    QTest::mouseClick(w->page<LoginPage>()->btnLogin, Qt::LeftButton);
    QTRY_VERIFY_WITH_TIMEOUT(w->state().HoldingRegs[1] == 1, 8000);
    QTRY_VERIFY_WITH_TIMEOUT(!covered(*w), 5000);
    // Published through the window's own link before the page asks for schedules.
    w->link().Publish(QStringLiteral("9;8;80;6;30;00;3;1;0;55;")); // entries the controller already keeps

    // The panels built for schematic 1 enable the overview's schedule button
    // and show the schedule page's outputs 3 and 4.
    SchedulePage *schedule = w->page<SchedulePage>();
    QAbstractButton *open = w->page<OverviewPage>()->SpeedButtonOverviewSchedule;
    // The button is enabled once the panels for schematic 1 are built.
    QTRY_VERIFY(open->isEnabled());
    QStringList outputs;
    // Output d lives on tab d - 1; only tabs visible for this schematic are collected.
    for (int d = 1; d <= 4; ++d)
        if (schedule->TabControlExit->isTabVisible(d - 1))
            outputs << schedule->TabControlExit->widget(d - 1)->objectName();
    QCOMPARE(outputs, (QStringList{"tabSched3", "tabSched4"}));

    QTest::mouseClick(open, Qt::LeftButton);
    QCOMPARE(current(*w, "tabOverview"), QStringLiteral("TabOverviewSchedule"));
    // Opening the page sends this request to the controller.
    QVERIFY(out.waitFor(QStringLiteral("TV0001/Out 1;9;")));
    // The schedules come back through the link, so the test waits for them.
    QTRY_COMPARE(schedule->Schedules.size(), 2);
    QCOMPARE(schedule->scheduleList(3, 1)->count(), 1);
    QCOMPARE(schedule->scheduleList(3, 3)->count(), 1);

    // Escape leads back to the overview; the logout empties the page.
    QTest::keyClick(schedule->btnSAdd, Qt::Key_Escape);
    QCOMPARE(current(*w, "tabOverview"), QStringLiteral("TabOverviewMain"));
    clickTab(*w, QStringLiteral("TabUser"));
    QTest::mouseClick(w->page<ProfilePage>()->SpeedButtonUserLogout, Qt::LeftButton);
    QCOMPARE(w->state().LoginMode, 0);
    // The logout empties the stored schedules and the lists, and unmarks the day tabs.
    QVERIFY(schedule->Schedules.isEmpty());
    QCOMPARE(schedule->scheduleList(3, 1)->count(), 0);
    QVERIFY(!qobject_cast<MarkableTabBar *>(schedule->dayTabs(3)->tabBar())->isTabMarked(0));
}

// Starts, logs in and closes the window four times while it polls, each round closing a little
// later, and checks that the settings are written every time.
void TestMainWindow::repeatedStartAndCloseWhilePolling()
{
    Fixture f;
    QVERIFY(f.broker.start());
    f.writeSettings(QStringLiteral("[User]\nName=demo\nPass=demo1234\n"));
    for (int round = 0; round < 4; ++round) {
        auto w = f.start();
        QTRY_VERIFY(w->databaseTaskDone());
        w->btnLoginClick();
        QTRY_COMPARE(w->rectConnected->lblConnected->text(), QStringLiteral("ПОВРЗАНО"));
        // Waits 0, 50, 100 and 150 ms in turn, so the close falls at different moments of the
        // polling.
        QTest::qWait(50 * round);
        w->close();
        w.reset();
        QSettings s(f.settingsPath, QSettings::IniFormat);
        // Each round must leave the saved name and a position; a crash or an unfinished write
        // would break this.
        QCOMPARE(s.value("User/Name").toString(), QStringLiteral("demo"));
        QVERIFY(s.contains("FormPosition/Left"));
    }
}

namespace {

// Lays out the items and scrolls to the row, so its rectangle is real and on screen before the
// click; with twice, a double-click follows the single click.
void clickListRow(QListWidget *list, int row, bool twice = false)
{
    list->doItemsLayout();
    list->scrollToItem(list->item(row));
    const QPoint at = list->visualItemRect(list->item(row)).center();
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, at);
    if (twice)
        QTest::mouseDClick(list->viewport(), Qt::LeftButton, {}, at);
}

} // namespace

// Follows an installer from login through choosing a controller, changing a parameter, choosing a
// schematic, renaming and a reset, on a window built with the installer login.
void TestMainWindow::installerPath()
{
    Fixture f;
    QVERIFY(f.broker.start());
    // A build without the installer login offers the owner's login only.
    {
        auto plain = f.start();
        // Without installerLogin the switch to the installer login stays hidden.
        QVERIFY(plain->page<LoginPage>()->LayoutLoginSwitch->isHidden());
    }
    SimulatorProcess sim(f.broker, {QStringLiteral("TV0001")}, {1});
    QVERIFY(sim.start());
    DeploymentConfig c = f.config();
    // The configuration flag is what makes the switch appear.
    c.installerLogin = true;
    auto w = f.start(c);
    QTRY_VERIFY(w->databaseTaskDone());
    DialogWatcher watcher;
    LoginPage *login = w->page<LoginPage>();
    InstallerPage *installer = w->page<InstallerPage>();
    ParametersPage *params = installer->parametersPage;

    // The switch leads to the installer's login panel; a refused pair shows its error.
    QVERIFY(login->LayoutLoginSwitch->isVisible());
    QTest::mouseClick(login->SpeedButtonChangeLogin, Qt::LeftButton);
    QVERIFY(login->PanelLoginManager->isVisible() && login->PanelLogin->isHidden());
    QTest::mouseClick(login->EditLoginManagerUsername, Qt::LeftButton);
    QTest::keyClicks(login->EditLoginManagerUsername, QStringLiteral("majstor"));
    QTest::keyClicks(login->EditLoginManagerPassword, QStringLiteral("pogresno"));
    // Return in the password field submits the pair.
    QTest::keyClick(login->EditLoginManagerPassword, Qt::Key_Return);
    // A refused pair shows the error label and changes no login state.
    QVERIFY(login->LabelLoginManagerError->isVisible());
    QCOMPARE(w->state().LoginMode, 0);
    login->EditLoginManagerPassword->clear();
    QTest::keyClicks(login->EditLoginManagerPassword, QStringLiteral("majstor1234"));
    QTest::mouseClick(login->ButtonManagerLogin, Qt::LeftButton);
    // LoginMode 2 is the installer's mode, with only the installer and exit tabs.
    QCOMPARE(w->state().LoginMode, 2);
    QCOMPARE(visibleTabs(w->TabControlMain), (QStringList{"tabManagers", "tabExit"}));
    QCOMPARE(w->currentMainTab(), QStringLiteral("tabManagers"));
    QVERIFY(watcher.texts().isEmpty());

    // The installer chooses the first of his controllers.
    QTest::mouseClick(installer->SpeedButtonManagerSelectDevice, Qt::LeftButton);
    QCOMPARE(current(*w, "tabManagers"), QStringLiteral("TabManagerDevices"));
    // The installer's three controllers from the seed.
    QCOMPARE(installer->ListBoxManagerDevs->count(), 3);
    clickListRow(installer->ListBoxManagerDevs, 0);
    QTest::mouseClick(installer->SpeedButtonManagerDeviceChoose, Qt::LeftButton);
    QCOMPARE(w->state().ActiveUser.ActiveTopic, QStringLiteral("TV0001"));
    QCOMPARE(visibleTabs(w->TabControlMain),
             (QStringList{"tabManagers", "tabOverview", "tabSettings", "tabExit"}));
    QCOMPARE(current(*w, "tabManagers"), QStringLiteral("TabManagerOverview"));
    // In installer mode the overview hides the controller-name item.
    QVERIFY(w->panels().view().ListBoxItemOverviewDevName->isHidden());
    // Its live panels and its parameters, from the simulator.
    QTRY_COMPARE_WITH_TIMEOUT(installer->LabelManagerSchematic->text(), QStringLiteral("1"), 8000);
    // Four parameter rows with a value, all from the simulator.
    QTRY_VERIFY_WITH_TIMEOUT(params->rowCount() == 4 && !params->Registers[0]->valueText().isEmpty(), 8000);
    QVERIFY(!w->panels().builder().SensorFields.empty());

    // A parameter changed within its limits comes back from the controller.
    QTRY_VERIFY_WITH_TIMEOUT(!covered(*w), 5000);
    // A double-click on the first register opens its parameter page.
    clickListRow(params->ListBoxManagerRegs, 0, true);
    QCOMPARE(current(*w, "tabManagers"), QStringLiteral("TabManagerParameters"));
    // The upper limit is 20, so 12 lies within it.
    QCOMPARE(params->LabelManagerParametersMax->text(), QStringLiteral("20"));
    params->NumberBoxManagerSelRegValue->setFocus();
    // Selecting the current text first makes the typed digits replace it.
    params->NumberBoxManagerSelRegValue->findChild<QLineEdit *>()->selectAll();
    QTest::keyClicks(params->NumberBoxManagerSelRegValue->findChild<QLineEdit *>(), QStringLiteral("12"));
    QTest::mouseClick(params->SpeedButtonManagerParametersChange, Qt::LeftButton);
    QCOMPARE(current(*w, "tabManagers"), QStringLiteral("TabManagerOverview"));
    // The value is shown only once the controller reports it back.
    QTRY_COMPARE_WITH_TIMEOUT(params->Registers[0]->valueText(), QStringLiteral("12"), 8000);

    // Another schematic from the catalogue, through the options panel.
    ManagerOptionsPanel *options = installer->RectangleManagerOptions;
    QTest::mouseClick(installer->SpeedButtonManagerSettings, Qt::LeftButton);
    // The panel slides in; the test waits until it reaches its full width of 250.
    QTRY_COMPARE(options->PanelRightHover->width(), 250);
    QTest::mouseClick(options->SpeedButtonManagerSchematic, Qt::LeftButton);
    QCOMPARE(current(*w, "tabManagers"), QStringLiteral("TabManagerSchematics"));
    TSchematic *ten = nullptr;
    // Finds the catalogue tile for schematic 10 by number, not by position.
    for (const auto &tile : installer->schematicPage->SchematicTiles)
        if (tile->Schematic.Number == 10)
            ten = tile.get();
    QVERIFY(ten);
    // Scrolled into view first, so the click lands on the button.
    installer->schematicPage->ScrollBoxManagerSchematic->ensureWidgetVisible(ten->Apply);
    QTest::mouseClick(ten->Apply, Qt::LeftButton);
    QVERIFY(watcher.texts().last().startsWith(QStringLiteral("Ја избирате шемата: 10\r\n")));
    // The window stays covered until the controller reports the new schematic.
    QVERIFY(covered(*w));
    QTRY_COMPARE_WITH_TIMEOUT(installer->LabelManagerSchematic->text(), QStringLiteral("10"), 10000);
    QCOMPARE(w->panels().refresh().tag(), 10);
    // Schematic 10 also shows four parameter rows.
    QCOMPARE(params->rowCount(), 4); // the visible registers of schematic 10
    QTRY_VERIFY_WITH_TIMEOUT(!covered(*w), 8000);

    // Rename, then back on the overview with the new name.
    QTest::mouseClick(installer->SpeedButtonManagerSettings, Qt::LeftButton);
    QTest::mouseClick(options->SpeedButtonManagerDeviceName, Qt::LeftButton);
    DeviceNamePage *rename = installer->deviceNamePage;
    QCOMPARE(current(*w, "tabManagers"), QStringLiteral("TabManagerDeviceName"));
    rename->EditManagerDeviceName->selectAll();
    typeText(rename->EditManagerDeviceName, QStringLiteral("Куќа на село"));
    QTest::mouseClick(rename->SpeedButtonManagerDeviceNameChange, Qt::LeftButton);
    QCOMPARE(watcher.texts().last(), QStringLiteral("Успешно променато името на уредот!"));
    QCOMPARE(current(*w, "tabManagers"), QStringLiteral("TabManagerOverview"));
    QCOMPARE(installer->LabelManagerOverviewDeviceName->text(), QStringLiteral("Куќа на село"));
    // The new name is stored in the database, not only shown on the page.
    QCOMPARE(f.db.query("SELECT majstor_ime FROM avtomatika WHERE ID_avtomatika = 'TV0001'"),
             QStringLiteral("Куќа на село"));

    // The options panel did not wait open behind the name page: no button of
    // it ("Ресет на параметри") can take the focus by itself.
    QVERIFY(options->isHidden());

    // Reset, confirmed: the catalogue values go out.
    TopicRecorder out(f.broker, QStringLiteral("TV0001/Out"));
    const int seen = int(watcher.texts().size());
    QTest::mouseClick(installer->SpeedButtonManagerSettings, Qt::LeftButton);
    QTest::mouseClick(options->SpeedButtonManagerResetParams, Qt::LeftButton);
    // Waits for two more dialogs: the confirmation question, then the success message.
    QVERIFY(watcher.waitForCount(seen + 2)); // the question, then the success
    QVERIFY(out.waitFor(QStringLiteral("TV0001/Out 3;6;31;7;")));
    QVERIFY(watcher.texts().last().startsWith(QStringLiteral("Барањето за ажурирање")));

    // Escape closes the options panel; the installer's overview stays.
    QApplication::setActiveWindow(w.get()); // back from the dialogs
    QTest::keyClick(w.get(), Qt::Key_Escape);
    // Escape sets the panel's tag to 0 at once, before the panel finishes hiding.
    QCOMPARE(options->PanelRightHover->property("tag").toInt(), 0);
    QTRY_VERIFY(options->isHidden());
    QCOMPARE(w->currentMainTab(), QStringLiteral("tabManagers"));

    // The window is destroyed before the simulator stops, so the link does not lose its controller
    // while still running.
    w.reset();
    sim.stop();
}

// Needs a full GUI application, because the tests build and click real widgets.
QTEST_MAIN(TestMainWindow)
#include "test_mainwindow.moc"
