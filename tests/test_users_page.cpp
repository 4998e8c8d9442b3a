/*
 * Drives UsersPage through an AccountSession fixture: each test opens a session, builds and shows
 * the page, logs in, then clicks delete buttons or calls onLogin and onLogout. It checks the
 * window's recorded calls, the page's rows and the database. Users owns the page and reads its
 * ProfileFields, whose order and size the list box and count label must match. PaintWatch records
 * where a row's busy indicator is painted while that row deletes. Some tests set the window's
 * confirm and message hooks to log out or destroy the page while a dialog is open, so the page
 * must not use freed rows or itself afterwards.
 */
#include "accounts/TProfileField.h"
#include "accounts/UsersPage.h"
#include "support/AccountSession.h"
#include "ui/BusyIndicator.h"
#include "ui/ListBox.h"

#include <QLabel>
#include <QPushButton>
#include <QTest>
#include <QToolButton>

namespace {

// The leading word names the kind of window call, in the form the entries in window().calls are
// compared against.
const QString deleteFailed = QStringLiteral("info Се појави грешка при бришење на корисникот!");
const QString askDelete = QStringLiteral("confirm Дали сакате да го избришете корисникот?");

struct Users : AccountSession {
    // Held by pointer so a test can reset it and destroy the page in the middle of one of its own
    // calls.
    std::unique_ptr<UsersPage> page;

    void build()
    {
        page = std::make_unique<UsersPage>(h->context);
        page->resize(500, 600);
        page->show();
    }

    // Fails without touching the page if the session login fails; processEvents lets visibility
    // and layout changes settle before tests check isVisible.
    bool logIn(const QString &user)
    {
        if (!loginAs(user))
            return false;
        page->onLogin();
        page->applyAccess();
        QCoreApplication::processEvents();
        return true;
    }

    QStringList names() const
    {
        QStringList out;
        // Order follows ProfileFields, so the expected lists below also fix the row order.
        for (TProfileField *f : page->ProfileFields)
            out << f->name();
        return out;
    }

    // Returns the first match or nullptr; callers dereference the result directly, so the name
    // must exist.
    TProfileField *field(const QString &name) const
    {
        for (TProfileField *f : page->ProfileFields)
            if (f->name() == name)
                return f;
        return nullptr;
    }

    static QToolButton *deleteButton(TProfileField *f)
    {
        // Found by object name inside the row widget; null if the row has no such child.
        return f->row()->findChild<QToolButton *>(QStringLiteral("btnDelete"));
    }

    int accountRows() const
    {
        // Counts only account TV0001, so a user moved to another account drops out of this count.
        return db.query(QStringLiteral("SELECT count(*) FROM korisnici WHERE k_avtomatika = 'TV0001'"))
            .toInt();
    }

    // The count shown equals the rows the list shows.
    void checkCount() const
    {
        // Two links: the label text against the list box, then the list box against ProfileFields.
        QCOMPARE(page->lblPNumUsers->text(), QString::number(page->ListBoxProfile->count()));
        QCOMPARE(page->ListBoxProfile->count(), int(page->ProfileFields.size()));
    }
};

// Where a widget was painted while its row was deleting.
class PaintWatch : public QObject {
public:
    PaintWatch(QWidget *widget, TProfileField *field) : m_widget(widget), m_field(field)
    {
        // Watches paints without subclassing the indicator.
        widget->installEventFilter(this);
    }
    QList<QRect> paintedAt;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        // Records only paints of the watched widget that happen while its row is mid-delete.
        if (watched == m_widget && event->type() == QEvent::Paint && m_field->isDeleting())
            paintedAt << m_widget->geometry();
        // Returning false lets the paint go ahead.
        return false;
    }

private:
    QWidget *m_widget;
    TProfileField *m_field;
};

} // namespace

class TestUsersPage : public QObject {
    Q_OBJECT
private slots:
    // Every test runs once per row that addEditionRows adds.
    void initTestCase_data() { TestDatabase::addEditionRows(); }
    void listOfTheAccount_data();
    void listOfTheAccount();
    void deleteFurtherUser();
    void deleteRefused_data();
    void deleteRefused();
    void rowFreedWhileAsking();
    void logoutAndLoginAgain();
    void windowClosedDuringTheLoginMessage();
};

void TestUsersPage::listOfTheAccount_data()
{
    QTest::addColumn<QString>("user");
    QTest::addColumn<bool>("administrator");
    QTest::newRow("administrator") << QStringLiteral("demo") << true;
    QTest::newRow("further user") << QStringLiteral("marija") << false;
}

void TestUsersPage::listOfTheAccount()
{
    QFETCH(QString, user);
    QFETCH(bool, administrator);
    Users u;
    QVERIFY(u.open());
    // The quote tests SQL quoting through AccountSession::q; the angle brackets would render as
    // markup if the label read rich text.
    const QString odd = QStringLiteral("O'Neil <b>Јован</b>");
    QVERIFY(u.db.exec(QStringLiteral("INSERT INTO korisnici (k_user, k_pass, k_salt, k_tip, k_avtomatika) "
                                     "VALUES (%1, 'x', 'y', 1, 'TV0001');")
                          .arg(AccountSession::q(odd))));
    u.build();
    QVERIFY(u.logIn(user));
    // The inserted user comes last, after the two seeded ones.
    QCOMPARE(u.names(), (QStringList{QStringLiteral("demo"), QStringLiteral("marija"), odd}));
    u.checkCount();
    QCOMPARE(u.page->lblPNumUsers->text(), QStringLiteral("3"));
    // Names are plain text; the administrator's row is bold and never deletable.
    QLabel *oddLabel = nullptr;
    for (QLabel *l : u.field(odd)->row()->findChildren<QLabel *>())
        if (l->text() == odd)
            oddLabel = l;
    QVERIFY(oddLabel);
    QCOMPARE(oddLabel->textFormat(), Qt::PlainText);
    QVERIFY(u.field(QStringLiteral("demo"))->Admin);
    // Hidden even when an administrator is logged in.
    QVERIFY(!u.deleteButton(u.field(QStringLiteral("demo")))->isVisible());
    for (const QString &n : {QStringLiteral("marija"), odd})
        QCOMPARE(u.deleteButton(u.field(n))->isVisible(), administrator);
    QCOMPARE(u.page->btnPCreateNewUser->isVisible(), administrator);
}

void TestUsersPage::deleteFurtherUser()
{
    Users u;
    QVERIFY(u.open());
    const QString odd = QStringLiteral("O'Neil <b>Јован</b>");
    QVERIFY(u.db.exec(QStringLiteral("INSERT INTO korisnici (k_user, k_pass, k_salt, k_tip, k_avtomatika) "
                                     "VALUES (%1, 'x', 'y', 1, 'TV0001');")
                          .arg(AccountSession::q(odd))));
    u.build();
    QVERIFY(u.logIn(QStringLiteral("demo")));

    // Cancelled: nothing changes.
    u.window().confirmAnswer = false;
    QTest::mouseClick(u.deleteButton(u.field(odd)), Qt::LeftButton);
    QCOMPARE(u.window().calls, QStringList{askDelete});
    QCOMPARE(u.accountRows(), 3);
    QCOMPARE(u.page->ProfileFields.size(), 3);

    u.window().calls.clear();
    u.window().confirmAnswer = true;
    QTest::mouseClick(u.deleteButton(u.field(odd)), Qt::LeftButton);
    // The success message ends with the deleted name, shown unchanged.
    QCOMPARE(u.window().calls,
             (QStringList{askDelete, QStringLiteral("info Успешно е избришан корисникот: ") + odd}));
    QCOMPARE(u.names(), (QStringList{QStringLiteral("demo"), QStringLiteral("marija")}));
    u.checkCount();
    QCOMPARE(u.accountRows(), 2);
    // The other user is still there, so only the clicked row's user was deleted.
    QCOMPARE(u.db.query(QStringLiteral("SELECT count(*) FROM korisnici WHERE k_user = 'marija'")),
             QStringLiteral("1"));
}

void TestUsersPage::deleteRefused_data()
{
    QTest::addColumn<QString>("meanwhile");
    QTest::addColumn<bool>("databaseGone");
    // Each of the first three rows changes the user behind the row so it no longer matches; the
    // last leaves the database unchanged and removes it instead.
    QTest::newRow("deleted by someone else")
        << QStringLiteral("DELETE FROM korisnici WHERE k_user = 'marija';") << false;
    QTest::newRow("renamed by someone else")
        << QStringLiteral("UPDATE korisnici SET k_user = 'marija2' WHERE k_user = 'marija';") << false;
    QTest::newRow("moved to another account")
        << QStringLiteral("UPDATE korisnici SET k_avtomatika = 'TV0003' WHERE k_user = 'marija';") << false;
    QTest::newRow("database gone") << QString() << true;
}

void TestUsersPage::deleteRefused()
{
    QFETCH(QString, meanwhile);
    QFETCH(bool, databaseGone);
    Users u;
    QVERIFY(u.open());
    u.build();
    QVERIFY(u.logIn(QStringLiteral("demo")));
    if (!meanwhile.isEmpty())
        QVERIFY(u.db.exec(meanwhile));
    // Taken after the outside change, so the comparison at the end shows the refused delete wrote
    // nothing more.
    const QString before =
        u.db.query(QStringLiteral("SELECT k_user, k_avtomatika FROM korisnici ORDER BY k_id"));
    if (databaseGone)
        QVERIFY(u.takeDatabaseAway());

    TProfileField *row = u.field(QStringLiteral("marija"));
    // The statement holds up the event loop: the indicator is painted before
    // it runs, in the delete button's place.
    const QRect buttonPlace = u.deleteButton(row)->geometry();
    // The indicator is looked up before the click; the check after the click expects the same row
    // to still hold one.
    PaintWatch indicator(row->row()->findChild<BusyIndicator *>(), row);
    QTest::mouseClick(u.deleteButton(row), Qt::LeftButton);
    QCOMPARE(u.window().calls, (QStringList{askDelete, deleteFailed}));
    QVERIFY(!indicator.paintedAt.isEmpty());
    QCOMPARE(indicator.paintedAt.first(), buttonPlace);
    // The row stays, with its delete button back and the indicator stopped.
    QCOMPARE(u.names(), (QStringList{QStringLiteral("demo"), QStringLiteral("marija")}));
    QVERIFY(u.deleteButton(row)->isVisible());
    QVERIFY(!row->isDeleting());
    QVERIFY(!row->row()->findChild<BusyIndicator *>()->isVisible());
    u.checkCount();

    // With the database back, the same row deletes normally; only demo then remains in the
    // account.
    if (databaseGone) {
        QVERIFY(u.bringDatabaseBack());
        u.window().calls.clear();
        QTest::mouseClick(u.deleteButton(row), Qt::LeftButton);
        QCOMPARE(u.window().calls.last(), QStringLiteral("info Успешно е избришан корисникот: marija"));
        QCOMPARE(u.accountRows(), 1);
    } else {
        QCOMPARE(u.db.query(QStringLiteral("SELECT k_user, k_avtomatika FROM korisnici ORDER BY k_id")),
                 before);
    }
}

void TestUsersPage::rowFreedWhileAsking()
{
    Users u;
    QVERIFY(u.open());
    u.build();
    QVERIFY(u.logIn(QStringLiteral("demo")));
    // QPointer turns null once the row object is destroyed.
    QPointer<TProfileField> row = u.field(QStringLiteral("marija"));
    // A logout while the question waits frees every row.
    u.window().duringConfirm = [&u](const QString &) { u.page->onLogout(); };
    QTest::mouseClick(u.deleteButton(row), Qt::LeftButton);
    QCOMPARE(u.window().calls, QStringList{askDelete});
    // Two rows means demo and marija are both still there.
    QCOMPARE(u.accountRows(), 2); // nothing deleted for a row that is gone
    QVERIFY(u.page->ProfileFields.isEmpty());
    u.checkCount();
    // Rows are freed by deferred deletion, so the posted DeferredDelete events must be delivered
    // before the pointer can turn null.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QVERIFY(!row);
}

void TestUsersPage::logoutAndLoginAgain()
{
    Users u;
    QVERIFY(u.open());
    u.build();
    QVERIFY(u.logIn(QStringLiteral("demo")));
    // Logging out empties the list, and the count label must follow.
    u.page->onLogout();
    QCOMPARE(u.page->ListBoxProfile->count(), 0);
    u.checkCount();
    QVERIFY(u.logIn(QStringLiteral("petar")));
    // The list is rebuilt for the new user, with nothing left from demo's list.
    QCOMPARE(u.names(), QStringList{QStringLiteral("petar")});
    u.checkCount();

    // Users list unreadable: the login goes on with what there is.
    u.page->onLogout();
    QVERIFY(u.takeDatabaseAway());
    // Called directly, without logIn, so the error message is the only recorded call and
    // applyAccess does not run.
    u.page->onLogin();
    QCOMPARE(u.window().calls,
             QStringList{QStringLiteral(
                 "info Се појави грешка при превземање на податоците за останатите корисници!")});
    u.checkCount();
    QVERIFY(u.bringDatabaseBack());
}

void TestUsersPage::windowClosedDuringTheLoginMessage()
{
    Users u;
    QVERIFY(u.open());
    u.build();
    // Only the session logs in here; onLogin runs later, after the database is gone, so it shows
    // the error message.
    QVERIFY(u.loginAs(QStringLiteral("demo")));
    QVERIFY(u.takeDatabaseAway());
    // The window, and the page with it, goes while the message is shown: the
    // page touches nothing of itself afterwards.
    QPointer<UsersPage> page = u.page.get();
    // Destroying the page inside the message hook means onLogin must return without touching its
    // own members.
    u.window().duringMessage = [&u](const QString &) { u.page.reset(); };
    page->onLogin();
    QVERIFY(!page);
    QCOMPARE(u.window().calls,
             QStringList{QStringLiteral(
                 "info Се појави грешка при превземање на податоците за останатите корисници!")});
    QVERIFY(u.bringDatabaseBack());
}

// The moc include is needed because TestUsersPage declares Q_OBJECT inside this source file.
QTEST_MAIN(TestUsersPage)
#include "test_users_page.moc"
