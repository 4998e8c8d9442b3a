#pragma once

#include "ui/Page.h"

#include <QTimer>

class QLabel;
class QPushButton;
class QToolButton;

// The controller clock page of the overview (TabOverviewSynchronize): the
// PC's time, date and weekday next to the controller's, polled once a second
// while the overview is the main tab, and the set-clock command. "Now" is
// read from the page context's clock.
class ClockPage : public Page {
    Q_OBJECT
public:
    explicit ClockPage(PageContext &context, QWidget *parent = nullptr);
    ~ClockPage() override;

    QToolButton *SpeedButton13 = nullptr; // back to the overview
    QLabel *lblSyTime = nullptr;
    QLabel *lblSyDate = nullptr;
    QLabel *lblSyDay = nullptr;
    QWidget *PanelSynchronize = nullptr; // holds btnSySynchronize; only for the administrator
    QPushButton *btnSySynchronize = nullptr;
    QLabel *lblSyTimeCOntroller = nullptr;
    QLabel *lblSyDateController = nullptr;
    QLabel *lblSyDayController = nullptr;
    QTimer timerClock;

    // Once a second: the PC's labels and the clock request; stops itself
    // once the overview is no longer the main tab.
    void timerClockTimer();
    void btnSySynchronizeClick();
    // The controller's clock answer (fields of "10;14;30;...").
    void showControllerClock(const QStringList &fields);
    void SpeedButtonOverviewBackClick();

    // Opening the page runs the tick at once and starts the polling.
    void opened() override;
    void onLogout() override;
    void applyAccess() override;
};
