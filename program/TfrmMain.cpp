#include "program/TfrmMain.h"

#include "accounts/ChangeNamePage.h"
#include "accounts/ChangePasswordPage.h"
#include "accounts/ControllersPage.h"
#include "accounts/LoginPage.h"
#include "accounts/ProfilePage.h"
#include "accounts/RegisterPage.h"
#include "accounts/ReportPage.h"
#include "database/SqlConnection.h"
#include "accounts/UserDevicesPage.h"
#include "accounts/UsersPage.h"
#include "accounts/VersionPage.h"
#include "database/SqlConnection.h"
#include "foundation/TranslationTable.h"
#include "installer/InstallerPage.h"
#include "installer/ParametersPage.h"
#include "link/DeviceLink.h"
#include "panels/OverviewPage.h"
#include "panels/PanelEngine.h"
#include "panels/PanelRefresh.h"
#include "panels/SchematicPage.h"
#include "panels/SettingsPage.h"
#include "program/Backdrop.h"
#include "program/ExitPage.h"
#include "program/StatusStrip.h"
#include "program/TitleStrip.h"
#include "schedules/ArchivePage.h"
#include "schedules/ClockPage.h"
#include "schedules/SchedulePage.h"
#include "ui/BusyIndicator.h"
#include "ui/ButtonAccessible.h"
#include "ui/CoverLayer.h"
#include "ui/PictureList.h"
#include "ui/TabSets.h"

#include <QAbstractButton>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QTabBar>
#include <QTabWidget>
#include <QToolButton>
#include <utility>

TfrmMain::TfrmMain(const DeploymentConfig &config, QString settingsPath, QWidget *parent)
    : QMainWindow(parent), m_config(config), m_settings(std::move(settingsPath)),
      Lang(new TranslationTable(this)), m_database(std::make_unique<SqlConnection>()),
      m_link(new DeviceLink(m_state, m_config, this)), m_ctx{m_state,    m_config, *m_database, *m_link,
                                                             m_settings, *Lang,    *this,       m_clock}
{
    setObjectName(QStringLiteral("frmMain"));
    setWindowTitle(QStringLiteral("Termovia"));
    setWindowFlags(Qt::Window | Qt::FramelessWindowHint);
    setWindowIcon(PictureList::namedIcon(QStringLiteral("app")));
    // Every button's accessible action is a click (before any button exists).
    ButtonAccessible::install();
    buildChrome();
    createPages();
    FormCreate();
}

TfrmMain::~TfrmMain()
{
    stopWorkers();
    // The panel fields go while every widget still exists. The pages go with
    // the tab control below, while everything their context names still
    // exists; the list that tells them of events is emptied first.
    m_panels.reset();
    m_tabs.reset();
    // This window's event filter must not see the widgets it watches while
    // they go (it would ask a half-destroyed tab control for its tab bar).
    panelbackground->removeEventFilter(this);
    QTabWidget *tabs = std::exchange(TabControlMain, nullptr);
    tabs->removeEventFilter(this);
    tabs->tabBar()->removeEventFilter(this);
    delete tabs;
}

void TfrmMain::createPages()
{
    // Each main tab in tab order (page or builder, tag of TabShowTabs,
    // picture, name); the builders add the pages of the tab's inner page
    // control in order, and Escape leads back to the first of them. The
    // keyboard order follows this order too. Only the login and exit tabs
    // are built now: the first paint needs no other.
    m_tabs = std::make_unique<MainTabs>(
        TabControlMain, [this](const std::vector<MainTabs::Tab *> &group) { return tabsBuilt(group); });
    auto *login = mainTab(new LoginPage(m_ctx), 1, "tab-login", "Најава");
    lazyTab("tabRegister", 3, "tab-register", "Регистрација", {"RegisterPage"}, {},
            &TfrmMain::buildRegistration);
    // The installer tab makes its own pages (overview, controllers, schematics, parameters, name).
    lazyTab("tabManagers", 6, "tab-installer", "Мајстор",
            {"InstallerPage", "ParametersPage", "SchematicChoicePage", "DeviceNamePage"},
            {"TabManagerOverview", "TabManagerDevices", "TabManagerSchematics", "TabManagerParameters",
             "TabManagerDeviceName"},
            &TfrmMain::buildInstaller);
    lazyTab("tabOverview", 2, "tab-overview", "Преглед",
            {"OverviewPage", "ArchivePage", "SchedulePage", "ClockPage", "SchematicPage"},
            {"TabOverviewMain", "TabOverviewArchive", "TabOverviewSchedule", "TabOverviewSynchronize",
             "TabOverviewSchematic"},
            &TfrmMain::buildOverview);
    lazyTab("tabSettings", 2, "tab-settings", "Подесувања", {"SettingsPage"}, {}, &TfrmMain::buildSettings);
    lazyTab("tabDevices", 2, "tab-devices", "Уреди", {"ControllersPage"}, {}, &TfrmMain::buildControllers,
            "TabUser");
    lazyTab("TabUser", 2, "tab-profile", "Профил",
            {"ProfilePage", "UsersPage", "UserDevicesPage", "ChangeNamePage", "ChangePasswordPage",
             "VersionPage", "ReportPage"},
            {"TabUserMain", "TabUserUsers", "TabUserDevices", "TabUserChangeName", "TabUserChangePassword",
             "TabUserVersion", "TabUserReportProblem"},
            &TfrmMain::buildProfile, "tabDevices");
    auto *exit = mainTab(new ExitPage(m_ctx), 7, "tab-exit", "Излез");
    connect(exit, &ExitPage::exitRequested, this, &TfrmMain::btnEExitClick);

    // The login page opens the registration, and hands the installer's login
    // to the installer tab; each is built then.
    connect(login->btnNewUser, &QPushButton::clicked, this,
            [this] { page<RegisterPage>()->btnNewUserClick(); });
    login->installerLogin = [this](const QString &username, const QString &password) {
        return page<InstallerPage>()->ButtonManagerLoginClick(username, password);
    };
}

Page *TfrmMain::buildRegistration()
{
    return new RegisterPage(m_ctx);
}

Page *TfrmMain::buildInstaller()
{
    auto *installer = new InstallerPage(m_ctx);
    // The installer's panel refresh runs with the overview's panels.
    installer->runPanelRefresh = [this] { panels().refresh().TimerSchematicTimer(); };
    return installer;
}

Page *TfrmMain::buildOverview()
{
    // The panel engine comes with the overview: its pages, the settings,
    // schematic and schedule pages show the engine's widgets.
    m_panels = std::make_unique<PanelEngine>(m_ctx);
    // The panel refresh shows the installer's chosen controller's schematic
    // and its parameter list, once the installer tab is built.
    PanelRefresh &refresh = m_panels->refresh();
    refresh.installerDeviceChosen = [this] {
        auto *installer = builtPage<InstallerPage>();
        return installer && installer->deviceChosen();
    };
    refresh.installerSchematicChanged = [this](int schematic) {
        if (auto *installer = builtPage<InstallerPage>())
            installer->schematicChanged(schematic);
    };
    refresh.updateInstallerRows = [this](const RegisterCache<100> &holdingRegs) {
        if (auto *installer = builtPage<InstallerPage>())
            installer->parametersPage->updateFromHoldingRegs(holdingRegs);
    };

    auto *overview = new PageStack(m_ctx, "tabOverview", "TabControlOverview");
    auto *overviewMain = add(overview, new OverviewPage(m_ctx, *m_panels));
    auto *archive = add(overview, new ArchivePage(m_ctx));
    // The schedule page takes over the output tabs the panels name and show.
    auto *schedule = add(overview, new SchedulePage(m_ctx, m_panels->view().TabControlExit));
    connect(overviewMain->SpeedButtonOverviewSchedule, &QAbstractButton::clicked, schedule,
            &SchedulePage::SpeedButtonOverviewScheduleClick);
    add(overview, new ClockPage(m_ctx));
    add(overview, new SchematicPage(m_ctx, *m_panels));
    connect(overviewMain->SpeedButtonOverviewArchive, &QAbstractButton::clicked, archive,
            &ArchivePage::SpeedButtonOverviewArchiveClick);
    m_panels->view().FillArchivePlot = [archive = QPointer<ArchivePage>(archive)](
                                           std::array<QString, 4> defaults, std::array<QString, 4> plots) {
        if (archive)
            archive->FillArchivePlot(defaults, plots);
    };
    // The refresh ticks from the first paint on; an engine made later starts with it.
    if (m_workersStarted)
        refresh.start();
    return overview;
}

Page *TfrmMain::buildSettings()
{
    return new SettingsPage(m_ctx, panels());
}

Page *TfrmMain::buildControllers()
{
    return new ControllersPage(m_ctx);
}

Page *TfrmMain::buildProfile()
{
    // The profile's controllers page shows tiles that the controllers tab
    // makes: the two tabs are built together, the controllers tab first.
    auto *controllers =
        static_cast<ControllersPage *>(m_tabs->mainPage(QStringLiteral("tabDevices")));
    auto *user = new PageStack(m_ctx, "TabUser", "TabControlUser");
    auto *profile = add(user, new ProfilePage(m_ctx));
    auto *users = add(user, new UsersPage(m_ctx));
    add(user, new UserDevicesPage(m_ctx, *controllers));
    auto *rename = add(user, new ChangeNamePage(m_ctx));
    add(user, new ChangePasswordPage(m_ctx));
    auto *version =
        add(user, new VersionPage(m_ctx, [this] { return rectConnected->LabelAppVersion->text(); }));
    auto *report = add(user, new ReportPage(m_ctx));
    connect(profile->SpeedButtonUserCheckVersion, &QPushButton::clicked, version,
            &VersionPage::SpeedButtonUserCheckVersionClick);
    connect(profile->SpeedButtonUserReportProblem, &QPushButton::clicked, report,
            &ReportPage::SpeedButtonUserReportProblemClick);
    connect(rename, &ChangeNamePage::activeUserChanged, profile, &ProfilePage::showUserName);
    connect(rename, &ChangeNamePage::activeUserChanged, users, &UsersPage::showActiveUserName);
    // The users page opens the registration's user step (built then).
    users->setRegisterPage([this] { return page<RegisterPage>(); });
    return user;
}

void TfrmMain::wireAccounts()
{
    // Registration adds a further user to the users list with the account's
    // controllers as the tiles hold them. A further user is registered only
    // from the users page, so both are built by then; each build wires what
    // is there.
    auto *registration = builtPage<RegisterPage>();
    if (!registration)
        return;
    registration->setControllers(builtPage<ControllersPage>());
    registration->setUsers(builtPage<UsersPage>());
}

void TfrmMain::lazyTab(const char *name, int tag, const char *picture, const char *text, QStringList classes,
                       QStringList innerPages, Page *(TfrmMain::*build)(), const char *buildWith)
{
    // The stand-in: the tab's name, tag and accessible name, nothing else.
    auto *standIn = new Page(m_ctx);
    standIn->setObjectName(QString::fromLatin1(name));
    m_tabs->addLazy(standIn, tag, picture, text, std::move(classes), std::move(innerPages),
                    [this, build] { return (this->*build)(); }, buildWith);
}

bool TfrmMain::tabsBuilt(const std::vector<MainTabs::Tab *> &group)
{
    for (const MainTabs::Tab *tab : group)
        translate(tab->page);
    wireAccounts();
    // What the other pages were told before, these pages are told now.
    QPointer<TfrmMain> self(this);
    for (const MainTabs::Tab *tab : group) {
        replayEvents(tab->pages);
        if (!self)
            return false;
    }
    return true;
}

void TfrmMain::replayEvents(const QList<QPointer<Page>> &pages)
{
    QPointer<TfrmMain> self(this);
    for (const QPointer<Page> &p : pages) {
        if (m_accessApplied && p)
            p->applyAccess();
        if (m_loggedIn && self && p)
            p->onLogin();
        if (m_controllerChanged && self && p)
            p->onControllerChanged();
        if (!self)
            return;
    }
}

QString TfrmMain::mainTabOf(const QString &pageName) const
{
    return m_tabs ? m_tabs->tabOf(pageName) : QString();
}

PanelEngine &TfrmMain::panels()
{
    if (!m_panels)
        m_tabs->build(QStringLiteral("tabOverview"));
    return *m_panels;
}

void TfrmMain::buildChrome()
{
    panelbackground = new QWidget(this);
    panelbackground->setObjectName(QStringLiteral("panelbackground"));
    panelbackground->setAutoFillBackground(true);
    QPalette pal = panelbackground->palette();
    pal.setColor(QPalette::Window, Qt::white);
    panelbackground->setPalette(pal);
    setCentralWidget(panelbackground);
    panelbackground->installEventFilter(this);

    imageBackground = backdropPicture(panelbackground);
    RectangleBackgroundCover = backdropCover(panelbackground);
    RectangleBorder = new TitleStrip(panelbackground);
    connect(RectangleBorder, &TitleStrip::minimizeClicked, this, &TfrmMain::ImageBorderMinimizeClick);
    connect(RectangleBorder, &TitleStrip::maximizeClicked, this, &TfrmMain::ImageBorderMaximizeClick);
    connect(RectangleBorder, &TitleStrip::closeClicked, this, &TfrmMain::ImageBorderCloseClick);

    TabControlMain = mainTabControl(panelbackground);
    // A press on a main tab goes to the tab's first page; before each paint
    // of the tab control the sensor tiles are laid out again.
    TabControlMain->tabBar()->installEventFilter(this);
    TabControlMain->installEventFilter(this);
    // A tab outside the tab set shown is never made current, by any route.
    TabKeepToSet(TabControlMain);
    connect(TabControlMain, &QTabWidget::currentChanged, this, &TfrmMain::TabControlMainChange);

    rectConnected = new StatusStrip(panelbackground);
    connect(m_link, &DeviceLink::statusTextChanged, rectConnected, &StatusStrip::showLinkStatus);
    connect(m_link, &DeviceLink::circleColourChanged, rectConnected, &StatusStrip::setCircleColour);

    RectangleLoading = new CoverLayer(this);
    RectangleLoading->setObjectName(QStringLiteral("RectangleLoading"));
    RectangleLoading->indicator()->setObjectName(QStringLiteral("AniIndicatorLoading"));
    RectangleLoading->hide();

    resize(1000, 700);
    layoutLayers();
}

void TfrmMain::layoutLayers()
{
    const QRect all = panelbackground->rect();
    imageBackground->setGeometry(all);
    RectangleBackgroundCover->setGeometry(all);
    const int title = TitleStrip::stripHeight;
    const int status = StatusStrip::stripHeight;
    RectangleBorder->setGeometry(0, 0, all.width(), title);
    TabControlMain->setGeometry(0, title, all.width(), all.height() - title - status);
    rectConnected->setGeometry(0, all.height() - status, all.width(), status);
    imageBackground->lower();
    RectangleBackgroundCover->stackUnder(RectangleBorder);
    imageBackground->stackUnder(RectangleBackgroundCover);
}
