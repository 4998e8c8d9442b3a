// The main window's chrome and what the pages ask of it: the main tabs and
// their tab sets, the slides between inner pages, the translation, the
// events told to every page, the title strip, and the handlers passed on to
// the pages that own them.
#include "accounts/LoginPage.h"
#include "accounts/ProfilePage.h"
#include "accounts/ReportPage.h"
#include "accounts/UsersPage.h"
#include "accounts/VersionPage.h"
#include "foundation/TranslationTable.h"
#include "link/DeviceLink.h"
#include "panels/OverviewPage.h"
#include "panels/PanelEngine.h"
#include "panels/PanelRefresh.h"
#include "panels/SchematicPage.h"
#include "panels/SettingsPage.h"
#include "program/TfrmMain.h"
#include "program/TitleStrip.h"
#include "schedules/ArchivePage.h"
#include "schedules/ClockPage.h"
#include "schedules/SchedulePage.h"
#include "ui/TabSets.h"
#include "ui/WidgetTranslation.h"

#include <QApplication>
#include <QMouseEvent>
#include <QPointer>
#include <QStackedWidget>
#include <QTabBar>
#include <QTabWidget>

Page *TfrmMain::page(const QString &name)
{
    if (!TabControlMain || !m_tabs)
        return nullptr;
    m_tabs->buildHolding(QString(), name);
    return TabControlMain->findChild<Page *>(name);
}

void TfrmMain::setMainTab(const QString &tabName)
{
    // A tab outside the tab set shown is never made current (nor built for it).
    Page *tab = (m_tabs ? m_tabs->tabPage(tabName) : nullptr);
    if (!tab || !TabInSet(TabControlMain, TabControlMain->indexOf(tab)))
        return;
    if (Page *built = page(tabName))
        TabControlMain->setCurrentWidget(built);
}

void TfrmMain::setMainTabTag(const QString &tabName, int tag)
{
    // The tag belongs to the tab: a tab not built yet keeps it on its stand-in.
    Page *tab = (m_tabs ? m_tabs->tabPage(tabName) : nullptr);
    const int index = tab ? TabControlMain->indexOf(tab) : -1;
    if (index < 0)
        return;
    tab->setProperty("tag", tag);
    // A tab whose new tag leaves the set shown goes at once; one that joins
    // it shows with the next set.
    if (!TabInSet(TabControlMain, index)) {
        TabControlMain->setTabVisible(index, false);
        TabControlMain->setTabEnabled(index, false);
    }
}

QWidget *TfrmMain::mainTabHolding(QWidget *widget) const
{
    for (QWidget *w = widget; w; w = w->parentWidget()) {
        if (w->parentWidget() && TabControlMain->indexOf(w) >= 0)
            return w;
    }
    return nullptr;
}

QString TfrmMain::currentMainTab() const
{
    return TabControlMain->currentWidget() ? TabControlMain->currentWidget()->objectName() : QString();
}

void TfrmMain::slideTo(const QString &pageName)
{
    // An inner page of a main tab outside the tab set shown is never shown.
    QWidget *inner = TabControlMain ? TabControlMain->findChild<QWidget *>(pageName) : nullptr;
    QString tabName = mainTabOf(pageName);
    if (tabName.isEmpty() && inner) {
        if (QWidget *holder = mainTabHolding(inner))
            tabName = holder->objectName();
    }
    const Page *tab = tabName.isEmpty() ? nullptr : (m_tabs ? m_tabs->tabPage(tabName) : nullptr);
    if (!tab || !TabInSet(TabControlMain, TabControlMain->indexOf(tab)))
        return;
    // The first page of a tab not built yet: where the tab starts when it is built.
    if (m_tabs->startsUnbuiltTab(pageName))
        return;
    if (Page *target = page(pageName)) {
        for (QWidget *w = target->parentWidget(); w; w = w->parentWidget()) {
            if (auto *stack = qobject_cast<PageStack *>(w)) {
                stack->slideTo(target);
                return;
            }
        }
        return;
    }
    // An inner page of a page's own stack (the controllers page's list and
    // its form): shown at once.
    if (auto *stack = inner ? qobject_cast<QStackedWidget *>(inner->parentWidget()) : nullptr)
        stack->setCurrentWidget(inner);
}

void TfrmMain::broadcast(void (Page::*event)())
{
    // A page may show a message, and the window may be gone when it returns.
    // Tabs not built yet are told when they are built (replayEvents).
    QPointer<TfrmMain> self(this);
    const QList<QPointer<Page>> pages = m_tabs ? m_tabs->pages() : QList<QPointer<Page>>();
    for (const QPointer<Page> &p : pages) {
        if (!self)
            return;
        if (p)
            (p->*event)();
    }
}

void TfrmMain::TabControlMainChange()
{
    // A tab made current by the tab strip itself (a click, a key, a tab set)
    // is built before the next paint shows it, if it is still current then: a
    // tab set that passes over a tab on its way to another builds nothing.
    if (const QString name = currentMainTab(); m_tabs && m_tabs->tabPage(name) && !m_tabs->isBuilt(name)) {
        QMetaObject::invokeMethod(
            this,
            [this, name] {
                if (!m_tabs->isBuilt(name) && currentMainTab() == name && m_tabs->build(name))
                    TabControlMainChange();
            },
            Qt::QueuedConnection);
        return;
    }
    if (currentMainTab() == QLatin1String("TabUser"))
        page<UsersPage>()->ActiveUserCredentials(m_state.ActiveUser);
}

void TfrmMain::ImageBorderMaximizeClick()
{
    if (windowState() & (Qt::WindowMaximized | Qt::WindowMinimized))
        showNormal();
    else
        showMaximized();
}

void TfrmMain::changeEvent(QEvent *event)
{
    if (event->type() == QEvent::WindowStateChange && RectangleBorder)
        RectangleBorder->showWindowState(windowState());
    QMainWindow::changeEvent(event);
}

bool TfrmMain::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == panelbackground && event->type() == QEvent::Resize && rectConnected) {
        layoutLayers();
    } else if (watched == panelbackground && event->type() == QEvent::Paint && !m_workersStarted) {
        // The first frame is being drawn: the workers start once it is done.
        QMetaObject::invokeMethod(this, &TfrmMain::startWorkers, Qt::QueuedConnection);
    } else if (watched == TabControlMain && event->type() == QEvent::Paint && m_pages && m_pages->builtPanels()) {
        m_pages->builtPanels()->refresh().FlowLayoutSensorsResize();
    } else if (TabControlMain && watched == TabControlMain->tabBar() &&
               event->type() == QEvent::MouseButtonPress) {
        // A press on a main tab always lands on that tab's first page, at the top.
        const int index =
            TabControlMain->tabBar()->tabAt(static_cast<QMouseEvent *>(event)->position().toPoint());
        const QString tab =
            TabInSet(TabControlMain, index) ? TabControlMain->widget(index)->objectName() : QString();
        if (tab == QLatin1String("tabOverview"))
            tabOverviewMouseDown();
        else if (tab == QLatin1String("tabSettings"))
            tabSettingsMouseDown();
        else if (tab == QLatin1String("TabUser"))
            TabUserMouseDown();
    }
    return QMainWindow::eventFilter(watched, event);
}

void TfrmMain::AccessChangeLook()
{
    // The settings tab leaves the tab sets of a further user: its page hears
    // of the look at once, built for it if it was not yet.
    m_tabs->build(QStringLiteral("tabSettings"));
    m_accessApplied = true;
    broadcast(&Page::applyAccess);
}

// --- One-line services, and the handlers of the pages, passed on ---
// clang-format off
void TfrmMain::showMainTabs(int TabTag) { TabShowTabs(TabControlMain, TabTag); m_tabs->showPictures(); }
void TfrmMain::translate(QWidget *root) { applyTranslation(*Lang, root); }
void TfrmMain::loggedIn()
{
    // The login fills the account's controller tiles and users list while its
    // database answers: the controllers tab, and the profile tab built with
    // it, are built now and hear of the login with the others, so they show
    // what the login read even if the database is gone when they are opened.
    QPointer<TfrmMain> self(this);
    m_tabs->build(QStringLiteral("tabDevices"));
    if (!self)
        return;
    m_loggedIn = true;
    m_controllerChanged = false;
    broadcast(&Page::onLogin);
}
void TfrmMain::loggedOut() { m_loggedIn = false; m_controllerChanged = false; broadcast(&Page::onLogout); }
void TfrmMain::controllerChanged() { m_controllerChanged = true; broadcast(&Page::onControllerChanged); }
void TfrmMain::ImageBorderMinimizeClick() { showMinimized(); }
void TfrmMain::ImageBorderCloseClick() { quit(); }
void TfrmMain::ConnectMQTT() { m_link->ConnectMQTT(); }

void TfrmMain::tabOverviewMouseDown() { page<OverviewPage>()->tabOverviewMouseDown(); }
void TfrmMain::tabSettingsMouseDown() { page<SettingsPage>()->tabSettingsMouseDown(); }
void TfrmMain::TabUserMouseDown() { page<ProfilePage>()->TabUserMouseDown(); }
void TfrmMain::cmbBoxModeClick() { page<SettingsPage>()->cmbBoxModeClick(); }
void TfrmMain::cmbBoxModeClosePopup() { page<SettingsPage>()->cmbBoxModeClosePopup(); }
void TfrmMain::btnLoginClick() { page<LoginPage>()->btnLoginClick(); }
void TfrmMain::ButtonManagerLoginClick() { page<LoginPage>()->ButtonManagerLoginClick(); }
void TfrmMain::SpeedButtonChangeLoginClick() { page<LoginPage>()->SpeedButtonChangeLoginClick(); }
void TfrmMain::SpeedButtonLoginInfoClick() { page<LoginPage>()->SpeedButtonLoginInfoClick(); }
void TfrmMain::timerUniversalTimer() { page<LoginPage>()->timerUniversalTimer(); }
void TfrmMain::SpeedButtonUserLogoutClick() { page<ProfilePage>()->SpeedButtonUserLogoutClick(); }
void TfrmMain::SpeedButtonUserCheckVersionClick() { page<VersionPage>()->SpeedButtonUserCheckVersionClick(); }
void TfrmMain::SpeedButtonUserVersionCheckClick() { page<VersionPage>()->SpeedButtonUserVersionCheckClick(); }
void TfrmMain::CheckLatestVersion() { page<VersionPage>()->CheckLatestVersion(); }
void TfrmMain::SpeedButtonUserReportProblemClick() { page<ReportPage>()->SpeedButtonUserReportProblemClick(); }
void TfrmMain::SpeedButtonUserErrorSendClick() { page<ReportPage>()->SpeedButtonUserErrorSendClick(); }
void TfrmMain::SpeedButtonOverviewSynchronizeClick() { page<OverviewPage>()->SpeedButtonOverviewSynchronizeClick(); }
void TfrmMain::timerClockTimer() { page<ClockPage>()->timerClockTimer(); }
void TfrmMain::btnSySynchronizeClick() { page<ClockPage>()->btnSySynchronizeClick(); }
void TfrmMain::SpeedButtonOverviewBackClick() { page<ClockPage>()->SpeedButtonOverviewBackClick(); }
void TfrmMain::SpeedButtonOverviewScheduleClick() { page<SchedulePage>()->SpeedButtonOverviewScheduleClick(); }
void TfrmMain::SpeedButtonScheduleReloadClick() { page<SchedulePage>()->SpeedButtonScheduleReloadClick(); }
void TfrmMain::btnSAddClick() { page<SchedulePage>()->btnSAddClick(); }
void TfrmMain::btnSDeleteAllClick() { page<SchedulePage>()->btnSDeleteAllClick(); }
void TfrmMain::ClearSched() { page<SchedulePage>()->ClearSched(); }
void TfrmMain::sBtnOSchemeClick() { page<OverviewPage>()->sBtnOSchemeClick(); }
void TfrmMain::sBtnSchemeResizeClick() { page<SchematicPage>()->sBtnSchemeResizeClick(); }
void TfrmMain::SpeedButtonOverviewArchiveClick() { page<ArchivePage>()->SpeedButtonOverviewArchiveClick(); }
void TfrmMain::dateEditADateChange() { page<ArchivePage>()->dateEditADateChange(); }
void TfrmMain::TimerSchematicTimer() { panels().refresh().TimerSchematicTimer(); }
// clang-format on
