/*
 * Builds installer mode as a stack of five pages and drives it from login to a chosen controller.
 * A login sets LoginMode and the session's ActiveManager, then loadAfterLogin fills
 * session.ManagerDevices, the device list and the schematic tiles from the database, and returns
 * to the overview. Choosing a row in the device list binds the active user to that controller's
 * serial number, connects the link, fills the overview labels and records the choice in the choose
 * button's "tag" property, which deviceChosen reads. The options panel forwards its three buttons
 * to the name, schematic and parameters pages. A rename reported by the name page refreshes the
 * overview name and the list.
 */
#include "installer/InstallerPage.h"

#include "database/SqlConnection.h"
#include "database/SqlError.h"
#include "foundation/SharedState.h"
#include "installer/BuiltInInstaller.h"
#include "installer/DeviceNamePage.h"
#include "installer/InstallerQueries.h"
#include "installer/ManagerDeviceList.h"
#include "installer/ManagerOptionsPanel.h"
#include "installer/ParametersPage.h"
#include "installer/SchematicChoicePage.h"
#include "link/DeviceLink.h"
#include "ui/FormControls.h"
#include "ui/PictureButton.h"
#include "ui/WindowServices.h"

#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QStackedWidget>
#include <QToolButton>
#include <QVBoxLayout>

InstallerPage::InstallerPage(PageContext &context, QWidget *parent)
    : PageStack(context, QStringLiteral("tabManagers"), QStringLiteral("TabControlManager"), parent)
{
    // control() is the stacked widget PageStack made; it is kept here so the currentChanged hook
    // and goBack can compare its current page against the overview.
    TabControlManager = control();
    // The overview and the list of controllers are laid out here; the other
    // three pages are classes of their own.
    TabManagerOverview = addPage(new Page(m_ctx));
    TabManagerOverview->setObjectName(QStringLiteral("TabManagerOverview"));
    TabManagerDevices = addPage(new Page(m_ctx));
    TabManagerDevices->setObjectName(QStringLiteral("TabManagerDevices"));
    schematicPage = addPage(new SchematicChoicePage(m_ctx));
    parametersPage = addPage(new ParametersPage(m_ctx));
    // The name page keeps a reference to session, a member of this page, and writes the new name
    // into it before it emits deviceRenamed.
    deviceNamePage = addPage(new DeviceNamePage(m_ctx, session));

    // Runs after every page is added: it places parametersPage's list panel on the overview and
    // wires the options buttons to deviceNamePage, schematicPage and parametersPage, which are
    // null before addPage.
    buildOverview();
    buildDevices();
    // The options panel never waits open behind another page: back on the
    // overview, the focus would land on one of its buttons.
    connect(TabControlManager, &QStackedWidget::currentChanged, this, [this] {
        if (TabControlManager->currentWidget() != TabManagerOverview)
            RectangleManagerOptions->closeAtOnce();
    });
    // The index is not needed, because the whole list is rebuilt from session.ManagerDevices,
    // which the name page has already updated.
    connect(deviceNamePage, &DeviceNamePage::deviceRenamed, this, [this](int, const QString &name) {
        LabelManagerOverviewDeviceName->setText(name);
        FillListBoxManagerDevices(session.ManagerDevices, ListBoxManagerDevs);
    });
}

InstallerPage::~InstallerPage() = default;

void InstallerPage::buildOverview()
{
    auto *page = new QVBoxLayout(TabManagerOverview);
    auto *header = new QHBoxLayout;
    header->addWidget(plainLabel(QStringLiteral("LabelManagerOverviewTitle"),
                                 QStringLiteral("Преглед на уреди"), TabManagerOverview, 16, true),
                      1);
    SpeedButtonManagerSelectDevice = textButton(QStringLiteral("SpeedButtonManagerSelectDevice"),
                                                QStringLiteral("Избери Уред"), TabManagerOverview);
    header->addWidget(SpeedButtonManagerSelectDevice);
    SpeedButtonManagerSettings =
        pictureButton(QStringLiteral("SpeedButtonManagerSettings"), QStringLiteral("tab-settings"),
                      QStringLiteral("Подесувања на избран уред"), TabManagerOverview);
    // Stays disabled until chooseDevice succeeds; loadAfterLogin and a failed choice disable it
    // again.
    SpeedButtonManagerSettings->setEnabled(false);
    header->addWidget(SpeedButtonManagerSettings);
    page->addLayout(header);

    auto *rows = new QFormLayout;
    rows->setHorizontalSpacing(12);
    LabelManagerOverviewDevice =
        plainLabel(QStringLiteral("LabelManagerOverviewDevice"), QString(), TabManagerOverview, 13, true);
    LabelManagerSchematic =
        plainLabel(QStringLiteral("LabelManagerSchematic"), QString(), TabManagerOverview, 13, true);
    LabelManagerOverviewDeviceName =
        plainLabel(QStringLiteral("LabelManagerOverviewDeviceName"), QString(), TabManagerOverview, 13, true);
    rows->addRow(QStringLiteral("С. Број:"), LabelManagerOverviewDevice);
    rows->addRow(QStringLiteral("Шема:"), LabelManagerSchematic);
    rows->addRow(QStringLiteral("Име:"), LabelManagerOverviewDeviceName);
    page->addLayout(rows);
    // The parameter list belongs to parametersPage but is shown here and stretched to take the
    // remaining height.
    page->addWidget(parametersPage->listPanel(), 1);

    // Made after the overview's other children, so it starts on top of them; it sizes itself to
    // the page and stays hidden until the settings button opens it.
    RectangleManagerOptions = new ManagerOptionsPanel(TabManagerOverview);

    connect(SpeedButtonManagerSelectDevice, &QPushButton::clicked, this,
            [this] { SpeedButtonManagerSelectDeviceClick(); });
    connect(SpeedButtonManagerSettings, &QToolButton::clicked, this,
            [this] { SpeedButtonManagerSettingsClick(); });
    connect(RectangleManagerOptions->SpeedButtonManagerDeviceName, &QPushButton::clicked, this,
            [this] { deviceNamePage->SpeedButtonManagerDeviceNameClick(); });
    connect(RectangleManagerOptions->SpeedButtonManagerSchematic, &QPushButton::clicked, this,
            [this] { m_ctx.window.slideTo(schematicPage->objectName()); });
    connect(RectangleManagerOptions->SpeedButtonManagerResetParams, &QPushButton::clicked, this,
            [this] { parametersPage->SpeedButtonManagerResetParamsClick(); });
}

void InstallerPage::buildDevices()
{
    auto *page = new QVBoxLayout(TabManagerDevices);
    auto *header = new QHBoxLayout;
    SpeedButtonManagerDevicesBack =
        pictureButton(QStringLiteral("SpeedButtonManagerDevicesBack"), QStringLiteral("back"),
                      QStringLiteral("Назад"), TabManagerDevices);
    header->addWidget(SpeedButtonManagerDevicesBack);
    header->addWidget(plainLabel(QStringLiteral("LabelManagerDevicesTitle"),
                                 QStringLiteral("Избери Автоматика"), TabManagerDevices, 16, true),
                      1);
    page->addLayout(header);
    auto *listTitle = new QLabel(QStringLiteral("Постоечки Автоматики"), TabManagerDevices);
    listTitle->setObjectName(QStringLiteral("LabelManagerDevsHeader"));
    QFont f = listTitle->font();
    f.setBold(true);
    listTitle->setFont(f);
    page->addWidget(listTitle);
    ListBoxManagerDevs = new QListWidget(TabManagerDevices);
    ListBoxManagerDevs->setObjectName(QStringLiteral("ListBoxManagerDevs"));
    ListBoxManagerDevs->setAccessibleName(QStringLiteral("Постоечки Автоматики"));
    ListBoxManagerDevs->setSelectionMode(QAbstractItemView::SingleSelection);
    ListBoxManagerDevs->setAlternatingRowColors(true);
    page->addWidget(ListBoxManagerDevs, 1);
    SpeedButtonManagerDeviceChoose = textButton(QStringLiteral("SpeedButtonManagerDeviceChoose"),
                                                QStringLiteral("Избери ја Автоматиката"), TabManagerDevices);
    // Tag 0 means no controller is chosen; chooseDevice sets 1 on success and 0 on failure, and
    // deviceChosen reads it.
    SpeedButtonManagerDeviceChoose->setProperty("tag", 0);
    page->addWidget(SpeedButtonManagerDeviceChoose);

    connect(SpeedButtonManagerDevicesBack, &QToolButton::clicked, this,
            [this] { SpeedButtonManagerBackClick(); });
    connect(SpeedButtonManagerDeviceChoose, &QPushButton::clicked, this,
            [this] { SpeedButtonManagerDeviceChooseClick(); });
}

bool InstallerPage::ButtonManagerLoginClick(const QString &username, const QString &password)
{
    SharedState &state = m_ctx.state;
    // Reset first, so a refused or failed attempt leaves LoginMode 0 even after an earlier login.
    state.LoginMode = 0;
    // The built-in account is checked against the configuration before any query, so it logs in as
    // mode 3 without the database.
    if (BuiltInInstaller::matches(m_ctx.config, username, password)) {
        state.LoginMode = 3;
        session.ActiveManager = BuiltInInstaller::record(m_ctx.config);
    } else {
        try {
            const SqlResult rows = m_ctx.database.query(InstallerQueries::login(username, password));
            // Exactly one row logs in; two rows with the same name and
            // password are as ambiguous as none.
            if (rows.rowCount() == 1) {
                session.ActiveManager = InstallerQueries::readManager(rows, 0);
                state.LoginMode = 2;
            }
        } catch (const std::exception &) {
            // A failed query, or readManager throwing on a bad row, counts as a refusal: an error
            // box shows and the method returns false.
            m_ctx.window.MsgError(QStringLiteral("Се појави грешка!"));
            state.LoginMode = 0;
        }
    }
    if (state.LoginMode == 0)
        return false;
    try {
        // Login has already succeeded here, so an exception from loading still returns true and
        // the login panel shows no error.
        loadAfterLogin();
    } catch (const std::exception &) {
        // The login stands; the lists stay as far as they were built.
    }
    return true;
}

void InstallerPage::loadAfterLogin()
{
    const int mode = m_ctx.state.LoginMode;
    // Mode 3 lists every controller; mode 2 lists only those whose majstor column equals the
    // manager's ID.
    const SqlResult devices = m_ctx.database.query(InstallerQueries::devices(mode, session.ActiveManager.ID));
    // readDevices picks the name column by the same mode, so the list shows the name that the
    // rename statement writes.
    session.ManagerDevices = InstallerQueries::readDevices(devices, mode);
    FillListBoxManagerDevices(session.ManagerDevices, ListBoxManagerDevs);

    const SqlResult catalogue = m_ctx.database.query(InstallerQueries::schematicCatalogue());
    QList<TSchem> schematics;
    // Cleared only after the catalogue query succeeded; if that query throws, the old tiles
    // remain.
    schematicPage->clearTiles();
    // Row by row: a row that cannot be read (a number that is not a whole
    // number) is left out, and the tiles show every row that was read.
    for (int row = 0; row < catalogue.rowCount(); ++row) {
        try {
            schematics.append(InstallerQueries::readSchem(catalogue, row));
        } catch (const SqlError &) {
        }
    }
    schematicPage->setCatalogue(schematics);

    // The flag is raised before runPanelRefresh so the refresh run here sees it; runPanelRefresh
    // is empty until the window sets it, hence the check. No controller is chosen yet, so settings
    // are disabled and the options panel is shut.
    m_ctx.state.ForceSchematicReload = true;
    SpeedButtonManagerSettings->setEnabled(false);
    RectangleManagerOptions->closeAtOnce();
    if (runPanelRefresh)
        runPanelRefresh();
    m_ctx.window.showMainTabs(67);
    // The inner stack is put back on the overview after the main tabs are switched, whichever
    // inner page was open before the login.
    TabControlManager->setCurrentWidget(TabManagerOverview);
    m_ctx.window.setMainTab(objectName());
}

void InstallerPage::SpeedButtonManagerSelectDeviceClick()
{
    m_ctx.window.slideTo(TabManagerDevices->objectName());
}

void InstallerPage::SpeedButtonManagerBackClick()
{
    m_ctx.window.slideTo(TabManagerOverview->objectName());
}

void InstallerPage::SpeedButtonManagerDeviceChooseClick()
{
    // The list is in single selection mode, and its rows were filled in session.ManagerDevices
    // order, so the first selected row is the index into that list.
    const QList<QListWidgetItem *> selected = ListBoxManagerDevs->selectedItems();
    if (selected.isEmpty()) {
        m_ctx.window.MsgWarning(QStringLiteral("Немате избрано автоматика!"));
        return;
    }
    chooseDevice(ListBoxManagerDevs->row(selected.first()));
}

void InstallerPage::chooseDevice(int i)
{
    try {
        // A bad index is thrown as SqlError so it takes the same path as any failure below:
        // settings disabled and tag reset to 0.
        if (i < 0 || i >= session.ManagerDevices.size())
            throw SqlError(QStringLiteral("no such controller"));
        const TManagerDevice &device = session.ManagerDevices[i];
        TUser &user = m_ctx.state.ActiveUser;
        // The active user loses the names and ID of any earlier user and is bound to the
        // controller by its serial number.
        user.Name.clear();
        user.ActiveDeviceName.clear();
        user.MainDeviceName.clear();
        user.UserID = -1;
        user.AccessLvl = 0; // the full look
        // ActiveTopic is in place before ConnectMQTT is called; MainDeviceTopic is set only after
        // that call returns.
        user.ActiveTopic = device.SerialNum;
        m_ctx.link.ConnectMQTT();
        user.MainDeviceTopic = device.SerialNum;
        m_ctx.window.showMainTabs(267);
        m_ctx.window.setMainTab(objectName());
        m_ctx.window.AccessChangeLook();
        LabelManagerOverviewDevice->setText(device.SerialNum);
        LabelManagerOverviewDeviceName->setText(device.Name);
        SpeedButtonManagerSettings->setEnabled(true);
        SpeedButtonManagerDeviceChoose->setProperty("tag", 1);
        m_ctx.state.ForceSchematicReload = true;
        if (runPanelRefresh)
            runPanelRefresh();
        // Recorded only after every step above succeeded, so on failure it still holds the
        // previous choice.
        session.ManagerDeviceIndex = i;
        m_ctx.window.slideTo(TabManagerOverview->objectName());
    } catch (const std::exception &) {
        SpeedButtonManagerSettings->setEnabled(false);
        SpeedButtonManagerDeviceChoose->setProperty("tag", 0);
    }
    // Runs whether or not the choice succeeded, so the parameter editor and every page drop the
    // former controller even on failure.
    parametersPage->resetEditor();
    // Every page lets go of the former controller (the schedule lists empty).
    m_ctx.window.controllerChanged();
}

void InstallerPage::SpeedButtonManagerSettingsClick()
{
    // An empty ActiveTopic means no controller is bound to the active user.
    if (m_ctx.state.ActiveUser.ActiveTopic.isEmpty()) {
        m_ctx.window.MsgInfo(QStringLiteral("Немате избрано уред!"));
        return;
    }
    ShowManagerOptions();
}

void InstallerPage::ShowManagerOptions()
{
    RectangleManagerOptions->ShowManagerOptions();
}

void InstallerPage::RectangleManagerOptionsClick()
{
    RectangleManagerOptions->RectangleManagerOptionsClick();
}

bool InstallerPage::deviceChosen() const
{
    return SpeedButtonManagerDeviceChoose->property("tag").toInt() == 1;
}

void InstallerPage::schematicChanged(int schematic)
{
    // The number is shown before the list is rebuilt, so it stays even when CreateHREGSSQL throws
    // SqlError to the caller.
    LabelManagerSchematic->setText(QString::number(schematic));
    parametersPage->CreateHREGSSQL(schematic);
}

bool InstallerPage::goBack()
{
    // An open options panel slides out first; then every page leads back to the overview.
    if (TabControlManager->currentWidget() == TabManagerOverview && !RectangleManagerOptions->isHidden() &&
        RectangleManagerOptions->PanelRightHover->property("tag").toInt() == 1) {
        // The tag check skips a panel that is already sliding out (tag 0); that case falls through
        // to PageStack::goBack.
        RectangleManagerOptionsClick();
        return true;
    }
    return PageStack::goBack();
}
