// The schedule page with a full list: 112 entries (4 outputs x 7 days x 4)
// arriving as 112 answers through the link's dispatch, and emptying the page
// again. Run on the offscreen platform.
#include "schedules/SchedulePage.h"
#include "support/PageHarness.h"

#include <QCoreApplication>
#include <benchmark/benchmark.h>
#include <memory>

namespace {

QList<QByteArray> fullList()
{
    QList<QByteArray> answers;
    int entry = 0;
    for (int output = 1; output <= 4; ++output)
        for (int weekday = 1; weekday <= 7; ++weekday)
            for (int k = 0; k < 4; ++k)
                answers << QStringLiteral("11;9;%1;112;%2;%3;%4;0;%5;%6;0;%7;")
                               .arg(++entry)
                               .arg(weekday)
                               .arg(6 + 4 * k)
                               .arg(k * 15)
                               .arg(output)
                               .arg(k % 2 ? 0 : 1)
                               .arg(40 + k)
                               .toLatin1();
    return answers;
}

struct Page {
    PageHarness harness;
    std::unique_ptr<SchedulePage> page;
    QList<QByteArray> answers = fullList();
    QString topic;

    Page()
    {
        harness.state.ActiveUser.ActiveTopic = QStringLiteral("SN1");
        topic = QStringLiteral("SN1/S");
        page = std::make_unique<SchedulePage>(harness.context);
        page->resize(1000, 640);
        page->show();
        QCoreApplication::sendPostedEvents();
    }

    void receiveAll()
    {
        for (const QByteArray &a : std::as_const(answers))
            harness.link->MQTTPublishReceived(0, topic, a);
        // Laying out and showing the new rows runs when the event loop next
        // turns: it belongs to the cost.
        QCoreApplication::sendPostedEvents();
    }
};

void FullListArrives(benchmark::State &st)
{
    Page p;
    for (auto _ : st) {
        st.PauseTiming();
        p.page->ClearSched();
        QCoreApplication::sendPostedEvents();
        st.ResumeTiming();
        p.receiveAll();
    }
    if (p.page->Schedules.size() != 112)
        st.SkipWithError("the page does not hold 112 rows");
}

void ClearSchedFullList(benchmark::State &st)
{
    Page p;
    for (auto _ : st) {
        st.PauseTiming();
        p.receiveAll();
        st.ResumeTiming();
        p.page->ClearSched();
        QCoreApplication::sendPostedEvents();
    }
}

} // namespace

BENCHMARK(FullListArrives)->Unit(benchmark::kMillisecond)->Repetitions(5)->ReportAggregatesOnly(true);
BENCHMARK(ClearSchedFullList)->Unit(benchmark::kMillisecond)->Repetitions(5)->ReportAggregatesOnly(true);
