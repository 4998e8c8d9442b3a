#pragma once

#include "foundation/Clock.h"
#include "foundation/DeploymentConfig.h"
#include "foundation/SettingsFile.h"
#include "foundation/SharedState.h"
#include "ui/PageContext.h"
#include "ui/PageStack.h"
#include "ui/WindowServices.h"

#include <QMainWindow>
#include <memory>
#include <thread>

class CoverLayer;
class DeviceLink;
class InstallerPage;
class LoginPage;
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
    PanelEngine &panels() { return *m_panels; }
    // The first page of class P (LoginPage, ClockPage ...), or nullptr.
    template <class P> P *page() const { return findChild<P *>(); }
    // The main tab or inner page with this object name ("tabOverview", "TabUserUsers" ...), or nullptr.
    Page *page(const QString &name) const;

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
    // The installer's login on the login tab, and the panel refresh's view
    // of the installer's chosen controller and parameter list.
    void wireInstaller(LoginPage *login, InstallerPage *installer);
    // A main tab: its page, its tag (see TabShowTabs), its picture and what it is called.
    template <class P> P *mainTab(P *page, int tag, const char *picture, const char *name)
    {
        addMainTab(page, tag, picture, name);
        return page;
    }
    // An inner page, after the others of its page control.
    template <class P> P *add(PageStack *stack, P *page)
    {
        m_pages << page;
        return stack->addPage(page);
    }
    void addMainTab(Page *page, int tag, const char *picture, const char *name);
    void broadcast(void (Page::*event)());
    // The main tab's page that holds widget, or nullptr.
    QWidget *mainTabOf(QWidget *widget) const;
    void layoutLayers();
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
    std::unique_ptr<PanelEngine> m_panels;
    QList<Page *> m_pages; // every page, told of logins, logouts, controller and access changes
    std::thread m_databaseTask;
    bool m_databaseTaskDone = false;
    bool m_workersStopped = false;
};
