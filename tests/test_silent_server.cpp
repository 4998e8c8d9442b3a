// A database server that stops answering mid-session (SIGSTOP: its sockets
// stay open, nothing answers), in the real window: a controller switch, an
// archive day, a problem report and a login each end in their own message
// within the answer time while the window keeps repainting, and the first
// operation after the server is back works. Closing the window while a
// report's statement hangs ends within the same bound.
#include "accounts/ControllersPage.h"
#include "accounts/LoginPage.h"
#include "accounts/ProfilePage.h"
#include "accounts/ReportPage.h"
#include "accounts/TDevice.h"
#include "database/SqlConnection.h"
#include "panels/OverviewPage.h"
#include "program/TfrmMain.h"
#include "support/DialogWatcher.h"
#include "support/PostgresCluster.h"
#include "support/TestDatabase.h"
#include "support/Typing.h"
#include "ui/CoverLayer.h"
#include "ui/LimitedTextEdit.h"
#include "ui/PageStack.h"

#include <QElapsedTimer>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScopeGuard>
#include <QStackedWidget>
#include <QTabBar>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QToolButton>

#include <curl/curl.h>
#include <memory>

namespace {

constexpr int answerMs = 1500;
// What an operation may take beyond the answer time: the message itself.
constexpr int slackMs = 1000;

const QString loginFailed =
    QStringLiteral("Се појави грешка при поворзување со базата, обидете се повторно.");
const QString archiveFailed = QStringLiteral("Се појави грешка, обидете се повторно!");
const QString reportUnavailable = QStringLiteral("Оваа опција е привремено недостапна. Обидете се подоцна!");

// A small widget on top of the window, asked for a paint every 50 ms: its
// count of paint events grows only while the UI thread handles its events.
class Repaints : public QWidget {
public:
    explicit Repaints(QWidget *window) : QWidget(window)
    {
        setGeometry(0, 0, 8, 8);
        show();
        raise();
        QObject::connect(&m_timer, &QTimer::timeout, this, [this] { update(); });
        m_timer.start(50);
    }
    int count() const { return m_count; }

protected:
    void paintEvent(QPaintEvent *) override { ++m_count; }

private:
    QTimer m_timer;
    int m_count = 0;
};

struct Fixture {
    QTemporaryDir dir;
    TestDatabase db{TestDatabase::Content::DemoSeed, TestDatabase::Edition::PostgreSQL};
    std::unique_ptr<TfrmMain> w;

    bool start()
    {
        if (!db.isValid())
            return false;
        DeploymentConfig c = db.config();
        c.dbAnswerTimeoutMs = answerMs;
        c.dbStatementTimeoutMs = 1000;
        c.dbLockTimeoutMs = 500;
        w = std::make_unique<TfrmMain>(c, dir.filePath(QStringLiteral("Termovia.ini")));
        w->show();
        return QTest::qWaitFor([this] { return w->databaseTaskDone(); }, 10000);
    }

    void typeLogin(const QString &user, const QString &password)
    {
        LoginPage *login = w->page<LoginPage>();
        login->editLoginUsernameEnter->setText(user);
        login->editLoginPasswordEnter->setText(password);
        QTest::mouseClick(login->btnLogin, Qt::LeftButton);
    }

    void clickTab(const QString &tab)
    {
        QTabBar *bar = w->TabControlMain->tabBar();
        QTest::mouseClick(bar, Qt::LeftButton, {},
                          bar->tabRect(w->TabControlMain->indexOf(w->page(tab))).center());
    }

    QString userPage() const
    {
        return static_cast<PageStack *>(w->page(QStringLiteral("TabUser")))
            ->control()
            ->currentWidget()
            ->objectName();
    }

    TDevice *tile(const QString &name) const
    {
        for (TDevice *t : w->page<ControllersPage>()->DeviceTiles())
            if (t->Name == name)
                return t;
        return nullptr;
    }

    void openReport()
    {
        clickTab(QStringLiteral("TabUser"));
        QTest::mouseClick(w->page<ProfilePage>()->SpeedButtonUserReportProblem, Qt::LeftButton);
        // A feedback period (after the login or a controller switch) covers
        // the window and keeps the keys while it lasts.
        QVERIFY(QTest::qWaitFor([this] { return w->findChildren<CoverLayer *>(QStringLiteral("Rect")).isEmpty(); },
                                8000));
        typeText(w->page<ReportPage>()->MemoUserProblemReport, QStringLiteral("Не работи."));
    }
};

// How long an operation took to its message, and how often the window was
// painted until then.
struct Measure {
    QElapsedTimer clock;
    int paintsAtStart = 0;
    qint64 msToMessage = -1;
    int paintsToMessage = -1;

    DialogWatcher &watcher;

    Measure(DialogWatcher &w, const Repaints &repaints) : watcher(w)
    {
        paintsAtStart = repaints.count();
        clock.start();
        watcher.onDialog = [this, &repaints](const QString &) {
            if (msToMessage < 0) {
                msToMessage = clock.elapsed();
                paintsToMessage = repaints.count() - paintsAtStart;
            }
        };
    }
    // Later dialogs are no longer this operation's.
    ~Measure() { watcher.onDialog = nullptr; }
    Measure(const Measure &) = delete;
    Measure &operator=(const Measure &) = delete;
    // About a paint per 50 ms asked for; at least one per 150 ms of waiting
    // (an operation that fails at once has nothing to wait for).
    bool paintedMeanwhile() const { return paintsToMessage >= msToMessage / 150; }
    QString report() const
    {
        return QStringLiteral("%1 paints in %2 ms").arg(paintsToMessage).arg(msToMessage);
    }
};

} // namespace

class TestSilentServer : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void eachOperationEndsInItsMessage();
    void closingWhileAReportStatementHangs();
};

void TestSilentServer::initTestCase()
{
    curl_global_init(CURL_GLOBAL_DEFAULT);
    if (!PostgresCluster::shared())
        QSKIP("PostgreSQL is not installed");
}

void TestSilentServer::eachOperationEndsInItsMessage()
{
    Fixture f;
    QVERIFY2(f.start(), qPrintable(f.db.error()));
    DialogWatcher watcher;
    f.typeLogin(QStringLiteral("demo"), QStringLiteral("demo1234"));
    QCOMPARE(f.w->state().LoginMode, 1);
    QVERIFY(watcher.texts().isEmpty());
    auto *repaints = new Repaints(f.w.get());
    QTRY_VERIFY(repaints->count() > 2);

    PostgresCluster *cluster = PostgresCluster::shared();
    QVERIFY(cluster->freeze());
    auto thaw = qScopeGuard([cluster] { cluster->thaw(); });

    // A controller switch: the captions fall back to their defaults (the
    // switch's own outcome when the names cannot be read); the click is over
    // within the answer time and the window painted meanwhile.
    f.clickTab(QStringLiteral("tabDevices"));
    TDevice *weekend = f.tile(QStringLiteral("Викендица"));
    QVERIFY(weekend);
    {
        const int paints = repaints->count();
        QElapsedTimer t;
        t.start();
        QTest::mouseClick(weekend->Border, Qt::LeftButton);
        QVERIFY2(t.elapsed() < answerMs + slackMs, qPrintable(QString::number(t.elapsed())));
        QVERIFY2(repaints->count() - paints >= 10, qPrintable(QString::number(repaints->count() - paints)));
        QCOMPARE(f.w->state().ActiveUser.ActiveDeviceName, QStringLiteral("Викендица"));
        QCOMPARE(f.w->page<OverviewPage>()->lblPDeviceName->text(), QStringLiteral("Викендица"));
        QVERIFY(watcher.texts().isEmpty());
    }

    // An archive day: the archive's message.
    f.clickTab(QStringLiteral("tabOverview"));
    {
        Measure m(watcher, *repaints);
        QTest::mouseClick(f.w->page<OverviewPage>()->SpeedButtonOverviewArchive, Qt::LeftButton);
        QVERIFY(watcher.waitForCount(1, answerMs + slackMs));
        QCOMPARE(watcher.texts(), QStringList{archiveFailed});
        QVERIFY2(m.msToMessage < answerMs + slackMs, qPrintable(QString::number(m.msToMessage)));
        QVERIFY2(m.paintedMeanwhile(), qPrintable(m.report()));
    }

    // A problem report: the report page's message (the report itself reads
    // its mail senders on a thread of its own).
    watcher.clear();
    f.openReport();
    {
        Measure m(watcher, *repaints);
        QTest::mouseClick(f.w->page<ReportPage>()->SpeedButtonUserErrorSend, Qt::LeftButton);
        QVERIFY(watcher.waitForCount(1, answerMs + slackMs));
        QCOMPARE(watcher.texts(), QStringList{reportUnavailable});
        QVERIFY2(m.msToMessage < answerMs + slackMs, qPrintable(QString::number(m.msToMessage)));
        QVERIFY2(m.paintedMeanwhile(), qPrintable(m.report()));
    }
    QTRY_VERIFY(!f.w->isLoadingShown());

    // A login: the login's message.
    watcher.clear();
    f.clickTab(QStringLiteral("TabUser"));
    QTest::mouseClick(f.w->page<ProfilePage>()->SpeedButtonUserLogout, Qt::LeftButton);
    QCOMPARE(f.w->state().LoginMode, 0);
    watcher.clear();
    {
        Measure m(watcher, *repaints);
        f.typeLogin(QStringLiteral("demo"), QStringLiteral("demo1234"));
        QCOMPARE(watcher.texts(), QStringList{loginFailed});
        QVERIFY2(m.msToMessage < answerMs + slackMs, qPrintable(QString::number(m.msToMessage)));
        QVERIFY2(m.paintedMeanwhile(), qPrintable(m.report()));
        QCOMPARE(f.w->state().LoginMode, 0);
    }

    // The server answers again: the next login works.
    thaw.dismiss();
    QVERIFY(cluster->thaw());
    QTRY_VERIFY_WITH_TIMEOUT(f.w->database().isConnected(), 5000);
    watcher.clear();
    f.typeLogin(QStringLiteral("demo"), QStringLiteral("demo1234"));
    QVERIFY(watcher.texts().isEmpty());
    QCOMPARE(f.w->state().LoginMode, 1);
    QCOMPARE(f.w->currentMainTab(), QStringLiteral("tabOverview"));
    f.w.reset();
    QVERIFY(SqlConnection::waitForAbandonedConnections(5000));
}

void TestSilentServer::closingWhileAReportStatementHangs()
{
    Fixture f;
    QVERIFY2(f.start(), qPrintable(f.db.error()));
    DialogWatcher watcher;
    f.typeLogin(QStringLiteral("demo"), QStringLiteral("demo1234"));
    QCOMPARE(f.w->state().LoginMode, 1);
    f.openReport();

    PostgresCluster *cluster = PostgresCluster::shared();
    QVERIFY(cluster->freeze());
    auto thaw = qScopeGuard([cluster] { cluster->thaw(); });
    QTest::mouseClick(f.w->page<ReportPage>()->SpeedButtonUserErrorSend, Qt::LeftButton);
    QTest::qWait(300);
    QVERIFY(f.w->page<ReportPage>()->isSending());

    // As the program ends: the window closes, the loop ends, the workers stop.
    QElapsedTimer t;
    t.start();
    f.w->close();
    f.w->stopWorkers();
    f.w.reset();
    QVERIFY2(t.elapsed() < answerMs + slackMs, qPrintable(QString::number(t.elapsed())));
    QTest::qWait(200);
    QVERIFY(watcher.texts().isEmpty());
    // What was given up ends once the server answers again.
    thaw.dismiss();
    QVERIFY(cluster->thaw());
    QVERIFY(SqlConnection::waitForAbandonedConnections(5000));
}

QTEST_MAIN(TestSilentServer)
#include "test_silent_server.moc"
