#pragma once

#include "schedules/ArchiveDay.h"
#include "ui/Page.h"

#include <QDate>
#include <array>

class ArchiveChart;
class QDateEdit;
class QLabel;
class QPushButton;
class QToolButton;
class QVBoxLayout;

// The archive page of the overview ("TabOverviewArchive"): one day of the
// controller in use drawn as a chart of up to four temperature series, a day
// picker, and an export of the shown day as CSV. The chart is built the first
// time the page is opened, so a window that never opens it pays nothing.
class ArchivePage : public Page {
    Q_OBJECT
public:
    explicit ArchivePage(PageContext &context, QWidget *parent = nullptr);

    // The overview's archive button: today's samples, the window at the
    // first sample, then the page slides in. The page stays closed when the
    // day cannot be read.
    void SpeedButtonOverviewArchiveClick();
    // The day picker changed: the chosen day's samples, from the first one.
    void dateEditADateChange();
    // Called at every panel rebuild with the layout's default titles and the
    // controller's own ones: a controller's title wins over the default, and
    // a series with neither is hidden.
    void FillArchivePlot(const std::array<QString, 4> &ASeries, const std::array<QString, 4> &SQLSeries);
    // Back to the overview.
    void SpeedButtonOverviewArchiveBackClick();
    // Saves the shown day as CSV through a file dialog.
    void btnAExportClick();

    // Shown by the window without the archive button (nothing of a day
    // read yet): today's samples, as the button would show them.
    void opened() override;
    bool goBack() override;
    // Forgets the shown day.
    void onLogout() override;
    // Reads the shown day again for the controller now in use.
    void onControllerChanged() override;

    // The chart, or nullptr before the page was first opened.
    ArchiveChart *chart() const { return m_chart; }
    // The title series n (0..3) has now: its label, or "/" when it is hidden.
    QString seriesTitle(int n) const { return m_titles[std::size_t(n)]; }
    bool isSeriesActive(int n) const { return m_active[std::size_t(n)]; }

    QToolButton *SpeedButtonOverviewArchiveBack = nullptr;
    QLabel *LabelArchiveTitle = nullptr;
    QDateEdit *dateEditADate = nullptr;
    QPushButton *btnAExport = nullptr;

private:
    // Reads the day of dateEditADate and shows it from its first sample.
    // Throws SqlError; the chart is then empty.
    void showDay();
    void ensureChart();
    void applySeries();
    void dropDay();

    QVBoxLayout *m_body = nullptr;
    ArchiveChart *m_chart = nullptr;
    std::array<QString, ArchiveDay::seriesCount> m_titles;
    std::array<bool, ArchiveDay::seriesCount> m_active{};
    bool m_dayLoaded = false; // the chart holds the day of dateEditADate
};
