// The owner's login page without a main window, against a real database made
// from the shipped schema and demo seed (every test once on SQLite and once on
// the private PostgreSQL server), and a real broker.
#include "accounts/LoginPage.h"
#include "foundation/SharedState.h"
#include "link/DeviceLink.h"
#include "support/BrokerProcess.h"
#include "support/PageHarness.h"
#include "support/TestDatabase.h"
#include "support/TopicRecorder.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSettings>
#include <QTest>
#include <QToolButton>
#include <memory>

namespace {

// A fixed salt and two digests computed independently of the program
// (Python's hashlib over the UTF-8 bytes of password + salt).
const QString fixedSalt = QStringLiteral("9f2c9f2c9f2c9f2c9f2c9f2c9f2c9f2c9f2c9f2c9f2c9f2c9f2c9f2c9f2c9f2c");
const QString cyrillicDigest =
    QStringLiteral("a4d56b91bc2d3b3264f230b848360c22e9e77ecaeb6aac9f72d455d7a4e4bd82"); // "лозинка"
const QString asciiDigest =
    QStringLiteral("13826cafb1aac6a8fd7728575d0837c6bba659f9d0bc17cb26469a94baaad863"); // "Tajna1"

// Wraps the text in single quotes and doubles every single quote inside it, so "O'Neil" becomes
// 'O''Neil'. The copy is needed because replace changes the string in place. Only the user name
// goes through this; the hex digest and salt are quoted directly.
QString sqlText(const QString &s)
{
    return QLatin1Char('\'') + QString(s).replace(QLatin1Char('\''), QStringLiteral("''")) +
           QLatin1Char('\'');
}

} // namespace

// Each test function runs once for every row of initTestCase_data. Every run gets a fresh
// database, broker, harness and shown page from init, and cleanup drops them all.
class TestLogin : public QObject {
    Q_OBJECT
private slots:
    // The global rows come from TestDatabase::addEditionRows, and init reads the current one back
    // through editionOfRow. Adding a row therefore repeats the whole suite against another
    // database.
    void initTestCase_data();
    void init();
    void cleanup();

    void refusedLogins_data();
    void refusedLogins();
    void errorGoesAfterTwoSeconds();
    void ownerLogin();
    void unusualUserNames_data();
    void unusualUserNames();
    void databaseGoneAfterStart();
    void welcomeAndPanelSwitch();
    void installerPanelForwardsItsLogin();
    void keyboardOnlyLogin();
    void showPasswordWhileHeld();

private:
    void login(const QString &user, const QString &password);

    // These members are built in declaration order: database, broker, harness, page. The config
    // comes from the first two, and the page takes the harness's context.
    std::unique_ptr<TestDatabase> m_db;
    std::unique_ptr<BrokerProcess> m_broker;
    std::unique_ptr<PageHarness> m_h;
    std::unique_ptr<LoginPage> m_page;
};

void TestLogin::initTestCase_data()
{
    TestDatabase::addEditionRows();
}

// The database is made first because its config is what the broker fills in and the harness is
// built from. The page is shown and waited for because the tests check isVisible(), which stays
// false on a widget that was never shown.
void TestLogin::init()
{
    m_db = std::make_unique<TestDatabase>(TestDatabase::Content::DemoSeed, TestDatabase::editionOfRow());
    QVERIFY2(m_db->isValid(), qPrintable(m_db->error()));
    m_broker = std::make_unique<BrokerProcess>();
    QVERIFY(m_broker->start());
    DeploymentConfig config = m_db->config();
    m_broker->fillIn(config);
    m_h = std::make_unique<PageHarness>(config);
    QVERIFY(m_h->connectDatabase());
    m_page = std::make_unique<LoginPage>(m_h->context);
    m_page->resize(1000, 600);
    m_page->show();
    QVERIFY(QTest::qWaitForWindowExposed(m_page.get()));
}

// Teardown runs in the reverse of init. The page is built on the harness's context, so it goes
// before the harness does.
void TestLogin::cleanup()
{
    m_page.reset();
    m_h.reset();
    m_broker.reset();
    m_db.reset();
}

// The fields are filled directly rather than typed, and the login starts through a real mouse
// click on the button. Called twice in one test, it reuses the same page without a reset.
void TestLogin::login(const QString &user, const QString &password)
{
    m_page->editLoginUsernameEnter->setText(user);
    m_page->editLoginPasswordEnter->setText(password);
    QTest::mouseClick(m_page->btnLogin, Qt::LeftButton);
}

// The setup column is SQL run before the login; an empty string means the seed is used as it
// stands.
void TestLogin::refusedLogins_data()
{
    QTest::addColumn<QString>("user");
    QTest::addColumn<QString>("password");
    QTest::addColumn<QString>("setup");
    QTest::newRow("empty name and password") << ""
                                             << ""
                                             << "";
    QTest::newRow("unknown user") << "nobody"
                                  << "demo1234"
                                  << "";
    QTest::newRow("wrong password") << "demo"
                                    << "demo12345"
                                    << "";
    // The seed user's name with a blank on each side is refused, so the name is compared without
    // trimming.
    QTest::newRow("name with blanks around") << " demo "
                                             << "demo1234"
                                             << "";
    // The correct password against the upper-cased form of its own digest is refused. The stored
    // digest must therefore match the computed one letter for letter, case included.
    QTest::newRow("stored digest in upper case")
        << "upper"
        << "Tajna1"
        << QStringLiteral(
               "INSERT INTO korisnici (k_user,k_pass,k_salt,k_email,k_tip,k_avtomatika,k_avtomatika_ime) "
               "VALUES ('upper','%1','%2','',0,'TV0009','X');")
               .arg(asciiDigest.toUpper(), fixedSalt);
}

// A refusal must leave every trace unchanged. The login mode and user id stay at 0, the window
// receives no call, no settings file is written, and the timer that hides the error is running.
void TestLogin::refusedLogins()
{
    QFETCH(QString, user);
    QFETCH(QString, password);
    QFETCH(QString, setup);
    if (!setup.isEmpty())
        QVERIFY(m_db->exec(setup));
    login(user, password);
    QVERIFY(m_page->lblLoginError->isVisible());
    QCOMPARE(m_page->lblLoginError->text(), QStringLiteral("*Погрешни податоци"));
    QCOMPARE(m_h->state.LoginMode, 0);
    QCOMPARE(m_h->state.ActiveUser.UserID, 0);
    QVERIFY(m_h->window.calls.isEmpty()); // no dialog, no tab change, no page told
    QVERIFY(!QFile::exists(m_h->settings.path()));
    QVERIFY(m_page->timerUniversal.isActive());
}

// The error is made by a wrong password for the seed user; the test then measures how long the
// label stays visible.
void TestLogin::errorGoesAfterTwoSeconds()
{
    QElapsedTimer clock;
    clock.start();
    login(QStringLiteral("demo"), QStringLiteral("wrong"));
    QVERIFY(m_page->lblLoginError->isVisible());
    QTRY_VERIFY_WITH_TIMEOUT(!m_page->lblLoginError->isVisible(), 3000);
    QVERIFY(clock.elapsed() >= 1900); // a coarse timer may end up to 5 % early
    // Once the label has gone, the timer is no longer running.
    QVERIFY(!m_page->timerUniversal.isActive());
}

void TestLogin::ownerLogin()
{
    // The recorder is created before the login so that the first reads, sent as soon as the link
    // connects, are not missed.
    TopicRecorder out(*m_broker, QStringLiteral("TV0001/Out"));
    login(QStringLiteral("demo"), QStringLiteral("demo1234"));
    const TUser &u = m_h->state.ActiveUser;
    QCOMPARE(m_h->state.LoginMode, 1);
    QCOMPARE(u.Name, QStringLiteral("demo"));
    QCOMPARE(u.Password, QStringLiteral("demo1234"));
    QCOMPARE(u.AccessLvl, 0);
    QCOMPARE(u.ActiveTopic, QStringLiteral("TV0001"));
    QCOMPARE(u.MainDeviceTopic, QStringLiteral("TV0001"));
    QCOMPARE(u.ActiveDeviceName, QStringLiteral("Куќа"));
    QCOMPARE(u.MainDeviceName, QStringLiteral("Куќа"));
    // The restricted look before the owner's tabs, the pages told once the
    // user is known, then the covering period while the first answers arrive.
    QCOMPARE(m_h->window.calls,
             (QStringList{"AccessChangeLook", "tabs 27", "tab tabOverview", "slide TabOverviewMain",
                          "slide TabDevicesMain", "slide TabUserMain", "loggedIn", "feedback 3000  long"}));

    // The remembered login, readable only by its owner.
    QSettings s(m_h->settings.path(), QSettings::IniFormat);
    QCOMPARE(s.value("User/Name").toString(), QStringLiteral("demo"));
    QCOMPARE(s.value("User/Pass").toString(), QStringLiteral("demo1234"));
    QCOMPARE(s.value("User/Language").toString(), QStringLiteral("mk"));
    // Both the group and the other read bits must be clear on the settings file.
    QCOMPARE(QFile::permissions(s.fileName()) & (QFileDevice::ReadGroup | QFileDevice::ReadOther),
             QFileDevice::Permissions());

    // The link to the main controller: connected, and the first reads sent.
    QTRY_VERIFY(m_h->link->isConnected());
    // These are the three first reads of the main controller: analogue registers, then two blocks
    // of 50 holding registers.
    QVERIFY(out.waitFor(QStringLiteral("TV0001/Out 3;14;1;30;")));
    QVERIFY(out.waitFor(QStringLiteral("TV0001/Out 3;4;1;50;")));
    QVERIFY(out.waitFor(QStringLiteral("TV0001/Out 3;4;51;50;")));
}

void TestLogin::unusualUserNames_data()
{
    QTest::addColumn<QString>("user");
    QTest::addColumn<QString>("password");
    QTest::addColumn<QString>("digest");
    // The name mixes both quote kinds, a semicolon and an SQL comment marker, so the name must
    // reach the query as data.
    QTest::newRow("quotes") << QStringLiteral("O'Neil \"Junior\"; --") << "Tajna1" << asciiDigest;
    QTest::newRow("Cyrillic name and password")
        << QStringLiteral("Љупчо Ѓорѓиевски") << QStringLiteral("лозинка") << cyrillicDigest;
    // The 50-character row checks that a name this long is stored and matched whole.
    QTest::newRow("50 characters") << QString(50, QLatin1Char('x')) << "Tajna1" << asciiDigest;
}

void TestLogin::unusualUserNames()
{
    QFETCH(QString, user);
    QFETCH(QString, password);
    QFETCH(QString, digest);
    // Each row inserts its own user with fixedSalt and the digest listed for the row. The user is
    // bound to the controller TV0005, which the successful login must then make active.
    QVERIFY(
        m_db->exec(QStringLiteral("INSERT INTO korisnici (k_user,k_pass,k_salt,k_email,k_tip,k_avtomatika,"
                                  "k_avtomatika_ime) VALUES (%1,'%2','%3','',0,'TV0005','Пробна');")
                       .arg(sqlText(user), digest, fixedSalt)));
    // A near miss is refused: the name must match exactly.
    login(user.left(user.size() - 1), password);
    // The near miss drops the last character of the name. For the 50-character row that leaves 49
    // x's; for the quotes row the name ends in a single "-".
    QCOMPARE(m_h->state.LoginMode, 0);
    login(user, password);
    QCOMPARE(m_h->state.LoginMode, 1);
    QCOMPARE(m_h->state.ActiveUser.Name, user);
    QCOMPARE(m_h->state.ActiveUser.ActiveTopic, QStringLiteral("TV0005"));
}

void TestLogin::databaseGoneAfterStart()
{
    // The path is read before takeAway because the database may be gone afterwards.
    const QString path = m_db->path();
    QVERIFY(m_db->takeAway());
    login(QStringLiteral("demo"), QStringLiteral("demo1234"));
    QCOMPARE(
        m_h->window.calls,
        QStringList{QStringLiteral("info Се појави грешка при поворзување со базата, обидете се повторно.")});
    QCOMPARE(m_h->state.LoginMode, 0);
    // The path check is skipped when the path is empty, since there is then no file to check for.
    if (!path.isEmpty())
        QVERIFY(!QFile::exists(path)); // no empty database made in its place

    QVERIFY(m_db->bringBack());
    login(QStringLiteral("demo"), QStringLiteral("demo1234"));
    QCOMPARE(m_h->state.LoginMode, 1);
    // After bringBack the second login succeeds without a second info call, so the count stays at
    // the one message from the first attempt.
    QCOMPARE(m_h->window.callsStartingWith(QStringLiteral("info ")).size(), 1);
}

void TestLogin::welcomeAndPanelSwitch()
{
    QTest::mouseClick(m_page->SpeedButtonLoginInfo, Qt::LeftButton);
    QCOMPARE(m_h->window.calls.size(), 1);
    QVERIFY(m_h->window.calls[0].startsWith(QStringLiteral("info Добредојдовте во апликацијата Termovia")));
    // The welcome text separates its paragraphs with CR LF pairs.
    QVERIFY(m_h->window.calls[0].contains(QStringLiteral("!\r\n\r\nДоколку")));
    QVERIFY(m_page->LayoutLoginSwitch->isHidden()); // designed hidden; nothing shows it

    // The switch (reached only when its strip is made visible) moves the
    // owner's profile and controllers tabs out of every tab set and back.
    m_h->window.calls.clear();
    m_page->LayoutLoginSwitch->show();
    QTest::mouseClick(m_page->SpeedButtonChangeLogin, Qt::LeftButton);
    QVERIFY(!m_page->PanelLoginManager->isHidden());
    QVERIFY(m_page->PanelLogin->isHidden());
    QTest::mouseClick(m_page->SpeedButtonChangeLogin, Qt::LeftButton);
    QVERIFY(!m_page->PanelLogin->isHidden());
    QVERIFY(m_page->PanelLoginManager->isHidden());
    // The first click sets the tag of both tabs to 100 and the second click sets it back to 2. The
    // order of the calls is part of what is checked.
    QCOMPARE(m_h->window.calls,
             (QStringList{"tag TabUser=100", "tag tabDevices=100", "tag TabUser=2", "tag tabDevices=2"}));
}

void TestLogin::installerPanelForwardsItsLogin()
{
    // The builds for the vendor's installers offer the switch.
    DeploymentConfig config = m_h->config;
    // A second harness and page are built only to show that this flag makes the switch strip
    // visible. The rest of the test uses m_page, whose strip is shown by hand.
    config.installerLogin = true;
    PageHarness installerBuild(config);
    LoginPage offered(installerBuild.context);
    QVERIFY(!offered.LayoutLoginSwitch->isHidden());

    // The typed pair goes to the installer login as typed; a refusal shows
    // the panel's error for two seconds, an accepted login does not.
    QStringList asked;
    bool accept = false;
    m_page->installerLogin = [&](const QString &user, const QString &password) {
        asked << user + u'/' + password;
        return accept;
    };
    m_page->LayoutLoginSwitch->show();
    QTest::mouseClick(m_page->SpeedButtonChangeLogin, Qt::LeftButton);
    m_page->EditLoginManagerUsername->setText(QStringLiteral(" majstor"));
    m_page->EditLoginManagerPassword->setText(QStringLiteral("лозинка"));
    QTest::keyClick(m_page->EditLoginManagerPassword, Qt::Key_Return);
    // The installer name keeps its leading blank and goes to the callback as typed. The owner
    // login, by contrast, refuses a name with blanks around it.
    QCOMPARE(asked, QStringList{QStringLiteral(" majstor/лозинка")});
    QVERIFY(!m_page->LabelLoginManagerError->isHidden());
    QVERIFY(m_page->timerUniversal.isActive());
    // Calling the timer's slot directly ends the error now instead of after two seconds. The
    // accepted login then starts from a hidden label.
    m_page->timerUniversalTimer();
    accept = true;
    QTest::mouseClick(m_page->ButtonManagerLogin, Qt::LeftButton);
    QCOMPARE(asked.size(), 2);
    QVERIFY(m_page->LabelLoginManagerError->isHidden());
    QVERIFY(!m_page->timerUniversal.isActive());
}

void TestLogin::keyboardOnlyLogin()
{
    // The page must be the active window before focus changes from focusLogin and Tab take effect.
    QApplication::setActiveWindow(m_page.get());
    m_page->focusLogin();
    QTRY_COMPARE(QApplication::focusWidget(), static_cast<QWidget *>(m_page->editLoginUsernameEnter));
    QTest::keyClicks(QApplication::focusWidget(), QStringLiteral("demo"));
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    QCOMPARE(QApplication::focusWidget(), static_cast<QWidget *>(m_page->editLoginPasswordEnter));
    QTest::keyClicks(QApplication::focusWidget(), QStringLiteral("demo1234"));
    // The eye button inside the password field, then "Влез".
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    // The tab order is name, password, the eye button, "Влез", then the new-user button.
    QCOMPARE(QApplication::focusWidget(), static_cast<QWidget *>(m_page->SpeedButton1));
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    QCOMPARE(QApplication::focusWidget(), static_cast<QWidget *>(m_page->btnLogin));
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    QCOMPARE(QApplication::focusWidget(), static_cast<QWidget *>(m_page->btnNewUser));
    // With a name remembered, the password field is where typing starts.
    m_page->focusLogin();
    // The name typed earlier is still in its field, so focusLogin now moves focus to the password
    // field.
    QCOMPARE(QApplication::focusWidget(), static_cast<QWidget *>(m_page->editLoginPasswordEnter));
    // Enter in the password field presses "Влез".
    QTest::keyClick(m_page->editLoginPasswordEnter, Qt::Key_Return);
    // Return logs in with the "demo" and "demo1234" typed above.
    QCOMPARE(m_h->state.LoginMode, 1);
    // Buttons and fields carry names for assistive technology.
    QCOMPARE(m_page->btnLogin->accessibleName(), QStringLiteral("Влез"));
    QCOMPARE(m_page->editLoginUsernameEnter->accessibleName(), QStringLiteral("Корисничко име"));
    QCOMPARE(m_page->editLoginPasswordEnter->accessibleName(), QStringLiteral("Лозинка"));
}

void TestLogin::showPasswordWhileHeld()
{
    // The same press-and-release check runs for the owner password field and for the installer
    // password field, each with its own eye button.
    for (auto [button, edit] :
         {std::pair{m_page->SpeedButton1, m_page->editLoginPasswordEnter},
          std::pair{m_page->SpeedButtonManagerPass, m_page->EditLoginManagerPassword}}) {
        QCOMPARE(edit->echoMode(), QLineEdit::Password);
        QTest::mousePress(button, Qt::LeftButton);
        QCOMPARE(edit->echoMode(), QLineEdit::Normal);
        QTest::mouseRelease(button, Qt::LeftButton);
        QCOMPARE(edit->echoMode(), QLineEdit::Password);
    }
}

// QTEST_MAIN creates a full QApplication, which these widget tests need for showing windows, focus
// and mouse events.
QTEST_MAIN(TestLogin)
#include "test_login.moc"
