#pragma once

#include "installer/InstallerSession.h"
#include "ui/PageStack.h"

#include <functional>

class DeviceNamePage;
class ManagerOptionsPanel;
class ParametersPage;
class QLabel;
class QListWidget;
class QPushButton;
class QStackedWidget;
class QToolButton;
class SchematicChoicePage;

// Installer mode, the content of the main tab "tabManagers": the installer's
// login (its panel sits on the login tab and forwards the click here), the
// controllers assigned to him, the chosen controller's overview with its
// parameter list and options, and the inner pages for the parameters, the
// schematic and the name.
class InstallerPage : public PageStack {
    Q_OBJECT
public:
    explicit InstallerPage(PageContext &context, QWidget *parent = nullptr);
    ~InstallerPage() override;

    // Logs an installer in with the texts typed on the installer login panel.
    // False when refused (or the database failed): the panel then shows its
    // error label for 2000 ms.
    bool ButtonManagerLoginClick(const QString &username, const QString &password);

    void SpeedButtonManagerSelectDeviceClick();
    void SpeedButtonManagerDeviceChooseClick();
    void SpeedButtonManagerBackClick();
    void SpeedButtonManagerSettingsClick();
    void ShowManagerOptions();
    void RectangleManagerOptionsClick();

    // For the panel refresh: whether a controller is chosen, and a rebuild for
    // a schematic (shows its number and reloads the parameter list; throws
    // SqlError when the list cannot be read).
    bool deviceChosen() const;
    void schematicChanged(int schematic);

    // Runs the panel refresh tick at once; set by the window.
    std::function<void()> runPanelRefresh;

    bool goBack() override;

    InstallerSession session;

    QStackedWidget *TabControlManager = nullptr;
    Page *TabManagerOverview = nullptr;
    Page *TabManagerDevices = nullptr;
    ParametersPage *parametersPage = nullptr;
    SchematicChoicePage *schematicPage = nullptr;
    DeviceNamePage *deviceNamePage = nullptr;
    ManagerOptionsPanel *RectangleManagerOptions = nullptr;

    QPushButton *SpeedButtonManagerSelectDevice = nullptr;
    QToolButton *SpeedButtonManagerSettings = nullptr;
    QLabel *LabelManagerOverviewDevice = nullptr;
    QLabel *LabelManagerSchematic = nullptr;
    QLabel *LabelManagerOverviewDeviceName = nullptr;

    QToolButton *SpeedButtonManagerDevicesBack = nullptr;
    QListWidget *ListBoxManagerDevs = nullptr;
    QPushButton *SpeedButtonManagerDeviceChoose = nullptr;

private:
    void buildOverview();
    void buildDevices();
    void loadAfterLogin();
    void chooseDevice(int i);
};
