/*
 * Shows the logged-in account's controllers as tiles and lets the user pick the one that commands
 * go to. FillDevices rebuilds two parallel six-entry lists: the page's own tiles and the tiles for
 * the profile's list. They come from the main controller in ActiveUser and the five k_avtomatika
 * slots of the account's row, and the slot tiles' IDs are copied to ActiveUser.OtherDeviceTopic
 * before the controller in use is marked. BorderClick, DeviceRemove and markControllerInUse change
 * ActiveUser.ActiveTopic, call ConnectMQTT and notify the window. After that the page may be gone,
 * so QPointer checks guard each later step. Every tile is parented to the page through own().
 */
#include "accounts/ControllersPage.h"

#include "accounts/TDevice.h"
#include "database/SqlConnection.h"
#include "database/SqlError.h"
#include "foundation/SharedState.h"
#include "link/DeviceLink.h"
#include "ui/FormControls.h"
#include "ui/ListBox.h"
#include "ui/WindowServices.h"

#include <QFrame>
#include <QLabel>
#include <QPointer>
#include <QVBoxLayout>

namespace {
// Shown when a removal hit a database error or changed no row.
const QString removeFailedText = QStringLiteral("Се појави грешка!");
}

ControllersPage::ControllersPage(PageContext &context, QWidget *parent) : Page(context, parent)
{
    setObjectName(QStringLiteral("tabDevices"));
    auto *col = new QVBoxLayout(this);

    auto *panel = new QFrame(this);
    PanelDevicesActive = panel;
    panel->setObjectName(QStringLiteral("PanelDevicesActive"));
    auto *pl = new QVBoxLayout(panel);
    LabelDevicesTitle =
        plainLabel(QStringLiteral("LabelDevicesTitle"), QStringLiteral("Моментално активен"), panel, 12);
    LabelDevicesCurrentlyActive =
        plainLabel(QStringLiteral("LabelDevicesCurrentlyActive"), QString(), panel, 20, true);
    pl->addWidget(LabelDevicesTitle);
    pl->addWidget(LabelDevicesCurrentlyActive);
    col->addWidget(panel);

    col->addWidget(plainLabel(QStringLiteral("LabelDevicesListHeader"), QStringLiteral("Постоечки уреди"),
                              this, 14, true));
    listBoxDevices = new ListBox(this);
    listBoxDevices->setObjectName(QStringLiteral("listBoxDevices"));
    listBoxDevices->setAccessibleName(QStringLiteral("Листа на уреди"));
    col->addWidget(listBoxDevices, 1);
}

// Tiles still listed are deleted here; deleting a child removes it from the page's children, so
// QObject's own cleanup does not delete it again.
ControllersPage::~ControllersPage()
{
    qDeleteAll(m_deviceTiles);
    qDeleteAll(m_userDeviceTiles);
}

TDevice *ControllersPage::own(TDevice *tile)
{
    tile->setParent(this); // freed with the page even if never freed before
    return tile;
}

// Free() is called on every tile of both lists before they are cleared, so no entry is left
// pointing at a released tile.
void ControllersPage::freeTiles()
{
    for (TDevice *tile : std::as_const(m_deviceTiles))
        tile->Free();
    for (TDevice *tile : std::as_const(m_userDeviceTiles))
        tile->Free();
    m_deviceTiles.clear();
    m_userDeviceTiles.clear();
}

void ControllersPage::FillDevices(TUser &User)
{
    // Starting from empty lists means repeated fills (at login, after a removal) never add to the
    // old tiles.
    freeTiles();
    // Only AccessLvl 0 gets the remove picture on the slot tiles of the profile's list; every
    // other level gets -1 there.
    const bool admin = m_ctx.state.ActiveUser.AccessLvl == 0;

    // Entry 0 of both lists is always the main controller, built before the query so that it
    // exists even when the read fails.
    TDevice *main = own(TDevice::CreateMain(User.MainDeviceName, User.MainDeviceTopic, listBoxDevices, true,
                                            TDevice::ImageInactive, -1, LabelDevicesCurrentlyActive));
    main->onClick = [this](TDevice *t) { BorderClick(t); };
    m_deviceTiles.append(main);
    // The profile list's copy of the main tile gets picture -1 and no onRemove handler, unlike the
    // slot tiles set up below.
    m_userDeviceTiles.append(own(new TDevice(User.MainDeviceName, User.MainDeviceTopic, ListBoxUserDevices,
                                             false, TDevice::ImageInactive, -1)));

    // Placeholder for an empty slot: empty name and id, no list, the remove picture, and no
    // onClick or onRemove handler.
    auto emptyTile = [this] {
        return own(
            new TDevice(QString(), QString(), nullptr, false, TDevice::ImageInactive, TDevice::ImageRemove));
    };
    bool slotsRead = false;
    try {
        // The account's row is matched on main topic, main name and user name together; when no
        // row matches, every slot below comes out empty.
        const SqlResult rows = m_ctx.database.query(
            SqlStatement(
                QStringLiteral("SELECT * FROM korisnici WHERE k_avtomatika = :kDev AND k_avtomatika_ime = "
                               ":kDevName AND k_user = :kDevUser"))
                .bind(QStringLiteral("kDev"), User.MainDeviceTopic)
                .bind(QStringLiteral("kDevName"), User.MainDeviceName)
                .bind(QStringLiteral("kDevUser"), User.Name));
        // Slot i reads columns k_avtomatika_i and k_avtomatika_i_ime of the first row. For
        // example, an empty k_avtomatika_3 puts placeholder tiles at entry 3 of both lists.
        for (int i = 1; i <= 5; ++i) {
            const QString serial =
                rows.isEmpty() ? QString() : rows.text(0, QStringLiteral("k_avtomatika_%1").arg(i));
            if (serial.isEmpty()) {
                m_deviceTiles.append(emptyTile());
                m_userDeviceTiles.append(emptyTile());
                continue;
            }
            const QString name = rows.text(0, QStringLiteral("k_avtomatika_%1_ime").arg(i));
            TDevice *tile = own(new TDevice(name, serial, listBoxDevices, true, TDevice::ImageInactive, -1,
                                            LabelDevicesCurrentlyActive));
            tile->onClick = [this](TDevice *t) { BorderClick(t); };
            m_deviceTiles.append(tile);
            TDevice *userTile = own(new TDevice(name, serial, ListBoxUserDevices, false,
                                                TDevice::ImageInactive, admin ? TDevice::ImageRemove : -1));
            userTile->onRemove = [this](TDevice *t) { DeviceRemove(t); };
            m_userDeviceTiles.append(userTile);
        }
        // Set only when all five slots were read without an error; markControllerInUse uses it to
        // tell a controller that is gone from one that was never read.
        slotsRead = true;
    } catch (const SqlError &) {
        // Silent: the lists keep the tiles built so far.
    }
    // Six entries each, whatever happened above.
    while (m_deviceTiles.size() < 6)
        m_deviceTiles.append(emptyTile());
    // For example, an error while reading slot 3 leaves three entries (main, slots 1 and 2), and
    // three placeholders bring each list to six. An error in the query itself leaves one entry and
    // adds five.
    while (m_userDeviceTiles.size() < 6)
        m_userDeviceTiles.append(emptyTile());
    // Entries 1 to 5 map to OtherDeviceTopic[0] to [4]. All five elements are overwritten on each
    // fill, from whatever tile sits at that entry, placeholders included.
    for (int i = 1; i <= 5; ++i)
        m_ctx.state.ActiveUser.OtherDeviceTopic[i - 1] = m_deviceTiles[i]->ID;
    markControllerInUse(slotsRead);
}

void ControllersPage::markControllerInUse(bool slotsRead)
{
    // Called at the end of every fill; it either keeps the mark on the controller in use or hands
    // the role to the main one.
    TUser &user = m_ctx.state.ActiveUser;
    TDevice *inUse = nullptr;
    // Only the first non-empty tile whose ID equals ActiveTopic is taken, so if the main
    // controller also sits in a slot, entry 0 is the one marked.
    for (TDevice *t : std::as_const(m_deviceTiles))
        if (!inUse && !t->isEmpty() && t->ID == user.ActiveTopic)
            inUse = t;
    if (inUse) {
        // The controller in use keeps its mark: commands still go to it.
        for (TDevice *t : std::as_const(m_deviceTiles))
            t->SetActive(t == inUse, TDevice::ImageActive, TDevice::ImageInactive);
        return;
    }
    for (TDevice *t : std::as_const(m_deviceTiles))
        t->SetActive(false, TDevice::ImageActive, TDevice::ImageInactive);
    if (!slotsRead)
        return; // the slots could not be read: nothing says the controller left the account
    // The controller in use left the account (removed elsewhere): the main
    // one takes over fully, as after a removal.
    user.ActiveTopic = user.MainDeviceTopic;
    // The name changes together with the topic, so the two never describe different controllers.
    user.ActiveDeviceName = user.MainDeviceName;
    // first() is entry 0, the main tile, which FillDevices always creates before calling here.
    m_deviceTiles.first()->SetActive(true, TDevice::ImageActive, TDevice::ImageInactive);
    // Called after ActiveTopic and the name are set, in the same order as in BorderClick and
    // DeviceRemove.
    m_ctx.link.ConnectMQTT();
    m_ctx.window.controllerChanged();
    // `this` may be gone here.
}

void ControllersPage::BorderClick(TDevice *tile)
{
    // A null tile or the tile that is already active changes nothing, so clicking it again neither
    // reconnects nor notifies the window.
    if (!tile || tile->Active)
        return;
    TUser &user = m_ctx.state.ActiveUser;
    // ActiveUser is updated before the marks and the reconnect, so the window sees the new
    // controller when it is told.
    user.ActiveTopic = tile->ID;
    user.ActiveDeviceName = tile->Name;
    for (TDevice *t : std::as_const(m_deviceTiles))
        t->SetActive(false, TDevice::ImageActive, TDevice::ImageInactive);
    tile->SetActive(true, TDevice::ImageActive, TDevice::ImageInactive);
    m_ctx.link.ConnectMQTT();
    // The overview's controller name, the schedules and the panels follow;
    // a message shown there may outlast the window.
    QPointer<ControllersPage> self(this);
    m_ctx.window.controllerChanged();
    // Feedback is started only if the page survived controllerChanged.
    if (!self)
        return;
    m_ctx.window.startFeedback(4000, QString(), true);
}

void ControllersPage::DeviceRemove(TDevice *tile)
{
    // Placeholders have no onRemove handler, so only filled slot tiles of the profile's list reach
    // here.
    if (!tile)
        return;
    // The tile may be freed while the question waits (a rebuild by a login
    // or another handler): keep what the removal needs.
    const QString id = tile->ID;
    const QString name = tile->Name;
    QPointer<ControllersPage> self(this);
    // The confirmation captures the QPointer and copies of id and name, never `this` or the tile.
    // Each step after something that may delete the page checks self again.
    m_ctx.window.MsgConfirmProc(
        QStringLiteral("Отстранете го уредот ") + name + QStringLiteral("?"), [self, id, name] {
            if (!self)
                return;
            ControllersPage &page = *self;
            TUser &user = page.m_ctx.state.ActiveUser;
            if (user.MainDeviceTopic.isEmpty())
                return; // logged out meanwhile
            // Decided before ActiveTopic is reset: the window is told only when the controller in
            // use was not already the main one.
            const bool otherInUse = user.ActiveTopic != user.MainDeviceTopic;
            // The main controller becomes the one in use before the slot is cleared, even when the
            // removed controller was not the one in use.
            user.ActiveTopic = user.MainDeviceTopic;
            user.ActiveDeviceName = user.MainDeviceName;
            for (TDevice *t : std::as_const(page.m_deviceTiles))
                t->SetActive(false, TDevice::ImageActive, TDevice::ImageInactive);
            page.m_ctx.link.ConnectMQTT();
            if (otherInUse) {
                // The overview's name, the schedules and the panels follow, as after a click.
                page.m_ctx.window.controllerChanged();
                if (!self)
                    return;
            }

            bool failed = false;
            int cleared = 0;
            // The serial may sit in any of the five slot columns, so each column gets its own
            // UPDATE. For example, a controller stored in slot 2 changes one row in the second
            // pass and none in the others.
            for (int i = 1; i <= 5; ++i) {
                try {
                    // Only this account's rows: the same serial and name may sit in
                    // another account's slot.
                    cleared += page.m_ctx.database.execute(
                        SqlStatement(
                            QStringLiteral(
                                "UPDATE korisnici SET k_avtomatika_%1 = NULL, k_avtomatika_%1_ime = NULL "
                                "WHERE k_avtomatika_%1 = :DevID AND k_avtomatika_%1_ime = :DevName "
                                "AND k_avtomatika = :MainDev")
                                .arg(i))
                            .bind(QStringLiteral("DevID"), id)
                            .bind(QStringLiteral("DevName"), name)
                            .bind(QStringLiteral("MainDev"), user.MainDeviceTopic));
                } catch (const SqlError &) {
                    // An error in one column does not stop the other columns; it only makes the
                    // outcome count as failed.
                    failed = true;
                }
            }
            // No row changed: the slot was cleared (or renamed) elsewhere
            // meanwhile, and nothing was removed here.
            if (failed || cleared <= 0) {
                // Shown on any error, even if another column was cleared; the list is rebuilt
                // afterwards either way.
                page.m_ctx.window.MsgInfo(removeFailedText);
                if (!self)
                    return;
            }
            // Rebuilt in every case so the tiles show what the database now holds; this fill may
            // itself notify the window again.
            page.FillDevices(page.m_ctx.state.ActiveUser);
        });
}

// Counts non-empty entries from 1 up to 5, stopping at the list's end, so it returns 0 before the
// first fill.
int ControllersPage::filledSlots() const
{
    int n = 0;
    for (int i = 1; i < m_deviceTiles.size() && i <= 5; ++i)
        if (!m_deviceTiles[i]->isEmpty())
            ++n;
    return n;
}

// A missing entry counts as free, so before any fill this returns 1.
int ControllersPage::lowestFreeSlot() const
{
    for (int i = 1; i <= 5; ++i)
        if (i >= m_deviceTiles.size() || m_deviceTiles[i]->isEmpty())
            return i;
    return 0;
}

void ControllersPage::onLogin()
{
    // Login rebuilds from the ActiveUser the login page has just filled.
    FillDevices(m_ctx.state.ActiveUser);
}
