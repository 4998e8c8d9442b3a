// The archive page over large archives (SQLite, offscreen): opening a day of
// 8,640 samples (one every ten seconds) from a click on the archive button to
// the drawn chart, in a table of 10 million rows over 1,000 controllers and in
// one of 100,000 rows; and one step of the scroll bar with that day loaded.
//
// The archive files are generated on first use next to this program
// (archive-10m.sqlite, about 1 GB, a few minutes; archive-100k.sqlite) from
// the shipped schema, and reused until the schema or the generator changes.
#include "BenchData.h"
#include "schedules/ArchiveChart.h"
#include "schedules/ArchivePage.h"
#include "schedules/ArchiveQuery.h"
#include "support/PageHarness.h"

#include <QChart>
#include <QChartView>
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QScrollBar>
#include <QTest>
#include <QToolButton>
#include <QVBoxLayout>
#include <benchmark/benchmark.h>
#include <cstdio>
#include <memory>

namespace {

constexpr int samplesPerController = 10'000; // 1,360 of the day before, then the 8,640 of the day
const QDate measuredDay(2026, 3, 2);
const QString measuredController = QStringLiteral("B0005");

// Rows go in the order a real archive fills: time slot by time slot, every
// controller in each; the index is built afterwards.
QString generatorSql(int controllers, const QString &indexSql)
{
    return QStringLiteral(
               "PRAGMA journal_mode=OFF;\n"
               "PRAGMA synchronous=OFF;\n"
               "DROP INDEX IX_vivedidode_day;\n"
               "INSERT INTO vivedidode (ime, datum, vreme, T_Solar, T_Bojler, T_Kotel, T_Spirala)\n"
               "WITH RECURSIVE\n"
               "  slot(s) AS (VALUES (0) UNION ALL SELECT s + 1 FROM slot WHERE s < @SLOTS@ - 1),\n"
               "  ctl(k) AS (VALUES (0) UNION ALL SELECT k + 1 FROM ctl WHERE k < @CONTROLLERS@ - 1),\n"
               "  samples AS (SELECT s, k, ((s + 7280) % 8640) * 10 AS sec FROM slot CROSS JOIN ctl)\n"
               "SELECT printf('B%04d/T', k),\n"
               "       CASE WHEN s < 1360 THEN '03/01/2026' ELSE '03/02/2026' END,\n"
               "       printf('%02d:%02d:%02d', sec / 3600, sec / 60 % 60, sec % 60),\n"
               "       round(15 + 45 * sin(sec / 86400.0 * 3.14159) + k % 7, 1),\n"
               "       round(40 + 15 * sin(sec / 43200.0 * 3.14159) + k % 5, 1),\n"
               "       round(25 + 40 * abs(sin(sec / 21600.0 * 3.14159)), 1),\n"
               "       CASE WHEN s % 97 = 0 THEN NULL ELSE round(35 + 10 * cos(sec / 86400.0 * 3.14159), 1) "
               "END\n"
               "FROM samples;\n"
               "@INDEX@;\n"
               "ANALYZE;\n")
        .replace(QStringLiteral("@SLOTS@"), QString::number(samplesPerController))
        .replace(QStringLiteral("@CONTROLLERS@"), QString::number(controllers))
        .replace(QStringLiteral("@INDEX@"), indexSql);
}

// The archive file for this many controllers, generated when missing or made
// from another schema.
QString archiveFile(int controllers)
{
    const QString name =
        controllers >= 1000 ? QStringLiteral("archive-10m.sqlite") : QStringLiteral("archive-100k.sqlite");
    const QString path = QCoreApplication::applicationDirPath() + QLatin1Char('/') + name;
    const QString schemaSql = readSource(QStringLiteral("db/sqlite/schema.sql"));
    const QByteArray stamp = madeFrom(schemaSql + generatorSql(controllers, QString()));
    const QString stampFile = path + QStringLiteral(".made-from");
    if (QFileInfo::exists(path) && isMadeFrom(stampFile, stamp))
        return path;
    std::fprintf(stderr, "generating %s (%d rows)...\n", qPrintable(path),
                 controllers * samplesPerController);
    QElapsedTimer t;
    t.start();
    const QString partial = path + QStringLiteral(".part");
    QFile::remove(partial);
    // The shipped schema's index, built again once the rows are in.
    QString indexSql;
    if (schemaSql.isEmpty() || !runSqlite(partial, schemaSql) ||
        !runSqlite(partial, QStringLiteral("SELECT sql FROM sqlite_master WHERE name = 'IX_vivedidode_day';"),
                   &indexSql) ||
        indexSql.isEmpty() || !runSqlite(partial, generatorSql(controllers, indexSql)) ||
        !(QFile::remove(path) || !QFileInfo::exists(path)) || !QFile::rename(partial, path) ||
        !writeStamp(stampFile, stamp))
        qFatal("could not generate %s", qPrintable(path));
    std::fprintf(stderr, "generated in %.0f s\n", t.elapsed() / 1000.0);
    return path;
}

// The page in a window of the program's size, with the overview's archive
// button that opens it.
struct ArchiveWindow {
    std::unique_ptr<PageHarness> harness;
    QWidget window;
    QToolButton *button = nullptr;
    ArchivePage *page = nullptr;

    explicit ArchiveWindow(const QString &file)
    {
        DeploymentConfig config;
        config.dbDriver = QStringLiteral("QSQLITE");
        config.dbSource = file;
        config.dbName = QStringLiteral("zazudavaro243");
        harness = std::make_unique<PageHarness>(config);
        if (!harness->connectDatabase())
            qFatal("cannot open %s", qPrintable(file));
        harness->state.ActiveUser.ActiveTopic = measuredController;
        harness->clock.set(QDateTime(measuredDay, QTime(23, 59, 59)));
        auto *layout = new QVBoxLayout(&window);
        button = new QToolButton(&window);
        button->setText(QStringLiteral("Архива"));
        page = new ArchivePage(harness->context, &window);
        page->FillArchivePlot({"СОЛАР", "БОЈЛЕР", "КОТЕЛ", "СПИРАЛА"}, {});
        QObject::connect(button, &QToolButton::clicked, page,
                         [this] { page->SpeedButtonOverviewArchiveClick(); });
        layout->addWidget(button);
        layout->addWidget(page, 1);
        window.resize(1000, 700);
        window.show();
        if (!QTest::qWaitForWindowExposed(&window))
            qFatal("window not shown");
    }

    // Draws what changed, as the event loop does before the next frame.
    void draw()
    {
        QCoreApplication::sendPostedEvents();
        window.repaint();
    }

    void click()
    {
        QTest::mouseClick(button, Qt::LeftButton);
        draw();
    }
};

void openDay(benchmark::State &st, int controllers, bool firstTime)
{
    const QString file = archiveFile(controllers);
    std::unique_ptr<ArchiveWindow> w;
    if (!firstTime) {
        w = std::make_unique<ArchiveWindow>(file);
        w->click(); // the chart exists and the file's pages are in the cache
    }
    for (auto _ : st) {
        if (firstTime) {
            st.PauseTiming();
            w.reset();
            w = std::make_unique<ArchiveWindow>(file);
            st.ResumeTiming();
        }
        w->click();
    }
    if (w->page->chart()->day().count() != 8640)
        st.SkipWithError("the day does not hold 8,640 samples");
    st.counters["samples"] = w->page->chart()->day().count();
}

void OpenDay10M(benchmark::State &st)
{
    openDay(st, 1000, false);
}
void OpenDay100k(benchmark::State &st)
{
    openDay(st, 10, false);
}
void OpenDayFirstTime10M(benchmark::State &st)
{
    openDay(st, 1000, true);
}

// The statement alone, rows read on the connection's thread (part of OpenDay).
void readDay(benchmark::State &st, int controllers)
{
    ArchiveWindow w(archiveFile(controllers));
    for (auto _ : st)
        benchmark::DoNotOptimize(ArchiveQuery::readDay(w.harness->database, measuredController, measuredDay));
}

void ReadDay10M(benchmark::State &st)
{
    readDay(st, 1000);
}
void ReadDay100k(benchmark::State &st)
{
    readDay(st, 10);
}

void ScrollStep(benchmark::State &st)
{
    ArchiveWindow w(archiveFile(10));
    w.click();
    QScrollBar *bar = w.page->chart()->ChartTool1;
    for (auto _ : st) {
        bar->setValue(bar->value() < bar->maximum() ? bar->value() + 1 : 0);
        w.draw();
    }
}

} // namespace

BENCHMARK(OpenDay100k)->Unit(benchmark::kMillisecond)->MeasureProcessCPUTime()->UseRealTime()->MinTime(3);
BENCHMARK(OpenDay10M)->Unit(benchmark::kMillisecond)->MeasureProcessCPUTime()->UseRealTime()->MinTime(3);
BENCHMARK(OpenDayFirstTime10M)
    ->Unit(benchmark::kMillisecond)
    ->MeasureProcessCPUTime()
    ->UseRealTime()
    ->Iterations(10);
BENCHMARK(ReadDay100k)->Unit(benchmark::kMillisecond)->MeasureProcessCPUTime()->UseRealTime()->MinTime(2);
BENCHMARK(ReadDay10M)->Unit(benchmark::kMillisecond)->MeasureProcessCPUTime()->UseRealTime()->MinTime(2);
BENCHMARK(ScrollStep)->Unit(benchmark::kMillisecond)->MeasureProcessCPUTime()->UseRealTime()->MinTime(3);
