/*
 * Runs the archive page: a header with a back button, a title, a date picker and a CSV export
 * button sits above a chart that is created on first use. Every load goes through showDay. It
 * reads the active topic's day for the picked date and either hands it to the chart, or empties
 * the chart and rethrows, leaving each caller to choose the message for an SqlError. m_dayLoaded
 * and the export button's enabled state change together, so export only ever writes the day the
 * chart holds. Series titles and activity are kept on the page and pushed to the chart whenever it
 * exists.
 */
#include "schedules/ArchivePage.h"

#include "database/SqlError.h"
#include "foundation/Clock.h"
#include "foundation/SharedState.h"
#include "schedules/ArchiveChart.h"
#include "schedules/ArchiveCsv.h"
#include "schedules/ArchiveQuery.h"
#include "ui/PictureButton.h"
#include "ui/WindowServices.h"

#include <QDateEdit>
#include <QFileDialog>
#include <QHBoxLayout>
#include <QLabel>
#include <QLocale>
#include <QPushButton>
#include <QSaveFile>
#include <QStandardPaths>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

const QString openFailedText = QStringLiteral("Се појави грешка, обидете се повторно!");
const QString dayFailedText = QStringLiteral("Се појави грешка со базата!");
const QString exportFailedText = QStringLiteral("Датотеката не може да се зачува!");
// Title given to a series that has no title; such a series is also made inactive, so the chart
// neither draws nor lists it.
const QString hiddenTitle = QStringLiteral("/");

} // namespace

ArchivePage::ArchivePage(PageContext &context, QWidget *parent)
    : Page(context, parent), m_titles(ArchiveDay::designTitles())
{
    setObjectName(QStringLiteral("TabOverviewArchive"));
    m_active.fill(true);

    auto *outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    auto *header = new QHBoxLayout;
    header->setContentsMargins(8, 4, 8, 4);
    SpeedButtonOverviewArchiveBack = pictureButton(QStringLiteral("SpeedButtonOverviewArchiveBack"),
                                                   QStringLiteral("back"), QStringLiteral("Назад"), this);
    connect(SpeedButtonOverviewArchiveBack, &QToolButton::clicked, this,
            [this] { SpeedButtonOverviewArchiveBackClick(); });
    header->addWidget(SpeedButtonOverviewArchiveBack);

    LabelArchiveTitle = new QLabel(QStringLiteral("Архива"), this);
    LabelArchiveTitle->setObjectName(QStringLiteral("LabelArchiveTitle"));
    QFont f = LabelArchiveTitle->font();
    f.setPointSize(16);
    f.setBold(true);
    LabelArchiveTitle->setFont(f);
    header->addWidget(LabelArchiveTitle);
    header->addStretch(1);

    dateEditADate = new QDateEdit(this);
    dateEditADate->setObjectName(QStringLiteral("dateEditADate"));
    dateEditADate->setDisplayFormat(QStringLiteral("dd/MM/yyyy"));
    dateEditADate->setCalendarPopup(true);
    dateEditADate->setAccessibleName(QStringLiteral("Датум"));
    dateEditADate->setMinimumHeight(32);
    {
        const QSignalBlocker block(dateEditADate);
        dateEditADate->setDate(m_ctx.clock.now().date());
    }
    connect(dateEditADate, &QDateEdit::dateChanged, this, [this] { dateEditADateChange(); });
    header->addWidget(dateEditADate);

    btnAExport = new QPushButton(QStringLiteral("Извези CSV"), this);
    btnAExport->setObjectName(QStringLiteral("btnAExport"));
    btnAExport->setAccessibleName(QStringLiteral("Извези го денот во CSV"));
    btnAExport->setToolTip(btnAExport->accessibleName());
    btnAExport->setMinimumHeight(32);
    // Enabled only after showDay has loaded a day.
    btnAExport->setEnabled(false);
    connect(btnAExport, &QPushButton::clicked, this, [this] { btnAExportClick(); });
    header->addWidget(btnAExport);
    outer->addLayout(header);

    // The chart is added here when ensureChart first creates it.
    m_body = new QVBoxLayout;
    m_body->setContentsMargins(4, 0, 4, 4);
    outer->addLayout(m_body, 1);
}

void ArchivePage::ensureChart()
{
    if (m_chart)
        return;
    m_chart = new ArchiveChart(this);
    m_body->addWidget(m_chart);
    // Shown now, not when the event loop next turns: a grab of the window
    // right after the page opened would miss it.
    m_chart->show();
    // Pushes titles and activity that FillArchivePlot may have set before the chart existed.
    applySeries();
}

void ArchivePage::applySeries()
{
    // Before the chart exists, titles wait in m_titles and m_active until ensureChart applies
    // them.
    if (!m_chart)
        return;
    for (int n = 0; n < ArchiveDay::seriesCount; ++n)
        m_chart->setSeries(n, m_titles[std::size_t(n)], m_active[std::size_t(n)]);
}

void ArchivePage::showDay()
{
    ensureChart();
    // Cleared first, so a failed read leaves the page marked as having no day and the export
    // button disabled.
    m_dayLoaded = false;
    btnAExport->setEnabled(false);
    ArchiveDay day;
    try {
        day =
            ArchiveQuery::readDay(m_ctx.database, m_ctx.state.ActiveUser.ActiveTopic, dateEditADate->date());
    } catch (...) {
        m_chart->setDayText(QString());
        m_chart->setDay({});
        m_chart->scrollToStart();
        throw;
    }
    m_chart->setDayText(dateEditADate->date().toString(QStringLiteral("dd/MM/yyyy")));
    m_chart->setDay(std::move(day));
    m_chart->scrollToStart();
    // The page layout is activated before the chart lays itself out, so the chart's size is
    // settled when its axes and lines are placed.
    layout()->activate();
    m_chart->layOutNow();
    m_dayLoaded = true;
    btnAExport->setEnabled(true);
}

void ArchivePage::SpeedButtonOverviewArchiveClick()
{
    {
        // Blocked so the date change does not also run dateEditADateChange; showDay below loads
        // the day once, with this method's own error message.
        const QSignalBlocker block(dateEditADate);
        dateEditADate->setDate(m_ctx.clock.now().date());
    }
    try {
        showDay();
    } catch (const SqlError &) {
        // On a database error the page is not slid to, so the user stays on the current page.
        m_ctx.window.MsgError(openFailedText);
        return;
    }
    m_ctx.window.slideTo(objectName());
}

void ArchivePage::dateEditADateChange()
{
    try {
        showDay();
    } catch (const SqlError &) {
        m_ctx.window.MsgInfo(dayFailedText);
    }
}

void ArchivePage::opened()
{
    // A day already shown stays, with its date; only a page without a day is reset to today.
    if (m_dayLoaded)
        return;
    {
        const QSignalBlocker block(dateEditADate);
        dateEditADate->setDate(m_ctx.clock.now().date());
    }
    dateEditADateChange();
}

void ArchivePage::FillArchivePlot(const std::array<QString, 4> &ASeries,
                                  const std::array<QString, 4> &SQLSeries)
{
    for (std::size_t n = 0; n < m_titles.size(); ++n) {
        // A title from the database wins over ASeries: SQLSeries[1] empty and ASeries[1] "Темп II"
        // gives "Темп II", and both empty makes the series inactive under hiddenTitle.
        const QString &title = !SQLSeries[n].isEmpty() ? SQLSeries[n] : ASeries[n];
        m_active[n] = !title.isEmpty();
        m_titles[n] = m_active[n] ? title : hiddenTitle;
    }
    applySeries();
}

void ArchivePage::SpeedButtonOverviewArchiveBackClick()
{
    m_ctx.window.slideTo(QStringLiteral("TabOverviewMain"));
}

bool ArchivePage::goBack()
{
    SpeedButtonOverviewArchiveBackClick();
    return true;
}

void ArchivePage::btnAExportClick()
{
    // Guards against a click arriving while no day is loaded or before the chart exists.
    if (!m_chart || !m_dayLoaded)
        return;
    QFileDialog dialog(this, QStringLiteral("Извези ја архивата"),
                       QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation),
                       QStringLiteral("CSV (*.csv)"));
    dialog.setObjectName(QStringLiteral("FileDialogArchiveExport"));
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    dialog.setDefaultSuffix(QStringLiteral("csv"));
    dialog.selectFile(
        ArchiveCsv::suggestedFileName(m_ctx.state.ActiveUser.ActiveTopic, dateEditADate->date()));
    // Cancelling the dialog, or accepting it with no file, writes nothing.
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return;
    const QString path = dialog.selectedFiles().constFirst();

    // The series the chart lists, under the titles it shows them by, in the
    // user's regional settings.
    QList<ArchiveCsv::Column> columns;
    for (int n = 0; n < ArchiveDay::seriesCount; ++n)
        if (m_active[std::size_t(n)])
            columns.append({n, m_titles[std::size_t(n)]});
    // QSaveFile replaces the target only on commit, so a failed open, write or commit leaves any
    // existing file as it was.
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly) ||
        file.write(ArchiveCsv::toCsv(m_chart->day(), columns, QLocale())) < 0 || !file.commit()) {
        m_ctx.window.MsgError(exportFailedText);
        return;
    }
    m_ctx.window.MsgSuccess(QStringLiteral("Архивата е зачувана."));
}

void ArchivePage::dropDay()
{
    // Forgets the shown day, so export cannot write it and the next opened() loads today again.
    m_dayLoaded = false;
    btnAExport->setEnabled(false);
    if (m_chart)
        m_chart->setDay({});
}

void ArchivePage::onLogout()
{
    dropDay();
}

void ArchivePage::onControllerChanged()
{
    // The shown day of the controller now in use; the page must not go on
    // showing another controller's curves under the new one's name.
    if (!m_dayLoaded)
        return;
    try {
        showDay();
    } catch (const SqlError &) {
        // Nobody asked: no message; the chart stays empty until the user picks a day.
    }
}
