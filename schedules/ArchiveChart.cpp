/*
 * Draws one archived day as temperature lines over a window of visiblePoints samples, moved by the
 * scroll bar. Each series is split at missing (NaN) samples into runs, and each run is drawn by
 * its own QLineSeries segment. The first segment carries the series' only legend entry, whose
 * check-box glyph toggles it. setDay takes the day and its extremes, and showWindow fills the
 * segments and time axis for the scroll position. Every visibility change goes through
 * updateVisibility, which refreshes the legend, the value axis, the spoken summary and, deferred,
 * the keyboard check boxes over the legend.
 */
#include "schedules/ArchiveChart.h"

#include "foundation/DisplayText.h"

#include <QAbstractButton>
#include <QCategoryAxis>
#include <QChart>
#include <QChartView>
#include <QGraphicsLayout>
#include <QGraphicsTextItem>
#include <QHash>
#include <QKeyEvent>
#include <QLegend>
#include <QLegendMarker>
#include <QLineSeries>
#include <QMouseEvent>
#include <QPainter>
#include <QScrollBar>
#include <QTextDocument>
#include <QTextDocumentFragment>
#include <QTimer>
#include <QVBoxLayout>
#include <QValueAxis>
#include <algorithm>
#include <cmath>

namespace {

// One colour per series index, used by its line pens and its legend marker.
constexpr std::array<QRgb, ArchiveDay::seriesCount> seriesColours{0xFFFF0000, 0xFF04FAB9, 0xFFFBFB10,
                                                                  0xFF10FF00};

const QColor gridColour(0xC8, 0xC8, 0xC8);
const QColor dimmedColour(0xA0, 0xA0, 0xA0);

// Check-box glyphs in front of a legend entry's title.
const QString checkedBox = QStringLiteral("\u2611 ");
const QString uncheckedBox = QStringLiteral("\u2610 ");

// The keyboard's way to a legend entry: a check box without a look of its
// own, laid over the entry; it shows a frame while it has the focus.
class LegendEntryBox : public QAbstractButton {
public:
    explicit LegendEntryBox(QWidget *parent) : QAbstractButton(parent)
    {
        setCheckable(true);
        // Focus comes by Tab only; a mouse click toggles the box without taking the focus from the
        // chart.
        setFocusPolicy(Qt::TabFocus);
        setCursor(Qt::PointingHandCursor);
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        // Nothing is drawn without focus, so the legend entry below always shows through.
        if (!hasFocus())
            return;
        QPainter p(this);
        p.setPen(QPen(palette().highlight().color(), 2));
        p.drawRoundedRect(QRectF(rect()).adjusted(1, 1, -1, -1), 3, 3);
    }
};

QString degreesText(double value)
{
    // One decimal, rounded: 21.46 gives 21.5 °C.
    return QString::number(value, 'f', 1) + QStringLiteral(" °C");
}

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
    // A category's label sits at its end value, which is the sample itself.
    m_axisX->setLabelsPosition(QCategoryAxis::AxisLabelsPositionOnValue);
    m_axisX->setGridLineColor(gridColour);
    m_axisX->setTruncateLabels(false);
    m_axisX->setRange(0, visiblePoints - 1);
    m_chart->addAxis(m_axisX, Qt::AlignBottom);

    m_axisY = new QValueAxis;
    m_axisY->setTitleText(QStringLiteral("ТЕМПЕРАТУРА (°C)"));
    makeTitleBold(m_axisY);
    // A tick and grid line at every whole degree, counted from 0, labelled without decimals.
    m_axisY->setTickType(QValueAxis::TicksDynamic);
    m_axisY->setTickAnchor(0);
    m_axisY->setTickInterval(1);
    m_axisY->setMinorTickCount(0);
    m_axisY->setLabelFormat(QStringLiteral("%.0f"));
    m_axisY->setLineVisible(false);
    m_axisY->setGridLineColor(gridColour);
    m_axisY->setTruncateLabels(false);
    m_chart->addAxis(m_axisY, Qt::AlignLeft);

    // Each series starts with one segment, so its legend marker exists before any day is set.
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
    // The viewport gets the mouse presses and the view the key presses; eventFilter tells them
    // apart.
    DBChartArchive->viewport()->installEventFilter(this);
    DBChartArchive->installEventFilter(this);
    DBChartArchive->setFocusPolicy(Qt::StrongFocus);

    ChartTool1 = new QScrollBar(Qt::Horizontal, this);
    ChartTool1->setObjectName(QStringLiteral("ChartTool1"));
    ChartTool1->setAccessibleName(QStringLiteral("ВРЕМЕ (h)"));
    // There is nothing to scroll until setDay. A page step of visiblePoints makes one scroll-bar
    // page a whole window.
    ChartTool1->setRange(0, 0);
    ChartTool1->setSingleStep(1);
    ChartTool1->setPageStep(visiblePoints);
    ChartTool1->setFocusPolicy(Qt::StrongFocus);
    connect(ChartTool1, &QScrollBar::valueChanged, this, [this](int value) { showWindow(value); });

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(2);
    layout->addWidget(DBChartArchive, 1);
    layout->addWidget(ChartTool1);

    for (int n = 0; n < ArchiveDay::seriesCount; ++n) {
        // Children of the viewport, so the rectangles mapped from the scene place them directly.
        auto *entry = new LegendEntryBox(DBChartArchive->viewport());
        entry->setObjectName(QStringLiteral("LegendEntry%1").arg(n + 1));
        // A click on it is a click on the legend entry below.
        connect(entry, &QAbstractButton::clicked, this, [this, n] { setSeriesShown(n, !isSeriesShown(n)); });
        entry->hide(); // until it lies over its entry
        m_entries[std::size_t(n)] = entry;
    }
    // The chart comes first in the keyboard order, then its legend entries, then the scroll bar.
    QWidget::setTabOrder(DBChartArchive, m_entries[0]);
    for (int n = 1; n < ArchiveDay::seriesCount; ++n)
        QWidget::setTabOrder(m_entries[std::size_t(n - 1)], m_entries[std::size_t(n)]);
    QWidget::setTabOrder(m_entries.back(), ChartTool1);
    // The entries follow the legend once it is laid out.
    connect(m_chart->legend(), &QGraphicsWidget::geometryChanged, this,
            [this] { QTimer::singleShot(0, this, [this] { placeLegendEntries(); }); });
    // As with the legend, placement waits for a zero timer so that it reads the geometry after the
    // layout pass.
    connect(m_chart, &QChart::plotAreaChanged, this,
            [this] { QTimer::singleShot(0, this, [this] { placeLegendEntries(); }); });

    // Range, window and visibility are each set once, so the axis, segments, legend and boxes
    // start consistent.
    updateValueRange();
    showWindow(0);
    updateVisibility();
}

void ArchiveChart::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    // After the base resize, placement waits for the new layout.
    QTimer::singleShot(0, this, [this] { placeLegendEntries(); });
}

void ArchiveChart::placeLegendEntries()
{
    // Each check box lies over its entry: the marker and its label.
    QList<QGraphicsTextItem *> labels;
    // Collects every visible text item in the scene; each legend label is one of them.
    if (QGraphicsScene *scene = DBChartArchive->scene()) {
        for (QGraphicsItem *item : scene->items()) {
            if (auto *text = dynamic_cast<QGraphicsTextItem *>(item); text && text->isVisible())
                labels << text;
        }
    }
    for (int n = 0; n < ArchiveDay::seriesCount; ++n) {
        QAbstractButton *entry = m_entries[std::size_t(n)];
        const Series &s = m_series[std::size_t(n)];
        // segments.first() always exists, since the constructor gave each series one.
        const QList<QLegendMarker *> markers = m_chart->legend()->markers(s.segments.first());
        const QString label = markers.isEmpty() ? QString() : markers.first()->label();
        // The label as drawn: as it is, or as its markup reads when it holds any.
        const QString drawn = QTextDocumentFragment::fromHtml(label).toPlainText();
        QGraphicsItem *box = nullptr;
        for (QGraphicsTextItem *text : std::as_const(labels)) {
            const QString shown = text->toPlainText();
            // An empty label matches nothing. The first text item whose text matches, raw or
            // decoded, gives its parent as the area to cover.
            if (!label.isEmpty() && (shown == label || shown == drawn) && text->parentItem()) {
                box = text->parentItem();
                break;
            }
        }
        // An inactive series, or an entry not found, gets no box.
        if (!s.active || !box) {
            entry->hide();
            continue;
        }
        // The scene rectangle becomes a view polygon, then its bounding rectangle, clipped to the
        // viewport so the box never sticks out.
        const QRect area = DBChartArchive->mapFromScene(box->sceneBoundingRect()).boundingRect();
        entry->setGeometry(area.intersected(DBChartArchive->viewport()->rect()));
        entry->show();
    }
}

// Moves the scroll position by key: one sample for the arrows, a window for the page keys, the
// ends for Home and End, with the result clamped. From a value of 2, Page Up gives 2 -
// visiblePoints, clamped to 0. Other keys return false and pass on.
bool ArchiveChart::scrollByKey(int key)
{
    int target = ChartTool1->value();
    switch (key) {
    case Qt::Key_Left:
        target -= 1;
        break;
    case Qt::Key_Right:
        target += 1;
        break;
    case Qt::Key_PageUp:
        target -= visiblePoints;
        break;
    case Qt::Key_PageDown:
        target += visiblePoints;
        break;
    case Qt::Key_Home:
        target = ChartTool1->minimum();
        break;
    case Qt::Key_End:
        target = ChartTool1->maximum();
        break;
    default:
        return false;
    }
    // Goes through setValue, so valueChanged runs showWindow only when the value really moves.
    ChartTool1->setValue(std::clamp(target, ChartTool1->minimum(), ChartTool1->maximum()));
    return true;
}

bool ArchiveChart::eventFilter(QObject *watched, QEvent *event)
{
    // Qt 6.4's chart view asks the item under a pressed button for its
    // buttons without checking that there is one (a view larger than its
    // chart, or a chart not laid out yet): nothing is there to press anyway.
    if (watched == DBChartArchive->viewport() && event->type() == QEvent::MouseButtonPress &&
        !DBChartArchive->itemAt(static_cast<QMouseEvent *>(event)->position().toPoint()))
        return true;
    // The arrow keys move through the day instead of scrolling the view.
    if (watched == DBChartArchive && event->type() == QEvent::KeyPress &&
        static_cast<QKeyEvent *>(event)->modifiers() == Qt::NoModifier &&
        scrollByKey(static_cast<QKeyEvent *>(event)->key()))
        return true;
    return QWidget::eventFilter(watched, event);
}

// Adds a segment for series n with the series' pen and escaped title, attached to both axes and
// shown as the series is. Names run Series1, then Series1.2, Series1.3 for later segments of
// series 1.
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
    // Twice the line width; the markers only show on a segment of one sample.
    segment->setMarkerSize(lineWidth * 2);
    segment->setName(markupEscaped(s.title));
    m_chart->addSeries(segment);
    segment->attachAxis(m_axisX);
    segment->attachAxis(m_axisY);
    segment->setVisible(s.active && s.checked);
    s.segments.append(segment);
    // Only the first segment's marker toggles the series; updateLegend hides the markers of later
    // ones.
    if (index == 0) {
        for (QLegendMarker *marker : m_chart->legend()->markers(segment))
            connect(marker, &QLegendMarker::clicked, this,
                    [this, n] { setSeriesShown(n, !isSeriesShown(n)); });
    }
    updateLegend();
    return segment;
}

// Stores the day and, per series, its lowest and highest sample, skipping NaN. Values NaN, 20.5,
// 19.0 give 19.0 and 20.5; a series that is all NaN leaves hasValues false.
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
    // The last first sample that still fills a window: a day of visiblePoints + 10 samples gives
    // 10, and a shorter day gives 0.
    const int last = std::max(0, m_day.count() - visiblePoints);
    // setRange may clamp the value without a signal. showWindow then runs once, explicitly, on the
    // new day, even when the value stays the same.
    const QSignalBlocker block(ChartTool1);
    ChartTool1->setRange(0, last);
    showWindow(ChartTool1->value());
}

void ArchiveChart::scrollToStart()
{
    ChartTool1->setValue(0);
    // When the value moved, setValue has already run showWindow(0) through valueChanged; this call
    // covers a window not yet at 0 while the value already was.
    if (m_first != 0)
        showWindow(0);
}

// Activates the chart's and the legend's layouts at once, so their geometry is current without
// waiting for the event loop.
void ArchiveChart::layOutNow()
{
    if (QGraphicsLayout *chartLayout = m_chart->layout())
        chartLayout->activate();
    if (QGraphicsLayout *legendLayout = m_chart->legend()->layout())
        legendLayout->activate();
}

// Fills the segments for the window that starts at sample first, plus one sample past each edge,
// so the lines run out of view instead of stopping short. With first 5, samples 4 to 5 +
// visiblePoints are used, clipped to the day. An empty day gives to = -1, no runs and empty
// segments.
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
            // A NaN ends the current run: values 20, NaN, 21, 22 give the runs (0, 20) and (2,
            // 21), (3, 22).
            if (std::isnan(values[i])) {
                if (!run.isEmpty())
                    runs.append(std::exchange(run, {}));
                continue;
            }
            run.append(QPointF(i, values[i]));
        }
        if (!run.isEmpty())
            runs.append(run);
        // Segments are only ever added; spare ones are emptied below and stay for later windows.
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
        // At least 1, so segments() still returns the first segment when the window has no values.
        s.used = std::max<int>(1, int(runs.size()));
    }

    // Only the visible samples' time texts are on the axis. A category axis
    // drops a label it already holds, so a repeated time gets invisible
    // zero-width spaces to stay distinct.
    const QStringList old = m_axisX->categoriesLabels();
    for (const QString &label : old)
        m_axisX->remove(label);
    // Each category ends at its value, so starting at first - 1 makes the first one end on sample
    // first.
    m_axisX->setStartValue(first - 1);
    QHash<QString, int> seen;
    for (int i = first; i < std::min(count, first + visiblePoints); ++i) {
        const QString &time = m_day.times[i];
        // The time's count so far: the second 10:00 gets one zero-width space, the third gets two.
        const int repeats = seen[time]++;
        m_axisX->append(markupEscaped(time) + QString(repeats, QChar(0x200B)), i);
    }
    m_axisX->setRange(first, first + visiblePoints - 1);
    updateSummary();
}

// A new title and active flag check the series again and rename every segment.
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
    // An inactive series cannot be toggled, and an unchanged state causes no refresh.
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

// Only the segments that hold this window's runs, or the first one when none do.
QList<QLineSeries *> ArchiveChart::segments(int n) const
{
    const Series &s = m_series[std::size_t(n)];
    return s.segments.mid(0, s.used);
}

// Sets every segment's visibility, then brings the legend, value axis and summary in line.
// Placement is deferred until the chart has laid out again.
void ArchiveChart::updateVisibility()
{
    for (int n = 0; n < ArchiveDay::seriesCount; ++n) {
        const bool shown = isSeriesShown(n);
        for (QLineSeries *segment : m_series[std::size_t(n)].segments)
            segment->setVisible(shown);
    }
    updateLegend();
    updateValueRange();
    updateSummary();
    QTimer::singleShot(0, this, [this] { placeLegendEntries(); });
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
                // A checked series shows its own colour; an unchecked one shows the dimmed grey
                // for marker, border and label.
                const QColor colour =
                    s.checked ? QColor::fromRgba(seriesColours[std::size_t(n)]) : dimmedColour;
                // The glyph in front tells checked from unchecked; the title is escaped like the
                // segment names.
                marker->setLabel((s.checked ? checkedBox : uncheckedBox) + markupEscaped(s.title));
                marker->setLabelBrush(s.checked ? palette().color(QPalette::WindowText) : dimmedColour);
                marker->setBrush(colour);
                marker->setPen(QPen(colour));
                marker->setVisible(true);
            }
        }
        QAbstractButton *entry = m_entries[std::size_t(n)];
        // addSegment runs from the constructor before the check boxes are made, so they are
        // skipped until then.
        if (!entry)
            continue;
        const QSignalBlocker block(entry);
        entry->setChecked(s.checked);
        entry->setAccessibleName(s.title);
        entry->setToolTip(Qt::convertFromPlainText(s.title)); // a tool tip reads markup too
    }
}

void ArchiveChart::setDayText(const QString &text)
{
    m_dayText = text;
    updateSummary();
}

// Joins with ". " the day text, the span of times shown and, for each series shown, its latest,
// lowest and highest value. The latest is the last sample of the whole day, not of the window.
QString ArchiveChart::summary() const
{
    QStringList parts;
    if (!m_dayText.isEmpty())
        parts << QStringLiteral("Ден: ") + m_dayText;
    const int count = m_day.count();
    if (count == 0) {
        parts << QStringLiteral("Нема податоци за денот");
        return parts.join(QStringLiteral(". "));
    }
    // Clamped, so an m_first past the end of a shorter day still names real samples.
    const int first = std::clamp(m_first, 0, count - 1);
    // The last sample of the window or of the day, whichever comes first.
    const int last = std::min(count, first + visiblePoints) - 1;
    parts << QStringLiteral("Прикажано од %1 до %2").arg(m_day.times[first], m_day.times[last]);
    for (int n = 0; n < ArchiveDay::seriesCount; ++n) {
        const Series &s = m_series[std::size_t(n)];
        if (!isSeriesShown(n))
            continue;
        const QString &title = s.title; // as stored: the segments carry it escaped
        // A shown series with no values at all gets a plain note instead of numbers.
        if (!s.hasValues) {
            parts << title + QStringLiteral(": нема вредности");
            continue;
        }
        double latest = 0;
        for (int i = count - 1; i >= 0; --i) {
            if (m_day.has(n, i)) {
                latest = m_day.values[std::size_t(n)][i];
                break;
            }
        }
        parts << QStringLiteral("%1: последна %2, најниска %3, највисока %4")
                     .arg(title, degreesText(latest), degreesText(s.minimum), degreesText(s.maximum));
    }
    return parts.join(QStringLiteral(". "));
}

void ArchiveChart::updateSummary()
{
    if (DBChartArchive)
        DBChartArchive->setAccessibleDescription(summary());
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
        // No shown series has values, so the axis uses a fixed 0 to 10.
        m_axisY->setRange(0, 10);
        return;
    }
    // Rounds outward to whole degrees and adds one more on each side: 18.3 to 22.7 gives 17 to 24.
    m_axisY->setRange(std::floor(low) - 1, std::ceil(high) + 1);
}
