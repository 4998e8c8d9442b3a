// The installer's parameter list for 100 catalogue rows (statement and rows),
// and the tiles of a 20-row schematic catalogue. Run on the offscreen platform.
#include "installer/InstallerQueries.h"
#include "installer/ParametersPage.h"
#include "installer/SchematicChoicePage.h"
#include "support/PageHarness.h"
#include "support/TestDatabase.h"

#include <QCoreApplication>
#include <benchmark/benchmark.h>

namespace {

// Schematic number of every inserted row and of each query.
constexpr int schematic = 12;

void CreateHREGSSQL100Rows(benchmark::State &st)
{
    TestDatabase db;
    QString sql = QStringLiteral("BEGIN;");
    // Inserts 100 rows numbered 1 to 100 in one transaction. sch_visible is 1 only where r is a
    // multiple of 5 (20 rows), so the page receives both visible and hidden rows.
    for (int r = 1; r <= 100; ++r)
        sql += QStringLiteral(
                   "INSERT INTO schematics (sch_schematic, sch_regnum, sch_group, sch_subgroup, sch_regname, "
                   "sch_regval, sch_minval, sch_maxval, sch_description, sch_visible, sch_regtype) VALUES "
                   "(%1, %2, 'Група', 'Подгрупа', 'Параметар број %2', 10, 0, 99, 'Опис на параметарот', %3, "
                   "0);")
                   .arg(schematic)
                   .arg(r)
                   .arg(r % 5 == 0 ? 1 : 0);
    PageHarness h(db.config());
    // The harness is built before the checks but connects only after the rows are committed.
    if (!db.isValid() || !db.exec(sql + "COMMIT;") || !h.connectDatabase()) {
        st.SkipWithError("no database");
        return;
    }
    h.state.LoginMode = 3; // every row
    ParametersPage page(h.context);
    QWidget *list = page.listPanel();
    // The list is shown at a fixed size so that each rebuild lays out real widgets.
    list->resize(900, 500);
    list->show();
    for (auto _ : st) {
        page.CreateHREGSSQL(schematic);
        // Laying out and showing the new rows belongs to the cost.
        QCoreApplication::sendPostedEvents();
    }
    st.counters["rows"] = page.rowCount();
}

// The statement alone, for comparison.
void CatalogueQuery100Rows(benchmark::State &st)
{
    TestDatabase db;
    QString sql = QStringLiteral("BEGIN;");
    for (int r = 1; r <= 100; ++r)
        sql += QStringLiteral(
                   "INSERT INTO schematics (sch_schematic, sch_regnum, sch_regname) VALUES (%1, %2, 'П');")
                   .arg(schematic)
                   .arg(r);
    PageHarness h(db.config());
    if (!db.isValid() || !db.exec(sql + "COMMIT;") || !h.connectDatabase()) {
        st.SkipWithError("no database");
        return;
    }
    for (auto _ : st)
        benchmark::DoNotOptimize(h.database.query(InstallerQueries::parameters(3, schematic)));
}

void SchematicTiles20(benchmark::State &st)
{
    // No database here: the catalogue is handed to the page directly.
    PageHarness h;
    SchematicChoicePage page(h.context);
    page.resize(900, 600);
    page.show();
    QList<TSchem> catalogue;
    for (int n = 1; n <= 20; ++n)
        catalogue.append(
            TSchem{n, n, QStringLiteral("Група"), QStringLiteral("Опис на шемата број %1").arg(n), {}});
    // The same 20-entry list replaces the tiles every iteration, and flushing the posted layout
    // events counts as part of the cost.
    for (auto _ : st) {
        page.setCatalogue(catalogue);
        QCoreApplication::sendPostedEvents();
    }
}

} // namespace

// Each benchmark runs five times and reports only the aggregates across the repetitions.
BENCHMARK(CreateHREGSSQL100Rows)->Unit(benchmark::kMillisecond)->Repetitions(5)->ReportAggregatesOnly(true);
BENCHMARK(CatalogueQuery100Rows)->Unit(benchmark::kMillisecond)->Repetitions(5)->ReportAggregatesOnly(true);
BENCHMARK(SchematicTiles20)->Unit(benchmark::kMillisecond)->Repetitions(5)->ReportAggregatesOnly(true);
