// Long-run soak of the whole program, not part of CTest (scripts/soak runs it,
// under AddressSanitizer and LeakSanitizer). The real window against a real
// broker, the controller simulator and the demo database:
//
//   1. broker restarts during a logged-in session: after each one the link
//      reconnects and polling resumes (a fresh answer of the simulator);
//   2. cycles of login, controller switch, schedule page, archive page and
//      logout, with the resident memory after the tenth and the last cycle;
//   3. at exit, after the window is gone, no thread of ours is left running.
//
//   soak_session [--restarts N] [--cycles N] [--edition sqlite|postgresql] [--rss-limit-kb N]
//
// AddressSanitizer keeps freed memory in quarantine and records the stack of
// every allocation, so the resident memory of a sanitizer build grows by
// design: scripts/soak checks it on the release build, and on the sanitizer
// build with both turned off, in a run of its own after the one that looks
// for memory errors and leaks.
//
// Prints one line per figure; exits non-zero when a check fails.
#include "panels/OverviewPage.h"
#include "program/TfrmMain.h"
#include "schedules/ArchiveChart.h"
#include "schedules/ArchivePage.h"
#include "schedules/SchedulePage.h"
#include "support/BrokerProcess.h"
#include "support/DialogWatcher.h"
#include "support/QuietOdbc.h"
#include "support/SimulatorProcess.h"
#include "support/TestDatabase.h"
#include "support/TopicRecorder.h"
#include "ui/CoverLayer.h"
#include "ui/ListBox.h"

#include <QAbstractButton>
#include <QApplication>
#include <QDate>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTest>
#include <QThreadPool>
#include <QToolButton>

#include <algorithm>
#include <cstdio>
#include <functional>
#include <memory>

namespace {

// Runs the event loop until done() or the time is up. QTest::qWaitFor, unlike a
// loop of processEvents(), also deletes what deleteLater() released, as the
// program's own event loop does; without it those objects would pile up and
// the memory figures would not be the program's.
bool waitFor(const std::function<bool()> &done, int ms)
{
    return QTest::qWaitFor(done, ms);
}

long residentKb()
{
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly))
        return -1;
    for (const QByteArray &line : status.readAll().split('\n')) {
        if (line.startsWith("VmRSS:"))
            return line.mid(6).trimmed().split(' ').first().toLong();
    }
    return -1;
}

QStringList threadNames()
{
    QStringList names;
    const QDir tasks(QStringLiteral("/proc/self/task"));
    for (const QString &task : tasks.entryList(QDir::Dirs | QDir::NoDotAndDotDot)) {
        QFile comm(tasks.filePath(task + QStringLiteral("/comm")));
        if (comm.open(QIODevice::ReadOnly))
            names << QString::fromUtf8(comm.readAll()).trimmed();
    }
    names.sort();
    return names;
}

template <typename T> T *child(QWidget *root, const char *name)
{
    return root->findChild<T *>(QString::fromLatin1(name));
}

int failures = 0;

void check(bool ok, const QString &what)
{
    if (!ok) {
        ++failures;
        fprintf(stderr, "FAILED: %s\n", qPrintable(what));
    }
}

class Soak {
public:
    Soak(TestDatabase::Edition edition) : m_db(TestDatabase::Content::DemoSeed, edition) {}

    bool start()
    {
        if (!m_db.isValid()) {
            fprintf(stderr, "no database: %s\n", qPrintable(m_db.error()));
            return false;
        }
        if (!m_broker.start())
            return false;
        // Both controllers, each with two schedule entries.
        m_sim = std::make_unique<SimulatorProcess>(
            m_broker, QStringList{QStringLiteral("TV0001"), QStringLiteral("TV0002")}, QList<int>{1, 20},
            QStringList{QStringLiteral("--schedule"), QStringLiteral("80,6,30,3,1,55"),
                        QStringLiteral("--schedule"), QStringLiteral("3,8,15,4,1,45")});
        if (!m_sim->start())
            return false;
        if (!writeTodaysArchive())
            return false;
        DeploymentConfig c = m_db.config();
        m_broker.fillIn(c);
        m_window = std::make_unique<TfrmMain>(c, m_dir.filePath(QStringLiteral("Termovia/Termovia.ini")));
        m_window->show();
        return waitFor([this] { return m_window->databaseTaskDone(); }, 30000);
    }

    void stop()
    {
        m_window.reset();
        m_sim.reset();
        m_broker.kill();
    }

    // Today's archive of both controllers: a sample every ten minutes.
    bool writeTodaysArchive()
    {
        const QString day = QDate::currentDate().toString(QStringLiteral("MM/dd/yyyy"));
        QStringList rows;
        for (const char *serial : {"TV0001/T", "TV0002/T"}) {
            for (int m = 0; m < 24 * 60; m += 10)
                rows << QStringLiteral("('%1', '%2', '%3', %4, %5, %6, %7)")
                            .arg(QLatin1String(serial), day,
                                 QStringLiteral("%1:%2")
                                     .arg(m / 60, 2, 10, QChar(u'0'))
                                     .arg(m % 60, 2, 10, QChar(u'0')))
                            .arg(20 + m % 40)
                            .arg(40 + m % 13)
                            .arg(30 + m % 29)
                            .arg(35 + m % 7);
        }
        return m_db.exec(
            QStringLiteral("INSERT INTO vivedidode (ime, datum, vreme, T_Solar, T_Bojler, T_Kotel, "
                           "T_Spirala) VALUES %1;")
                .arg(rows.join(QStringLiteral(", "))));
    }

    bool connected() const
    {
        auto *label = child<QLabel>(m_window.get(), "lblConnected");
        return label && label->text() == QStringLiteral("ПОВРЗАНО");
    }

    bool login()
    {
        auto *user = child<QLineEdit>(m_window.get(), "editLoginUsernameEnter");
        auto *pass = child<QLineEdit>(m_window.get(), "editLoginPasswordEnter");
        auto *button = child<QAbstractButton>(m_window.get(), "btnLogin");
        if (!user || !pass || !button)
            return false;
        user->setText(QStringLiteral("demo"));
        pass->setText(QStringLiteral("demo1234"));
        QTest::mouseClick(button, Qt::LeftButton);
        return waitFor([this] { return m_window->state().LoginMode == 1 && connected(); }, 15000);
    }

    // A fresh answer of the simulator on the controller's answer topic: the
    // program polled it after the broker came back.
    bool pollingResumed(int ms)
    {
        TopicRecorder answers(m_broker, QStringLiteral("TV0001/Ret"));
        return waitFor([&] { return !answers.messages().isEmpty(); }, ms);
    }

    void brokerRestarts(int count)
    {
        QList<qint64> resumeMs;
        for (int i = 0; i < count; ++i) {
            m_broker.kill();
            check(waitFor([this] { return !connected(); }, 15000),
                  QStringLiteral("restart %1: loss not shown").arg(i));
            QElapsedTimer t;
            t.start();
            check(m_broker.restart(), QStringLiteral("restart %1: broker did not start").arg(i));
            const bool back = waitFor([this] { return connected(); }, 20000) && pollingResumed(10000);
            check(back, QStringLiteral("restart %1: polling did not resume").arg(i));
            if (back)
                resumeMs << t.elapsed();
        }
        std::sort(resumeMs.begin(), resumeMs.end());
        if (!resumeMs.isEmpty())
            printf("broker restarts: %d of %d resumed polling; time to the first answer median %lld ms, max "
                   "%lld ms\n",
                   int(resumeMs.size()), count, resumeMs.at(resumeMs.size() / 2), resumeMs.last());
    }

    // Makes the account's other controller the one in use by a click on its
    // tile on the controllers tab, when that tab has tiles (false otherwise).
    bool switchController()
    {
        auto *devices = child<QWidget>(m_window.get(), "tabDevices");
        if (!devices)
            return false;
        m_window->setMainTab(QStringLiteral("tabDevices"));
        for (QWidget *w : devices->findChildren<QWidget *>()) {
            auto *label = qobject_cast<QLabel *>(w);
            if (!label || label->text() != QStringLiteral("Викендица") || !label->isVisible())
                continue;
            QTest::mouseClick(label, Qt::LeftButton);
            return waitFor(
                [this] { return m_window->state().ActiveUser.ActiveTopic == QLatin1String("TV0002"); }, 5000);
        }
        return false;
    }

    // The window's cover (the wait after a controller switch) keeps a person's
    // clicks away; the soak waits for it like a person.
    bool uncovered(int ms)
    {
        return waitFor(
            [this] { return m_window->findChildren<CoverLayer *>(QStringLiteral("Rect")).isEmpty(); }, ms);
    }

    int scheduleRows() const
    {
        const SchedulePage *page = m_window->page<SchedulePage>();
        int rows = 0;
        for (int d = 1; d <= 4; ++d)
            for (int w = 1; w <= 7; ++w)
                if (const ListBox *list = page->scheduleList(d, w))
                    rows += list->count();
        return rows;
    }

    // The overview's schedule button: the controller's entries arrive and
    // are laid out; then the page's back button.
    bool schedulePage()
    {
        auto *overview = m_window->page<OverviewPage>();
        auto *page = m_window->page<SchedulePage>();
        // The panels built for the controller's schematic enable the button.
        if (!waitFor([overview] { return overview->SpeedButtonOverviewSchedule->isEnabled(); }, 10000))
            return false;
        QTest::mouseClick(overview->SpeedButtonOverviewSchedule, Qt::LeftButton);
        // Two entries, each on two weekdays.
        const bool filled = waitFor([this] { return scheduleRows() == 4; }, 10000);
        QTest::mouseClick(page->SpeedButtonScheduleBack, Qt::LeftButton);
        return filled;
    }

    // The overview's archive button: today's samples in the chart; then back.
    bool archivePage()
    {
        auto *overview = m_window->page<OverviewPage>();
        auto *page = m_window->page<ArchivePage>();
        QTest::mouseClick(overview->SpeedButtonOverviewArchive, Qt::LeftButton);
        const bool shown = page->chart() && page->chart()->day().count() == 144;
        QTest::mouseClick(page->SpeedButtonOverviewArchiveBack, Qt::LeftButton);
        return shown;
    }

    // One cycle: login, controller switch, schedule page, archive page, logout.
    bool cycle(bool *switched)
    {
        if (!login())
            return false;
        *switched = switchController();
        check(uncovered(10000), QStringLiteral("the cover after the controller switch stayed"));
        m_window->setMainTab(QStringLiteral("tabOverview"));
        check(schedulePage(), QStringLiteral("schedule page: the controller's entries were not shown"));
        check(archivePage(), QStringLiteral("archive page: today's samples were not shown"));
        m_window->setMainTab(QStringLiteral("TabUser"));
        auto *logout = child<QAbstractButton>(m_window.get(), "SpeedButtonUserLogout");
        if (!logout)
            return false;
        m_watcher.script({DialogWatcher::Answer::Ok});
        QTest::mouseClick(logout, Qt::LeftButton);
        return waitFor([this] { return m_window->state().LoginMode == 0 && !connected(); }, 10000);
    }

    void cycles(int count, long rssLimitKb)
    {
        long rssTenth = -1;
        int switches = 0;
        int done = 0;
        QElapsedTimer t;
        t.start();
        for (int i = 1; i <= count; ++i) {
            bool switched = false;
            if (!cycle(&switched)) {
                check(false, QStringLiteral("cycle %1 did not complete").arg(i));
                break;
            }
            ++done;
            switches += switched ? 1 : 0;
            if (i == 10)
                rssTenth = residentKb();
        }
        const long rssLast = residentKb();
        printf("cycles: %d of %d completed in %.0f s (controller switched in %d); RSS after the 10th %ld kB, "
               "after the last %ld kB, growth %ld kB\n",
               done, count, t.elapsed() / 1000.0, switches, rssTenth, rssLast, rssLast - rssTenth);
        if (count >= 10 && rssTenth > 0 && rssLimitKb > 0)
            check(rssLast - rssTenth <= rssLimitKb,
                  QStringLiteral("resident memory grew by more than %1 kB").arg(rssLimitKb));
    }

    TfrmMain &window() { return *m_window; }
    DialogWatcher &watcher() { return m_watcher; }

private:
    QTemporaryDir m_dir;
    TestDatabase m_db;
    BrokerProcess m_broker{QStringLiteral("dem"), QStringLiteral("demo2024")};
    std::unique_ptr<SimulatorProcess> m_sim;
    DialogWatcher m_watcher;
    std::unique_ptr<TfrmMain> m_window;
};

} // namespace

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    setvbuf(stdout, nullptr, _IONBF, 0); // the figures stay even when a sanitizer ends the run
    int restarts = 100;
    long rssLimitKb = 5 * 1024;
    int cycles = 200;
    TestDatabase::Edition edition = TestDatabase::Edition::SQLite;
    const QStringList args = app.arguments();
    for (int i = 1; i + 1 < args.size(); i += 2) {
        if (args[i] == QLatin1String("--restarts"))
            restarts = args[i + 1].toInt();
        else if (args[i] == QLatin1String("--rss-limit-kb"))
            rssLimitKb = args[i + 1].toLong();
        else if (args[i] == QLatin1String("--cycles"))
            cycles = args[i + 1].toInt();
        else if (args[i] == QLatin1String("--edition") &&
                 args[i + 1].toLower() == QLatin1String("postgresql"))
            edition = TestDatabase::Edition::PostgreSQL;
    }
    useQuietOdbcDriverList();
    const QStringList threadsBefore = threadNames();
    {
        Soak soak(edition);
        if (!soak.start()) {
            fprintf(stderr, "could not start the window, broker and simulator\n");
            return 2;
        }
        check(soak.login(), QStringLiteral("first login"));
        if (failures == 0)
            soak.brokerRestarts(restarts);
        if (failures == 0 && cycles > 0) {
            QCoreApplication::processEvents();
            soak.window().setMainTab(QStringLiteral("TabUser"));
            soak.watcher().script({DialogWatcher::Answer::Ok});
            if (auto *logout = child<QAbstractButton>(&soak.window(), "SpeedButtonUserLogout"))
                QTest::mouseClick(logout, Qt::LeftButton);
            check(waitFor([&] { return soak.window().state().LoginMode == 0; }, 10000),
                  QStringLiteral("logout"));
            soak.cycles(cycles, rssLimitKb);
        }
        soak.stop();
    }
    QCoreApplication::processEvents();
    // Qt's shared pool (image scaling while painting) keeps idle threads for
    // a while; they are Qt's, and end when the pool is drained.
    QThreadPool::globalInstance()->waitForDone(10000);
    // A thread that has been told to end may take a moment to be gone.
    waitFor([&] { return threadNames().size() <= threadsBefore.size(); }, 10000);
    const QStringList threadsAfter = threadNames();
    printf("threads before the window: %d (%s); after it is gone: %d (%s)\n", int(threadsBefore.size()),
           qPrintable(threadsBefore.join(',')), int(threadsAfter.size()), qPrintable(threadsAfter.join(',')));
    QStringList extra = threadsAfter;
    for (const QString &name : threadsBefore)
        extra.removeOne(name);
    check(extra.isEmpty(), QStringLiteral("threads left running: %1").arg(extra.join(',')));
    printf("%s\n", failures == 0 ? "soak passed" : "SOAK FAILED");
    return failures == 0 ? 0 : 1;
}
