#pragma once

#include "foundation/Clock.h"
#include "foundation/DeploymentConfig.h"
#include "foundation/SettingsFile.h"
#include "foundation/SharedState.h"
#include "program/MainTabs.h"
#include "program/PageAssembly.h"
#include "ui/PageContext.h"
#include "ui/PageStack.h"
#include "ui/WindowServices.h"

#include <QMainWindow>
#include <QPointer>
#include <functional>
#include <memory>
#include <thread>
#include <vector>

class CoverLayer;
class DeviceLink;
class PanelEngine;
class QLabel;
class QTabWidget;
class SqlConnection;
class StatusStrip;
class TitleStrip;
class TranslationTable;

// The program's one window: the chrome (title strip, main tab strip, status
// strip, busy overlay, message dialogs), the start-up and shutdown, and the
// assembly of the pages. Everything else lives in the pages, which reach the
// window only through WindowServices. The handlers the program is known by
// stay callable here and are passed on to the page that owns them.
//
// Only the login and exit tabs are built with the window. Every other main
// tab holds a stand-in with its name and tag until it is first shown or first
// needed (a look-up through page(), a forwarder, a slide to one of its
// pages); then its page and inner pages are built, take the stand-in's place,
// and are told what the other pages were told before (login, controller
// change, access look).
class TfrmMain : public QMainWindow, public WindowServices {
    Q_OBJECT
public:
    // Builds the window and runs the start-up sequence (FormCreate).
    explicit TfrmMain(const DeploymentConfig &config, QString settingsPath = SettingsFile::defaultPath(),
                      QWidget *parent = nullptr);
    ~TfrmMain() override;

    SharedState &state() { return m_state; }
    SqlConnection &database() { return *m_database; }
    DeviceLink &link() { return *m_link; }
    const SettingsFile &settings() const { return m_settings; }
    // The panel engine; it comes with the overview tab, which is built first when needed.
    PanelEngine &panels();
    // The first page of class P (LoginPage, ClockPage ...), or nullptr; the
    // main tab that holds it is built first when it was not yet.
    template <class P> P *page()
    {
        if (m_tabs)
            m_tabs->buildHolding(QString::fromLatin1(P::staticMetaObject.className()), QString());
        return findChild<P *>();
    }
    // The main tab or inner page with this object name ("tabOverview", "TabUserUsers" ...), or nullptr;
    // built first as above.
    Page *page(const QString &name);
    // The main tab that holds, or will hold when built, the page with this
    // object name (the main tab's own name for a main tab); empty when none
    // does. Builds nothing.
    QString mainTabOf(const QString &pageName) const;

    // --- Start-up, shutdown, keys ---
    void FormCreate();
    void Init();
    void CloseProc();
    void btnEExitClick();
    // Escape or Back: the current main tab's page goes back, or the exit tab
    // shows. True when the key was handled (and consumed).
    bool FormKeyDown(int key);
    // Stops and joins every worker; safe to call more than once.
    void stopWorkers();
    bool databaseTaskDone() const { return m_databaseTaskDone; }
    bool isLoadingShown() const;

    // --- What the pages ask of the window ---
    void MsgWarning(const QString &text) override;
    void MsgError(const QString &text) override;
    void MsgSuccess(const QString &text) override;
    void MsgInfo(const QString &text) override;
    bool MsgConfirm(const QString &text) override;
    void MsgConfirmProc(const QString &text, const std::function<void()> &proc) override;
    void LoadingShow() override;
    void LoadingHide() override;
    void startFeedback(int ms, const QString &command, bool fast) override;
    void guarded(const std::function<void()> &body) override;
    void showMainTabs(int TabTag) override;
    void setMainTab(const QString &tabName) override;
    void setMainTabTag(const QString &tabName, int tag) override;
    QString currentMainTab() const override;
    void slideTo(const QString &pageName) override;
    void translate(QWidget *root) override;
    void loggedIn() override;
    void loggedOut() override;
    void controllerChanged() override;
    void AccessChangeLook() override;

    // --- Window chrome ---
    void TabControlMainChange();
    void ImageBorderMinimizeClick();
    void ImageBorderMaximizeClick();
    void ImageBorderCloseClick();
    void ConnectMQTT();

    // --- Handlers of the pages, passed on ---
    void tabOverviewMouseDown();
    void tabSettingsMouseDown();
    void TabUserMouseDown();
    void cmbBoxModeClick();
    void cmbBoxModeClosePopup();
    void btnLoginClick();
    void ButtonManagerLoginClick();
    void SpeedButtonChangeLoginClick();
    void SpeedButtonLoginInfoClick();
    void timerUniversalTimer();
    void SpeedButtonUserLogoutClick();
    void SpeedButtonUserCheckVersionClick();
    void SpeedButtonUserVersionCheckClick();
    void CheckLatestVersion();
    void SpeedButtonUserReportProblemClick();
    void SpeedButtonUserErrorSendClick();
    void SpeedButtonOverviewSynchronizeClick();
    void timerClockTimer();
    void btnSySynchronizeClick();
    void SpeedButtonOverviewBackClick();
    void SpeedButtonOverviewScheduleClick();
    void SpeedButtonScheduleReloadClick();
    void btnSAddClick();
    void btnSDeleteAllClick();
    void ClearSched();
    void sBtnOSchemeClick();
    void sBtnSchemeResizeClick();
    void SpeedButtonOverviewArchiveClick();
    void dateEditADateChange();
    void TimerSchematicTimer();

    // --- Chrome widgets ---
    QWidget *panelbackground = nullptr;
    QLabel *imageBackground = nullptr;
    QWidget *RectangleBackgroundCover = nullptr;
    TitleStrip *RectangleBorder = nullptr;
    QTabWidget *TabControlMain = nullptr;
    StatusStrip *rectConnected = nullptr;
    CoverLayer *RectangleLoading = nullptr;

protected:
    void closeEvent(QCloseEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;
    void changeEvent(QEvent *event) override;

private:
    void buildChrome();
    void createPages();
    // The main tabs just built: translated, wired, and told what the other
    // pages were told before. False when the window went meanwhile.
    bool tabsBuilt(const std::vector<MainTabs::Tab *> &group);
    // A page that is already built, never building one.
    template <class P> P *builtPage() const { return findChild<P *>(); }
    void broadcast(void (Page::*event)());
    // The main tab's page that holds widget, or nullptr.
    QWidget *mainTabHolding(QWidget *widget) const;
    void replayEvents(const QList<QPointer<Page>> &pages);
    void layoutLayers();
    // After the first paint: the database connection, the poller and the panel refresh.
    void startWorkers();
    void DatabaseConnectTask();
    void quit(); // CloseProc, stop the workers, end the event loop

    SharedState m_state;
    DeploymentConfig m_config;
    SettingsFile m_settings;
    TranslationTable *Lang = nullptr;
    std::unique_ptr<SqlConnection> m_database;
    DeviceLink *m_link = nullptr;
    SystemClock m_clock;
    PageContext m_ctx;
    // Every main tab in tab order; the pages of the built ones are told of
    // logins, logouts, controller and access changes.
    std::unique_ptr<MainTabs> m_tabs;
    std::unique_ptr<PageAssembly> m_pages; // makes the pages and the panel engine
    // What a page built later is told: a login since the last logout, a
    // controller change since then, an access look applied.
    bool m_loggedIn = false;
    bool m_controllerChanged = false;
    bool m_accessApplied = false;
    bool m_workersStarted = false;
    std::thread m_databaseTask;
    bool m_databaseTaskDone = false;
    bool m_workersStopped = false;
};
