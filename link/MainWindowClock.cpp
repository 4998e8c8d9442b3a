// The controller clock page as the main window forwards to it.
#include "link/ClockPage.h"
#include "ui/TfrmMain.h"

void TfrmMain::SpeedButtonOverviewSynchronizeClick()
{
    slideTo(QStringLiteral("TabOverviewSynchronize"));
}

void TfrmMain::timerClockTimer()
{
    page<ClockPage>()->timerClockTimer();
}

void TfrmMain::btnSySynchronizeClick()
{
    page<ClockPage>()->btnSySynchronizeClick();
}

void TfrmMain::SpeedButtonOverviewBackClick()
{
    slideTo(QStringLiteral("TabOverviewMain"));
}
