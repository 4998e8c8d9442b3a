#include "schedules/ArchiveChart.h"

#include "foundation/DisplayText.h"

#include <QCategoryAxis>
#include <QChart>
#include <QChartView>
#include <QGraphicsLayout>
#include <QHash>
#include <QLegend>
#include <QLegendMarker>
#include <QLineSeries>
#include <QMouseEvent>
#include <QScrollBar>
#include <QVBoxLayout>
#include <QValueAxis>
#include <cmath>

namespace {

constexpr std::array<QRgb, ArchiveDay::seriesCount> seriesColours{0xFFFF0000, 0xFF04FAB9, 0xFFFBFB10,
                                                                  0xFF10FF00};

const QColor gridColour(0xC8, 0xC8, 0xC8);
const QColor dimmedColour(0xA0, 0xA0, 0xA0);

// Check-box glyphs in front of a legend entry's title.
const QString checkedBox = QStringLiteral("\u2611 ");
const QString uncheckedBox = QStringLiteral("\u2610 ");

void makeTitleBold(QAbstractAxis *axis)
{
    QFont f = axis->titleFont();
    f.setBold(true);
    axis->setTitleFont(f);
}

} // namespace

ArchiveChart::ArchiveChart(QWidget *parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("ArchiveChart"));
    m_chart = new QChart;
    m_chart->setAnimationOptions(QChart::NoAnimation);
    m_chart->legend()->setAlignment(Qt::AlignTop);
    m_chart->legend()->setVisible(true);
    m_chart->setMargins(QMargins(4, 4, 24, 4)); // room for the last time label

    m_axisX = new QCategoryAxis;
    m_axisX->setTitleText(QStringLiteral("ВРЕМЕ (h)"));
    makeTitleBold(m_axisX);
    m_axisX->setLabelsPosition(QCategoryAxis::AxisLabelsPositionOnValue);
    m_axisX->setGridLineColor(gridColour);
    m_axisX->setTruncateLabels(false);
    m_axisX->setRange(0, visiblePoints - 1);
    m_chart->addAxis(m_axisX, Qt::AlignBottom);

    m_axisY = new QValueAxis;
    m_axisY->setTitleText(QStringLiteral("ТЕМПЕРАТУРА (°C)"));
    makeTitleBold(m_axisY);
    m_axisY->setTickType(QValueAxis::TicksDynamic);
    m_axisY->setTickAnchor(0);
    m_axisY->setTickInterval(1);
    m_axisY->setMinorTickCount(0);
    m_axisY->setLabelFormat(QStringLiteral("%.0f"));
    m_axisY->setLineVisible(false);
    m_axisY->setGridLineColor(gridColour);
    m_axisY->setTruncateLabels(false);
    m_chart->addAxis(m_axisY, Qt::AlignLeft);

    for (int n = 0; n < ArchiveDay::seriesCount; ++n) {
        m_series[std::size_t(n)].title = ArchiveDay::designTitles()[std::size_t(n)];
        addSegment(n);
    }

    DBChartArchive = new QChartView(m_chart, this);
    DBChartArchive->setObjectName(QStringLiteral("DBChartArchive"));
    // The chart's title is not drawn; assistive technology reads it out.
    DBChartArchive->setAccessibleName(QStringLiteral("ПРИКАЗ НА ТЕМПЕРАТУРИ"));
    DBChartArchive->setRenderHint(QPainter::Antialiasing);
    DBChartArchive->setRubberBand(QChartView::NoRubberBand);
    DBChartArchive->setDragMode(QGraphicsView::NoDrag);
    DBChartArchive->viewport()->installEventFilter(this);

    ChartTool1 = new QScrollBar(Qt::Horizontal, this);
    ChartTool1->setObjectName(QStringLiteral("ChartTool1"));
    ChartTool1->setAccessibleName(QStringLiteral("ВРЕМЕ (h)"));
    ChartTool1->setRange(0, 0);
    ChartTool1->setSingleStep(1);
    ChartTool1->setPageStep(visiblePoints);
    connect(ChartTool1, &QScrollBar::valueChanged, this, [this](int value) { showWindow(value); });

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(2);
    layout->addWidget(DBChartArchive, 1);
    layout->addWidget(ChartTool1);

    updateValueRange();
    showWindow(0);
    updateVisibility();
}

bool ArchiveChart::eventFilter(QObject *watched, QEvent *event)
{
    // Qt 6.4's chart view asks the item under a pressed button for its
    // buttons without checking that there is one (a view larger than its
    // chart, or a chart not laid out yet): nothing is there to press anyway.
    if (watched == DBChartArchive->viewport() && event->type() == QEvent::MouseButtonPress &&
        !DBChartArchive->itemAt(static_cast<QMouseEvent *>(event)->position().toPoint()))
        return true;
    return QWidget::eventFilter(watched, event);
}

QLineSeries *ArchiveChart::addSegment(int n)
{
    Series &s = m_series[std::size_t(n)];
    auto *segment = new QLineSeries;
    const int index = int(s.segments.size());
    segment->setObjectName(index == 0 ? QStringLiteral("Series%1").arg(n + 1)
                                      : QStringLiteral("Series%1.%2").arg(n + 1).arg(index + 1));
    QPen pen(QColor::fromRgba(seriesColours[std::size_t(n)]));
    pen.setWidthF(lineWidth);
    pen.setCapStyle(Qt::RoundCap);
    pen.setJoinStyle(Qt::RoundJoin);
    segment->setPen(pen);
    segment->setMarkerSize(lineWidth * 2);
    segment->setName(markupEscaped(s.title));
    m_chart->addSeries(segment);
    segment->attachAxis(m_axisX);
    segment->attachAxis(m_axisY);
    segment->setVisible(s.active && s.checked);
    s.segments.append(segment);
    if (index == 0) {
        for (QLegendMarker *marker : m_chart->legend()->markers(segment))
            connect(marker, &QLegendMarker::clicked, this,
                    [this, n] { setSeriesShown(n, !isSeriesShown(n)); });
    }
    updateLegend();
    return segment;
}

void ArchiveChart::setDay(ArchiveDay day)
{
    m_day = std::move(day);
    for (int n = 0; n < ArchiveDay::seriesCount; ++n) {
        Series &s = m_series[std::size_t(n)];
        s.hasValues = false;
        for (double v : m_day.values[std::size_t(n)]) {
            if (std::isnan(v))
                continue;
            if (!s.hasValues) {
                s.minimum = s.maximum = v;
                s.hasValues = true;
            } else {
                s.minimum = std::min(s.minimum, v);
                s.maximum = std::max(s.maximum, v);
            }
        }
    }
    updateValueRange();
    const int last = std::max(0, m_day.count() - visiblePoints);
    const QSignalBlocker block(ChartTool1);
    ChartTool1->setRange(0, last);
    showWindow(ChartTool1->value());
}

void ArchiveChart::scrollToStart()
{
    ChartTool1->setValue(0);
    if (m_first != 0)
        showWindow(0);
}

void ArchiveChart::layOutNow()
{
    if (QGraphicsLayout *chartLayout = m_chart->layout())
        chartLayout->activate();
    if (QGraphicsLayout *legendLayout = m_chart->legend()->layout())
        legendLayout->activate();
}

void ArchiveChart::showWindow(int first)
{
    m_first = first;
    const int count = m_day.count();
    const int from = std::max(0, first - 1);
    const int to = std::min(count - 1, first + visiblePoints); // one past the last visible sample

    for (int n = 0; n < ArchiveDay::seriesCount; ++n) {
        Series &s = m_series[std::size_t(n)];
        QList<QList<QPointF>> runs;
        QList<QPointF> run;
        const QList<double> &values = m_day.values[std::size_t(n)];
        for (int i = from; i <= to; ++i) {
            if (std::isnan(values[i])) {
                if (!run.isEmpty())
                    runs.append(std::exchange(run, {}));
                continue;
            }
            run.append(QPointF(i, values[i]));
        }
        if (!run.isEmpty())
            runs.append(run);
        while (s.segments.size() < runs.size())
            addSegment(n);
        for (int k = 0; k < s.segments.size(); ++k) {
            QLineSeries *segment = s.segments[k];
            if (k < runs.size()) {
                // A sample between two gaps has no line to show it: mark it.
                segment->setPointsVisible(runs[k].size() == 1);
                segment->replace(runs[k]);
            } else if (segment->count() > 0) {
                segment->clear();
            }
        }
        s.used = std::max<int>(1, int(runs.size()));
    }

    // Only the visible samples' time texts are on the axis. A category axis
    // drops a label it already holds, so a repeated time gets invisible
    // zero-width spaces to stay distinct.
    const QStringList old = m_axisX->categoriesLabels();
    for (const QString &label : old)
        m_axisX->remove(label);
    m_axisX->setStartValue(first - 1);
    QHash<QString, int> seen;
    for (int i = first; i < std::min(count, first + visiblePoints); ++i) {
        const QString &time = m_day.times[i];
        const int repeats = seen[time]++;
        m_axisX->append(markupEscaped(time) + QString(repeats, QChar(0x200B)), i);
    }
    m_axisX->setRange(first, first + visiblePoints - 1);
}

void ArchiveChart::setSeries(int n, const QString &title, bool active)
{
    Series &s = m_series[std::size_t(n)];
    s.title = title;
    s.active = active;
    s.checked = true;
    for (QLineSeries *segment : s.segments)
        segment->setName(markupEscaped(title));
    updateVisibility();
}

QString ArchiveChart::seriesTitle(int n) const
{
    return m_series[std::size_t(n)].title;
}

void ArchiveChart::setSeriesShown(int n, bool shown)
{
    Series &s = m_series[std::size_t(n)];
    if (!s.active || s.checked == shown)
        return;
    s.checked = shown;
    updateVisibility();
}

bool ArchiveChart::isSeriesShown(int n) const
{
    const Series &s = m_series[std::size_t(n)];
    return s.active && s.checked;
}

QList<QLineSeries *> ArchiveChart::segments(int n) const
{
    const Series &s = m_series[std::size_t(n)];
    return s.segments.mid(0, s.used);
}

void ArchiveChart::updateVisibility()
{
    for (int n = 0; n < ArchiveDay::seriesCount; ++n) {
        const bool shown = isSeriesShown(n);
        for (QLineSeries *segment : m_series[std::size_t(n)].segments)
            segment->setVisible(shown);
    }
    updateLegend();
    updateValueRange();
}

void ArchiveChart::updateLegend()
{
    // The legend lists each active series once, through its first segment;
    // a series switched off keeps its entry, dimmed and unchecked.
    QLegend *legend = m_chart->legend();
    for (int n = 0; n < ArchiveDay::seriesCount; ++n) {
        const Series &s = m_series[std::size_t(n)];
        for (int k = 0; k < s.segments.size(); ++k) {
            for (QLegendMarker *marker : legend->markers(s.segments[k])) {
                if (k > 0 || !s.active) {
                    marker->setVisible(false);
                    continue;
                }
                const QColor colour =
                    s.checked ? QColor::fromRgba(seriesColours[std::size_t(n)]) : dimmedColour;
                marker->setLabel((s.checked ? checkedBox : uncheckedBox) + markupEscaped(s.title));
                marker->setLabelBrush(s.checked ? palette().color(QPalette::WindowText) : dimmedColour);
                marker->setBrush(colour);
                marker->setPen(QPen(colour));
                marker->setVisible(true);
            }
        }
    }
}

void ArchiveChart::updateValueRange()
{
    // Automatic: the lowest and highest value of the day over the series
    // shown, with a degree to spare on each side.
    bool any = false;
    double low = 0;
    double high = 0;
    for (int n = 0; n < ArchiveDay::seriesCount; ++n) {
        const Series &s = m_series[std::size_t(n)];
        if (!isSeriesShown(n) || !s.hasValues)
            continue;
        low = any ? std::min(low, s.minimum) : s.minimum;
        high = any ? std::max(high, s.maximum) : s.maximum;
        any = true;
    }
    if (!any) {
        m_axisY->setRange(0, 10);
        return;
    }
    m_axisY->setRange(std::floor(low) - 1, std::ceil(high) + 1);
}
