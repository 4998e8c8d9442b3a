#pragma once

#include "ui/Page.h"

#include <QHash>
#include <QList>
#include <QString>
#include <QStringList>
#include <array>

class DayCircle;
class ListBox;
class QCheckBox;
class QFrame;
class QLabel;
class QPushButton;
class QSpinBox;
class QTabWidget;
class QTimeEdit;
class QToolButton;
class TSchedule;

// The overview's inner page "TabOverviewSchedule": the weekly switching
// entries kept in the controller, one list per output (tab "tabSched" + d of
// TabControlExit) and weekday (tab "tabSDay" + d + w of "TabControlDev" + d,
// list "ListBoxSched" + d + w), and the form that adds an entry for several
// weekdays at once. The lists are filled only from the controller's "/S"
// answers, which the page takes from the dispatch of the device link.
class SchedulePage : public Page {
    Q_OBJECT
public:
    // The most entries a controller holds (4 outputs x 7 days x 4): the page
    // never shows more rows than that.
    static constexpr int maxEntries = 112;

    // exitTabs: the output tab control with its pages "tabSched1" .. "tabSched4"
    // when the panels made it (their builder names and shows those tabs); the
    // page takes it over. Without it the page makes its own.
    explicit SchedulePage(PageContext &context, QTabWidget *exitTabs = nullptr, QWidget *parent = nullptr);
    ~SchedulePage() override;

    // Handlers.
    void SpeedButtonOverviewScheduleClick(); // the overview's button that opens this page
    void SpeedButtonScheduleReloadClick();
    void SpeedButtonScheduleBackClick();
    void btnSAddClick();
    void btnSDeleteAllClick();
    void CircleScheduleDaysClick(DayCircle *circle);
    void CheckBoxScheduleChange();
    void spinBoxScheduleTempClick();

    // Frees every row and returns every day tab to regular black.
    void ClearSched();
    // One "11;9;..." answer: its fields and its whole text. An answer for an
    // entry number already shown replaces that row; a new entry is added
    // only while fewer than maxEntries rows are shown.
    void AddScheduleEntry(const QStringList &Fields, const QString &Text);
    // Whether the row now listed under this entry number was made from this
    // answer text.
    bool isListed(int entry, const QString &callStr) const;

    void opened() override { nameScheduleLists(); }
    void onLogout() override { ClearSched(); }
    void onControllerChanged() override { ClearSched(); }
    void applyAccess() override;
    bool goBack() override;

    // The list, day tab and day tab control of output d (1..4) and weekday
    // w (1..7), found by their composed names; nullptr outside those ranges.
    ListBox *scheduleList(int d, int w) const;
    QWidget *dayTab(int d, int w) const;
    QTabWidget *dayTabs(int d) const;

    // The rows now on the page, in the order their answers arrived.
    QList<TSchedule *> Schedules;

    QTabWidget *TabControlExit = nullptr;
    QWidget *PanelSetTimerContainer = nullptr;
    QWidget *PanelSetTimer = nullptr;
    QCheckBox *CheckBoxSchedule = nullptr;
    QLabel *ImageScheduleOff = nullptr;
    QLabel *ImageScheduleOn = nullptr;
    QTimeEdit *TimeEditSchedule = nullptr;
    QFrame *rectSTemp = nullptr;
    QSpinBox *spinBoxScheduleTemp = nullptr;
    std::array<DayCircle *, 8> CircleScheduleDay{}; // 1..7
    QPushButton *btnSAdd = nullptr;
    QPushButton *btnSDeleteAll = nullptr;
    QToolButton *SpeedButtonScheduleReload = nullptr;
    QToolButton *SpeedButtonScheduleBack = nullptr;
    QLabel *LabelScheduleTitle = nullptr;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void nameScheduleLists(); // names every day list after its output tab's caption and its day
    QWidget *buildHeader();
    QWidget *buildForm();
    void buildOutputTabs(QTabWidget *exitTabs);
    void connectDispatch();

    QHash<QString, QObject *> m_named; // the composed-name families
    struct ShownEntry {
        TSchedule *row = nullptr;
        int output = 0;
        int weekday = 0;
    };
    QHash<int, ShownEntry> m_shownEntries; // the rows of Schedules by entry number
};
