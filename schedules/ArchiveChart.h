#pragma once

#include "schedules/ArchiveDay.h"

#include <QList>
#include <QString>
#include <QWidget>
#include <array>

class QAbstractButton;
class QCategoryAxis;
class QChart;
class QChartView;
class QLineSeries;
class QScrollBar;
class QValueAxis;

// The day chart of the archive: four line series over the samples of one day,
// 16 samples visible at a time, a scroll bar under the chart that moves that
// window, and a legend whose entries switch their series on and off.
//
// Only the visible window (plus one sample on each side, so the lines run on
// to the edges) is handed to the chart, and only its 16 time texts are on the
// horizontal axis: the cost of a scroll step does not grow with the day's
// length. A missing value leaves a gap: a series is drawn as separate
// segments with the same pen, of which only the first has a legend entry.
//
// Qt Charts renders legend entries and axis labels as markup; every title and
// time text reaches them escaped, so it shows as it stands.
//
// By keyboard: the chart takes the focus; Left and Right move the window by
// a sample, Page Up and Page Down by a window, Home and End to the day's
// start and end. The scroll bar takes the focus too, and each legend entry
// has a check box of its own over it (Tab reaches it, Space switches the
// series). The chart's accessible description is its text alternative: the
// day, the times shown, and each series' latest, lowest and highest value.
class ArchiveChart : public QWidget {
    Q_OBJECT
public:
    static constexpr int visiblePoints = 16;
    static constexpr double lineWidth = 3.5;

    explicit ArchiveChart(QWidget *parent = nullptr);

    // Shows another day; the visible window stays where it is as far as the
    // new day reaches.
    void setDay(ArchiveDay day);
    const ArchiveDay &day() const { return m_day; }
    // Moves the scroll bar, and with it the visible window, to the first sample.
    void scrollToStart();
    // Places the chart's axes, legend and lines for its current size and
    // data now rather than at the next turn of the event loop.
    void layOutNow();
    // The index of the first visible sample.
    int firstVisible() const { return m_first; }

    // Title and activity of series n (0..3). An inactive series is neither
    // drawn nor listed in the legend; an active one is drawn unless switched off.
    void setSeries(int n, const QString &title, bool active);
    QString seriesTitle(int n) const;
    bool isSeriesActive(int n) const { return m_series[std::size_t(n)].active; }
    // Switches an active series on or off, as its legend check box does.
    void setSeriesShown(int n, bool shown);
    bool isSeriesShown(int n) const;
    // The day's name in the text alternative ("13/12/2026").
    void setDayText(const QString &text);
    // The text alternative: the day, the times shown, and per series shown
    // its latest, lowest and highest value.
    QString summary() const;
    // The keyboard's check box of series n's legend entry.
    QAbstractButton *legendEntry(int n) const { return m_entries[std::size_t(n)]; }

    QChartView *DBChartArchive = nullptr;
    QScrollBar *ChartTool1 = nullptr;
    QChart *chart() const { return m_chart; }
    QCategoryAxis *axisX() const { return m_axisX; }
    QValueAxis *axisY() const { return m_axisY; }
    // The line segments of series n that hold points now (at least the first,
    // which carries the legend entry, even when empty).
    QList<QLineSeries *> segments(int n) const;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    struct Series {
        QString title;                 // as given; the chart gets it escaped
        QList<QLineSeries *> segments; // [0] carries the legend entry
        bool active = false;
        bool checked = true;
        int used = 1; // segments holding points in the current window
        double minimum = 0;
        double maximum = 0;
        bool hasValues = false;
    };

    QLineSeries *addSegment(int n);
    void showWindow(int first);
    void updateVisibility();
    void updateLegend();
    void updateValueRange();
    void updateSummary();
    void placeLegendEntries();
    bool scrollByKey(int key);

    QChart *m_chart = nullptr;
    QCategoryAxis *m_axisX = nullptr;
    QValueAxis *m_axisY = nullptr;
    std::array<Series, ArchiveDay::seriesCount> m_series;
    ArchiveDay m_day;
    int m_first = 0;
    QString m_dayText;
    std::array<QAbstractButton *, ArchiveDay::seriesCount> m_entries{};
};
