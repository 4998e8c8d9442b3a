#include "program/TfrmMain.h"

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
    m_panels = std::make_unique<PanelEngine>(m_ctx);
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
    m_pages.clear();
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
    // Each main tab in tab order (page, tag of TabShowTabs, picture, name),
    // then the pages of its inner page control in order; Escape leads back
    // to the first of them. The keyboard order follows this order too.
    auto *login = mainTab(new LoginPage(m_ctx), 1, "tab-login", "Најава");
    auto *registration = mainTab(new RegisterPage(m_ctx), 3, "tab-register", "Регистрација");
    // The installer tab makes its own pages (overview, controllers, schematics, parameters, name).
    auto *installer = mainTab(new InstallerPage(m_ctx), 6, "tab-installer", "Мајстор");
    wireInstaller(login, installer);
    auto *overview =
        mainTab(new PageStack(m_ctx, "tabOverview", "TabControlOverview"), 2, "tab-overview", "Преглед");
    auto *overviewMain = add(overview, new OverviewPage(m_ctx, *m_panels));
    auto *archive = add(overview, new ArchivePage(m_ctx));
    // The schedule page takes over the output tabs the panels name and show.
    auto *schedule = add(overview, new SchedulePage(m_ctx, m_panels->view().TabControlExit));
    connect(overviewMain->SpeedButtonOverviewSchedule, &QAbstractButton::clicked, schedule,
            &SchedulePage::SpeedButtonOverviewScheduleClick);
    add(overview, new ClockPage(m_ctx));
    add(overview, new SchematicPage(m_ctx, *m_panels));
    mainTab(new SettingsPage(m_ctx, *m_panels), 2, "tab-settings", "Подесувања");
    auto *controllers = mainTab(new ControllersPage(m_ctx), 2, "tab-devices", "Уреди");
    auto *user = mainTab(new PageStack(m_ctx, "TabUser", "TabControlUser"), 2, "tab-profile", "Профил");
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
    auto *exit = mainTab(new ExitPage(m_ctx), 7, "tab-exit", "Излез");

    // What pages ask of one another.
    connect(overviewMain->SpeedButtonOverviewArchive, &QAbstractButton::clicked, archive,
            &ArchivePage::SpeedButtonOverviewArchiveClick);
    m_panels->view().FillArchivePlot = [archive = QPointer<ArchivePage>(archive)](
                                           std::array<QString, 4> defaults, std::array<QString, 4> plots) {
        if (archive)
            archive->FillArchivePlot(defaults, plots);
    };
    connect(exit, &ExitPage::exitRequested, this, &TfrmMain::btnEExitClick);

    // Registration adds a further user to the users list with the account's
    // controllers as the tiles hold them; the login page opens it.
    registration->setControllers(controllers);
    registration->setUsers(users);
    users->setRegisterPage(registration);
    connect(login->btnNewUser, &QPushButton::clicked, registration, &RegisterPage::btnNewUserClick);
    connect(rename, &ChangeNamePage::activeUserChanged, profile, &ProfilePage::showUserName);
    connect(rename, &ChangeNamePage::activeUserChanged, users, &UsersPage::showActiveUserName);
}

void TfrmMain::wireInstaller(LoginPage *login, InstallerPage *installer)
{
    login->installerLogin = [installer](const QString &username, const QString &password) {
        return installer->ButtonManagerLoginClick(username, password);
    };
    installer->runPanelRefresh = [this] { m_panels->refresh().TimerSchematicTimer(); };
    // The panel refresh shows the chosen controller's schematic and its parameter list.
    PanelRefresh &refresh = m_panels->refresh();
    refresh.installerDeviceChosen = [installer] { return installer->deviceChosen(); };
    refresh.installerSchematicChanged = [installer](int schematic) {
        installer->schematicChanged(schematic);
    };
    refresh.updateInstallerRows = [installer](const RegisterCache<100> &holdingRegs) {
        installer->parametersPage->updateFromHoldingRegs(holdingRegs);
    };
}

void TfrmMain::addMainTab(Page *page, int tag, const char *picture, const char *name)
{
    m_pages << page;
    page->setProperty("tag", tag);
    const QString text = QString::fromUtf8(name);
    const int index =
        TabControlMain->addTab(page, PictureList::namedIcon(QString::fromLatin1(picture)), QString());
    TabControlMain->setTabToolTip(index, text);
    // The tab shows a picture only: assistive technology reads its name.
    TabControlMain->tabBar()->setAccessibleTabName(index, text);
    page->setAccessibleName(text);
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
