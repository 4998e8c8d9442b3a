/*
 * Drives the change-name page through an AccountSession. Each test opens the test database, logs a
 * user in, then builds, shows and opens the page. It types a name, clicks save, and compares three
 * things: the window calls the page recorded, the k_user stored in the active user's row, and the
 * in-memory ActiveUser. The data-driven case covers the length bounds, names with quotes, Cyrillic
 * and markup, and names other users hold in any letter case. Further cases cover keeping the
 * active controller, a row deleted after login, and a lost and restored database.
 */
#include "accounts/ChangeNamePage.h"
#include "support/AccountSession.h"

#include <QLineEdit>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>

namespace {

// The only window call expected when the save cannot complete; the deleted-row and lost-database
// tests both compare against it.
const QString failed = QStringLiteral("error Се појави грешка!");

struct Rename : AccountSession {
    std::unique_ptr<ChangeNamePage> page;

    // Returns false and leaves page null if opening or login fails, so callers wrap it in QVERIFY
    // before touching page; opened() runs after login so the field starts with the logged-in name.
    bool start(const QString &user = QStringLiteral("demo"))
    {
        if (!open() || !loginAs(user))
            return false;
        page = std::make_unique<ChangeNamePage>(h->context);
        page->show();
        page->opened();
        return true;
    }

    // Clearing first removes the name opened() prefilled, so the field holds exactly the given
    // text when save is clicked.
    void save(const QString &name)
    {
        page->EditUserChangeUsername->clear();
        type(page->EditUserChangeUsername, name);
        QTest::mouseClick(page->ButtonUserChangeUsernameSave, Qt::LeftButton);
    }

    // Reads the stored name by row id, bypassing the page, so a test can tell a database update
    // apart from a change made only to ActiveUser.
    QString nameOf(int id) const
    {
        return db.query(QStringLiteral("SELECT k_user FROM korisnici WHERE k_id = %1").arg(id));
    }
};

} // namespace

class TestChangeNamePage : public QObject {
    Q_OBJECT
private slots:
    // Qt Test runs every test once per global row that TestDatabase::addEditionRows adds.
    void initTestCase_data() { TestDatabase::addEditionRows(); }
    void opensWithTheCurrentName();
    void rename_data();
    void rename();
    void keepsTheControllerInUse();
    void userGoneMeanwhile();
    void databaseGoneAndBack();
};

void TestChangeNamePage::opensWithTheCurrentName()
{
    Rename r;
    QVERIFY(r.start());
    QCOMPARE(r.page->EditUserChangeUsername->text(), QStringLiteral("demo"));
    // The field's limit of 50 matches the longest name rename_data expects to be accepted.
    QCOMPARE(r.page->EditUserChangeUsername->maxLength(), 50);
    // goBack returns true when it handles the key, and the only recorded call is the slide back to
    // the user main tab.
    QVERIFY(r.page->goBack()); // Escape
    QCOMPARE(r.window().calls, QStringList{QStringLiteral("slide TabUserMain")});
}

void TestChangeNamePage::rename_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QStringList>("calls"); // after the click
    QTest::addColumn<bool>("renamed");
    const QStringList done{QStringLiteral("success Успешно е променато корисничкото име."),
                           QStringLiteral("slide TabUserMain")};
    const QStringList inUse{QStringLiteral("warning Корисничкото име е веќе во употреба.")};
    // Six characters is one below the seven-character minimum, so only the length warning appears
    // and nothing is saved; "demo123" on the next row is the shortest accepted name.
    QTest::newRow("6 characters") << QStringLiteral("demo12")
                                  << QStringList{QStringLiteral(
                                         "warning Невалидна должина на корисничкото име. Потребно е да има "
                                         "должина од барем 7 карактери.")}
                                  << false;
    QTest::newRow("7 characters") << QStringLiteral("demo123") << done << true;
    QTest::newRow("quotes, Cyrillic, markup") << QStringLiteral("O'Neil <b>Ѓорѓи</b>") << done << true;
    // Fifty Cyrillic letters are still accepted, the same count as the field's maxLength.
    QTest::newRow("50 characters") << QStringLiteral("Ш").repeated(50) << done << true;
    QTest::newRow("another account's user") << QStringLiteral("Petar Petrov") << inUse << false;
    // Differs from "Marija Stojanova", set in rename(), only by letter case, yet counts as in use.
    QTest::newRow("same account's user, other case") << QStringLiteral("MARIJA STOJANOVA") << inUse << false;
}

void TestChangeNamePage::rename()
{
    QFETCH(QString, name);
    QFETCH(QStringList, calls);
    QFETCH(bool, renamed);
    Rename r;
    // Gives petar and marija multi-word names, so the in-use rows can match them exactly or only
    // by case.
    QVERIFY(r.db.exec(
        QStringLiteral("UPDATE korisnici SET k_user = 'Petar Petrov' WHERE k_user = 'petar';"
                       "UPDATE korisnici SET k_user = 'Marija Stojanova' WHERE k_user = 'marija';")));
    QVERIFY(r.start());
    // Created after start(), so it counts only signals caused by the save.
    QSignalSpy changed(r.page.get(), &ChangeNamePage::activeUserChanged);
    // Drops whatever login and opening recorded, so calls holds only the click's effects.
    r.window().calls.clear();
    r.save(name);
    QCOMPARE(r.window().calls, calls);
    // The row is found by id, not by name, since a successful save changes the name.
    const int id = r.h->state.ActiveUser.UserID;
    QCOMPARE(r.nameOf(id), renamed ? name : QStringLiteral("demo"));
    QCOMPARE(r.h->state.ActiveUser.Name, renamed ? name : QStringLiteral("demo"));
    QCOMPARE(changed.size(), renamed ? 1 : 0);
    if (renamed) {
        // The own current name is no conflict.
        r.window().calls.clear();
        // Saving the now-current name must succeed rather than warn that it is in use.
        r.save(name);
        // Only the first call is compared, because the full success list was already checked
        // above.
        QCOMPARE(r.window().calls.first(), QStringLiteral("success Успешно е променато корисничкото име."));
    }
}

void TestChangeNamePage::keepsTheControllerInUse()
{
    Rename r;
    QVERIFY(r.start());
    TUser &u = r.h->state.ActiveUser;
    // Makes a secondary controller active before saving. After the rename it must still be active,
    // while MainDeviceTopic stays TV0001 and AccessLvl stays 0, so the save alters only Name.
    u.ActiveTopic = QStringLiteral("TV0002");
    u.ActiveDeviceName = QStringLiteral("Викендица");
    r.save(QStringLiteral("trajkovski"));
    QCOMPARE(u.Name, QStringLiteral("trajkovski"));
    QCOMPARE(u.ActiveTopic, QStringLiteral("TV0002"));
    QCOMPARE(u.ActiveDeviceName, QStringLiteral("Викендица"));
    QCOMPARE(u.MainDeviceTopic, QStringLiteral("TV0001"));
    QCOMPARE(u.AccessLvl, 0);
}

void TestChangeNamePage::userGoneMeanwhile()
{
    Rename r;
    QVERIFY(r.start(QStringLiteral("marija")));
    // Deletes the logged-in user's row behind the page, so the save finds no row to update.
    QVERIFY(r.db.exec(QStringLiteral("DELETE FROM korisnici WHERE k_user = 'marija';")));
    r.window().calls.clear();
    r.save(QStringLiteral("marija.nova"));
    QCOMPARE(r.window().calls, QStringList{failed});
    // Neither ActiveUser nor the database takes the new name after the failure.
    QCOMPARE(r.h->state.ActiveUser.Name, QStringLiteral("marija"));
    QCOMPARE(r.db.query(QStringLiteral("SELECT count(*) FROM korisnici WHERE k_user = 'marija.nova'")),
             QStringLiteral("0"));
}

void TestChangeNamePage::databaseGoneAndBack()
{
    Rename r;
    QVERIFY(r.start());
    // Cuts the connection after login so the save cannot reach the database.
    QVERIFY(r.takeDatabaseAway());
    r.window().calls.clear();
    r.save(QStringLiteral("trajkovski"));
    QCOMPARE(r.window().calls, QStringList{failed});
    QCOMPARE(r.h->state.ActiveUser.Name, QStringLiteral("demo"));
    QVERIFY(r.bringDatabaseBack());
    r.window().calls.clear();
    // Clicks save without retyping; the failed save left "trajkovski" in the field, so the retry
    // uses it.
    QTest::mouseClick(r.page->ButtonUserChangeUsernameSave, Qt::LeftButton);
    QCOMPARE(r.window().calls.first(), QStringLiteral("success Успешно е променато корисничкото име."));
    QCOMPARE(r.nameOf(r.h->state.ActiveUser.UserID), QStringLiteral("trajkovski"));
}

QTEST_MAIN(TestChangeNamePage)
#include "test_change_name_page.moc"
