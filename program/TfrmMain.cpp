#include "program/TfrmMain.h"

#include "database/SqlConnection.h"
#include "foundation/TranslationTable.h"
#include "link/DeviceLink.h"
#include "panels/PanelEngine.h"
#include "program/Backdrop.h"
#include "program/StatusStrip.h"
#include "program/TitleStrip.h"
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
    m_pages->dropPanels();
    m_pages.reset();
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
    m_tabs = std::make_unique<MainTabs>(
        TabControlMain, [this](const std::vector<MainTabs::Tab *> &group) { return tabsBuilt(group); });
    PageAssembly::WindowHooks hooks;
    hooks.appVersion = [this] { return rectConnected->LabelAppVersion->text(); };
    hooks.workersStarted = [this] { return m_workersStarted; };
    hooks.exitRequested = [this] { btnEExitClick(); };
    m_pages = std::make_unique<PageAssembly>(m_ctx, *m_tabs, *this, std::move(hooks));
    m_pages->createPages();
}

bool TfrmMain::tabsBuilt(const std::vector<MainTabs::Tab *> &group)
{
    for (const MainTabs::Tab *tab : group)
        translate(tab->page);
    m_pages->wireAccounts();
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
    return m_pages->panels();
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
