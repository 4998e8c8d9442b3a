#pragma once

#include "ui/Page.h"

class QLineEdit;
class QPushButton;
class QToolButton;
struct InstallerSession;

// Renames the chosen controller: the installer's own name for it, or the
// vendor's name when the built-in account is logged in.
class DeviceNamePage : public Page {
    Q_OBJECT
public:
    static constexpr int maxNameLength = 20;

    DeviceNamePage(PageContext &context, InstallerSession &session, QWidget *parent = nullptr);

    // Fills the edit with the chosen controller's name and slides here.
    void SpeedButtonManagerDeviceNameClick();
    // Stores the typed name.
    void SpeedButtonManagerDeviceNameChangeClick();

    QLineEdit *EditManagerDeviceName = nullptr;
    QPushButton *SpeedButtonManagerDeviceNameChange = nullptr;
    QToolButton *SpeedButton11 = nullptr;

signals:
    // The name of ManagerDevices[index] was stored; the session holds it already.
    void deviceRenamed(int index, const QString &name);

private:
    InstallerSession &m_session;
};
