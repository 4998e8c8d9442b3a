// The archive page against real SQLite databases made from the shipped
// schema: which rows a day reads and in which order, the window of 16 samples
// and its scroll bar, gaps for missing values, the series titles from the
// panel rebuild, the legend's check boxes, failures and the CSV export.
#include "database/SqlConnection.h"
#include "foundation/SharedState.h"
#include "panels/PanelActions.h"
#include "panels/PanelBuilder.h"
#include "panels/PanelView.h"
#include "schedules/ArchiveChart.h"
#include "schedules/ArchiveCsv.h"
#include "schedules/ArchivePage.h"
#include "support/PageHarness.h"
#include "support/TestDatabase.h"

#include <QApplication>
#include <QCalendarWidget>
#include <QCategoryAxis>
#include <QChart>
#include <QChartView>
#include <QDateEdit>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QGraphicsTextItem>
#include <QImage>
#include <QLegend>
#include <QLegendMarker>
#include <QLineEdit>
#include <QLineSeries>
#include <QPushButton>
#include <QScopeGuard>
#include <QScrollBar>
#include <QTableView>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QValueAxis>
#include <QWheelEvent>
#include <cmath>
#include <memory>

namespace {

const QString openFailed = QStringLiteral("error Се појави грешка, обидете се повторно!");
const QString dayFailed = QStringLiteral("info Се појави грешка со базата!");

// Without the index a scan returns the rows in the order they were stored
// (here last first): only the statement's own ordering puts them in time order.
const QString noIndex = QStringLiteral("DROP INDEX IX_vivedidode_day;\n");

// ManualClock's "now": 2 March 2026, 14:30.
const QDate today(2026, 3, 2);

QString dayKey(const QDate &d)
{
    return d.toString(QStringLiteral("MM/dd/yyyy"));
}

// "HH:MM" of minute m of a day.
QString hhmm(int minute)
{
    return QStringLiteral("%1:%2")
        .arg(minute / 60, 2, 10, QLatin1Char('0'))
        .arg(minute % 60, 2, 10, QLatin1Char('0'));
}

// An INSERT of one sample; an empty value text stands for NULL.
QString sampleRow(const QString &ime, const QString &datum, const QString &vreme, const QStringList &values)
{
    QStringList sql;
    for (const QString &v : values)
        sql << (v.isEmpty() ? QStringLiteral("NULL") : v);
    return QStringLiteral("INSERT INTO vivedidode (ime, datum, vreme, T_Solar, T_Bojler, T_Kotel, T_Spirala) "
                          "VALUES ('%1', '%2', '%3', %4);\n")
        .arg(ime, datum, vreme, sql.join(QStringLiteral(", ")));
}

// count samples every 10 minutes from 00:00, inserted last first so that the
// table's own order is the reverse of time order. Series 1 holds the sample's
// index, series 2 the index + 100, series 3 the index + 200, series 4 + 300.
QString daySamples(const QString &ime, const QDate &day, int count)
{
    QString sql;
    for (int i = count - 1; i >= 0; --i)
        sql += sampleRow(ime, dayKey(day), hhmm(i * 10),
                         {QString::number(i), QString::number(i + 100), QString::number(i + 200),
                          QString::number(i + 300)});
    return sql;
}

// The time texts on the horizontal axis, without the marks that keep equal texts apart.
QStringList axisLabels(const ArchiveChart &chart)
{
    QStringList labels = chart.axisX()->categoriesLabels();
    for (QString &l : labels)
        l.remove(QChar(0x200B));
    return labels;
}

// The points of series n (0..3) as the chart holds them, segment by segment.
QList<QList<QPointF>> segmentPoints(const ArchiveChart &chart, int n)
{
    QList<QList<QPointF>> out;
    for (QLineSeries *s : chart.segments(n))
        out << s->points();
    return out;
}

class NoActions : public PanelActions {
public:
    void WriteHREG(int, int) override {}
    void startFeedback(int, bool) override {}
    void setCommandPending(bool) override {}
    void showError(const QString &) override {}
};

// A database made from the schema, a page on it and the controller ABC123 in use.
struct Fixture {
    TestDatabase db;
    std::unique_ptr<PageHarness> harness;
    std::unique_ptr<ArchivePage> page;

    explicit Fixture(const QString &sql = {})
    {
        if (!sql.isEmpty() && !db.exec(QStringLiteral("BEGIN;\n") + sql + QStringLiteral("COMMIT;\n")))
            qFatal("could not fill the archive");
        harness = std::make_unique<PageHarness>(db.config());
        if (!harness->connectDatabase())
            qFatal("could not connect the test database");
        harness->state.ActiveUser.ActiveTopic = QStringLiteral("ABC123");
        page = std::make_unique<ArchivePage>(harness->context);
        page->resize(1000, 600);
        page->show();
        if (!QTest::qWaitForWindowExposed(page.get()))
            qFatal("page not shown");
    }

    FakeWindow &window() { return harness->window; }
    ArchiveChart &chart() { return *page->chart(); }
    // Opens the page and lets the chart take its size, as the window's event loop would.
    void open()
    {
        page->SpeedButtonOverviewArchiveClick();
        if (page->chart() &&
            !QTest::qWaitFor([this] { return page->chart()->chart()->plotArea().width() > 200; }))
            qFatal("the chart was not laid out");
    }
};

// Centre of the legend entry whose text ends with title, in viewport coordinates.
QPoint legendEntry(const ArchiveChart &chart, const QString &title)
{
    QChartView *view = chart.DBChartArchive;
    for (QGraphicsItem *item : view->scene()->items()) {
        auto *text = dynamic_cast<QGraphicsTextItem *>(item);
        if (text && text->isVisible() && text->toPlainText().endsWith(title))
            return view->mapFromScene(text->mapToScene(text->boundingRect().center()));
    }
    return {-1, -1};
}

QString markerLabel(const ArchiveChart &chart, int n)
{
    const QList<QLegendMarker *> markers = chart.chart()->legend()->markers(chart.segments(n).first());
    return markers.isEmpty() || !markers.first()->isVisible() ? QStringLiteral("<none>")
                                                              : markers.first()->label();
}

// Steps the day of the day editor with an arrow key, as a user does.
void stepDay(ArchivePage &page, Qt::Key key)
{
    page.dateEditADate->setFocus();
    page.dateEditADate->setCurrentSection(QDateTimeEdit::DaySection);
    QTest::keyClick(page.dateEditADate, key);
}

// The centre of the cell of day in the month the calendar shows, in its day
// view's viewport; (-1, -1) unless exactly one cell reads day (a day from the
// middle of a month: the ends can show up again as days of the months around it).
QPoint calendarCell(QCalendarWidget &calendar, int day)
{
    auto *view = calendar.findChild<QTableView *>();
    if (!view)
        return {-1, -1};
    const QAbstractItemModel *model = view->model();
    // The weekday names and the week numbers are cells of the model too.
    const int firstRow = calendar.horizontalHeaderFormat() == QCalendarWidget::NoHorizontalHeader ? 0 : 1;
    const int firstColumn = calendar.verticalHeaderFormat() == QCalendarWidget::NoVerticalHeader ? 0 : 1;
    QList<QModelIndex> cells;
    for (int r = firstRow; r < model->rowCount(); ++r)
        for (int c = firstColumn; c < model->columnCount(); ++c)
            if (model->index(r, c).data().toString() == QString::number(day))
                cells << model->index(r, c);
    return cells.size() == 1 ? view->visualRect(cells.first()).center() : QPoint(-1, -1);
}

enum class SaveAnswer { Save, Cancel };

// Answers the next save dialog once it is up: path in its file name field,
// then Enter; or Escape to cancel it.
void answerSaveDialog(const QString &path, bool *seen, SaveAnswer answer = SaveAnswer::Save)
{
    QTimer::singleShot(20, [path, seen, answer] {
        auto *dialog = qobject_cast<QFileDialog *>(QApplication::activeModalWidget());
        if (!dialog) {
            answerSaveDialog(path, seen, answer);
            return;
        }
        *seen = true;
        if (answer == SaveAnswer::Cancel) {
            QTest::keyClick(dialog, Qt::Key_Escape);
            return;
        }
        auto *name = dialog->findChild<QLineEdit *>(QStringLiteral("fileNameEdit"));
        name->setText(path);
        QTest::keyClick(name, Qt::Key_Return);
    });
}

} // namespace

class TestArchive : public QObject {
    Q_OBJECT
    QTemporaryDir m_files;
    QString m_picture; // a picture wider than any legend entry

private slots:
    void initTestCase_data() { TestDatabase::addEditionRows(); }
    void initTestCase();
    void cleanup() { QLocale::setDefault(QLocale::c()); }

    void openingShowsTodayInTimeOrder();
    void shownByTheWindowWithoutTheButton();
    void pickedDayIsReadInTimeOrder_data();
    void pickedDayIsReadInTimeOrder();
    void calendarPopupPicksADay();
    void keysDoNotFollowRegionalSettings_data();
    void keysDoNotFollowRegionalSettings();
    void keysDoNotFollowTheServerDateOrder();
    void anotherControllerRereadsTheShownDay();
    void windowOfSixteenAndScrollBar();
    void missingTemperaturesLeaveGaps();
    void dayWithoutSamplesIsAnEmptyChart();
    void databaseFailures_data();
    void databaseFailures();

    void seriesTitles_data();
    void seriesTitles();
    void titlesFollowEveryPanelRebuild();
    void legendCheckBoxesSwitchSeries();
    void chartNeitherZoomsNorPans();
    void hostileTitlesShowAsText_data();
    void hostileTitlesShowAsText();

    void exportWritesTheShownDay();
    void exportFollowsTheRegionalSettings_data();
    void exportFollowsTheRegionalSettings();
    void exportedTextsDoNotRunAsFormulas_data();
    void exportedTextsDoNotRunAsFormulas();
};

void TestArchive::initTestCase()
{
    QVERIFY(m_files.isValid());
    m_picture = m_files.filePath(QStringLiteral("p.png"));
    QImage picture(400, 400, QImage::Format_RGB32);
    picture.fill(Qt::red);
    QVERIFY(picture.save(m_picture));
}

// ---------------------------------------------------------------- reading a day

void TestArchive::openingShowsTodayInTimeOrder()
{
    Fixture f(noIndex + daySamples(QStringLiteral("ABC123/T"), today, 5) +
              daySamples(QStringLiteral("ABC123/T"), today.addDays(-1), 3));
    // Opened yesterday by hand earlier: the button always returns to today.
    f.page->dateEditADate->setDate(today.addDays(-1));
    f.window().calls.clear();
    QVERIFY(!f.page->chart() || f.chart().day().count() == 3);

    f.open();
    QCOMPARE(f.window().calls, QStringList{"slide TabOverviewArchive"});
    QCOMPARE(f.page->dateEditADate->date(), today);
    QCOMPARE(f.page->dateEditADate->text(), QStringLiteral("02/03/2026"));
    QCOMPARE(axisLabels(f.chart()), (QStringList{"00:00", "00:10", "00:20", "00:30", "00:40"}));
    QCOMPARE(segmentPoints(f.chart(), 0), (QList<QList<QPointF>>{{{0, 0}, {1, 1}, {2, 2}, {3, 3}, {4, 4}}}));
    QCOMPARE(segmentPoints(f.chart(), 2).first().first(), QPointF(0, 200));
}

void TestArchive::shownByTheWindowWithoutTheButton()
{
    Fixture f(daySamples(QStringLiteral("ABC123/T"), today, 5) +
              daySamples(QStringLiteral("ABC123/T"), today.addDays(-1), 3));
    f.page->opened();
    QCOMPARE(f.page->dateEditADate->date(), today);
    QCOMPARE(f.chart().day().count(), 5);
    QCOMPARE(f.window().calls, QStringList());

    // Opened by the button and moved to another day: showing the page again keeps that day.
    f.open();
    stepDay(*f.page, Qt::Key_Down);
    f.page->opened();
    QCOMPARE(f.page->dateEditADate->date(), today.addDays(-1));
    QCOMPARE(f.chart().day().count(), 3);
    QCOMPARE(f.window().calls, QStringList{"slide TabOverviewArchive"});
}

void TestArchive::pickedDayIsReadInTimeOrder_data()
{
    QTest::addColumn<int>("key");
    QTest::addColumn<int>("daysBack");
    QTest::newRow("arrow down: the day before") << int(Qt::Key_Down) << 1;
    QTest::newRow("arrow up: the day after") << int(Qt::Key_Up) << -1;
}

void TestArchive::pickedDayIsReadInTimeOrder()
{
    QFETCH(int, key);
    QFETCH(int, daysBack);
    const QDate picked = today.addDays(-daysBack);
    // The picked day's rows go in shuffled: 20:00, 00:10, 13:00, 00:00, 09:30.
    QString sql = noIndex + daySamples(QStringLiteral("ABC123/T"), today, 40);
    for (int minute : {1200, 10, 780, 0, 570})
        sql += sampleRow(QStringLiteral("ABC123/T"), dayKey(picked), hhmm(minute),
                         {QString::number(minute), {}, {}, {}});
    Fixture f(sql);
    f.open();
    f.chart().ChartTool1->setValue(10);
    f.window().calls.clear();

    stepDay(*f.page, Qt::Key(key));
    QCOMPARE(f.page->dateEditADate->date(), picked);
    QCOMPARE(f.window().calls, QStringList());
    QCOMPARE(axisLabels(f.chart()), (QStringList{"00:00", "00:10", "09:30", "13:00", "20:00"}));
    QCOMPARE(segmentPoints(f.chart(), 0),
             (QList<QList<QPointF>>{{{0, 0}, {1, 10}, {2, 570}, {3, 780}, {4, 1200}}}));
    QCOMPARE(f.chart().ChartTool1->value(), 0);
    QCOMPARE(f.chart().firstVisible(), 0);
}

// The day key is month/day/year text; a server session that reads dates day
// first (on PostgreSQL: the role's DateStyle) still gets the right day, also
// where the two readings name two real days (03/02 and 02/03, 03/01 and 01/03).
void TestArchive::keysDoNotFollowTheServerDateOrder()
{
    QString sql = daySamples(QStringLiteral("ABC123/T"), today, 5) +
                  daySamples(QStringLiteral("ABC123/T"), QDate(2026, 2, 3), 7) +
                  daySamples(QStringLiteral("ABC123/T"), today.addDays(-1), 3) +
                  daySamples(QStringLiteral("ABC123/T"), QDate(2026, 1, 3), 9);
    if (TestDatabase::editionOfRow() == TestDatabase::Edition::PostgreSQL)
        sql += QStringLiteral("DO $$ BEGIN EXECUTE format('ALTER ROLE %I IN DATABASE %I SET DateStyle = %L', "
                              "current_user, current_database(), 'ISO, DMY'); END $$;\n");
    Fixture f(sql);
    if (f.db.edition() == TestDatabase::Edition::PostgreSQL)
        QCOMPARE(f.db.query(QStringLiteral("SHOW DateStyle")), QStringLiteral("ISO, DMY"));
    f.open();
    QCOMPARE(f.window().calls, QStringList{QStringLiteral("slide TabOverviewArchive")});
    QCOMPARE(f.chart().day().count(), 5);
    stepDay(*f.page, Qt::Key_Down);
    QCOMPARE(f.page->dateEditADate->date(), today.addDays(-1));
    QCOMPARE(f.chart().day().count(), 3);
}

void TestArchive::calendarPopupPicksADay()
{
    // On 20 March the calendar opens on March, where only one cell reads 18.
    const QDate now(2026, 3, 20);
    const QDate picked(2026, 3, 18);
    Fixture f(daySamples(QStringLiteral("ABC123/T"), now, 5) +
              daySamples(QStringLiteral("ABC123/T"), picked, 7));
    f.harness->clock.set(QDateTime(now, QTime(9, 0)));
    f.open();
    QCOMPARE(f.chart().day().count(), 5);
    f.window().calls.clear();

    // A click on the editor's drop-down arrow opens the calendar.
    QDateEdit *edit = f.page->dateEditADate;
    QTest::mouseClick(edit, Qt::LeftButton, {}, QPoint(edit->width() - 6, edit->height() / 2));
    QWidget *popup = QApplication::activePopupWidget();
    QVERIFY(popup);
    auto *calendar = popup->findChild<QCalendarWidget *>();
    QVERIFY(calendar && calendar->isVisible());
    QCOMPARE(calendar->selectedDate(), now);

    QWidget *days = calendar->findChild<QTableView *>()->viewport();
    const QPoint cell = calendarCell(*calendar, picked.day());
    QVERIFY(days->rect().contains(cell));
    QTest::mouseClick(days, Qt::LeftButton, {}, cell);
    QTRY_VERIFY(!popup->isVisible());
    QCOMPARE(edit->date(), picked);
    QCOMPARE(f.window().calls, QStringList());
    QStringList labels;
    for (int i = 0; i < 7; ++i)
        labels << hhmm(i * 10);
    QCOMPARE(axisLabels(f.chart()), labels);
    QCOMPARE(segmentPoints(f.chart(), 1),
             (QList<QList<QPointF>>{{{0, 100}, {1, 101}, {2, 102}, {3, 103}, {4, 104}, {5, 105}, {6, 106}}}));
}

void TestArchive::keysDoNotFollowRegionalSettings_data()
{
    QTest::addColumn<QLocale>("locale");
    QTest::newRow("German (dd.MM.yyyy)") << QLocale(QLocale::German, QLocale::Germany);
    QTest::newRow("US (M/d/yy)") << QLocale(QLocale::English, QLocale::UnitedStates);
    QTest::newRow("Macedonian") << QLocale(QLocale::Macedonian, QLocale::Macedonia);
}

void TestArchive::keysDoNotFollowRegionalSettings()
{
    QFETCH(QLocale, locale);
    // 17 May 2024 of ABC123 is "ABC123/T" + "05/17/2024"; the other rows are
    // near misses: the serial without "/T", a longer serial, day and month swapped.
    QString sql;
    sql += sampleRow(QStringLiteral("ABC123/T"), QStringLiteral("05/17/2024"), QStringLiteral("08:00"),
                     {"1", "", "", ""});
    sql += sampleRow(QStringLiteral("ABC123"), QStringLiteral("05/17/2024"), QStringLiteral("08:10"),
                     {"2", "", "", ""});
    sql += sampleRow(QStringLiteral("ABC1234/T"), QStringLiteral("05/17/2024"), QStringLiteral("08:20"),
                     {"3", "", "", ""});
    // The server editions keep the day in a DATE column, which cannot hold 17/05.
    if (TestDatabase::editionOfRow() == TestDatabase::Edition::SQLite)
        sql += sampleRow(QStringLiteral("ABC123/T"), QStringLiteral("17/05/2024"), QStringLiteral("08:30"),
                         {"4", "", "", ""});
    Fixture f(sql);
    QLocale::setDefault(locale);
    f.harness->clock.set(QDateTime(QDate(2024, 5, 17), QTime(9, 0)));
    f.open();
    QCOMPARE(axisLabels(f.chart()), QStringList{"08:00"});
    QCOMPARE(segmentPoints(f.chart(), 0), (QList<QList<QPointF>>{{{0, 1}}}));

    // The same day picked again through the day editor (the day statement).
    f.page->dateEditADate->setDate(QDate(2024, 5, 16));
    f.page->dateEditADate->setDate(QDate(2024, 5, 17));
    QCOMPARE(axisLabels(f.chart()), QStringList{"08:00"});
}

void TestArchive::anotherControllerRereadsTheShownDay()
{
    Fixture f(daySamples(QStringLiteral("ABC123/T"), today.addDays(-1), 30) +
              daySamples(QStringLiteral("XYZ9/T"), today.addDays(-1), 3));
    f.open();
    stepDay(*f.page, Qt::Key_Down);
    f.chart().ChartTool1->setValue(5);
    QCOMPARE(f.chart().day().count(), 30);

    f.harness->state.ActiveUser.ActiveTopic = QStringLiteral("XYZ9");
    f.page->onControllerChanged();
    QCOMPARE(f.page->dateEditADate->date(), today.addDays(-1));
    QCOMPARE(f.chart().day().count(), 3);
    QCOMPARE(f.chart().ChartTool1->value(), 0);

    // After a logout nothing of the day stays, and there is nothing to export.
    f.page->onLogout();
    QCOMPARE(f.chart().day().count(), 0);
    QVERIFY(!f.page->btnAExport->isEnabled());
    QCOMPARE(f.window().calls, QStringList{"slide TabOverviewArchive"});
}

void TestArchive::windowOfSixteenAndScrollBar()
{
    Fixture f(daySamples(QStringLiteral("ABC123/T"), today, 40));
    f.open();
    ArchiveChart &c = f.chart();
    QScrollBar *bar = c.ChartTool1;
    QVERIFY(bar->isVisible());
    QCOMPARE(bar->minimum(), 0);
    QCOMPARE(bar->maximum(), 24);
    QCOMPARE(c.axisX()->min(), 0.0);
    QCOMPARE(c.axisX()->max(), 15.0);
    QStringList first16;
    for (int i = 0; i < 16; ++i)
        first16 << hhmm(i * 10);
    QCOMPARE(axisLabels(c), first16);
    // The lines run on to the edge: one sample past the window is in the series.
    QCOMPARE(segmentPoints(c, 1).first().size(), 17);

    // One step by the scroll bar's arrow.
    QTest::mouseClick(bar, Qt::LeftButton, {}, QPoint(bar->width() - 4, bar->height() / 2));
    QTRY_COMPARE(bar->value(), 1);
    QCOMPARE(c.axisX()->min(), 1.0);
    QCOMPARE(axisLabels(c).first(), QStringLiteral("00:10"));

    // To the end: the last 16 samples.
    bar->setFocus();
    QTest::keyClick(bar, Qt::Key_End);
    QCOMPARE(bar->value(), 24);
    QCOMPARE(c.axisX()->min(), 24.0);
    QCOMPARE(c.axisX()->max(), 39.0);
    QCOMPARE(axisLabels(c).first(), hhmm(240));
    QCOMPARE(axisLabels(c).last(), hhmm(390));
    QCOMPARE(segmentPoints(c, 0).first().first(), QPointF(23, 23));
    QCOMPARE(segmentPoints(c, 0).first().last(), QPointF(39, 39));

    // Opening again returns to the start.
    f.open();
    QCOMPARE(bar->value(), 0);
    QCOMPARE(c.axisX()->min(), 0.0);
    QCOMPARE(axisLabels(c), first16);
}

void TestArchive::missingTemperaturesLeaveGaps()
{
    // Series 2 misses samples 3 and 4, series 3 has one sample between two
    // gaps, series 4 has no value at all; equal time texts stay two labels.
    QString sql;
    const QList<QStringList> rows{{"00:00", "10", "50", "", ""},   {"00:10", "11", "51", "", ""},
                                  {"00:20", "12", "52", "", ""},   {"00:30", "13", "", "", ""},
                                  {"00:40", "14", "", "70", ""},   {"00:50", "15", "55", "", ""},
                                  {"00:50:30", "16", "56", "", ""}};
    for (const QStringList &r : rows)
        sql += sampleRow(QStringLiteral("ABC123/T"), dayKey(today), r[0], r.mid(1));
    sql +=
        sampleRow(QStringLiteral("ABC123/T"), dayKey(today), QStringLiteral("00:50"), {"17", "57", "", ""});
    Fixture f(sql);
    f.open();
    ArchiveChart &c = f.chart();
    QCOMPARE(axisLabels(c),
             (QStringList{"00:00", "00:10", "00:20", "00:30", "00:40", "00:50", "00:50", "00:50:30"}));
    QCOMPARE(segmentPoints(c, 0).size(), 1);
    QCOMPARE(segmentPoints(c, 1),
             (QList<QList<QPointF>>{{{0, 50}, {1, 51}, {2, 52}}, {{5, 55}, {6, 57}, {7, 56}}}));
    QCOMPARE(segmentPoints(c, 2), (QList<QList<QPointF>>{{{4, 70}}}));
    QVERIFY(c.segments(2).first()->pointsVisible()); // a lone sample is marked
    QCOMPARE(segmentPoints(c, 3), (QList<QList<QPointF>>{{}}));
    // Only one legend entry per series, whatever its number of segments.
    QCOMPARE(c.chart()->legend()->markers(c.segments(1)[1]).first()->isVisible(), false);
    // No value dragged the axis to 0.
    QCOMPARE(c.axisY()->min(), 9.0);
    QCOMPARE(c.axisY()->max(), 71.0);
}

void TestArchive::dayWithoutSamplesIsAnEmptyChart()
{
    Fixture f(daySamples(QStringLiteral("ABC123/T"), today.addDays(-1), 20));
    f.open();
    QCOMPARE(f.window().calls, QStringList{"slide TabOverviewArchive"});
    ArchiveChart &c = f.chart();
    QCOMPARE(c.day().count(), 0);
    QCOMPARE(axisLabels(c), QStringList());
    for (int n = 0; n < 4; ++n)
        QCOMPARE(segmentPoints(c, n), (QList<QList<QPointF>>{{}}));
    QCOMPARE(c.ChartTool1->maximum(), 0);

    // A day with samples, then back to the empty one: nothing of the other day stays.
    stepDay(*f.page, Qt::Key_Down);
    QCOMPARE(c.day().count(), 20);
    stepDay(*f.page, Qt::Key_Up);
    QCOMPARE(c.day().count(), 0);
    QCOMPARE(axisLabels(c), QStringList());
    QCOMPARE(segmentPoints(c, 0), (QList<QList<QPointF>>{{}}));
    QCOMPARE(f.window().calls, QStringList{"slide TabOverviewArchive"});
}

void TestArchive::databaseFailures_data()
{
    QTest::addColumn<bool>("pickDay");
    QTest::addColumn<QString>("fault");
    QTest::addColumn<QString>("message");
    QTest::newRow("opening, database gone") << false << "database gone" << openFailed;
    QTest::newRow("opening, statement fails") << false << "drop table" << openFailed;
    QTest::newRow("picking a day, database gone") << true << "database gone" << dayFailed;
    QTest::newRow("picking a day, statement fails") << true << "drop table" << dayFailed;
}

void TestArchive::databaseFailures()
{
    QFETCH(bool, pickDay);
    QFETCH(QString, fault);
    QFETCH(QString, message);
    Fixture f(daySamples(QStringLiteral("ABC123/T"), today, 20) +
              daySamples(QStringLiteral("ABC123/T"), today.addDays(-1), 20));
    if (pickDay)
        f.open();
    f.window().calls.clear();
    // The file moves away or the server stops; it comes back for the next test.
    bool away = false;
    const auto back = qScopeGuard([&] {
        if (away)
            f.db.bringBack();
    });
    if (fault == "database gone")
        QVERIFY((away = f.db.takeAway()));
    else
        QVERIFY(f.db.exec(QStringLiteral("DROP TABLE vivedidode;")));

    if (pickDay)
        stepDay(*f.page, Qt::Key_Down);
    else
        f.open();
    // Opening: the message and no page. Picking a day: the message, the page
    // stays and the chart is empty.
    QCOMPARE(f.window().calls, QStringList{message});
    QCOMPARE(f.chart().day().count(), 0);
    QCOMPARE(axisLabels(f.chart()), QStringList());
    QCOMPARE(segmentPoints(f.chart(), 0), (QList<QList<QPointF>>{{}}));
    QVERIFY(!f.page->btnAExport->isEnabled());
}

// ---------------------------------------------------------------- series

void TestArchive::seriesTitles_data()
{
    QTest::addColumn<QStringList>("defaults");
    QTest::addColumn<QStringList>("plots");
    QTest::addColumn<QStringList>("titles");
    QTest::addColumn<bool>("openFirst");

    const QStringList schematic1{"СОЛАР", "БОЈЛЕР", "КОТЕЛ", ""};
    QTest::newRow("defaults; no title for 4: hidden")
        << schematic1 << QStringList{"", "", "", ""} << QStringList{"СОЛАР", "БОЈЛЕР", "КОТЕЛ", "/"} << true;
    QTest::newRow("the controller's label wins")
        << schematic1 << QStringList{"", "Бојлер 200 л", "", ""}
        << QStringList{"СОЛАР", "Бојлер 200 л", "КОТЕЛ", "/"} << true;
    QTest::newRow("a label where the layout has none")
        << schematic1 << QStringList{"", "", "", "Спирала"}
        << QStringList{"СОЛАР", "БОЈЛЕР", "КОТЕЛ", "Спирала"} << true;
    QTest::newRow("neither: hidden") << QStringList{"", "", "", ""} << QStringList{"", "", "", ""}
                                     << QStringList{"/", "/", "/", "/"} << true;
    QTest::newRow("named before the chart exists")
        << schematic1 << QStringList{"Колектор", "", "", ""}
        << QStringList{"Колектор", "БОЈЛЕР", "КОТЕЛ", "/"} << false;
}

void TestArchive::seriesTitles()
{
    QFETCH(QStringList, defaults);
    QFETCH(QStringList, plots);
    QFETCH(QStringList, titles);
    QFETCH(bool, openFirst);
    Fixture f(daySamples(QStringLiteral("ABC123/T"), today, 20));
    if (openFirst)
        f.open();
    // A hidden series 1 must come back with the next naming.
    if (openFirst)
        f.chart().setSeriesShown(0, false);
    f.page->FillArchivePlot({defaults[0], defaults[1], defaults[2], defaults[3]},
                            {plots[0], plots[1], plots[2], plots[3]});
    if (!openFirst)
        f.open();

    for (int n = 0; n < 4; ++n) {
        const bool active = titles[n] != "/";
        QCOMPARE(f.page->seriesTitle(n), titles[n]);
        QCOMPARE(f.chart().seriesTitle(n), titles[n]);
        QCOMPARE(f.chart().segments(n).first()->isVisible(), active);
        QCOMPARE(markerLabel(f.chart(), n),
                 active ? QStringLiteral("\u2611 ") + titles[n] : QStringLiteral("<none>"));
    }
}

void TestArchive::titlesFollowEveryPanelRebuild()
{
    // The panel builder names the series from the layout and the Names row
    // at every rebuild; a changed row shows after the next one.
    Fixture f(daySamples(QStringLiteral("ABC123/T"), today, 20) +
              QStringLiteral("INSERT INTO Names (DeviceID, Plot2) VALUES ('ABC123', 'Бојлер 200 л');"));
    QWidget host;
    PanelView view = buildPanelView(&host);
    view.FillArchivePlot = [&f](std::array<QString, 4> defaults, std::array<QString, 4> plots) {
        f.page->FillArchivePlot(defaults, plots);
    };
    NoActions actions;
    f.harness->state.SchematicNumber = 1;
    PanelBuilder builder(view, f.harness->state, &f.harness->database, &actions);
    builder.LoadSchematic(1);
    f.open();
    QCOMPARE(f.chart().seriesTitle(0), QStringLiteral("СОЛАР"));
    QCOMPARE(f.chart().seriesTitle(1), QStringLiteral("Бојлер 200 л"));
    QCOMPARE(f.chart().seriesTitle(2), QStringLiteral("КОТЕЛ"));
    QVERIFY(!f.chart().isSeriesActive(3));

    QVERIFY(f.db.exec(
        QStringLiteral("UPDATE Names SET Plot2 = NULL, Plot4 = 'Спирала' WHERE DeviceID = 'ABC123';")));
    QCOMPARE(f.chart().seriesTitle(1), QStringLiteral("Бојлер 200 л"));
    builder.LoadSchematic(20);
    QCOMPARE(f.chart().seriesTitle(0), QStringLiteral("БОЈЛЕР I"));
    QCOMPARE(f.chart().seriesTitle(1), QStringLiteral("БОЈЛЕР II"));
    QCOMPARE(f.chart().seriesTitle(3), QStringLiteral("Спирала"));
    QVERIFY(f.chart().isSeriesShown(3));
}

void TestArchive::legendCheckBoxesSwitchSeries()
{
    Fixture f(daySamples(QStringLiteral("ABC123/T"), today, 20));
    f.page->FillArchivePlot({"СОЛАР", "БОЈЛЕР", "КОТЕЛ", ""}, {"", "", "", ""});
    f.open();
    ArchiveChart &c = f.chart();
    QCOMPARE(c.axisY()->max(), 220.0); // series 3 holds 200 .. 219

    const QPoint boiler = legendEntry(c, QStringLiteral("КОТЕЛ"));
    QVERIFY(c.DBChartArchive->viewport()->rect().contains(boiler));
    QTest::mouseClick(c.DBChartArchive->viewport(), Qt::LeftButton, {}, boiler);
    QVERIFY(!c.isSeriesShown(2));
    QVERIFY(!c.segments(2).first()->isVisible());
    // The entry stays, unchecked, so the series can be switched on again.
    QCOMPARE(markerLabel(c, 2), QStringLiteral("\u2610 КОТЕЛ"));
    QCOMPARE(c.axisY()->max(), 120.0); // the range follows the series shown
    QVERIFY(c.isSeriesShown(0));
    QVERIFY(c.isSeriesShown(1));

    QTest::mouseClick(c.DBChartArchive->viewport(), Qt::LeftButton, {},
                      legendEntry(c, QStringLiteral("КОТЕЛ")));
    QVERIFY(c.isSeriesShown(2));
    QVERIFY(c.segments(2).first()->isVisible());
    QCOMPARE(markerLabel(c, 2), QStringLiteral("\u2611 КОТЕЛ"));
    // A day picked later keeps the choice of series.
    QTest::mouseClick(c.DBChartArchive->viewport(), Qt::LeftButton, {},
                      legendEntry(c, QStringLiteral("СОЛАР")));
    stepDay(*f.page, Qt::Key_Down);
    QVERIFY(!c.isSeriesShown(0));
    QVERIFY(!c.segments(0).first()->isVisible());
}

void TestArchive::chartNeitherZoomsNorPans()
{
    Fixture f(daySamples(QStringLiteral("ABC123/T"), today, 40));
    f.open();
    ArchiveChart &c = f.chart();
    QWidget *viewport = c.DBChartArchive->viewport();
    const QPoint centre = viewport->rect().center();
    QTest::mousePress(viewport, Qt::LeftButton, {}, centre - QPoint(100, 50));
    QTest::mouseMove(viewport, centre);
    QTest::mouseMove(viewport, centre + QPoint(100, 50));
    QTest::mouseRelease(viewport, Qt::LeftButton, {}, centre + QPoint(100, 50));
    QWheelEvent wheel(centre, viewport->mapToGlobal(centre), {}, {0, 120}, Qt::NoButton, Qt::ControlModifier,
                      Qt::NoScrollPhase, false);
    QApplication::sendEvent(viewport, &wheel);
    QCOMPARE(c.axisX()->min(), 0.0);
    QCOMPARE(c.axisX()->max(), 15.0);
    QCOMPARE(c.axisY()->min(), -1.0);
    QCOMPARE(c.axisY()->max(), 340.0);
    QCOMPARE(c.ChartTool1->value(), 0);

    // A press where the chart view has no item yet (a chart just built, not
    // laid out) is ignored; Qt 6.4's chart view would dereference the missing item.
    ArchiveChart fresh;
    fresh.show();
    QTest::mouseClick(fresh.DBChartArchive->viewport(), Qt::LeftButton, {}, QPoint(60, 20));
}

void TestArchive::hostileTitlesShowAsText_data()
{
    QTest::addColumn<QString>("title");
    QTest::newRow("bold") << QStringLiteral("<b>x</b>");
    QTest::newRow("local picture") << QStringLiteral("<img src=\"%1\">").arg(m_picture);
    QTest::newRow("endless file") << QStringLiteral("<img src=\"/dev/zero\">");
    QTest::newRow("lone less-than") << QStringLiteral("a<b");
    QTest::newRow("ampersand") << QStringLiteral("&");
    QTest::newRow("entity") << QStringLiteral("&lt;x&gt;");
    QTest::newRow("formula") << QStringLiteral("=1+1");
}

void TestArchive::hostileTitlesShowAsText()
{
    // Every client that opens the archive of a controller reads its Names
    // row: a title there is text to show, never markup to render or a file
    // to load.
    QFETCH(QString, title);
    QString literal = title;
    literal.replace(QLatin1Char('\''), QStringLiteral("''"));
    Fixture f(daySamples(QStringLiteral("ABC123/T"), today, 20) +
              QStringLiteral("INSERT INTO Names (DeviceID, Plot1, Plot4) VALUES ('ABC123', '%1', '%1');\n")
                  .arg(literal));
    QWidget host;
    PanelView view = buildPanelView(&host);
    view.FillArchivePlot = [&f](std::array<QString, 4> defaults, std::array<QString, 4> plots) {
        f.page->FillArchivePlot(defaults, plots);
    };
    NoActions actions;
    f.harness->state.SchematicNumber = 1;
    PanelBuilder builder(view, f.harness->state, &f.harness->database, &actions);
    builder.LoadSchematic(1);
    f.open();
    ArchiveChart &c = f.chart();
    QCOMPARE(c.seriesTitle(0), title);
    QCOMPARE(c.seriesTitle(3), title);

    // A time text on the axis is shown the same way.
    ArchiveDay day;
    day.times = QStringList{QStringLiteral("00:00"), title, QStringLiteral("00:20")};
    for (auto &values : day.values)
        values = {1, 2, 3};
    c.setDay(day);
    c.layOutNow();
    c.DBChartArchive->viewport()->repaint();

    // What the chart lays out: its text items as plain text, also those it
    // hides (a long label that would overlap its neighbours). A title read
    // as markup shows otherwise (a picture in it is loaded to be measured,
    // and the entry then shows "..." where the picture did not fit).
    QStringList drawn;
    for (QGraphicsItem *item : c.DBChartArchive->scene()->items())
        if (auto *text = dynamic_cast<QGraphicsTextItem *>(item))
            drawn << text->toPlainText();
    QCOMPARE(drawn.count(QStringLiteral("\u2611 ") + title), 2); // the legend entries of series 1 and 4
    QCOMPARE(drawn.count(title), 1);                             // the axis label
}

// ---------------------------------------------------------------- export

void TestArchive::exportWritesTheShownDay()
{
    QString sql =
        sampleRow(QStringLiteral("ABC123/T"), dayKey(today), QStringLiteral("10:00"), {"21.5", "", "48", ""});
    sql += sampleRow(QStringLiteral("ABC123/T"), dayKey(today), QStringLiteral("09:50"),
                     {"20", "47.25", "", "-3"});
    sql += sampleRow(QStringLiteral("ABC123/T"), dayKey(today.addDays(-1)), QStringLiteral("09:50"),
                     {"1", "2", "3", "4"});
    Fixture f(sql);
    QLocale::setDefault(QLocale::c());         // '.' as the decimal point, ',' between fields
    QVERIFY(!f.page->btnAExport->isEnabled()); // nothing shown yet
    f.page->FillArchivePlot({"СОЛАР", "БОЈЛЕР", "КОТЕЛ", ""}, {"", "Бојлер, горе \"200\"", "", ""});
    f.open();
    f.window().calls.clear();

    const QString path = f.harness->dir.filePath(QStringLiteral("day-export"));
    bool seen = false;
    answerSaveDialog(path, &seen);
    QTest::mouseClick(f.page->btnAExport, Qt::LeftButton);
    QVERIFY(seen);
    QCOMPARE(f.window().calls, QStringList{"success Архивата е зачувана."});

    QFile file(path + QStringLiteral(".csv"));
    QVERIFY(file.open(QIODevice::ReadOnly));
    const QByteArray expected = QByteArrayLiteral("\xEF\xBB\xBF") +
                                QStringLiteral("Време,СОЛАР,\"Бојлер, горе \"\"200\"\"\",КОТЕЛ\r\n"
                                               "09:50,20,47.25,\r\n"
                                               "10:00,21.5,,48\r\n")
                                    .toUtf8();
    QCOMPARE(file.readAll(), expected);

    // Cancelling the dialog writes nothing and says nothing.
    f.window().calls.clear();
    const QDir dir(f.harness->dir.path());
    const QStringList filesBefore = dir.entryList(QDir::AllEntries | QDir::NoDotAndDotDot);
    seen = false;
    answerSaveDialog({}, &seen, SaveAnswer::Cancel);
    QTest::mouseClick(f.page->btnAExport, Qt::LeftButton);
    QVERIFY(seen);
    QCOMPARE(f.window().calls, QStringList());
    QCOMPARE(dir.entryList(QDir::AllEntries | QDir::NoDotAndDotDot), filesBefore);

    // A folder that cannot be written: the error, no success.
    seen = false;
    answerSaveDialog(f.harness->dir.filePath(QStringLiteral("missing/day.csv")), &seen);
    QTest::mouseClick(f.page->btnAExport, Qt::LeftButton);
    QVERIFY(seen);
    QCOMPARE(f.window().calls, QStringList{"error Датотеката не може да се зачува!"});
}

void TestArchive::exportFollowsTheRegionalSettings_data()
{
    QTest::addColumn<QLocale>("locale");
    QTest::addColumn<QString>("expected");
    // Only the series the chart lists (not series 2), under the titles it
    // shows; ';' between fields and ',' decimals where the decimal point is ','.
    const QString semicolons = QStringLiteral("Време;СОЛАР;КОТЕЛ;\"Спирала; долу\"\r\n"
                                              "09:50;20;;-3,5\r\n"
                                              "10:00;21,5;48;\r\n");
    const QString commas = QStringLiteral("Време,СОЛАР,КОТЕЛ,\"Спирала; долу\"\r\n"
                                          "09:50,20,,-3.5\r\n"
                                          "10:00,21.5,48,\r\n");
    QTest::newRow("Macedonian") << QLocale(QLocale::Macedonian, QLocale::Macedonia) << semicolons;
    QTest::newRow("German") << QLocale(QLocale::German, QLocale::Germany) << semicolons;
    QTest::newRow("Swiss German ('.' decimals)") << QLocale(QLocale::German, QLocale::Switzerland) << commas;
    QTest::newRow("English (US)") << QLocale(QLocale::English, QLocale::UnitedStates) << commas;
    QTest::newRow("C") << QLocale::c() << commas;
}

void TestArchive::exportFollowsTheRegionalSettings()
{
    QFETCH(QLocale, locale);
    QFETCH(QString, expected);
    QString sql = sampleRow(QStringLiteral("ABC123/T"), dayKey(today), QStringLiteral("10:00"),
                            {"21.5", "33", "48", ""});
    sql += sampleRow(QStringLiteral("ABC123/T"), dayKey(today), QStringLiteral("09:50"),
                     {"20", "47.25", "", "-3.5"});
    Fixture f(sql);
    QLocale::setDefault(locale); // the regional settings the program reads
    f.page->FillArchivePlot({"СОЛАР", "", "КОТЕЛ", ""}, {"", "", "", "Спирала; долу"});
    f.open();
    f.window().calls.clear();

    const QString path = f.harness->dir.filePath(QStringLiteral("day.csv"));
    bool seen = false;
    answerSaveDialog(path, &seen);
    QTest::mouseClick(f.page->btnAExport, Qt::LeftButton);
    QVERIFY(seen);
    QCOMPARE(f.window().calls, QStringList{"success Архивата е зачувана."});
    QFile file(path);
    QVERIFY(file.open(QIODevice::ReadOnly));
    QCOMPARE(file.readAll(), QByteArrayLiteral("\xEF\xBB\xBF") + expected.toUtf8());
}

void TestArchive::exportedTextsDoNotRunAsFormulas_data()
{
    // A spreadsheet runs a cell that begins with "=", "+", "-" or "@" (and,
    // in some, a tab or a line break before them) as a formula.
    QTest::addColumn<QString>("title");
    QTest::addColumn<QString>("cell");
    QTest::newRow("=") << "=HYPERLINK(\"http://x.example/\")"
                       << "\"'=HYPERLINK(\"\"http://x.example/\"\")\"";
    QTest::newRow("+") << "+1"
                       << "'+1";
    QTest::newRow("-") << "-2+3"
                       << "'-2+3";
    QTest::newRow("@") << "@SUM(A1:A9)"
                       << "'@SUM(A1:A9)";
    QTest::newRow("tab") << "\t=1+1"
                         << "'\t=1+1";
    QTest::newRow("carriage return") << "\r=1+1"
                                     << "\"'\r=1+1\"";
    QTest::newRow("later in the text") << "a=1+1"
                                       << "a=1+1";
    QTest::newRow("plain") << "СОЛАР"
                           << "СОЛАР";
}

void TestArchive::exportedTextsDoNotRunAsFormulas()
{
    QFETCH(QString, title);
    QFETCH(QString, cell);
    ArchiveDay day;
    day.times = QStringList{QStringLiteral("09:50")};
    day.values = {QList<double>{-3}, QList<double>{-0.5}, QList<double>{20}, QList<double>{NAN}};
    const QByteArray csv = ArchiveCsv::toCsv(
        day, {{0, title}, {1, QStringLiteral("-")}, {2, QStringLiteral("Б")}, {3, title}}, QLocale::c());
    // The texts get a leading apostrophe; the numbers stay numbers.
    const QString expected = QStringLiteral("Време,%1,'-,Б,%1\r\n09:50,-3,-0.5,20,\r\n").arg(cell);
    QCOMPARE(QString::fromUtf8(csv.mid(3)), expected);
}

QTEST_MAIN(TestArchive)
#include "test_archive.moc"
