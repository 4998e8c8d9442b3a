// The first opening of every page of the window, offscreen: a fresh window
// on the demo database (with today's archive of TV0001) and a broker on
// loopback, the owner's login, then each page opened once as a person opens
// it (its tab, or the button that leads to it), timed from the click to the
// end of the paint that shows the page; then the same for the registration
// and the installer tabs of a logged-out window. The whole tour runs --runs
// times (default 5), each in a new window, so every opening is a first one;
// the table shows min and median per page (ms).
// usage: bench_pages [--runs N]
#include "accounts/LoginPage.h"
#include "accounts/ProfilePage.h"
#include "accounts/UsersPage.h"
#include "installer/InstallerPage.h"
#include "panels/OverviewPage.h"
#include "program/TfrmMain.h"
#include "support/BrokerProcess.h"
#include "support/DialogWatcher.h"
#include "support/TestDatabase.h"
#include "ui/CoverLayer.h"

#include <QAbstractButton>
#include <QApplication>
#include <QElapsedTimer>
#include <QLineEdit>
#include <QMap>
#include <QProcess>
#include <QPushButton>
#include <QTabBar>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QToolButton>
#include <algorithm>
#include <cstdio>
#include <functional>
#include <memory>

namespace {

// Sees the paint of one page (or of anything inside it).
class PaintWatch : public QObject {
public:
    // Stays null while the click runs, so no paint counts until time() names the page; time() also
    // resets painted before each opening.
    QWidget *target = nullptr;
    bool painted = false;
    // Installed on the whole application by prepare(). It marks a paint of the target or of any
    // widget inside it, and returns false so every event still reaches its receiver.
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() == QEvent::Paint && target && watched->isWidgetType()) {
            auto *w = static_cast<QWidget *>(watched);
            if (w == target || target->isAncestorOf(w))
                painted = true;
        }
        return false;
    }
};

struct Bench {
    QTemporaryDir dir;
    TestDatabase db{TestDatabase::Content::DemoSeed, TestDatabase::Edition::SQLite};
    BrokerProcess broker{QStringLiteral("dem"), QStringLiteral("demo2024")};
    // Holds the timings per page name, one per run, with -1 for a page not painted within 5 s.
    // order keeps names in the order they were first timed, which is the order of the printed
    // table.
    QMap<QString, QList<double>> figures;
    QStringList order;
    PaintWatch watch;

    // Fails when the database or the broker is not available. Otherwise it runs the demo archive
    // script on the database, waiting up to 60 s, installs the paint watcher and succeeds only if
    // the script exited normally with code 0.
    bool prepare()
    {
        if (!db.isValid() || !broker.start())
            return false;
        // Today's archive of the first controller, as the demo writes it.
        QProcess archive;
        archive.start(QStringLiteral("bash"),
                      {TestDatabase::sourceFile(QStringLiteral("scripts/demo-archive")), db.path(),
                       QStringLiteral("TV0001")});
        archive.waitForFinished(60000);
        qApp->installEventFilter(&watch);
        return archive.exitStatus() == QProcess::NormalExit && archive.exitCode() == 0;
    }

    // Deleting the ini first makes every window start without saved settings. A database that does
    // not connect within 10 s only prints a warning, and the window is returned anyway.
    std::unique_ptr<TfrmMain> start(bool installer)
    {
        DeploymentConfig c = db.config();
        broker.fillIn(c);
        c.installerLogin = installer;
        QFile::remove(dir.filePath(QStringLiteral("Termovia.ini")));
        auto w = std::make_unique<TfrmMain>(c, dir.filePath(QStringLiteral("Termovia.ini")));
        w->show();
        if (!QTest::qWaitFor([&] { return w->databaseTaskDone(); }, 10000))
            std::fprintf(stderr, "bench_pages: the database did not connect\n");
        return w;
    }

    // Runs open (a click) and waits for the paint of the page named target.
    void time(TfrmMain &w, const QString &name, const QString &target, const std::function<void()> &open)
    {
        // The clock starts before the click, so the figure covers the click itself, the event
        // handling and the paint; the 50 ms wait afterwards falls outside it.
        watch.painted = false;
        watch.target = nullptr;
        bool late = false;
        QTimer limit;
        limit.setSingleShot(true);
        QObject::connect(&limit, &QTimer::timeout, [&late] { late = true; });
        QElapsedTimer clock;
        clock.start();
        open();
        // The page exists once the click has opened it.
        watch.target = w.page(target);
        // If the page is not painted within 5 s, late is set, which ends the loop and records -1.
        limit.start(5000);
        while (!watch.painted && !late)
            QCoreApplication::processEvents(QEventLoop::AllEvents | QEventLoop::WaitForMoreEvents);
        const double ms = clock.nsecsElapsed() / 1e6;
        if (!order.contains(name))
            order << name;
        figures[name] << (late ? -1 : ms);
        QTest::qWait(50); // what the opening set going settles before the next
    }

    static void clickTab(TfrmMain &w, const QString &tab)
    {
        // Clicks the centre of the tab that holds the named page, as a person would, rather than
        // setting the index.
        QTabBar *bar = w.TabControlMain->tabBar();
        const int index = w.TabControlMain->indexOf(w.page(tab));
        QTest::mouseClick(bar, Qt::LeftButton, {}, bar->tabRect(index).center());
    }

    static void waitUncovered(TfrmMain &w)
    {
        // An opening may lay cover layers named "Rect" over the window. The next click waits up to
        // 10 s for none to be left, and only warns if one stays.
        if (!QTest::qWaitFor([&] { return w.findChildren<CoverLayer *>(QStringLiteral("Rect")).isEmpty(); },
                             10000))
            std::fprintf(stderr, "bench_pages: a cover stayed\n");
    }

    void ownerTour()
    {
        // Logs in as the owner with the demo credentials; the login itself is timed as the opening
        // of the overview.
        auto w = start(false);
        DialogWatcher dialogs;
        LoginPage *login = w->page<LoginPage>();
        login->editLoginUsernameEnter->setText(QStringLiteral("demo"));
        login->editLoginPasswordEnter->setText(QStringLiteral("demo1234"));
        time(*w, QStringLiteral("login to the overview"), QStringLiteral("TabOverviewMain"),
             [&] { QTest::mouseClick(login->btnLogin, Qt::LeftButton); });
        waitUncovered(*w);

        OverviewPage *overview = w->page<OverviewPage>();
        // After each overview page, the tour waits for covers and slides back to the overview, so
        // the next button is on screen again.
        const auto overviewButton = [&](const char *name, QAbstractButton *button, const char *page) {
            time(*w, QString::fromLatin1(name), QString::fromLatin1(page),
                 [button] { QTest::mouseClick(button, Qt::LeftButton); });
            waitUncovered(*w);
            w->slideTo(QStringLiteral("TabOverviewMain"));
        };
        overviewButton("archive (with its chart)", overview->SpeedButtonOverviewArchive,
                       "TabOverviewArchive");
        overviewButton("schedule", overview->SpeedButtonOverviewSchedule, "TabOverviewSchedule");
        overviewButton("controller clock", overview->SpeedButtonOverviewSynchronize,
                       "TabOverviewSynchronize");
        overviewButton("schematic", overview->sBtnOScheme, "TabOverviewSchematic");
        for (const char *tab : {"tabSettings", "tabDevices", "TabUser", "tabExit"})
            time(*w, QString::fromLatin1(tab), QString::fromLatin1(tab),
                 [&] { clickTab(*w, QString::fromLatin1(tab)); });

        // An untimed click on the user tab brings the profile page forward. Its buttons are timed
        // next, each followed by a slide back to the profile's main page.
        clickTab(*w, QStringLiteral("TabUser"));
        ProfilePage *profile = w->page<ProfilePage>();
        const auto profileButton = [&](const char *name, QAbstractButton *button, const char *page) {
            time(*w, QString::fromLatin1(name), QString::fromLatin1(page),
                 [button] { QTest::mouseClick(button, Qt::LeftButton); });
            w->slideTo(QStringLiteral("TabUserMain"));
        };
        profileButton("users", profile->SpeedButtonUserUsers, "TabUserUsers");
        profileButton("controllers of the profile", profile->SpeedButtonUserDevices, "TabUserDevices");
        profileButton("change name", profile->SpeedButtonUserChangeUsername, "TabUserChangeName");
        profileButton("change password", profile->SpeedButtonUserChangePassword, "TabUserChangePassword");
        profileButton("version", profile->SpeedButtonUserCheckVersion, "TabUserVersion");
        profileButton("problem report", profile->SpeedButtonUserReportProblem, "TabUserReportProblem");
        w->slideTo(QStringLiteral("TabUserUsers"));
        time(*w, QStringLiteral("registration of a further user"), QStringLiteral("tabRegister"),
             [&] { QTest::mouseClick(w->page<UsersPage>()->btnPCreateNewUser, Qt::LeftButton); });
        // The window is closed and its workers stopped before the window is destroyed at the end
        // of the scope.
        w->CloseProc();
        w->stopWorkers();
    }

    void loggedOutTour()
    {
        // Uses a logged-out window started with installer login: first registration from the login
        // page, then the installer's own login and its controllers page.
        auto w = start(true);
        DialogWatcher dialogs;
        LoginPage *login = w->page<LoginPage>();
        time(*w, QStringLiteral("registration (logged out)"), QStringLiteral("tabRegister"),
             [&] { QTest::mouseClick(login->btnNewUser, Qt::LeftButton); });
        w->showMainTabs(17);
        w->setMainTab(QStringLiteral("tabLogin"));
        // After the change-login button is clicked, the manager fields are filled and the
        // installer login is timed.
        QTest::mouseClick(login->SpeedButtonChangeLogin, Qt::LeftButton);
        login->EditLoginManagerUsername->setText(QStringLiteral("majstor"));
        login->EditLoginManagerPassword->setText(QStringLiteral("majstor1234"));
        time(*w, QStringLiteral("installer login to its tab"), QStringLiteral("tabManagers"),
             [&] { QTest::mouseClick(login->ButtonManagerLogin, Qt::LeftButton); });
        waitUncovered(*w);
        InstallerPage *installer = w->page<InstallerPage>();
        time(*w, QStringLiteral("installer's controllers"), QStringLiteral("TabManagerDevices"),
             [&] { QTest::mouseClick(installer->SpeedButtonManagerSelectDevice, Qt::LeftButton); });
        w->CloseProc();
        w->stopWorkers();
    }

    void print(int runs) const
    {
        std::printf("first opening of each page, %d runs, offscreen (ms; -1: not painted within 5 s)\n",
                    runs);
        std::printf("%-34s %8s %8s %8s\n", "page", "min", "median", "max");
        for (const QString &name : order) {
            QList<double> v = figures.value(name);
            // Sorting makes first and last the min and max. With an even count, the median is the
            // mean of the two middle values, so 10, 12, 14, 20 gives 13. A -1 sorts first and so
            // shows as the min.
            std::sort(v.begin(), v.end());
            const double median =
                v.size() % 2 ? v[v.size() / 2] : (v[v.size() / 2 - 1] + v[v.size() / 2]) / 2;
            std::printf("%-34s %8.1f %8.1f %8.1f\n", qPrintable(name), v.first(), median, v.last());
        }
    }
};

} // namespace

int main(int argc, char **argv)
{
    // The platform must be chosen before QApplication is created.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    const QStringList args = app.arguments();
    const int at = int(args.indexOf(QStringLiteral("--runs")));
    // Without --runs there are 5 runs; a missing or non-numeric count reads as 0 and is raised to
    // 1.
    const int runs = at >= 0 ? std::max(1, args.value(at + 1).toInt()) : 5;
    qputenv("XDG_CONFIG_HOME", QTemporaryDir().path().toUtf8());
    Bench bench;
    if (!bench.prepare()) {
        std::fprintf(stderr, "bench_pages: no database, broker or archive\n");
        return 1;
    }
    for (int run = 0; run < runs; ++run) {
        bench.ownerTour();
        bench.loggedOutTour();
    }
    bench.print(runs);
    return 0;
}
