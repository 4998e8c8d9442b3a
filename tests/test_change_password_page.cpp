/*
 * Tests the change-password page the same way. An AccountSession logs a user in, the page is
 * built, shown and opened, and change() fills the old, new and confirm fields before clicking the
 * change button. Each test compares the recorded window calls, ActiveUser.Password, and the row's
 * stored digest, rechecked with PasswordDigest and the row's salt. Cases cover refusals before any
 * write, and a write that finds the row by id even after a rename. Others cover a deleted or
 * locked row, a lost connection with a later retry, the lock timeout against another program's
 * open transaction, and the fields' setup and show buttons.
 */
#include "accounts/ChangePasswordPage.h"
#include "accounts/PasswordDigest.h"
#include "support/AccountSession.h"
#include "support/HeldTransaction.h"

#include <QElapsedTimer>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QToolButton>

#include <memory>

namespace {

// The two outcomes a write can report: the error that asks for another try, and the saved message.
const QString failed = QStringLiteral("error Се појави грешка, обидете се повторно!");
const QString saved = QStringLiteral("success Измените успешно се зачувани!");

struct Password : AccountSession {
    std::unique_ptr<ChangePasswordPage> page;

    // Unlike the name page's fixture, this clears the recorded calls here, so each test's
    // comparisons start from its own actions.
    bool start(const QString &user = QStringLiteral("demo"))
    {
        if (!open() || !loginAs(user))
            return false;
        page = std::make_unique<ChangePasswordPage>(h->context);
        page->show();
        page->opened();
        window().calls.clear();
        return true;
    }

    void change(const QString &old, const QString &fresh, const QString &confirm)
    {
        // Each field is cleared before typing, so text from an earlier attempt never mixes in; the
        // click comes only after all three are filled.
        for (auto [edit, text] : {std::pair{page->editPassOld, old}, std::pair{page->editPassNew, fresh},
                                  std::pair{page->editPassConfirm, confirm}}) {
            edit->clear();
            type(edit, text);
        }
        QTest::mouseClick(page->btnPassChange, Qt::LeftButton);
    }

    // Whether the stored digest is that of password.
    bool stored(int id, const QString &password) const
    {
        // The query returns the two columns joined by '|'; unless exactly two fields come back,
        // the answer is false.
        const QStringList f =
            db.query(QStringLiteral("SELECT k_pass, k_salt FROM korisnici WHERE k_id = %1").arg(id))
                .split(u'|');
        // Recomputes the digest from the candidate password and the row's own salt and compares it
        // with k_pass, so no plain password has to be stored.
        return f.size() == 2 && f[0] == PasswordDigest(password, f[1]);
    }
};

} // namespace

class TestChangePasswordPage : public QObject {
    Q_OBJECT
private slots:
    // Every test runs once per global row that TestDatabase::addEditionRows adds.
    void initTestCase_data() { TestDatabase::addEditionRows(); }
    void refusals_data();
    void refusals();
    void changedByRowNotByName_data();
    void changedByRowNotByName();
    void failuresKeepTheOldPassword_data();
    void failuresKeepTheOldPassword();
    void rowHeldByAnotherProgramEndsAtTheLockTimeout();
    void fieldsAndShowButtons();
};

void TestChangePasswordPage::refusals_data()
{
    QTest::addColumn<QString>("old");
    QTest::addColumn<QString>("fresh");
    QTest::addColumn<QString>("confirm");
    QTest::addColumn<QString>("message");
    // One character longer than the real old password demo1234.
    QTest::newRow("old wrong") << QStringLiteral("demo12345") << QStringLiteral("nova12345")
                               << QStringLiteral("nova12345")
                               << QStringLiteral("info Внесовте погрешна лозинка!");
    // The right letters in upper case are refused, so the old-password check is case-sensitive.
    QTest::newRow("old in other case")
        << QStringLiteral("DEMO1234") << QStringLiteral("nova12345") << QStringLiteral("nova12345")
        << QStringLiteral("info Внесовте погрешна лозинка!");
    // Six characters, one below the required seven.
    QTest::newRow("new of 6") << QStringLiteral("demo1234") << QStringLiteral("nova12")
                              << QStringLiteral("nova12")
                              << QStringLiteral("info Новата лозинка мора да содржи најмалку 7 карактери!");
    // Confirm differs from new by one character.
    QTest::newRow("new ones differ") << QStringLiteral("demo1234") << QStringLiteral("nova12345")
                                     << QStringLiteral("nova1234")
                                     << QStringLiteral("info Лозинките не се совпаѓаат!");
}

void TestChangePasswordPage::refusals()
{
    QFETCH(QString, old);
    QFETCH(QString, fresh);
    QFETCH(QString, confirm);
    QFETCH(QString, message);
    Password p;
    QVERIFY(p.start());
    p.change(old, fresh, confirm);
    // Exactly one message and no slide back; the checks below show that neither the stored digest
    // nor the in-memory password changed.
    QCOMPARE(p.window().calls, QStringList{message});
    QVERIFY(p.stored(p.h->state.ActiveUser.UserID, QStringLiteral("demo1234")));
    QCOMPARE(p.h->state.ActiveUser.Password, QStringLiteral("demo1234"));
}

void TestChangePasswordPage::changedByRowNotByName_data()
{
    QTest::addColumn<QString>("fresh");
    QTest::addColumn<QString>("meanwhile");
    // An empty meanwhile means nothing else changes the row.
    QTest::newRow("plain") << QStringLiteral("nova12345") << QString();
    QTest::newRow("Cyrillic, quotes") << QStringLiteral("Лозинка'<b>") << QString();
    // Renames the user's row after login, so an update keyed on the old name would match nothing;
    // the change must still land because it goes by row id.
    QTest::newRow("renamed by someone else")
        << QStringLiteral("nova12345")
        << QStringLiteral("UPDATE korisnici SET k_user = 'drugo.ime' WHERE k_user = 'demo';");
}

void TestChangePasswordPage::changedByRowNotByName()
{
    QFETCH(QString, fresh);
    QFETCH(QString, meanwhile);
    Password p;
    QVERIFY(p.start());
    if (!meanwhile.isEmpty())
        QVERIFY(p.db.exec(meanwhile));
    // Writes a remembered login before the change, so the end can check that the settings file
    // still holds the old password.
    p.h->settings.writeLogin(QStringLiteral("demo"), QStringLiteral("demo1234"), QStringLiteral("mk"));
    // Snapshot of every other row's k_pass, excluding the user's row under either name, to show
    // the update touched only one row.
    const QString others = p.db.query(
        QStringLiteral("SELECT k_pass FROM korisnici WHERE k_user != 'demo' AND k_user != 'drugo.ime'"));
    p.change(QStringLiteral("demo1234"), fresh, fresh);
    // Success shows the saved message and slides back to the user main tab.
    QCOMPARE(p.window().calls, (QStringList{saved, QStringLiteral("slide TabUserMain")}));
    QVERIFY(p.stored(p.h->state.ActiveUser.UserID, fresh));
    QCOMPARE(p.h->state.ActiveUser.Password, fresh);
    QCOMPARE(p.db.query(QStringLiteral(
                 "SELECT k_pass FROM korisnici WHERE k_user != 'demo' AND k_user != 'drugo.ime'")),
             others);
    // The settings file keeps the remembered login as it was.
    QFile ini(p.h->settings.path());
    QVERIFY(ini.open(QIODevice::ReadOnly));
    QVERIFY(ini.readAll().contains("Pass=demo1234"));
}

void TestChangePasswordPage::failuresKeepTheOldPassword_data()
{
    QTest::addColumn<QString>("fault");
    // Each row carries a fault tag that the test branches on by string.
    QTest::newRow("user deleted before") << "deleted";
    // The administrator's deletion is under way in his program (the row is
    // locked) when the change runs: the change waits for it and finds no row.
    QTest::newRow("user being deleted") << "being deleted";
    QTest::newRow("database gone") << "database gone";
}

void TestChangePasswordPage::failuresKeepTheOldPassword()
{
    QFETCH(QString, fault);
    Password p;
    // The change below gives demo1234 as marija's old password, so any failure comes only from the
    // fault set up here.
    QVERIFY(p.start(QStringLiteral("marija")));
    const QString deletion = QStringLiteral("DELETE FROM korisnici WHERE k_user = 'marija';");
    std::unique_ptr<HeldTransaction> admin;
    if (fault == QLatin1String("database gone")) {
        QVERIFY(p.takeDatabaseAway());
    } else if (fault == QLatin1String("deleted")) {
        QVERIFY(p.db.exec(deletion));
    } else {
        // Starts the deletion in another transaction and waits until it is held, so the change
        // begins while the row is locked.
        admin = std::make_unique<HeldTransaction>(p.db, deletion);
        QVERIFY(admin->waitUntilHeld());
    }
    p.change(QStringLiteral("demo1234"), QStringLiteral("nova12345"), QStringLiteral("nova12345"));
    if (admin)
        QVERIFY(admin->waitForCommit());
    QCOMPARE(p.window().calls, QStringList{failed});
    QCOMPARE(p.h->state.ActiveUser.Password, QStringLiteral("demo1234"));
    // For a deleted row there is nothing left to retry; only the lost connection goes on to the
    // retry path.
    if (fault != QLatin1String("database gone")) {
        // The row stays deleted.
        QCOMPARE(p.db.query(QStringLiteral("SELECT count(*) FROM korisnici WHERE k_user = 'marija'")),
                 QStringLiteral("0"));
        return;
    }
    QVERIFY(p.bringDatabaseBack());
    // After reconnection the old digest is still stored, so the failed attempt wrote nothing.
    QVERIFY(p.stored(p.h->state.ActiveUser.UserID, QStringLiteral("demo1234")));
    p.window().calls.clear();
    // Retries with the fields as the failure left them, without retyping.
    QTest::mouseClick(p.page->btnPassChange, Qt::LeftButton);
    QCOMPARE(p.window().calls.first(), saved);
    QVERIFY(p.stored(p.h->state.ActiveUser.UserID, QStringLiteral("nova12345")));
}

// Another program changes the user's row and keeps its transaction open: the
// change waits no longer than the lock timeout (the server's lock_timeout,
// SQLite's busy timeout) and ends in the page's message, the password as it was.
void TestChangePasswordPage::rowHeldByAnotherProgramEndsAtTheLockTimeout()
{
    Password p;
    // Copies the database's config, lowers the lock timeout to 1000 ms, and rebuilds the harness
    // with it before login, so the page works under that timeout.
    DeploymentConfig config = p.db.config();
    config.dbLockTimeoutMs = 1000;
    p.h = std::make_unique<PageHarness>(config);
    QVERIFY(p.start(QStringLiteral("marija")));
    // A no-op update that still holds marija's row in an open transaction, which the change below
    // must give up on rather than outwait.
    HeldTransaction other(
        p.db, QStringLiteral("UPDATE korisnici SET k_email = k_email WHERE k_user = 'marija';"), 4000);
    QVERIFY(other.waitUntilHeld());
    QElapsedTimer t;
    t.start();
    p.change(QStringLiteral("demo1234"), QStringLiteral("nova12345"), QStringLiteral("nova12345"));
    // With the 1000 ms timeout the change should end near one second; 2500 ms leaves room for the
    // rest of the work, and the failure message shows the measured time.
    QVERIFY2(t.elapsed() < 2500, qPrintable(QString::number(t.elapsed())));
    QCOMPARE(p.window().calls, QStringList{failed});
    QCOMPARE(p.h->state.ActiveUser.Password, QStringLiteral("demo1234"));
    QVERIFY(other.waitForCommit());
    // After the other transaction commits, demo1234's digest is still stored: the timed-out change
    // wrote nothing.
    QVERIFY(p.stored(p.h->state.ActiveUser.UserID, QStringLiteral("demo1234")));
}

void TestChangePasswordPage::fieldsAndShowButtons()
{
    Password p;
    QVERIFY(p.start());
    p.page->editPassOld->setText(QStringLiteral("staro"));
    p.page->opened(); // opening clears all three
    QVERIFY(p.page->editPassOld->text().isEmpty());
    // Each show button is paired with its field: pressing it switches the field to Normal echo and
    // releasing it returns to Password, so the text shows only while the button is held.
    for (auto [button, edit] : {std::pair{p.page->SpeedButton4, p.page->editPassOld},
                                std::pair{p.page->SpeedButton5, p.page->editPassNew},
                                std::pair{p.page->SpeedButton6, p.page->editPassConfirm}}) {
        QCOMPARE(edit->maxLength(), 50);
        QCOMPARE(edit->echoMode(), QLineEdit::Password);
        QTest::mousePress(button, Qt::LeftButton);
        QCOMPARE(edit->echoMode(), QLineEdit::Normal);
        QTest::mouseRelease(button, Qt::LeftButton);
        QCOMPARE(edit->echoMode(), QLineEdit::Password);
    }
    p.window().calls.clear();
    // The back button gives the same slide to the user main tab as a successful change.
    QTest::mouseClick(p.page->SpeedButtonUserChangePasswordBack, Qt::LeftButton);
    QCOMPARE(p.window().calls, QStringList{QStringLiteral("slide TabUserMain")});
}

QTEST_MAIN(TestChangePasswordPage)
#include "test_change_password_page.moc"
