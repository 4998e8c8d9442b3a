#pragma once

#include "ui/Page.h"

#include <QList>

class ListBox;
class QLabel;
class TDevice;
struct TUser;

// The controllers tab: the controller in use and the account's controllers as
// tiles; a click on a tile makes that controller the one in use. It also
// keeps the tiles of the profile's controllers list (UserDeviceTiles), which
// the profile page hands in with setUserDevicesList.
class ControllersPage : public Page {
    Q_OBJECT
public:
    using TDevices = QList<TDevice *>;

    explicit ControllersPage(PageContext &context, QWidget *parent = nullptr);
    ~ControllersPage() override;

    void setUserDevicesList(ListBox *list) { ListBoxUserDevices = list; }

    // Rebuilds both tile lists from the database: entry 0 the main
    // controller, entries 1 to 5 the account's slots. The tile of the
    // controller in use (ActiveUser.ActiveTopic) is marked; when that
    // controller is no longer the account's, the main one becomes the one in
    // use (link, overview, schedules and panels follow), and `this` may be
    // gone on return.
    void FillDevices(TUser &User);
    void BorderClick(TDevice *tile);
    void DeviceRemove(TDevice *tile);

    // Entries 1 to 5 that hold a controller.
    int filledSlots() const;
    // The lowest slot (1 to 5) whose entry is empty; 0 when none is.
    int lowestFreeSlot() const;

    void onLogin() override;

    const TDevices &DeviceTiles() const { return m_deviceTiles; }
    const TDevices &UserDeviceTiles() const { return m_userDeviceTiles; }

    QWidget *PanelDevicesActive = nullptr;
    QLabel *LabelDevicesTitle = nullptr;
    QLabel *LabelDevicesCurrentlyActive = nullptr;
    ListBox *listBoxDevices = nullptr;
    ListBox *ListBoxUserDevices = nullptr;

private:
    void freeTiles();
    void markControllerInUse(bool slotsRead);
    TDevice *own(TDevice *tile);
    TDevices m_deviceTiles;
    TDevices m_userDeviceTiles;
};
