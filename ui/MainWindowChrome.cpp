// Navigation and window chrome of the main window: tab sets, tab captions,
// the restricted look, the title strip, the operating-mode choice, the login
// error timer, the language and the status strip.
#include "link/DeviceLink.h"
#include "link/PublishError.h"
#include "panels/PanelEngine.h"
#include "panels/OverviewPage.h"
#include "panels/PanelRefresh.h"
#include "panels/SettingsPage.h"
#include "ui/ListBox.h"
#include "ui/MarkableTabWidget.h"
#include "ui/PictureList.h"
#include "ui/PopupComboBox.h"
#include "ui/Page.h"
#include "ui/TitleStrip.h"
#include "ui/TabSets.h"
#include "ui/TfrmMain.h"
#include "ui/TranslationTable.h"
#include "ui/WidgetTranslation.h"

#include <QAbstractButton>
#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPushButton>
#include <QStackedWidget>
#include <QTabBar>
#include <QTabWidget>
#include <QToolButton>

void TfrmMain::TabShowTabs(QTabWidget *TabCtrl, int TabTag)
{
    ::TabShowTabs(TabCtrl, TabTag);
}

void TfrmMain::TabColor(QTabWidget *tabs, QWidget *tab, bool Enable, QRgb Clr)
{
    ::TabColor(tabs, tab, Enable, Clr);
}

void TfrmMain::AccessChangeLook()
{
    // AccessLvl 1 gives the restricted look: the create-user button and the add-device layout are
    // hidden, then each page applies its own rules.
    const bool restricted = m_state.ActiveUser.AccessLvl == 1;
    btnPCreateNewUser->setVisible(!restricted);
    LayoutDevicesAddNew->setVisible(!restricted);
    for (Page *page : m_pages)
        page->applyAccess();
}

void TfrmMain::TabControlMainChange()
{
    // The user's credentials are reloaded each time the user tab becomes current.
    if (TabControlMain->currentWidget() == TabUser)
        ActiveUserCredentials(m_state.ActiveUser);
}

void TfrmMain::tabOverviewMouseDown()
{
    page<OverviewPage>()->tabOverviewMouseDown();
}

void TfrmMain::tabSettingsMouseDown()
{
    page<SettingsPage>()->tabSettingsMouseDown();
}

void TfrmMain::TabUserMouseDown()
{
    TabControlUser->setCurrentWidget(TabUserMain);
}

void TfrmMain::ImageBorderMinimizeClick()
{
    showMinimized();
}

void TfrmMain::ImageBorderMaximizeClick()
{
    // Both maximized and minimized return to normal; any other state maximizes, so the button
    // toggles.
    if (windowState() & (Qt::WindowMaximized | Qt::WindowMinimized))
        showNormal();
    else
        showMaximized();
}

void TfrmMain::ImageBorderCloseClick()
{
    // Order: CloseProc first, then the workers are stopped, then the event loop quits.
    CloseProc();
    stopWorkers();
    qApp->quit();
}

void TfrmMain::changeEvent(QEvent *event)
{
    // RectangleBorder is checked for null before it is told the new window state.
    if (event->type() == QEvent::WindowStateChange && RectangleBorder)
        RectangleBorder->showWindowState(windowState());
    QMainWindow::changeEvent(event);
}

void TfrmMain::cmbBoxModeClick()
{
    page<SettingsPage>()->cmbBoxModeClick();
}

void TfrmMain::cmbBoxModeClosePopup()
{
    page<SettingsPage>()->cmbBoxModeClosePopup();
}

void TfrmMain::timerUniversalTimer()
{
    // Hides both login error labels and stops the timer, so it fires once for each start.
    lblLoginError->hide();
    LabelLoginManagerError->hide();
    timerUniversal.stop();
}

void TfrmMain::ConnectMQTT()
{
    m_link->ConnectMQTT();
}

bool TfrmMain::eventFilter(QObject *watched, QEvent *event)
{
    // layoutLayers runs on a background resize only while rectConnected is set.
    if (watched == panelbackground && event->type() == QEvent::Resize && rectConnected) {
        layoutLayers();
    } else if (watched == TabControlMain && event->type() == QEvent::Paint && m_panels) {
        // Every paint of the main tab control resizes the sensor flow layout once the panels
        // exist.
        m_panels->refresh().FlowLayoutSensorsResize();
    } else if (TabControlMain && watched == TabControlMain->tabBar() && event->type() == QEvent::MouseButtonPress) {
        auto *me = static_cast<QMouseEvent *>(event);
        // tabAt gives -1 outside any tab; page is then null and no handler runs.
        const int index = TabControlMain->tabBar()->tabAt(me->position().toPoint());
        QWidget *page = index >= 0 ? TabControlMain->widget(index) : nullptr;
        // A click on a main tab always lands on that tab's first page, at the top.
        if (page == tabOverview)
            tabOverviewMouseDown();
        else if (page == tabSettings)
            tabSettingsMouseDown();
        else if (page == TabUser)
            TabUserMouseDown();
    }
    // The event is always passed on; this filter never consumes one.
    return QMainWindow::eventFilter(watched, event);
}

// --- What the pages ask of the window ---

void TfrmMain::showMainTabs(int TabTag)
{
    ::TabShowTabs(TabControlMain, TabTag);
}

void TfrmMain::setMainTab(const QString &tabName)
{
    // The loop does not stop at a match, so if several tabs share the name, the last one becomes
    // current.
    for (int i = 0; i < TabControlMain->count(); ++i) {
        if (TabControlMain->widget(i)->objectName() == tabName)
            TabControlMain->setCurrentIndex(i);
    }
}

void TfrmMain::setMainTabTag(const QString &tabName, int tag)
{
    for (int i = 0; i < TabControlMain->count(); ++i) {
        // Every tab with that name gets the tag.
        if (TabControlMain->widget(i)->objectName() == tabName)
            TabControlMain->widget(i)->setProperty("tag", tag);
    }
}

QString TfrmMain::currentMainTab() const
{
    // An empty string when the control has no current tab.
    return TabControlMain->currentWidget() ? TabControlMain->currentWidget()->objectName() : QString();
}

void TfrmMain::slideTo(const QString &pageName)
{
    // findChild searches recursively, so a nested page is found by object name; the walk up its
    // parents slides the nearest PageStack to it. An unknown name, or a page with no PageStack
    // above it, does nothing.
    auto *page = TabControlMain->findChild<Page *>(pageName);
    for (QWidget *w = page ? page->parentWidget() : nullptr; w; w = w->parentWidget()) {
        if (auto *stack = qobject_cast<PageStack *>(w)) {
            stack->slideTo(page);
            return;
        }
    }
}

void TfrmMain::translate(QWidget *root)
{
    applyTranslation(*Lang, root);
}

void TfrmMain::loggedIn()
{
    // Login, logout and controller change are each passed to every page, in the order of m_pages.
    for (Page *page : m_pages)
        page->onLogin();
}

void TfrmMain::loggedOut()
{
    for (Page *page : m_pages)
        page->onLogout();
}

void TfrmMain::controllerChanged()
{
    for (Page *page : m_pages)
        page->onControllerChanged();
}
