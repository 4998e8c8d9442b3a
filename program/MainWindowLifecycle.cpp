// Start-up, shutdown, the Escape/Back keys, the message routines, the busy
// overlay and the feedback periods of the main window.
#include "accounts/LoginPage.h"
#include "accounts/ReportPage.h"
#include "database/SqlConnection.h"
#include "database/SqlError.h"
#include "foundation/TranslationTable.h"
#include "link/DeviceLink.h"
#include "link/PublishError.h"
#include "panels/PanelEngine.h"
#include "panels/PanelRefresh.h"
#include "program/TLoad.h"
#include "program/TfrmMain.h"
#include "program/TitleStrip.h"
#include "ui/BusyIndicator.h"
#include "ui/CoverLayer.h"
#include "ui/Messages.h"

#include <QApplication>
#include <QCloseEvent>
#include <QLabel>
#include <QPointer>
#include <QScreen>
#include <QShortcut>
#include <QTabWidget>

void TfrmMain::FormCreate()
{
    Init();

    // The settings file: remembered login, language, schematic, position.
    const StoredSettings stored = m_settings.read();
    page<LoginPage>()->showRememberedLogin(stored.name, stored.pass);
    Lang->setLanguage(stored.language);
    translate(this);
    m_state.SchematicNumber = stored.schematic;
    QPoint topLeft;
    if (QScreen *screen = this->screen())
        topLeft = screen->availableGeometry().topLeft();
    move(stored.left.value_or(topLeft.x()), stored.top.value_or(topLeft.y()));

    showMainTabs(17);
    setMainTab(QStringLiteral("tabLogin"));

    // The busy overlay covers the window until the database is there; the
    // connection, the poller and the panel refresh start after the first
    // paint (startWorkers), so they do not hold up the window's first frame.
    LoadingShow();
}

void TfrmMain::startWorkers()
{
    if (m_workersStarted || m_workersStopped)
        return;
    m_workersStarted = true;
    m_link->startPolling();
    if (PanelEngine *panels = m_pages ? m_pages->builtPanels() : nullptr)
        panels->refresh().start();
    m_databaseTask = std::thread([this] { DatabaseConnectTask(); });
}

void TfrmMain::Init()
{
    resize(1000, 700);
    RectangleBorder->setVisible(true);
    RectangleBackgroundCover->lower();
    imageBackground->lower();
    m_state.ForceSchematicReload = false;
    m_state.LoginMode = 0;
    m_state.CommandPending = false;

    // Escape, and the Back key of devices that have one, walk back through the pages.
    for (int key : {int(Qt::Key_Escape), int(Qt::Key_Back)}) {
        auto *shortcut = new QShortcut(QKeySequence(key), this);
        shortcut->setContext(Qt::WindowShortcut);
        connect(shortcut, &QShortcut::activated, this, [this, key] { FormKeyDown(key); });
    }
}

void TfrmMain::DatabaseConnectTask()
{
    // Runs on a thread of its own. The connection itself lives on the
    // database thread; this one only waits for the outcome, then hands it to
    // the UI thread without waiting there, so shutdown can always join it.
    enum class Outcome { Connected, Failed, Raised };
    Outcome outcome = Outcome::Connected;
    try {
        if (!m_database->ConnectSQL(TDatabaseCredentials::fromConfig(m_config)))
            outcome = Outcome::Failed;
    } catch (...) {
        outcome = Outcome::Raised;
    }
    QMetaObject::invokeMethod(
        this,
        [this, outcome] {
            QPointer<TfrmMain> self(this);
            if (outcome == Outcome::Failed)
                MsgError(QStringLiteral(
                    "Неуспешно поврзување со базата. Проверете ја вашата интернет конекција!"));
            else if (outcome == Outcome::Raised)
                MsgError(QStringLiteral("Се појави проблем. Проверете ја вашата интернет конекција!"));
            if (!self)
                return;
            LoadingHide();
            m_databaseTaskDone = true;
        },
        Qt::QueuedConnection);
}

void TfrmMain::stopWorkers()
{
    if (m_workersStopped)
        return;
    m_workersStopped = true;
    if (PanelEngine *panels = m_pages ? m_pages->builtPanels() : nullptr)
        panels->refresh().timer().stop();
    // A report on its way is given up at once; its thread ends before the
    // database connection it reads goes.
    if (auto *report = builtPage<ReportPage>())
        report->stopSending();
    m_link->stop();
    if (m_databaseTask.joinable())
        m_databaseTask.join();
}

void TfrmMain::CloseProc()
{
    if (m_link->isConnected())
        m_link->Disconnect();
    m_settings.writeShutdown(Lang->language(), m_state.SchematicNumber, pos());
}

void TfrmMain::closeEvent(QCloseEvent *event)
{
    CloseProc();
    QMainWindow::closeEvent(event);
}

void TfrmMain::quit()
{
    CloseProc();
    stopWorkers();
    qApp->quit();
}

bool TfrmMain::FormKeyDown(int key)
{
    if (key != Qt::Key_Escape && key != Qt::Key_Back)
        return false;
    auto *current = qobject_cast<Page *>(TabControlMain->currentWidget());
    if (!current || !current->goBack())
        setMainTab(QStringLiteral("tabExit"));
    return true;
}

// --- Messages, the busy overlay, feedback periods ---

// clang-format off
void TfrmMain::btnEExitClick() { quit(); }
bool TfrmMain::isLoadingShown() const { return !RectangleLoading->isHidden(); }
void TfrmMain::startFeedback(int ms, const QString &command, bool fast) { new TLoad(this, ms, command, fast, m_state, *m_link, [this](const QString &e) { MsgError(e); }); }
void TfrmMain::MsgWarning(const QString &text) { Messages::MsgWarning(this, text); }
void TfrmMain::MsgError(const QString &text) { Messages::MsgError(this, text); }
void TfrmMain::MsgSuccess(const QString &text) { Messages::MsgSuccess(this, text); }
void TfrmMain::MsgInfo(const QString &text) { Messages::MsgInfo(this, text); }
bool TfrmMain::MsgConfirm(const QString &text) { return Messages::MsgConfirm(this, text); }
void TfrmMain::MsgConfirmProc(const QString &text, const std::function<void()> &proc) { Messages::MsgConfirmProc(this, text, proc); }
// clang-format on

void TfrmMain::LoadingShow()
{
    RectangleLoading->indicator()->setRunning(true);
    RectangleLoading->show();
    RectangleLoading->raise();
    RectangleLoading->setFocus();
}

void TfrmMain::LoadingHide()
{
    RectangleLoading->hide();
    RectangleLoading->indicator()->setRunning(false);
    // The window is ready: the keyboard serves the login at once.
    if (currentMainTab() == QLatin1String("tabLogin"))
        page<LoginPage>()->focusLogin();
}

void TfrmMain::guarded(const std::function<void()> &body)
{
    QPointer<TfrmMain> self(this);
    QString error;
    try {
        body();
        return;
    } catch (const PublishError &e) {
        error = e.text();
    } catch (const SqlError &e) {
        error = e.text();
    } catch (const std::exception &e) {
        error = QString::fromLocal8Bit(e.what());
    }
    if (self)
        MsgError(error);
}
