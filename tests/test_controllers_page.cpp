/*
 * Tests the controllers tab (ControllersPage) and the profile's controllers page
 * (UserDevicesPage), built on one context; the profile is given the controllers page it works
 * with. A Controllers fixture logs a user in, fills both tile lists, and reads the account's slot
 * columns back from the database. Tests click and hover tiles, add controllers through the
 * profile's form and remove them with a tile's remove button. They compare the recorded window
 * calls, ActiveUser, the tiles shown and the stored slots. Some tests use a real broker to follow
 * the link to the active controller's topic; others change rows behind the pages or cut the
 * database.
 */
#include "accounts/ControllersPage.h"
#include "accounts/TDevice.h"
#include "accounts/UserDevicesPage.h"
#include "support/AccountSession.h"
#include "support/TopicRecorder.h"
#include "ui/ListBox.h"

#include <QEnterEvent>
#include <QFrame>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QStackedWidget>
#include <QTest>
#include <QToolButton>

namespace {

// Shown for a serial already held by this account or by any other, whether as a main controller or
// in a slot.
const QString taken = QStringLiteral("Веќе постои корисник со овој ИД на АВТОМАТИКА!");

// The controllers tab and the profile's controllers page on the demo
// database. The demo account (TV0001 "Куќа") has TV0002 "Викендица" in slot 1.
struct Controllers : AccountSession {
    std::unique_ptr<ControllersPage> page;
    std::unique_ptr<UserDevicesPage> profile;

    void build()
    {
        page = std::make_unique<ControllersPage>(h->context);
        // The profile is built on the controllers page, so its adds and removes show up in that
        // page's tiles, as addController checks with tile().
        profile = std::make_unique<UserDevicesPage>(h->context, *page);
        // Both pages are sized and shown so that visibility checks such as
        // ButtonRemove->isVisible() can be true.
        page->resize(500, 600);
        profile->resize(500, 600);
        page->show();
        profile->show();
    }

    bool logIn(const QString &user)
    {
        if (!loginAs(user))
            return false;
        // onLogin fills the tiles for the new user; applyAccess sets which profile controls show
        // for the user's access level, as tilesOfTheAccount checks.
        page->onLogin();
        profile->applyAccess();
        QCoreApplication::processEvents(); // rows added to a shown list show from the event loop
        return true;
    }

    // Names of the tiles a list shows, in order (empty slots are never in a list).
    static QStringList shown(ListBox *list)
    {
        // Reads each list row's DeviceText label, in list order.
        QStringList names;
        for (int i = 0; i < list->count(); ++i)
            names << list->item(i)->findChild<QLabel *>(QStringLiteral("DeviceText"))->text();
        return names;
    }

    // Finds a tile on the controllers tab by its name, or returns nullptr if no tile has it.
    TDevice *tile(const QString &name) const
    {
        for (TDevice *t : page->DeviceTiles())
            if (t->Name == name)
                return t;
        return nullptr;
    }
    // The same lookup on the profile page's tiles, which carry the remove buttons.
    TDevice *userTile(const QString &name) const
    {
        for (TDevice *t : page->UserDeviceTiles())
            if (t->Name == name)
                return t;
        return nullptr;
    }

    QString slotsOf(const QString &user) const
    {
        // An empty slot is NULL or empty text: both read "-".
        QStringList columns;
        // Five columns: serial and name of slots 1 and 2, then the serial of slot 3, so an
        // untouched demo row reads "TV0002|Викендица|-|-|-".
        for (const char *c : {"k_avtomatika_1", "k_avtomatika_1_ime", "k_avtomatika_2", "k_avtomatika_2_ime",
                              "k_avtomatika_3"})
            columns << QStringLiteral("COALESCE(NULLIF(%1, ''), '-')").arg(QLatin1String(c));
        return db.query(
            QStringLiteral("SELECT %1 FROM korisnici WHERE k_user = %2").arg(columns.join(u','), q(user)));
    }

    void add(const QString &serial, const QString &name)
    {
        // Goes through the profile's add form as a user would: open it, type the serial and name,
        // click add.
        QTest::mouseClick(profile->SpeedButtonDevicesAddNew, Qt::LeftButton);
        type(profile->EditDeviceID, serial);
        type(profile->EditDeviceName, name);
        QTest::mouseClick(profile->ButtonDeviceAdd, Qt::LeftButton);
    }

    static void hover(QWidget *w, bool enter)
    {
        // Sends the event straight to the widget with no real cursor move, so only its own enter
        // and leave handling runs.
        if (enter) {
            QEnterEvent e(QPointF(5, 5), QPointF(5, 5), QPointF(5, 5));
            QCoreApplication::sendEvent(w, &e);
        } else {
            QEvent e(QEvent::Leave);
            QCoreApplication::sendEvent(w, &e);
        }
    }
};

} // namespace

class TestControllersPage : public QObject {
    Q_OBJECT
private slots:
    // Every test runs once per global row that TestDatabase::addEditionRows adds.
    void initTestCase_data() { TestDatabase::addEditionRows(); }
    void tilesOfTheAccount_data();
    void tilesOfTheAccount();
    void tileClickMovesTheLink();
    void rebuildKeepsTheControllerInUse_data();
    void rebuildKeepsTheControllerInUse();
    void hoverColours();
    void addController_data();
    void addController();
    void addIntoSlotFilledMeanwhile();
    void removeController_data();
    void removeController();
    void removeWhileTilesRebuilt();
    void removeOfASlotClearedElsewhere();
    void databaseGoneAndBack();
};

void TestControllersPage::tilesOfTheAccount_data()
{
    QTest::addColumn<QString>("user");
    QTest::addColumn<QString>("setup");
    QTest::addColumn<QStringList>("tiles");
    QTest::addColumn<bool>("removeButtons");
    // The administrator sees the main controller and the one filled slot, with remove buttons.
    QTest::newRow("administrator") << QStringLiteral("demo") << QString()
                                   << QStringList{QStringLiteral("Куќа"), QStringLiteral("Викендица")}
                                   << true;
    // The setup fills slot 3 with a name holding a quote (doubled inside the SQL literal) and
    // markup; the tile must show it as typed, and slot 2's empty text gives no tile.
    QTest::newRow("further user, slot 3 filled, slot 2 empty text")
        << QStringLiteral("marija")
        << QStringLiteral(
               "UPDATE korisnici SET k_avtomatika_3 = 'TV0004', k_avtomatika_3_ime = 'O''Neil <b>Штала</b>' "
               "WHERE k_avtomatika = 'TV0001';")
        << QStringList{QStringLiteral("Куќа"), QStringLiteral("Викендица"),
                       QStringLiteral("O'Neil <b>Штала</b>")}
        << false;
}

void TestControllersPage::tilesOfTheAccount()
{
    QFETCH(QString, user);
    QFETCH(QString, setup);
    QFETCH(QStringList, tiles);
    QFETCH(bool, removeButtons);
    Controllers c;
    QVERIFY(c.open());
    if (!setup.isEmpty())
        QVERIFY(c.db.exec(setup));
    c.build();
    QVERIFY(c.logIn(user));

    // Six entries each; empty slots are never shown.
    QCOMPARE(c.page->DeviceTiles().size(), 6);
    QCOMPARE(c.page->UserDeviceTiles().size(), 6);
    QCOMPARE(Controllers::shown(c.page->listBoxDevices), tiles);
    QCOMPARE(Controllers::shown(c.page->ListBoxUserDevices), tiles);
    // The list holds only the filled entries, fewer than the six tiles.
    QCOMPARE(c.page->listBoxDevices->count(), tiles.size());

    // The main controller is the active one; names are plain text.
    TDevice *main = c.page->DeviceTiles().first();
    QVERIFY(main->Active);
    QCOMPARE(main->ID, QStringLiteral("TV0001"));
    QCOMPARE(main->fill(), TDevice::FillActive);
    QCOMPARE(main->picture(), TDevice::ImageActive);
    QCOMPARE(c.page->LabelDevicesCurrentlyActive->text(), QStringLiteral("Куќа"));
    for (int i = 1; i < tiles.size(); ++i) {
        TDevice *t = c.tile(tiles[i]);
        QVERIFY(!t->Active);
        QCOMPARE(t->fill(), TDevice::FillNormal);
        QCOMPARE(t->picture(), TDevice::ImageInactive);
        // PlainText keeps a name's markup, as in the third row, from being rendered.
        QCOMPARE(t->DeviceText->textFormat(), Qt::PlainText);
    }
    // OtherDeviceTopic[0] holds slot 1's serial.
    QCOMPARE(c.h->state.ActiveUser.OtherDeviceTopic[0], QStringLiteral("TV0002"));

    // Remove buttons and the add button only for an administrator, never on the main controller.
    QVERIFY(!c.page->UserDeviceTiles().first()->ButtonRemove);
    for (int i = 1; i < tiles.size(); ++i) {
        QToolButton *remove = c.userTile(tiles[i])->ButtonRemove;
        // A tile with no remove button counts as showing none; for the further user, no remove
        // button may be visible.
        QCOMPARE(remove != nullptr && remove->isVisible(), removeButtons);
    }
    QCOMPARE(c.profile->LayoutDevicesAddNew->isVisible(), removeButtons);
}

void TestControllersPage::tileClickMovesTheLink()
{
    BrokerProcess broker;
    QVERIFY(broker.start());
    // The '+' wildcard records every controller's Out topic, so traffic to TV0001 and TV0002 is
    // seen alike.
    TopicRecorder out(broker, QStringLiteral("+/Out"));
    QTRY_VERIFY(out.isReady());
    Controllers c;
    c.useBroker(broker);
    QVERIFY(c.open());
    c.build();
    QVERIFY(c.logIn(QStringLiteral("demo")));
    c.h->link->ConnectMQTT();
    QTRY_VERIFY(c.h->link->IsConnected());
    c.window().calls.clear();

    TDevice *other = c.tile(QStringLiteral("Викендица"));
    // Clicking the border of an inactive tile switches controllers: ActiveTopic and
    // ActiveDeviceName change, while MainDeviceTopic stays the main one.
    QTest::mouseClick(other->Border, Qt::LeftButton);
    const TUser &u = c.h->state.ActiveUser;
    QCOMPARE(u.ActiveTopic, QStringLiteral("TV0002"));
    QCOMPARE(u.ActiveDeviceName, QStringLiteral("Викендица"));
    QCOMPARE(u.MainDeviceTopic, QStringLiteral("TV0001"));
    QVERIFY(other->Active);
    QCOMPARE(other->fill(), TDevice::FillActive);
    QVERIFY(!c.page->DeviceTiles().first()->Active);
    QCOMPARE(c.page->DeviceTiles().first()->fill(), TDevice::FillNormal);
    QCOMPARE(c.page->LabelDevicesCurrentlyActive->text(), QStringLiteral("Викендица"));
    // Exactly two window calls follow a switch: the controller change and one feedback call.
    QCOMPARE(c.window().calls,
             (QStringList{QStringLiteral("controllerChanged"), QStringLiteral("feedback 4000  fast")}));
    // The link reconnects for the new controller: its requests go to its topic.
    QTRY_VERIFY(c.h->link->IsConnected());
    // A request reaching TV0002/Out shows the reconnected link publishes to the new controller's
    // topic.
    QTRY_VERIFY(!out.messages().filter(QRegularExpression(QStringLiteral("^TV0002/Out "))).isEmpty());

    // The active tile again: nothing at all.
    c.window().calls.clear();
    QTest::mouseClick(other->Border, Qt::LeftButton);
    QVERIFY(c.window().calls.isEmpty());
    QCOMPARE(u.ActiveTopic, QStringLiteral("TV0002"));
    // The profile's tiles do not switch controllers.
    QTest::mouseClick(c.userTile(QStringLiteral("Куќа"))->Border, Qt::LeftButton);
    QCOMPARE(u.ActiveTopic, QStringLiteral("TV0002"));
}

void TestControllersPage::rebuildKeepsTheControllerInUse_data()
{
    QTest::addColumn<QString>("meanwhile"); // done by another session while "Викендица" is in use
    QTest::addColumn<QString>("inUse");     // the controller in use after the add
    QTest::addColumn<QString>("inUseName");
    QTest::newRow("nothing: Викендица stays in use")
        << QString() << QStringLiteral("TV0002") << QStringLiteral("Викендица");
    // Clearing slot 1 behind the page leaves the active TV0002 outside the account, so the rebuild
    // must fall back to the main controller.
    QTest::newRow("Викендица removed: the main one takes over")
        << QStringLiteral("UPDATE korisnici SET k_avtomatika_1 = NULL, k_avtomatika_1_ime = NULL "
                          "WHERE k_avtomatika = 'TV0001';")
        << QStringLiteral("TV0001") << QStringLiteral("Куќа");
}

void TestControllersPage::rebuildKeepsTheControllerInUse()
{
    QFETCH(QString, meanwhile);
    QFETCH(QString, inUse);
    QFETCH(QString, inUseName);
    BrokerProcess broker;
    QVERIFY(broker.start());
    TopicRecorder out(broker, QStringLiteral("+/Out"));
    QTRY_VERIFY(out.isReady());
    Controllers c;
    c.useBroker(broker);
    QVERIFY(c.open());
    c.build();
    QVERIFY(c.logIn(QStringLiteral("demo")));
    c.h->link->ConnectMQTT();
    QTRY_VERIFY(c.h->link->IsConnected());
    // Switches to Викендица and waits for the link to reconnect before anything else.
    QTest::mouseClick(c.tile(QStringLiteral("Викендица"))->Border, Qt::LeftButton);
    QTRY_VERIFY(c.h->link->IsConnected());
    c.h->link->Publish(QStringLiteral("2;7;30;")); // whatever went to TV0001 arrived before this
    QVERIFY(out.waitFor(QStringLiteral("TV0002/Out 2;7;30;")));
    if (!meanwhile.isEmpty())
        QVERIFY(c.db.exec(meanwhile));
    c.window().calls.clear();
    // Number of messages heard so far; only later ones are searched for TV0001 traffic.
    const qsizetype heardBefore = out.messages().size();

    // Adding a controller rebuilds the tiles.
    c.add(QStringLiteral("TV0004"), QStringLiteral("Штала"));
    // Only info calls are compared, since a switch adds controllerChanged and possibly other
    // calls.
    QCOMPARE(c.window().callsStartingWith(QStringLiteral("info")),
             QStringList{QStringLiteral("info Успешно е додаден уредот!")});
    const TUser &u = c.h->state.ActiveUser;
    QCOMPARE(u.ActiveTopic, inUse);
    QCOMPARE(u.ActiveDeviceName, inUseName);
    QStringList marked;
    for (TDevice *t : c.page->DeviceTiles())
        if (t->Active)
            marked << t->Name;
    // Exactly one tile is marked active: the one in use.
    QCOMPARE(marked, QStringList{inUseName});
    QCOMPARE(c.tile(inUseName)->fill(), TDevice::FillActive);
    QCOMPARE(c.tile(inUseName)->picture(), TDevice::ImageActive);
    QCOMPARE(c.page->LabelDevicesCurrentlyActive->text(), inUseName);
    const bool switched = inUse == QStringLiteral("TV0001");
    // A switch to the main controller is a whole one: the overview, schedules
    // and panels are told, and the link follows (its reads go to TV0001).
    QCOMPARE(c.window().calls.contains(QStringLiteral("controllerChanged")), switched);
    QTRY_VERIFY(c.h->link->IsConnected());
    c.h->link->Publish(QStringLiteral("2;7;31;"));
    // A fresh publish after the rebuild must arrive on the topic of the controller now in use.
    QVERIFY(out.waitFor(inUse + QStringLiteral("/Out 2;7;31;")));
    // TV0001 is heard after the add only when the rebuild switched to it.
    QCOMPARE(out.messages().mid(heardBefore).filter(QStringLiteral("TV0001/Out ")).isEmpty(), !switched);

    // The main tile is not marked unless in use, so a click on it switches.
    c.window().calls.clear();
    QTest::mouseClick(c.tile(QStringLiteral("Куќа"))->Border, Qt::LeftButton);
    QCOMPARE(u.ActiveTopic, QStringLiteral("TV0001"));
    // When the rebuild already switched to TV0001, this click lands on the active tile, so no
    // controllerChanged is recorded.
    QCOMPARE(c.window().calls.contains(QStringLiteral("controllerChanged")), !switched);
}

void TestControllersPage::hoverColours()
{
    Controllers c;
    QVERIFY(c.open());
    c.build();
    QVERIFY(c.logIn(QStringLiteral("demo")));
    TDevice *main = c.page->DeviceTiles().first();
    TDevice *other = c.tile(QStringLiteral("Викендица"));
    Controllers::hover(other->Border, true);
    // Hovering an inactive tile gives the hover fill, and leaving restores the normal one.
    QCOMPARE(other->fill(), TDevice::FillHover);
    Controllers::hover(other->Border, false);
    QCOMPARE(other->fill(), TDevice::FillNormal);
    Controllers::hover(main->Border, true); // the active tile keeps its colour
    QCOMPARE(main->fill(), TDevice::FillActive);
    Controllers::hover(main->Border, false);
    QCOMPARE(main->fill(), TDevice::FillActive);
}

void TestControllersPage::addController_data()
{
    QTest::addColumn<QString>("setup");
    QTest::addColumn<QString>("serial");
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("message");
    QTest::addColumn<QString>("expected"); // demo's slots 1 to 3 afterwards, "-" for NULL

    // The demo slots as the database starts; every refused add must leave exactly this.
    const QString before = QStringLiteral("TV0002|Викендица|-|-|-");
    // Slot 1 is taken, so slot 2 gets the serial and name; the name is stored as typed, quote and
    // markup included.
    QTest::newRow("into the lowest free slot")
        << QString() << QStringLiteral("TV0004") << QStringLiteral("O'Neil <b>Штала</b>")
        << QStringLiteral("Успешно е додаден уредот!")
        << QStringLiteral("TV0002|Викендица|TV0004|O'Neil <b>Штала</b>|-");
    // The serial is trimmed before lookup and storage, while the name keeps its blanks.
    QTest::newRow("blanks around the serial")
        << QString() << QStringLiteral("  TV0004 ") << QStringLiteral(" Штала ")
        << QStringLiteral("Успешно е додаден уредот!") << QStringLiteral("TV0002|Викендица|TV0004| Штала |-");
    // With slot 3 already filled, the new controller goes into slot 2, the lowest empty one, not
    // after the last filled slot.
    QTest::newRow("slot 2 emptied between 1 and 3")
        << QStringLiteral("UPDATE korisnici SET k_avtomatika_3 = 'TV0005', k_avtomatika_3_ime = 'Гаража' "
                          "WHERE k_avtomatika = 'TV0001';")
        << QStringLiteral("TV0004") << QStringLiteral("Штала") << QStringLiteral("Успешно е додаден уредот!")
        << QStringLiteral("TV0002|Викендица|TV0004|Штала|TV0005");
    QTest::newRow("unknown serial") << QString() << QStringLiteral("TV9999") << QStringLiteral("Штала")
                                    << QStringLiteral(
                                           "Внесовте непостоечки сериски број. Обидете се повторно.")
                                    << before;
    // A serial already in use anywhere gets the same refusal: this row and the next three cover
    // own main, own slot, another account's main, and another account's slot 4.
    QTest::newRow("own main controller")
        << QString() << QStringLiteral("TV0001") << QStringLiteral("Штала") << taken << before;
    QTest::newRow("already in a slot")
        << QString() << QStringLiteral("TV0002") << QStringLiteral("Штала") << taken << before;
    QTest::newRow("another account's main")
        << QString() << QStringLiteral("TV0003") << QStringLiteral("Штала") << taken << before;
    QTest::newRow("in another account's slot")
        << QStringLiteral("UPDATE korisnici SET k_avtomatika_4 = 'TV0004' WHERE k_user = 'petar';")
        << QStringLiteral("TV0004") << QStringLiteral("Штала") << taken << before;
}

void TestControllersPage::addController()
{
    QFETCH(QString, setup);
    QFETCH(QString, serial);
    QFETCH(QString, name);
    QFETCH(QString, message);
    QFETCH(QString, expected);
    Controllers c;
    QVERIFY(c.open());
    if (!setup.isEmpty())
        QVERIFY(c.db.exec(setup));
    c.build();
    QVERIFY(c.logIn(QStringLiteral("demo")));
    c.add(serial, name);
    // The message is the only window call, on success and on refusal alike.
    QCOMPARE(c.window().calls, QStringList{QStringLiteral("info ") + message});
    QCOMPARE(c.slotsOf(QStringLiteral("demo")), expected);
    // Every row of the account holds the same slots.
    QCOMPARE(c.slotsOf(QStringLiteral("marija")).section(u'|', 0, 3), expected.section(u'|', 0, 3));
    // On success the form returns to the main tab and clears, both lists gain the tile, and the
    // main controller stays active; on refusal the form stays open for a correction.
    if (message.startsWith(QStringLiteral("Успешно"))) {
        QCOMPARE(c.profile->TabControlDevices->currentWidget(), c.profile->TabDevicesMain);
        QVERIFY(c.profile->EditDeviceID->text().isEmpty());
        QVERIFY(c.tile(name) && c.userTile(name));
        QVERIFY(c.page->DeviceTiles().first()->Active);
    } else {
        QCOMPARE(c.profile->TabControlDevices->currentWidget(), c.profile->TabDevicesNew);
    }
}

void TestControllersPage::addIntoSlotFilledMeanwhile()
{
    Controllers c;
    QVERIFY(c.open());
    c.build();
    QVERIFY(c.logIn(QStringLiteral("demo")));
    // Another user of the account fills slot 2 after the tiles were built.
    QVERIFY(c.db.exec(
        QStringLiteral("UPDATE korisnici SET k_avtomatika_2 = 'TV0005', k_avtomatika_2_ime = 'Гаража' "
                       "WHERE k_avtomatika = 'TV0001';")));
    // The tiles still show slot 2 as free, so the add aims there and finds it taken.
    c.add(QStringLiteral("TV0004"), QStringLiteral("Штала"));
    QCOMPARE(c.window().calls, QStringList{QStringLiteral("info Се појави грешка!")});
    // The slot filled meanwhile keeps its serial and name; the add did not overwrite it.
    QCOMPARE(c.slotsOf(QStringLiteral("demo")), QStringLiteral("TV0002|Викендица|TV0005|Гаража|-"));
    // The tiles show the slot filled meanwhile, and a retry goes into the next free one.
    QCOMPARE(Controllers::shown(c.page->ListBoxUserDevices),
             (QStringList{QStringLiteral("Куќа"), QStringLiteral("Викендица"), QStringLiteral("Гаража")}));
    c.window().calls.clear();
    // Clicks add again with the form as the failure left it, without retyping.
    QTest::mouseClick(c.profile->ButtonDeviceAdd, Qt::LeftButton);
    QCOMPARE(c.window().calls, QStringList{QStringLiteral("info Успешно е додаден уредот!")});
    QCOMPARE(c.slotsOf(QStringLiteral("demo")), QStringLiteral("TV0002|Викендица|TV0005|Гаража|TV0004"));

    // With every slot filled the limit shows before the database is asked.
    QVERIFY(c.db.exec(QStringLiteral(
        "UPDATE korisnici SET k_avtomatika_3 = 'A3', k_avtomatika_4 = 'A4', k_avtomatika_5 = 'A5' "
        "WHERE k_avtomatika = 'TV0001';")));
    // Rebuilds the tiles from the current rows, so the page counts all five slots as filled.
    c.page->FillDevices(c.h->state.ActiveUser);
    QCOMPARE(c.page->filledSlots(), 5);
    // With the connection cut, any query would produce the connection error instead, so the limit
    // message shows that no query was made.
    QVERIFY(c.takeDatabaseAway());
    c.window().calls.clear();
    c.add(QStringLiteral("TV0004"), QStringLiteral("Штала"));
    QCOMPARE(c.window().calls,
             QStringList{QStringLiteral("info Го имате достигнато лимитот на вметнати уреди!")});
    QVERIFY(c.bringDatabaseBack());
}

void TestControllersPage::removeController_data()
{
    // otherInUse makes Викендица the active controller before the removal; answer is what the
    // confirmation returns.
    QTest::addColumn<bool>("otherInUse");
    QTest::addColumn<bool>("answer");
    QTest::newRow("main in use") << false << true;
    QTest::newRow("removed one in use") << true << true;
    QTest::newRow("cancelled") << true << false;
}

void TestControllersPage::removeController()
{
    QFETCH(bool, otherInUse);
    QFETCH(bool, answer);
    Controllers c;
    QVERIFY(c.open());
    // Another account holds the same serial and name in a slot (left from
    // before the rules): it must keep it.
    QVERIFY(c.db.exec(
        QStringLiteral("UPDATE korisnici SET k_avtomatika_1 = 'TV0002', k_avtomatika_1_ime = 'Викендица' "
                       "WHERE k_user = 'petar';")));
    c.build();
    QVERIFY(c.logIn(QStringLiteral("demo")));
    if (otherInUse)
        QTest::mouseClick(c.tile(QStringLiteral("Викендица"))->Border, Qt::LeftButton);
    c.window().calls.clear();
    // The recorded window's confirmation returns this value.
    c.window().confirmAnswer = answer;

    QTest::mouseClick(c.userTile(QStringLiteral("Викендица"))->ButtonRemove, Qt::LeftButton);
    QCOMPARE(c.window().calls.first(), QStringLiteral("confirm Отстранете го уредот Викендица?"));
    const TUser &u = c.h->state.ActiveUser;
    // On cancel only the question was asked: the active controller and the slots are unchanged.
    if (!answer) {
        QCOMPARE(c.window().calls.size(), 1);
        QCOMPARE(u.ActiveTopic, QStringLiteral("TV0002"));
        QCOMPARE(c.slotsOf(QStringLiteral("demo")), QStringLiteral("TV0002|Викендица|-|-|-"));
        return;
    }
    // The main controller is in use and marked; the schedules and panels
    // follow when another one was in use.
    QCOMPARE(u.ActiveTopic, QStringLiteral("TV0001"));
    QCOMPARE(u.ActiveDeviceName, QStringLiteral("Куќа"));
    QCOMPARE(c.window().calls.contains(QStringLiteral("controllerChanged")), otherInUse);
    // A successful removal shows no info message.
    QCOMPARE(c.window().callsStartingWith(QStringLiteral("info")), QStringList());
    // Slot 1 is cleared and the rest stay empty, so all five fields read "-".
    QCOMPARE(c.slotsOf(QStringLiteral("demo")), QStringLiteral("-|-|-|-|-"));
    // marija's row in the same account is cleared as well.
    QCOMPARE(c.slotsOf(QStringLiteral("marija")), QStringLiteral("-|-|-|-|-"));
    // petar's copy of the same serial and name in another account is untouched, so the removal
    // stays within this account's rows.
    QCOMPARE(c.slotsOf(QStringLiteral("petar")).section(u'|', 0, 1), QStringLiteral("TV0002|Викендица"));
    QCOMPARE(Controllers::shown(c.page->listBoxDevices), QStringList{QStringLiteral("Куќа")});
    QCOMPARE(Controllers::shown(c.page->ListBoxUserDevices), QStringList{QStringLiteral("Куќа")});
    QVERIFY(c.page->DeviceTiles().first()->Active);
}

void TestControllersPage::removeWhileTilesRebuilt()
{
    Controllers c;
    QVERIFY(c.open());
    c.build();
    QVERIFY(c.logIn(QStringLiteral("demo")));
    // A QPointer lets the last check see whether the clicked tile was destroyed, without holding a
    // dangling pointer.
    QPointer<TDevice> clicked = c.userTile(QStringLiteral("Викендица"));
    // While the question waits the tiles are rebuilt, freeing the one asked about.
    c.window().duringConfirm = [&c](const QString &) { c.page->FillDevices(c.h->state.ActiveUser); };
    QTest::mouseClick(clicked->ButtonRemove, Qt::LeftButton);
    // The removal still clears the slot, even though the clicked tile was replaced while the
    // question was open.
    QCOMPARE(c.slotsOf(QStringLiteral("demo")), QStringLiteral("-|-|-|-|-"));
    QCOMPARE(Controllers::shown(c.page->ListBoxUserDevices), QStringList{QStringLiteral("Куќа")});
    // Flushes deferred deletions, so the old tile, if freed with deleteLater, is gone and the
    // QPointer reads null.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QVERIFY(!clicked);
}

void TestControllersPage::removeOfASlotClearedElsewhere()
{
    Controllers c;
    QVERIFY(c.open());
    c.build();
    QVERIFY(c.logIn(QStringLiteral("demo")));
    // Another session removed "Викендица" after the tiles were built: the
    // removal changes no row, and says so.
    QVERIFY(c.db.exec(QStringLiteral("UPDATE korisnici SET k_avtomatika_1 = NULL, k_avtomatika_1_ime = NULL "
                                     "WHERE k_avtomatika = 'TV0001';")));
    // The page still shows a tile for the slot that was cleared behind it.
    QTest::mouseClick(c.userTile(QStringLiteral("Викендица"))->ButtonRemove, Qt::LeftButton);
    // The question is asked first, then the generic error follows because no row changed.
    QCOMPARE(c.window().calls, (QStringList{QStringLiteral("confirm Отстранете го уредот Викендица?"),
                                            QStringLiteral("info Се појави грешка!")}));
    // The list shows what the account holds now.
    QCOMPARE(Controllers::shown(c.page->ListBoxUserDevices), QStringList{QStringLiteral("Куќа")});
}

void TestControllersPage::databaseGoneAndBack()
{
    Controllers c;
    QVERIFY(c.open());
    c.build();
    QVERIFY(c.logIn(QStringLiteral("demo")));
    QVERIFY(c.takeDatabaseAway());
    c.add(QStringLiteral("TV0004"), QStringLiteral("Штала"));
    // Adding without a connection gives the database connection message.
    QCOMPARE(c.window().calls, QStringList{QStringLiteral("info Грешка при поврзување со базата!")});
    c.window().calls.clear();
    QTest::mouseClick(c.userTile(QStringLiteral("Викендица"))->ButtonRemove, Qt::LeftButton);
    // Removing without a connection gives the generic error after the question.
    QCOMPARE(c.window().callsStartingWith(QStringLiteral("info")),
             QStringList{QStringLiteral("info Се појави грешка!")});

    QVERIFY(c.bringDatabaseBack());
    c.window().calls.clear();
    // Refills from the restored database, bringing back the two original tiles.
    c.page->FillDevices(c.h->state.ActiveUser);
    QCOMPARE(Controllers::shown(c.page->listBoxDevices),
             (QStringList{QStringLiteral("Куќа"), QStringLiteral("Викендица")}));
    c.add(QStringLiteral("TV0004"), QStringLiteral("Штала"));
    QCOMPARE(c.window().calls, QStringList{QStringLiteral("info Успешно е додаден уредот!")});
    // The add goes into slot 2, the first free one.
    QCOMPARE(c.slotsOf(QStringLiteral("demo")), QStringLiteral("TV0002|Викендица|TV0004|Штала|-"));
}

QTEST_MAIN(TestControllersPage)
#include "test_controllers_page.moc"
