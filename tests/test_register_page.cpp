/*
 * Qt Test cases that drive the two-step registration page against a test database: step 1 takes a
 * controller name and serial, step 2 a user name, password and optional e-mail. The Registration
 * fixture builds the controllers, users and register pages and links them. Each test opens the
 * database, may change rows or log in, presses the page's buttons, and then checks three things:
 * the messages and tab switches recorded in window().calls, the current step tab, and the rows in
 * korisnici. window().calls is cleared between phases, so each comparison sees only the calls made
 * after the clear.
 */
#include "accounts/ControllersPage.h"
#include "accounts/PasswordDigest.h"
#include "accounts/RegisterPage.h"
#include "accounts/TProfileField.h"
#include "accounts/UsersPage.h"
#include "support/AccountSession.h"
#include "support/HeldTransaction.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QStackedWidget>
#include <QTest>
#include <QToolButton>

namespace {

// Message expected whenever the database cannot be reached; databaseGoneAndBack expects it from
// both the Next and Create buttons.
const QString retryText = QStringLiteral("Се појави грешка, обидете се повторно!");

// Registration with the pages it works with: the controller tiles (the slots
// a further user gets) and the users list (where he appears).
struct Registration : AccountSession {
    // Members are destroyed in reverse order of declaration, so page goes first, while the
    // controllers and users pages it points to still exist.
    std::unique_ptr<ControllersPage> controllers;
    std::unique_ptr<UsersPage> users;
    std::unique_ptr<RegisterPage> page;

    // Wires the pages both ways: the register page gets raw pointers to the controllers and users
    // pages, and the users page gets one back to the register page. That back link is what lets
    // btnPCreateNewUser open registration in the further-user tests.
    Registration()
    {
        controllers = std::make_unique<ControllersPage>(h->context);
        users = std::make_unique<UsersPage>(h->context);
        page = std::make_unique<RegisterPage>(h->context);
        page->setControllers(controllers.get());
        page->setUsers(users.get());
        users->setRegisterPage(page.get());
        page->resize(600, 700);
        page->show();
    }

    // QVERIFY returns from this void method on failure, and the enclosing test then stops. On
    // success it fills the device tiles and the users list for the active user, and the
    // further-user tests then read ProfileFields and lblPNumUsers from that list.
    void logIn(const QString &user)
    {
        QVERIFY(loginAs(user));
        controllers->FillDevices(h->state.ActiveUser);
        users->fillUsers();
    }

    // Clearing first means the field holds only the new text. This matters when step2 runs twice
    // on one page, as in nameTakenByAnotherProgramMeanwhile.
    static void type(QLineEdit *edit, const QString &text)
    {
        edit->clear();
        AccountSession::type(edit, text);
    }

    // Fills step 1 and presses Next. Callers judge the outcome only through step() and the
    // recorded info calls.
    void step1(const QString &name, const QString &serial)
    {
        type(page->editRegDeviceName, name);
        type(page->editRegDeviceID, serial);
        QTest::mouseClick(page->ButtonRegisterNext, Qt::LeftButton);
    }

    // The e-mail is typed even when it is empty, so an earlier e-mail is cleared and an empty one
    // reaches the page.
    void step2(const QString &user, const QString &pass, const QString &confirm, const QString &email = {})
    {
        type(page->editRegUserName, user);
        type(page->editRegUserPass, pass);
        type(page->editRegUserConfPass, confirm);
        type(page->editRegUserEmail, email);
        QTest::mouseClick(page->btnRegCreate, Qt::LeftButton);
    }

    // Returns the query output as one string. Callers split it on '|' to get the columns, e.g.
    // "k_tip, k_avtomatika" for a further user gives "1|TV0001". The user name goes through q()
    // rather than straight into the SQL, so names with quotes still select their row.
    QString row(const QString &user, const QString &columns) const
    {
        return db.query(QStringLiteral("SELECT %1 FROM korisnici WHERE k_user = %2").arg(columns, q(user)));
    }

    // TabRegisterDevice while step 1 is shown and TabRegisterUser for step 2.
    QWidget *step() const { return page->TabControlRegister->currentWidget(); }
};

} // namespace

// Every test here also runs once per row added in initTestCase_data.
class TestRegisterPage : public QObject {
    Q_OBJECT
private slots:
    // This is Qt Test global data, so each test function below runs once for every edition row
    // added here.
    void initTestCase_data() { TestDatabase::addEditionRows(); }
    void controllerStep_data();
    void controllerStep();
    void userStepRefusals_data();
    void userStepRefusals();
    void administratorStoredAsTyped_data();
    void administratorStoredAsTyped();
    void furtherUserGetsTheAccountsSlots();
    void furtherUserLimit_data();
    void furtherUserLimit();
    void backButtonsAndEscape();
    void helpTextAndFields();
    void databaseGoneAndBack();
    void nameTakenByAnotherProgramMeanwhile();
};

// Boundary rows: "Куќа1" has five characters and passes, "Куќа" has four and is refused. The
// refused-administrator rows use both TV0001 and TV0002. The "logged in" row expects the same
// TV0001 to pass once demo is logged in.
void TestRegisterPage::controllerStep_data()
{
    QTest::addColumn<QString>("setup"); // SQL run first
    QTest::addColumn<bool>("loggedIn"); // as demo
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("serial");
    QTest::addColumn<QString>("message"); // empty: step 2 opens

    const QString adminExists =
        QStringLiteral("Веќе постои администраторски корисник со овој сериски број на автоматиката!");
    QTest::newRow("name of 5 passes")
        << QString() << false << QStringLiteral("Куќа1") << QStringLiteral("TV0004") << QString();
    QTest::newRow("name of 4 refused")
        << QString() << false << QStringLiteral("Куќа") << QStringLiteral("TV0004")
        << QStringLiteral("Името на автоматиката треба да содржи минимум 5 карактери!");
    QTest::newRow("unknown serial") << QString() << false << QStringLiteral("Викендица")
                                    << QStringLiteral("TV9999")
                                    << QStringLiteral(
                                           "Внесовте непостоечки сериски број. Обидете се повторно");
    QTest::newRow("account has an administrator")
        << QString() << false << QStringLiteral("Викендица") << QStringLiteral("TV0001") << adminExists;
    QTest::newRow("further controller of an account")
        << QString() << false << QStringLiteral("Викендица") << QStringLiteral("TV0002") << adminExists;
    QTest::newRow("blanks around the serial")
        << QString() << false << QStringLiteral("Викендица") << QStringLiteral("  TV0004 ") << QString();
    // The setup deletes petar's row and adds a row of k_tip 1 for TV0003, and step 2 is then
    // expected to open for TV0003.
    QTest::newRow("only a further user left")
        << QStringLiteral("DELETE FROM korisnici WHERE k_user = 'petar';"
                          "INSERT INTO korisnici (k_user, k_pass, k_salt, k_tip, k_avtomatika) VALUES "
                          "('ostanat', 'x', 'y', 1, 'TV0003');")
        << false << QStringLiteral("Станот") << QStringLiteral("TV0003") << QString();
    QTest::newRow("logged in: no administrator test")
        << QString() << true << QStringLiteral("Куќата") << QStringLiteral("TV0001") << QString();
}

// The setup SQL runs before the optional login, so the page sees the changed rows. An empty
// message means success: step 2 is shown and no info call is recorded. Otherwise exactly one info
// call must appear, step 1 stays current, and the typed name is left in place.
void TestRegisterPage::controllerStep()
{
    QFETCH(QString, setup);
    QFETCH(bool, loggedIn);
    QFETCH(QString, name);
    QFETCH(QString, serial);
    QFETCH(QString, message);
    Registration r;
    QVERIFY(r.open());
    if (!setup.isEmpty())
        QVERIFY(r.db.exec(setup));
    if (loggedIn)
        r.logIn(QStringLiteral("demo"));
    r.page->btnNewUserClick();
    r.step1(name, serial);
    if (message.isEmpty()) {
        QCOMPARE(r.step(), r.page->TabRegisterUser);
        QVERIFY(r.window().callsStartingWith(QStringLiteral("info")).isEmpty());
    } else {
        QCOMPARE(r.window().callsStartingWith(QStringLiteral("info")),
                 QStringList{QStringLiteral("info ") + message});
        QCOMPARE(r.step(), r.page->TabRegisterDevice);
        QCOMPARE(r.page->editRegDeviceName->text(), name); // the typed texts stay
    }
}

// The length boundary is seven characters for both name and password. "Јованк" and "123456" have
// six each.
void TestRegisterPage::userStepRefusals_data()
{
    QTest::addColumn<QString>("user");
    QTest::addColumn<QString>("pass");
    QTest::addColumn<QString>("confirm");
    QTest::addColumn<QString>("message");
    const QString nameShort = QStringLiteral("Името на корисникот треба да содржи минимум 7 карактери!");
    const QString passShort = QStringLiteral("Лозинката треба да содржи минимум 7 карактери!");
    QTest::newRow("name of 6") << QStringLiteral("Јованк") << QStringLiteral("lozinka1")
                               << QStringLiteral("lozinka1") << nameShort;
    // Both the name and the password are too short here, yet only the name message is expected, so
    // the name is checked before the password.
    QTest::newRow("name before password")
        << QStringLiteral("jovan") << QStringLiteral("abc") << QStringLiteral("abc") << nameShort;
    QTest::newRow("password of 6") << QStringLiteral("jovan77") << QStringLiteral("123456")
                                   << QStringLiteral("123456") << passShort;
    QTest::newRow("passwords differ")
        << QStringLiteral("jovan77") << QStringLiteral("1234567") << QStringLiteral("1234568")
        << QStringLiteral("Внесените лозинки не се совпаѓаат!");
    QTest::newRow("name taken") << QStringLiteral("Marija Stojanova") << QStringLiteral("1234567")
                                << QStringLiteral("1234567")
                                << QStringLiteral("Веќе постои корисник со тоа име!");
    // The shipped schema compares user names without regard to case.
    QTest::newRow("name taken, other case")
        << QStringLiteral("MARIJA stojanova") << QStringLiteral("1234567") << QStringLiteral("1234567")
        << QStringLiteral("Веќе постои корисник со тоа име!");
}

// The rename gives marija a mixed-case name, so the "other case" row checks a real case
// difference. Counting rows before and after shows that every refusal inserts nothing and leaves
// step 2 open with the name kept.
void TestRegisterPage::userStepRefusals()
{
    QFETCH(QString, user);
    QFETCH(QString, pass);
    QFETCH(QString, confirm);
    QFETCH(QString, message);
    Registration r;
    QVERIFY(r.open());
    QVERIFY(r.db.exec(
        QStringLiteral("UPDATE korisnici SET k_user = 'Marija Stojanova' WHERE k_user = 'marija';")));
    const QString before = r.db.query(QStringLiteral("SELECT count(*) FROM korisnici"));
    r.page->btnNewUserClick();
    r.step1(QStringLiteral("Викендица"), QStringLiteral("TV0004"));
    r.step2(user, pass, confirm);
    QCOMPARE(r.window().callsStartingWith(QStringLiteral("info")),
             QStringList{QStringLiteral("info ") + message});
    QCOMPARE(r.step(), r.page->TabRegisterUser);
    QCOMPARE(r.page->editRegUserName->text(), user);
    QCOMPARE(r.db.query(QStringLiteral("SELECT count(*) FROM korisnici")), before);
}

// Quotes, apostrophes and markup must be stored unchanged. The longest row fills each field to its
// limit: 50 characters, and 90 + 10 = 100 for the e-mail.
void TestRegisterPage::administratorStoredAsTyped_data()
{
    QTest::addColumn<QString>("device");
    QTest::addColumn<QString>("user");
    QTest::addColumn<QString>("pass");
    QTest::addColumn<QString>("email");
    QTest::newRow("plain, no e-mail") << QStringLiteral("Вила Охрид") << QStringLiteral("ohrid2026")
                                      << QStringLiteral("lozinka1") << QString();
    QTest::newRow("quotes and markup")
        << QStringLiteral("O'Neil's <b>дом</b>") << QStringLiteral("O'Neil <i>Ѓорѓи</i>")
        << QStringLiteral("pa'ss\"word") << QStringLiteral("o'neil+<b>@example.com");
    QTest::newRow("longest texts") << QStringLiteral("Ж").repeated(50) << QStringLiteral("Љ").repeated(50)
                                   << QStringLiteral("Њ").repeated(50)
                                   << QStringLiteral("e").repeated(90) + QStringLiteral("@x.mk.test");
}

// Opening registration records "tabs 37" and the register tab. A successful create records the
// info message and then the login tab.
void TestRegisterPage::administratorStoredAsTyped()
{
    QFETCH(QString, device);
    QFETCH(QString, user);
    QFETCH(QString, pass);
    QFETCH(QString, email);
    Registration r;
    QVERIFY(r.open());
    r.page->btnNewUserClick();
    QCOMPARE(r.window().calls, (QStringList{QStringLiteral("tabs 37"), QStringLiteral("tab tabRegister")}));
    r.window().calls.clear();
    // The serial is typed with blanks around it, yet f[0] must read TV0004, so it is trimmed
    // before it is stored.
    r.step1(device, QStringLiteral(" TV0004  "));
    QCOMPARE(r.step(), r.page->TabRegisterUser);
    r.step2(user, pass, pass, email);
    QCOMPARE(r.window().calls, (QStringList{QStringLiteral("info Успешно креиран администратор!"),
                                            QStringLiteral("tabs 17"), QStringLiteral("tab tabLogin")}));

    // Stored exactly as typed (serial without its blanks), the e-mail as empty
    // text when none was given, the slots NULL, an administrator.
    const QStringList f =
        r.row(user, QStringLiteral(
                        "k_avtomatika, k_avtomatika_ime, k_user, k_email, %1, k_tip, %2, %3, k_salt, k_pass")
                        .arg(TestDatabase::quoted(QStringLiteral("k_email")),
                             TestDatabase::quoted(QStringLiteral("k_avtomatika_1")),
                             TestDatabase::quoted(QStringLiteral("k_avtomatika_5_ime"))))
            .split(u'|');
    // Ten columns are selected, so the split must give ten parts. Any '|' inside stored text would
    // add parts and fail this check.
    QCOMPARE(f.size(), 10);
    QCOMPARE(f[0], QStringLiteral("TV0004"));
    QCOMPARE(f[1], device);
    QCOMPARE(f[2], user);
    QCOMPARE(f[3], email);
    // f[4] reads k_email through TestDatabase::quoted, which gives NULL for a NULL column (as f[6]
    // and f[7] show). So an e-mail left empty is stored as empty text and not as NULL.
    QVERIFY(f[4] != QStringLiteral("NULL"));
    // k_tip 0 marks an administrator; further users are stored with 1.
    QCOMPARE(f[5], QStringLiteral("0"));
    QCOMPARE(f[6], QStringLiteral("NULL"));
    QCOMPARE(f[7], QStringLiteral("NULL"));
    // The salt is 64 characters, and the stored password must equal PasswordDigest of the typed
    // password with that salt.
    QCOMPARE(f[8].size(), 64);
    QCOMPARE(f[9], PasswordDigest(pass, f[8]));
    // After a success, all six fields are emptied.
    for (QLineEdit *e : {r.page->editRegDeviceName, r.page->editRegDeviceID, r.page->editRegUserName,
                         r.page->editRegUserPass, r.page->editRegUserConfPass, r.page->editRegUserEmail})
        QVERIFY(e->text().isEmpty());

    // The same serial cannot be registered twice.
    r.window().calls.clear();
    // A second registration of TV0004 must now meet the administrator-exists refusal from step 1.
    r.page->btnNewUserClick();
    r.step1(QStringLiteral("Друга вила"), QStringLiteral("TV0004"));
    QCOMPARE(r.window().callsStartingWith(QStringLiteral("info")),
             QStringList{QStringLiteral(
                 "info Веќе постои администраторски корисник со овој сериски број на автоматиката!")});
}

// Demo's account starts with two listed users. The create button skips step 1: both titles change,
// and the serial and name come from the logged-in account.
void TestRegisterPage::furtherUserGetsTheAccountsSlots()
{
    Registration r;
    QVERIFY(r.open());
    r.logIn(QStringLiteral("demo"));
    QCOMPARE(r.users->ProfileFields.size(), 2);
    QTest::mouseClick(r.users->btnPCreateNewUser, Qt::LeftButton);
    QCOMPARE(r.window().calls, (QStringList{QStringLiteral("tabs 37"), QStringLiteral("tab tabRegister")}));
    QCOMPARE(r.step(), r.page->TabRegisterUser);
    QCOMPARE(r.page->LabelRegisterTitleUser->text(), QStringLiteral("Нов корисник"));
    QCOMPARE(r.page->LabelRegisterTitleDevice->text(), QStringLiteral("Нов корисник"));
    QCOMPARE(r.page->editRegDeviceID->text(), QStringLiteral("TV0001"));
    QCOMPARE(r.page->editRegDeviceName->text(), QStringLiteral("Куќа"));
    r.window().calls.clear();

    // The new row gets k_tip 1 and copies the account's controller slots, e.g. slot 1 becomes
    // TV0002 with its name. Slots the account leaves empty become empty text, which quoted shows
    // as ''. After success the profile tab opens.
    r.step2(QStringLiteral("Ана Трајковска"), QStringLiteral("ana12345"), QStringLiteral("ana12345"));
    QCOMPARE(r.window().calls, (QStringList{QStringLiteral("info Успешно додаден нов корисник!"),
                                            QStringLiteral("tabs 27"), QStringLiteral("tab TabUser")}));
    QCOMPARE(r.row(QStringLiteral("Ана Трајковска"),
                   QStringLiteral(
                       "k_tip, k_avtomatika, k_avtomatika_ime, k_avtomatika_1, k_avtomatika_1_ime, %1, %2")
                       .arg(TestDatabase::quoted(QStringLiteral("k_avtomatika_2")),
                            TestDatabase::quoted(QStringLiteral("k_avtomatika_5_ime")))),
             QStringLiteral("1|TV0001|Куќа|TV0002|Викендица|''|''"));
    // One more row, not an administrator, and the count follows.
    QCOMPARE(r.users->ProfileFields.size(), 3);
    // The appended row is the new user, shown as a non-administrator, and the count label follows
    // the list size.
    QCOMPARE(r.users->ProfileFields.last()->name(), QStringLiteral("Ана Трајковска"));
    QVERIFY(!r.users->ProfileFields.last()->Admin);
    QCOMPARE(r.users->lblPNumUsers->text(), QStringLiteral("3"));

    // The new user logs in on his own account's rows: listed once at the next login.
    r.users->onLogout();
    // A fresh login must rebuild the list to three rows, not add the new user a second time.
    r.users->onLogin();
    QCOMPARE(r.users->ProfileFields.size(), 3);
}

// The account already lists two users, so two extra rows make four and registration opens, while
// three make five and only the limit message appears.
void TestRegisterPage::furtherUserLimit_data()
{
    QTest::addColumn<int>("extraUsers");
    QTest::addColumn<bool>("opens");
    QTest::newRow("four users") << 2 << true;
    QTest::newRow("five users") << 3 << false;
}

// The extra rows are further users (k_tip 1) of demo's controller TV0001, inserted before login so
// the list counts them.
void TestRegisterPage::furtherUserLimit()
{
    QFETCH(int, extraUsers);
    QFETCH(bool, opens);
    Registration r;
    QVERIFY(r.open());
    for (int i = 0; i < extraUsers; ++i)
        QVERIFY(r.db.exec(
            QStringLiteral(
                "INSERT INTO korisnici (k_user, k_pass, k_salt, k_tip, k_avtomatika, k_avtomatika_ime) "
                "VALUES ('dodaden%1', 'x', 'y', 1, 'TV0001', 'Куќа');")
                .arg(i)));
    r.logIn(QStringLiteral("demo"));
    QTest::mouseClick(r.users->btnPCreateNewUser, Qt::LeftButton);
    if (opens) {
        // Only the first call is compared, since opening records more than one call.
        QCOMPARE(r.window().calls.first(), QStringLiteral("tabs 37"));
        QCOMPARE(r.step(), r.page->TabRegisterUser);
    } else {
        QCOMPARE(r.window().calls,
                 QStringList{QStringLiteral("info Имате внесено максимален број на корисници!")});
    }
}

// While logged out, the user-step name is typed before going back, to show that text on both steps
// survives the back button.
void TestRegisterPage::backButtonsAndEscape()
{
    Registration r;
    QVERIFY(r.open());
    r.page->btnNewUserClick();
    r.step1(QStringLiteral("Викендица"), QStringLiteral("TV0004"));
    QCOMPARE(r.step(), r.page->TabRegisterUser);
    r.type(r.page->editRegUserName, QStringLiteral("ostanuva"));
    r.window().calls.clear();

    // Logged out: step 2 goes back to step 1 with the texts kept, step 1 to the login tab.
    QTest::mouseClick(r.page->btnRegBack, Qt::LeftButton);
    // Going back from step 2 switches the tab inside the page and records no window call.
    QCOMPARE(r.step(), r.page->TabRegisterDevice);
    QCOMPARE(r.page->editRegDeviceID->text(), QStringLiteral("TV0004"));
    QCOMPARE(r.page->editRegUserName->text(), QStringLiteral("ostanuva"));
    QVERIFY(r.window().calls.isEmpty());
    // goBack returns true when it handles the key. On step 1 while logged out it leaves for the
    // login tab.
    QVERIFY(r.page->goBack()); // Escape on step 1
    QCOMPARE(r.window().calls, (QStringList{QStringLiteral("tabs 17"), QStringLiteral("tab tabLogin")}));

    // Logged in: back from step 2 returns to the profile.
    r.logIn(QStringLiteral("demo"));
    // Once logged in, openForFurtherUser shows step 2 directly. Both Escape and the back button
    // then return to the profile tab, not to step 1.
    r.page->openForFurtherUser();
    r.window().calls.clear();
    QVERIFY(r.page->goBack()); // Escape on step 2
    QCOMPARE(r.window().calls, (QStringList{QStringLiteral("tabs 27"), QStringLiteral("tab TabUser")}));
    r.window().calls.clear();
    QTest::mouseClick(r.page->btnRegBack, Qt::LeftButton);
    QCOMPARE(r.window().calls, (QStringList{QStringLiteral("tabs 27"), QStringLiteral("tab TabUser")}));
}

// Both help buttons must record the same text, so the expected list holds it twice.
void TestRegisterPage::helpTextAndFields()
{
    Registration r;
    QVERIFY(r.open());
    QTest::mouseClick(r.page->SpeedButton8, Qt::LeftButton);
    QTest::mouseClick(r.page->SpeedButtonRegisterInfo, Qt::LeftButton);
    const QString help =
        QStringLiteral("info ПОДАТОЦИ ЗА АВТОМАТИКАТА\r\n\r\nИМЕ - називот, под кој ќе се прикажува "
                       "автоматиката во апликацијата.\r\n"
                       "ИД - кодот, добиен од производителот.\r\n\r\nПОДАТОЦИ ЗА КОРИСНИКОТ\r\n\r\n"
                       "ИМЕ - корисничкото име со кое се пристапува до апликацијата.\r\nЛОЗИНКА - лозинката "
                       "за влез во апликацијата.\r\n"
                       "ЕМАИЛ (ОПЦИОНО) - Електронската пошта.");
    QCOMPARE(r.window().calls, (QStringList{help, help}));

    // 50 characters per field, 100 for the e-mail address.
    for (QLineEdit *e : {r.page->editRegDeviceName, r.page->editRegDeviceID, r.page->editRegUserName,
                         r.page->editRegUserPass, r.page->editRegUserConfPass})
        QCOMPARE(e->maxLength(), 50);
    QCOMPARE(r.page->editRegUserEmail->maxLength(), 100);
    // Typing 120 characters into a field of maxLength 100 keeps only the first 100.
    r.type(r.page->editRegUserEmail, QStringLiteral("a").repeated(120));
    QCOMPARE(r.page->editRegUserEmail->text().size(), 100);

    // Both password fields show their text only while their button is held.
    for (auto [button, edit] : {std::pair{r.page->SpeedButton2, r.page->editRegUserPass},
                                std::pair{r.page->SpeedButton3, r.page->editRegUserConfPass}}) {
        QCOMPARE(edit->echoMode(), QLineEdit::Password);
        QTest::mousePress(button, Qt::LeftButton);
        QCOMPARE(edit->echoMode(), QLineEdit::Normal);
        QTest::mouseRelease(button, Qt::LeftButton);
        QCOMPARE(edit->echoMode(), QLineEdit::Password);
    }
}

// Registration fails while the database is gone and completes once it returns, without retyping
// anything.
void TestRegisterPage::databaseGoneAndBack()
{
    Registration r;
    QVERIFY(r.open());
    r.page->btnNewUserClick();
    r.step1(QStringLiteral("Викендица"), QStringLiteral("TV0004"));
    QCOMPARE(r.step(), r.page->TabRegisterUser);

    QVERIFY(r.takeDatabaseAway());
    r.window().calls.clear();
    // The failed create shows the retry message and keeps the typed name for another try.
    r.step2(QStringLiteral("novkorisnik"), QStringLiteral("1234567"), QStringLiteral("1234567"));
    QCOMPARE(r.window().calls, QStringList{QStringLiteral("info ") + retryText});
    QCOMPARE(r.page->editRegUserName->text(), QStringLiteral("novkorisnik")); // kept for another try
    r.window().calls.clear();
    // The tab is switched directly so that Next runs its serial check while the database is still
    // gone. Only the retry message appears, and step 1 stays current.
    r.page->TabControlRegister->setCurrentWidget(r.page->TabRegisterDevice);
    QTest::mouseClick(r.page->ButtonRegisterNext, Qt::LeftButton);
    QCOMPARE(r.window().calls, QStringList{QStringLiteral("info ") + retryText});
    QCOMPARE(r.step(), r.page->TabRegisterDevice);

    QVERIFY(r.bringDatabaseBack());
    r.window().calls.clear();
    QTest::mouseClick(r.page->ButtonRegisterNext, Qt::LeftButton);
    QCOMPARE(r.step(), r.page->TabRegisterUser);
    // Create is pressed without retyping: the fields kept from the failed attempt are enough to
    // store the row with TV0004.
    QTest::mouseClick(r.page->btnRegCreate, Qt::LeftButton);
    QCOMPARE(r.window().calls.first(), QStringLiteral("info Успешно креиран администратор!"));
    QCOMPARE(r.row(QStringLiteral("novkorisnik"), QStringLiteral("k_avtomatika")), QStringLiteral("TV0004"));
}

// The name check sees no conflict, yet the insert is still refused, and the page gives the same
// message as for a name already taken.
void TestRegisterPage::nameTakenByAnotherProgramMeanwhile()
{
    Registration r;
    QVERIFY(r.open());
    r.page->btnNewUserClick();
    r.step1(QStringLiteral("Викендица"), QStringLiteral("TV0004"));
    QCOMPARE(r.step(), r.page->TabRegisterUser);

    // Another program registers the same name: its insert is done, its
    // transaction not yet committed when ours runs. Our test for the name
    // finds nothing, our insert waits for the other one and is refused by
    // the unique name once it commits.
    HeldTransaction other(
        r.db,
        QStringLiteral("INSERT INTO korisnici (k_avtomatika, k_avtomatika_ime, k_user, k_pass, k_email, "
                       "k_salt, k_tip) VALUES ('TV0005', 'Друга куќа', 'novkorisnik', 'p', '', 's', 0);"));
    // waitUntilHeld must succeed before step2, so the other insert exists but is not yet committed
    // when our check for the name runs.
    QVERIFY(other.waitUntilHeld());
    r.window().calls.clear();
    r.step2(QStringLiteral("novkorisnik"), QStringLiteral("1234567"), QStringLiteral("1234567"));
    // Our step2 is already done here. waitForCommit confirms the other transaction committed, so
    // the single row counted below is the other program's.
    QVERIFY(other.waitForCommit());
    QCOMPARE(r.window().calls, QStringList{QStringLiteral("info Веќе постои корисник со тоа име!")});
    QCOMPARE(r.step(), r.page->TabRegisterUser);
    QCOMPARE(r.page->editRegUserName->text(), QStringLiteral("novkorisnik")); // kept, to be changed
    // One row, the other program's.
    QCOMPARE(r.db.query(QStringLiteral("SELECT count(*) FROM korisnici WHERE k_user = 'novkorisnik'")),
             QStringLiteral("1"));
    QCOMPARE(r.row(QStringLiteral("novkorisnik"), QStringLiteral("k_avtomatika")), QStringLiteral("TV0005"));

    // Another name goes through.
    r.window().calls.clear();
    // A different name on the same page then succeeds, so the refused insert leaves the page
    // usable.
    r.step2(QStringLiteral("novkorisnik2"), QStringLiteral("1234567"), QStringLiteral("1234567"));
    QCOMPARE(r.window().calls.first(), QStringLiteral("info Успешно креиран администратор!"));
}

// The moc include is needed because this Q_OBJECT class is declared in the .cpp file. QTEST_MAIN
// supplies main and runs every private slot.
QTEST_MAIN(TestRegisterPage)
#include "test_register_page.moc"
