/*
 * Declares the program's single main window, which builds its widgets and pages, runs start-up and
 * shutdown, and is the WindowServices each page calls back into. Pages registered through add are
 * both kept in m_pages and handed to a PageStack. The window owns the shared state, configuration,
 * settings, clock, page context, database connection and panel engine by value or unique_ptr. The
 * translation table and device link are held as raw pointers. A database task runs on its own
 * std::thread, which stopWorkers must join before the window is destroyed.
 */
#pragma once

#include "app/Clock.h"
#include "app/DeploymentConfig.h"
#include "app/SettingsFile.h"
#include "app/SharedState.h"
#include "ui/PageContext.h"
#include "ui/PageStack.h"
#include "ui/WindowServices.h"

#include <QMainWindow>
#include <QTimer>
#include <array>
#include <functional>
#include <memory>
#include <thread>

// These forward declarations keep the headers out of every file that includes the window; members
// of these types are held only as pointers, references or unique_ptr.
class CoverLayer;
class DeviceLink;
class ListBox;
class PanelBuilder;
class PanelEngine;
class PanelRefresh;
class Page;
class PopupComboBox;
class QAbstractButton;
class QFrame;
class QLabel;
class QLineEdit;
class QPushButton;
class QScrollArea;
class QStackedWidget;
class QTabWidget;
class QToolButton;
class SqlConnection;
class StatusStrip;
class TitleStrip;
class TProfileField;
class TranslationTable;

// The main window: every handler of the program's one window. The widgets
// carry the object names the rest of the program finds them by.
class TfrmMain : public QMainWindow, public WindowServices {
    Q_OBJECT
public:
    // Builds the window and runs the start-up sequence (FormCreate).
    explicit TfrmMain(const DeploymentConfig &config, QString settingsPath = SettingsFile::defaultPath(),
                      QWidget *parent = nullptr);
    // The destructor is declared here rather than defaulted inline because a unique_ptr to the
    // incomplete SqlConnection or PanelEngine needs the complete type where it is destroyed.
    // Members are destroyed in reverse declaration order, and a std::thread that is still joinable
    // when destroyed calls std::terminate.
    ~TfrmMain() override;

    SharedState &state() { return m_state; }
    // Dereferences m_database without a check, so it must not be called before the connection
    // object exists.
    SqlConnection &database() { return *m_database; }
    // Dereferences m_link without a check, and m_link starts null.
    DeviceLink &link() { return *m_link; }
    const SettingsFile &settings() const { return m_settings; }
    // Dereferences Lang without a check, and Lang starts null.
    TranslationTable &lang() { return *Lang; }

    // --- Start-up, shutdown, keys ---
    void FormCreate();
    void Init();
    void CloseProc();
    void btnEExitClick();
    bool FormKeyDown(int key);  // true when the key was handled (and consumed)
    // Stops and joins every worker; safe to call more than once.
    void stopWorkers();
    bool databaseTaskDone() const { return m_databaseTaskDone; }

    // --- What the pages ask of the window ---
    void MsgWarning(const QString &text) override;
    void MsgError(const QString &text) override;
    void MsgSuccess(const QString &text) override;
    void MsgInfo(const QString &text) override;
    bool MsgConfirm(const QString &text) override;
    void MsgConfirmProc(const QString &text, const std::function<void()> &proc) override;
    void LoadingShow() override;
    void LoadingHide() override;
    // This is not part of WindowServices, so a page can reach it only through a TfrmMain.
    bool isLoadingShown() const;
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

    // --- Navigation and window chrome ---
    void TabShowTabs(QTabWidget *TabCtrl, int TabTag);
    void TabColor(QTabWidget *tabs, QWidget *tab, bool Enable, QRgb Clr);
    void TabControlMainChange();
    void tabOverviewMouseDown();
    void tabSettingsMouseDown();
    void TabUserMouseDown();
    void ImageBorderMinimizeClick();
    void ImageBorderMaximizeClick();
    void ImageBorderCloseClick();
    void cmbBoxModeClick();
    void cmbBoxModeClosePopup();
    void timerUniversalTimer();

    // --- Device link (status strip, clock page) ---
    void ConnectMQTT();
    void SpeedButtonOverviewSynchronizeClick();
    void timerClockTimer();
    void btnSySynchronizeClick();
    void SpeedButtonOverviewBackClick();

    // --- Login ---
    void btnLoginClick();
    void RefreshActiveUser(int UserID);
    void SpeedButtonUserLogoutClick();
    void SpeedButtonChangeLoginClick();
    void SpeedButtonLoginInfoClick();
    // Seams filled in by the controllers, users, panels and schedules views.
    void FillDevices(TUser &user);
    void TimerSchematicTimer();
    void ActiveUserCredentials(const TUser &user);
    void ClearSched();

    // --- Panels ---
    PanelBuilder &panels();
    PanelRefresh &panelRefresh();
    void sBtnOSchemeClick();
    void sBtnSchemeResizeClick();

    // The first page of type P, or nullptr.
    template <class P> P *page() const { return findChild<P *>(); }

    // --- Widgets (object names as the program knows them) ---
    QWidget *panelbackground = nullptr;
    // Each widget pointer starts null, so anything that runs before it is assigned must check it
    // first.
    QLabel *imageBackground = nullptr;
    QWidget *RectangleBackgroundCover = nullptr;
    TitleStrip *RectangleBorder = nullptr;
    QTabWidget *TabControlMain = nullptr;
    QWidget *tabLogin = nullptr;
    QWidget *tabRegister = nullptr;
    QWidget *tabManagers = nullptr;
    QWidget *tabOverview = nullptr;
    QWidget *tabSettings = nullptr;
    QWidget *tabDevices = nullptr;
    QWidget *TabUser = nullptr;
    QWidget *tabExit = nullptr;
    StatusStrip *rectConnected = nullptr;
    CoverLayer *RectangleLoading = nullptr;

    // Login page
    QToolButton *SpeedButtonLoginInfo = nullptr;
    QFrame *PanelLogin = nullptr;
    QLineEdit *editLoginUsernameEnter = nullptr;
    QLineEdit *editLoginPasswordEnter = nullptr;
    QToolButton *SpeedButton1 = nullptr;
    QPushButton *btnLogin = nullptr;
    QPushButton *btnNewUser = nullptr;
    QLabel *lblLoginError = nullptr;
    QFrame *PanelLoginManager = nullptr;
    QLineEdit *EditLoginManagerUsername = nullptr;
    QLineEdit *EditLoginManagerPassword = nullptr;
    QToolButton *SpeedButtonManagerPass = nullptr;
    QPushButton *ButtonManagerLogin = nullptr;
    QLabel *LabelLoginManagerError = nullptr;
    QWidget *LayoutLoginSwitch = nullptr;
    QToolButton *SpeedButtonChangeLogin = nullptr;

    // Inner page controls
    QStackedWidget *TabControlRegister = nullptr;
    QWidget *TabRegisterUser = nullptr;
    QWidget *TabRegisterDevice = nullptr;
    QStackedWidget *TabControlManager = nullptr;
    QWidget *TabManagerOverview = nullptr;
    QStackedWidget *TabControlOverview = nullptr;
    QWidget *TabOverviewMain = nullptr;
    QWidget *TabOverviewArchive = nullptr;
    QWidget *TabOverviewSchedule = nullptr;
    QWidget *TabOverviewSynchronize = nullptr;
    QWidget *TabOverviewSchematic = nullptr;
    QStackedWidget *TabControlUser = nullptr;
    QWidget *TabUserMain = nullptr;
    QWidget *TabUserDevices = nullptr;
    QStackedWidget *TabControlDevices = nullptr;
    QWidget *TabDevicesMain = nullptr;

    // Overview and settings
    QWidget *PanelSetTimerContainer = nullptr;
    QWidget *LayoutDevicesAddNew = nullptr;

    // Profile
    QLabel *lblPUsername = nullptr;
    QLabel *GlyphProfileIsAdmin = nullptr;
    QLabel *lblPNumUsers = nullptr;
    QPushButton *btnPCreateNewUser = nullptr;
    ListBox *ListBoxProfile = nullptr;
    QPushButton *SpeedButtonUserLogout = nullptr;

    // Exit page
    QLabel *LabelEConfirm = nullptr;
    QPushButton *btnEExit = nullptr;

    // Held by value, so the timer is destroyed with the window object rather than through Qt
    // parent ownership.
    QTimer timerUniversal;

    // QList keeps plain pointers, so emptying the list does not delete the fields.
    QList<TProfileField *> ProfileFields;

protected:
    void closeEvent(QCloseEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;
    void changeEvent(QEvent *event) override;

private:
    void buildUi();
    void buildLoginPage();
    void buildOverviewPages();
    void buildUserPages();
    void buildExitPage();
    void buildPlaceholderPages();
    void layoutLayers();
    void DatabaseConnectTask();
    void clearProfileFields();
    // This overload takes the inner control and its page directly, while the public QString
    // overload names only the page.
    void slideTo(QStackedWidget *control, QWidget *page);
    // Appends the page to m_pages before the stack takes it, then returns whatever addPage
    // returns.
    template <class P> P *add(PageStack *stack, P *page)
    {
        m_pages << page;
        return stack->addPage(page);
    }
    QList<Page *> m_pages; // every page the window tells of logins, logouts and access changes

    // Members are constructed in declaration order, so m_state, m_config, m_settings, m_database
    // and m_clock already exist when m_ctx and m_panels are constructed.
    SharedState m_state;
    DeploymentConfig m_config;
    SettingsFile m_settings;
    TranslationTable *Lang = nullptr;
    std::unique_ptr<SqlConnection> m_database;
    DeviceLink *m_link = nullptr;
    SystemClock m_clock;
    PageContext m_ctx;
    std::unique_ptr<PanelEngine> m_panels;
    std::thread m_databaseTask;
    bool m_databaseTaskDone = false;
    bool m_workersStopped = false;
};
