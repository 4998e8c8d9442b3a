// The profile's first page and the account's users without a main window,
// against a real database made from the shipped schema and demo seed (every
// test once on SQLite and once on the private PostgreSQL server).
#include "accounts/ProfilePage.h"
#include "accounts/RefreshActiveUser.h"
#include "accounts/TProfileField.h"
#include "accounts/UsersPage.h"
#include "foundation/SharedState.h"
#include "link/DeviceLink.h"
#include "support/BrokerProcess.h"
#include "support/PageHarness.h"
#include "support/TestDatabase.h"
#include "ui/ListBox.h"

#include <QLabel>
#include <QPushButton>
#include <QTest>
#include <memory>

// Each test function runs once per global data row, and init builds a fresh database, harness and
// pair of pages for every run. No test therefore sees another's rows, renamed tables or recorded
// window calls.
class TestProfile : public QObject {
    Q_OBJECT
private slots:
    void initTestCase_data();
    void init();
    void cleanup();

    void loginShowsTheAccountsUsers_data();
    void loginShowsTheAccountsUsers();
    void usersThatCannotBeReadAreTold();
    void logoutAsksFirst_data();
    void logoutAsksFirst();
    void nextLoginListsOnlyTheNewAccount();
    void pageButtonsShowCaptionAndArrow();

private:
    // As a login does: ActiveUser from the user's row, then every page told.
    void loginAs(const QString &name);
    QStringList userNames() const;

    std::unique_ptr<TestDatabase> m_db;
    std::unique_ptr<PageHarness> m_h;
    std::unique_ptr<ProfilePage> m_profile;
    std::unique_ptr<UsersPage> m_users;
};

void TestProfile::initTestCase_data()
{
    // QtTest runs every test once per row added here, and init hands the current row's edition to
    // TestDatabase through editionOfRow.
    TestDatabase::addEditionRows();
}

void TestProfile::init()
{
    // A new demo-seeded database for every test, since usersThatCannotBeReadAreTold renames the
    // users table and later tests need it intact.
    m_db = std::make_unique<TestDatabase>(TestDatabase::Content::DemoSeed, TestDatabase::editionOfRow());
    QVERIFY2(m_db->isValid(), qPrintable(m_db->error()));
    m_h = std::make_unique<PageHarness>(m_db->config());
    QVERIFY(m_h->connectDatabase());
    // Both pages are built on the same harness context, so the active user that loginAs fills in
    // through m_h->state is the one both pages read.
    m_profile = std::make_unique<ProfilePage>(m_h->context);
    m_users = std::make_unique<UsersPage>(m_h->context);
    // The profile page is shown and exposed before any test runs, because
    // pageButtonsShowCaptionAndArrow checks isVisible and geometry, which need a shown window.
    m_profile->show();
    QVERIFY(QTest::qWaitForWindowExposed(m_profile.get()));
}

void TestProfile::cleanup()
{
    // Teardown runs in reverse order of creation, so the pages are destroyed before the harness
    // whose context they were given, and the harness before its database.
    m_users.reset();
    m_profile.reset();
    m_h.reset();
    m_db.reset();
}

void TestProfile::loginAs(const QString &name)
{
    // The user's id is looked up by name in the seeded korisnici table. The QCOMPARE below
    // confirms that RefreshActiveUser loaded the matching row.
    const int id =
        m_db->query(QStringLiteral("SELECT k_id FROM korisnici WHERE k_user = '%1';").arg(name)).toInt();
    RefreshActiveUser(m_h->database, m_h->state.ActiveUser, id);
    QCOMPARE(m_h->state.ActiveUser.Name, name);
    // applyAccess runs before either page's onLogin, in the same order a login uses.
    m_users->applyAccess();
    m_profile->onLogin();
    m_users->onLogin();
}

QStringList TestProfile::userNames() const
{
    QStringList names;
    // Names come in ProfileFields order, so comparisons against the expected list also check the
    // order.
    for (TProfileField *f : m_users->ProfileFields)
        names << f->name();
    return names;
}

void TestProfile::loginShowsTheAccountsUsers_data()
{
    QTest::addColumn<QString>("user");
    QTest::addColumn<QStringList>("users");
    QTest::addColumn<QList<bool>>("deleteButtons");
    QTest::addColumn<bool>("administrator");
    // In the demo seed, demo and marija share an account and petar has one to himself. Only an
    // administrator gets delete buttons, and never on their own row: demo's own first row has
    // none, marija's has one.
    QTest::newRow("administrator") << "demo" << QStringList{"demo", "marija"} << QList<bool>{false, true}
                                   << true;
    QTest::newRow("further user") << "marija" << QStringList{"demo", "marija"} << QList<bool>{false, false}
                                  << false;
    QTest::newRow("account of one") << "petar" << QStringList{"petar"} << QList<bool>{false} << true;
}

void TestProfile::loginShowsTheAccountsUsers()
{
    QFETCH(QString, user);
    QFETCH(QStringList, users);
    QFETCH(QList<bool>, deleteButtons);
    QFETCH(bool, administrator);
    loginAs(user);
    QCOMPARE(m_profile->lblPUsername->text(), user);
    QCOMPARE(m_profile->GlyphProfileIsAdmin->isHidden(), !administrator);
    QCOMPARE(userNames(), users);
    QList<bool> shown;
    for (TProfileField *f : m_users->ProfileFields)
        shown << f->isDeleteVisible();
    QCOMPARE(shown, deleteButtons);
    // The list box and the count label must both agree with the number of fields built.
    QCOMPARE(m_users->ListBoxProfile->count(), users.size());
    QCOMPARE(m_users->lblPNumUsers->text(), QString::number(users.size()));
    QCOMPARE(m_users->btnPCreateNewUser->isHidden(), !administrator);
    // A successful load records no window calls, so no message was shown.
    QVERIFY(m_h->window.calls.isEmpty());
}

void TestProfile::usersThatCannotBeReadAreTold()
{
    // With korisnici renamed, the users query fails, and that failure is what produces the info
    // message checked below.
    QVERIFY(m_db->exec(QStringLiteral("ALTER TABLE korisnici RENAME TO gone;")));
    // No loginAs runs here, so only the topic is set on the otherwise empty active user before
    // onLogin.
    m_h->state.ActiveUser.MainDeviceTopic = QStringLiteral("TV0001");
    m_users->onLogin();
    QCOMPARE(m_h->window.calls,
             QStringList{QStringLiteral(
                 "info Се појави грешка при превземање на податоците за останатите корисници!")});
    QVERIFY(m_users->ProfileFields.isEmpty());
    // After the failure the count label still reads 0, not an old value.
    QCOMPARE(m_users->lblPNumUsers->text(), QStringLiteral("0"));
}

void TestProfile::logoutAsksFirst_data()
{
    QTest::addColumn<bool>("answer");
    QTest::newRow("cancelled") << false;
    QTest::newRow("confirmed") << true;
}

void TestProfile::logoutAsksFirst()
{
    QFETCH(bool, answer);
    // Logout disconnects MQTT, so this test runs its own broker and harness instead of m_h.
    // broker.fillIn writes the broker's address into the copied config.
    BrokerProcess broker;
    QVERIFY(broker.start());
    DeploymentConfig config = m_db->config();
    broker.fillIn(config);
    PageHarness h(config);
    QVERIFY(h.connectDatabase());
    ProfilePage profile(h.context);
    profile.show();
    QVERIFY(QTest::qWaitForWindowExposed(&profile));
    RefreshActiveUser(
        h.database, h.state.ActiveUser,
        m_db->query(QStringLiteral("SELECT k_id FROM korisnici WHERE k_user = 'demo';")).toInt());
    // LoginMode 1 stands for the logged-in state that a confirmed logout resets to 0.
    h.state.LoginMode = 1;
    h.link->ConnectMQTT();
    // QTRY_VERIFY polls until the link reports connected, because the connection completes
    // asynchronously.
    QTRY_VERIFY(h.link->isConnected());
    // Copied by value, so the cancelled branch can compare the topic against its state before the
    // click.
    const TUser before = h.state.ActiveUser;

    // The window stub answers the confirmation dialog with this value instead of waiting for a
    // person.
    h.window.confirmAnswer = answer;
    QTest::mouseClick(profile.SpeedButtonUserLogout, Qt::LeftButton);
    const QString question = QStringLiteral("confirm Дали сакате да се одјавите?");
    if (!answer) {
        QCOMPARE(h.window.calls, QStringList{question});
        QCOMPARE(h.state.LoginMode, 1);
        QCOMPARE(h.state.ActiveUser.ActiveTopic, before.ActiveTopic);
        QVERIFY(h.link->isConnected());
        return;
    }
    // The order matters: the question comes first, and the tab and logout calls follow only after
    // a yes.
    QCOMPARE(h.window.calls, (QStringList{question, "tabs 17", "tab tabLogin", "loggedOut"}));
    const TUser &u = h.state.ActiveUser;
    QCOMPARE(h.state.LoginMode, 0);
    // Logout resets the ids to -1 and empties every text field of the user, rather than keeping
    // the last login's values.
    QCOMPARE(u.UserID, -1);
    QCOMPARE(u.AccessLvl, -1);
    QVERIFY(u.Name.isEmpty() && u.Password.isEmpty() && u.ActiveTopic.isEmpty() &&
            u.MainDeviceTopic.isEmpty());
    QVERIFY(u.ActiveDeviceName.isEmpty() && u.MainDeviceName.isEmpty());
    QVERIFY(!h.link->isConnected());
}

void TestProfile::nextLoginListsOnlyTheNewAccount()
{
    loginAs(QStringLiteral("demo"));
    QCOMPARE(userNames().size(), 2);
    // onLogout empties the fields and the list, so the next login lists only the new account.
    // Without it, petar's list would still hold demo's two users.
    m_users->onLogout();
    QVERIFY(m_users->ProfileFields.isEmpty());
    QCOMPARE(m_users->ListBoxProfile->count(), 0);
    loginAs(QStringLiteral("petar"));
    QCOMPARE(userNames(), QStringList{QStringLiteral("petar")});
    QCOMPARE(m_users->ListBoxProfile->count(), 1);

    // A press on the profile's main tab: its first page.
    m_profile->TabUserMouseDown();
    // Logins record no window calls, so the slide is the only entry.
    QCOMPARE(m_h->window.calls, QStringList{QStringLiteral("slide TabUserMain")});
}

void TestProfile::pageButtonsShowCaptionAndArrow()
{
    // processEvents lets the new size lay the buttons out before their geometry is read.
    m_profile->resize(600, 640);
    QCoreApplication::processEvents();
    const QList<QPair<QPushButton *, QString>> buttons{
        {m_profile->SpeedButtonUserUsers, QStringLiteral("Корисници")},
        {m_profile->SpeedButtonUserDevices, QStringLiteral("Уреди")},
        {m_profile->SpeedButtonUserChangeUsername, QStringLiteral("Промени име")},
        {m_profile->SpeedButtonUserChangePassword, QStringLiteral("Промени лозинка")},
        {m_profile->SpeedButtonUserCheckVersion, QStringLiteral("Верзија на софтвер")},
        {m_profile->SpeedButtonUserReportProblem, QStringLiteral("Пријави проблем")},
        {m_profile->SpeedButtonUserLogout, QStringLiteral("Одјави се")}};
    // Each button's only QLabel child is the arrow, so the caption text and accessible name carry
    // no arrow character.
    for (const auto &[button, caption] : buttons) {
        // The caption is the text alone; the arrow is a part of its own at the right edge.
        QCOMPARE(button->text(), caption);
        QCOMPARE(button->accessibleName(), caption);
        const QList<QLabel *> parts = button->findChildren<QLabel *>();
        QCOMPARE(parts.size(), 1);
        QLabel *arrow = parts.first();
        QCOMPARE(arrow->text(), QStringLiteral("›"));
        QVERIFY(arrow->isVisible());
        const QRect at = arrow->geometry();
        // The arrow's right edge must lie within 16 pixels of the button's right edge. at.right()
        // is inclusive, so a label flush with the edge gives 1.
        QVERIFY2(button->width() - at.right() <= 16, qPrintable(caption));
        // The arrow must sit in the right half of the button, not next to the caption.
        QVERIFY(at.left() > button->width() / 2);
        QVERIFY(at.top() >= 0 && at.bottom() < button->height());
    }
    // A press where the arrow sits opens the page.
    QLabel *arrow = m_profile->SpeedButtonUserUsers->findChild<QLabel *>();
    // A child's geometry is given in its parent's coordinates, so its centre is a point inside the
    // button where the arrow is drawn.
    QTest::mouseClick(m_profile->SpeedButtonUserUsers, Qt::LeftButton, {}, arrow->geometry().center());
    QCOMPARE(m_h->window.calls, QStringList{QStringLiteral("slide TabUserUsers")});
}

QTEST_MAIN(TestProfile)
#include "test_profile.moc"
