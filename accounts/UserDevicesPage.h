#pragma once

#include "ui/Page.h"

class ControllersPage;
class ListBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QStackedWidget;
class QToolButton;

// The profile's controllers page: the account's controllers with remove
// buttons for an administrator, and the page that adds a controller into the
// lowest free slot. The tiles themselves are the controllers page's.
class UserDevicesPage : public Page {
    Q_OBJECT
public:
    UserDevicesPage(PageContext &context, ControllersPage &controllers, QWidget *parent = nullptr);

    // Opened from the profile's start page: always on the list first.
    void opened() override;
    void SpeedButtonDevicesAddNewClick();
    void SpeedButtonDevicesNewBackClick();
    void ButtonDeviceAddClick();

    void applyAccess() override;
    bool goBack() override;

    QStackedWidget *TabControlDevices = nullptr;
    QWidget *TabDevicesMain = nullptr;
    QWidget *TabDevicesNew = nullptr;
    QWidget *LayoutDevicesAddNew = nullptr;
    QPushButton *SpeedButtonDevicesAddNew = nullptr;
    QToolButton *SpeedButtonUserDevicesBack = nullptr;
    ListBox *ListBoxUserDevices = nullptr;
    QToolButton *SpeedButtonDevicesNewBack = nullptr;
    QLineEdit *EditDeviceID = nullptr;
    QLineEdit *EditDeviceName = nullptr;
    QPushButton *ButtonDeviceAdd = nullptr;

private:
    ControllersPage &m_controllers;
};
