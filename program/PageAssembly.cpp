#include "program/PageAssembly.h"

#include "accounts/ChangeNamePage.h"
#include "accounts/ChangePasswordPage.h"
#include "accounts/ControllersPage.h"
#include "accounts/LoginPage.h"
#include "accounts/ProfilePage.h"
#include "accounts/RegisterPage.h"
#include "accounts/ReportPage.h"
#include "accounts/UserDevicesPage.h"
#include "accounts/UsersPage.h"
#include "accounts/VersionPage.h"
#include "installer/InstallerPage.h"
#include "installer/ParametersPage.h"
#include "panels/OverviewPage.h"
#include "panels/PanelEngine.h"
#include "panels/PanelRefresh.h"
#include "panels/PanelView.h"
#include "panels/SchematicPage.h"
#include "panels/SettingsPage.h"
#include "program/ExitPage.h"
#include "schedules/ArchivePage.h"
#include "schedules/ClockPage.h"
#include "schedules/SchedulePage.h"

#include <QAbstractButton>
#include <QPointer>
#include <QPushButton>
#include <QToolButton>

#include <utility>

PageAssembly::PageAssembly(PageContext &ctx, MainTabs &tabs, QWidget &window, WindowHooks hooks)
    : m_ctx(ctx), m_tabs(tabs), m_window(window), m_hooks(std::move(hooks))
{
}

PageAssembly::~PageAssembly() = default;

PanelEngine &PageAssembly::panels()
{
    if (!m_panels)
        m_tabs.build(QStringLiteral("tabOverview"));
    return *m_panels;
}

void PageAssembly::dropPanels()
{
    m_panels.reset();
}

void PageAssembly::createPages()
{
    // Each main tab in tab order (page or builder, tag of TabShowTabs,
    // picture, name); the builders add the pages of the tab's inner page
    // control in order, and Escape leads back to the first of them. The
    // keyboard order follows this order too. Only the login and exit tabs
    // are built now: the first paint needs no other.
    auto *login = mainTab(new LoginPage(m_ctx), 1, "tab-login", "Најава");
    lazyTab("tabRegister", 3, "tab-register", "Регистрација", {"RegisterPage"}, {},
            &PageAssembly::buildRegistration);
    // The installer tab makes its own pages (overview, controllers, schematics, parameters, name).
    lazyTab("tabManagers", 6, "tab-installer", "Мајстор",
            {"InstallerPage", "ParametersPage", "SchematicChoicePage", "DeviceNamePage"},
            {"TabManagerOverview", "TabManagerDevices", "TabManagerSchematics", "TabManagerParameters",
             "TabManagerDeviceName"},
            &PageAssembly::buildInstaller);
    lazyTab("tabOverview", 2, "tab-overview", "Преглед",
            {"OverviewPage", "ArchivePage", "SchedulePage", "ClockPage", "SchematicPage"},
            {"TabOverviewMain", "TabOverviewArchive", "TabOverviewSchedule", "TabOverviewSynchronize",
             "TabOverviewSchematic"},
            &PageAssembly::buildOverview);
    lazyTab("tabSettings", 2, "tab-settings", "Подесувања", {"SettingsPage"}, {}, &PageAssembly::buildSettings);
    lazyTab("tabDevices", 2, "tab-devices", "Уреди", {"ControllersPage"}, {}, &PageAssembly::buildControllers,
            "TabUser");
    lazyTab("TabUser", 2, "tab-profile", "Профил",
            {"ProfilePage", "UsersPage", "UserDevicesPage", "ChangeNamePage", "ChangePasswordPage",
             "VersionPage", "ReportPage"},
            {"TabUserMain", "TabUserUsers", "TabUserDevices", "TabUserChangeName", "TabUserChangePassword",
             "TabUserVersion", "TabUserReportProblem"},
            &PageAssembly::buildProfile, "tabDevices");
    auto *exit = mainTab(new ExitPage(m_ctx), 7, "tab-exit", "Излез");
    QObject::connect(exit, &ExitPage::exitRequested, &m_window, [this] { m_hooks.exitRequested(); });

    // The login page opens the registration, and hands the installer's login
    // to the installer tab; each is built then.
    QObject::connect(login->btnNewUser, &QPushButton::clicked, &m_window,
            [this] { page<RegisterPage>()->btnNewUserClick(); });
    login->installerLogin = [this](const QString &username, const QString &password) {
        return page<InstallerPage>()->ButtonManagerLoginClick(username, password);
    };
}

Page *PageAssembly::buildRegistration()
{
    return new RegisterPage(m_ctx);
}

Page *PageAssembly::buildInstaller()
{
    auto *installer = new InstallerPage(m_ctx);
    // The installer's panel refresh runs with the overview's panels.
    installer->runPanelRefresh = [this] { panels().refresh().TimerSchematicTimer(); };
    return installer;
}

Page *PageAssembly::buildOverview()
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
    QObject::connect(overviewMain->SpeedButtonOverviewSchedule, &QAbstractButton::clicked, schedule,
            &SchedulePage::SpeedButtonOverviewScheduleClick);
    add(overview, new ClockPage(m_ctx));
    add(overview, new SchematicPage(m_ctx, *m_panels));
    QObject::connect(overviewMain->SpeedButtonOverviewArchive, &QAbstractButton::clicked, archive,
            &ArchivePage::SpeedButtonOverviewArchiveClick);
    m_panels->view().FillArchivePlot = [archive = QPointer<ArchivePage>(archive)](
                                           std::array<QString, 4> defaults, std::array<QString, 4> plots) {
        if (archive)
            archive->FillArchivePlot(defaults, plots);
    };
    // The refresh ticks from the first paint on; an engine made later starts with it.
    if (m_hooks.workersStarted())
        refresh.start();
    return overview;
}

Page *PageAssembly::buildSettings()
{
    return new SettingsPage(m_ctx, panels());
}

Page *PageAssembly::buildControllers()
{
    return new ControllersPage(m_ctx);
}

Page *PageAssembly::buildProfile()
{
    // The profile's controllers page shows tiles that the controllers tab
    // makes: the two tabs are built together, the controllers tab first.
    auto *controllers =
        static_cast<ControllersPage *>(m_tabs.mainPage(QStringLiteral("tabDevices")));
    auto *user = new PageStack(m_ctx, "TabUser", "TabControlUser");
    auto *profile = add(user, new ProfilePage(m_ctx));
    auto *users = add(user, new UsersPage(m_ctx));
    add(user, new UserDevicesPage(m_ctx, *controllers));
    auto *rename = add(user, new ChangeNamePage(m_ctx));
    add(user, new ChangePasswordPage(m_ctx));
    auto *version =
        add(user, new VersionPage(m_ctx, [this] { return m_hooks.appVersion(); }));
    auto *report = add(user, new ReportPage(m_ctx));
    QObject::connect(profile->SpeedButtonUserCheckVersion, &QPushButton::clicked, version,
            &VersionPage::SpeedButtonUserCheckVersionClick);
    QObject::connect(profile->SpeedButtonUserReportProblem, &QPushButton::clicked, report,
            &ReportPage::SpeedButtonUserReportProblemClick);
    QObject::connect(rename, &ChangeNamePage::activeUserChanged, profile, &ProfilePage::showUserName);
    QObject::connect(rename, &ChangeNamePage::activeUserChanged, users, &UsersPage::showActiveUserName);
    // The users page opens the registration's user step (built then).
    users->setRegisterPage([this] { return page<RegisterPage>(); });
    return user;
}

void PageAssembly::wireAccounts()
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

void PageAssembly::lazyTab(const char *name, int tag, const char *picture, const char *text, QStringList classes,
                       QStringList innerPages, Page *(PageAssembly::*build)(), const char *buildWith)
{
    // The stand-in: the tab's name, tag and accessible name, nothing else.
    auto *standIn = new Page(m_ctx);
    standIn->setObjectName(QString::fromLatin1(name));
    m_tabs.addLazy(standIn, tag, picture, text, std::move(classes), std::move(innerPages),
                    [this, build] { return (this->*build)(); }, buildWith);
}

