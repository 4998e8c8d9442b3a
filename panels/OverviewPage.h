#pragma once

#include "ui/Page.h"

class ListBox;
class PanelEngine;
class QAbstractButton;
class QLabel;
class QToolButton;

// The first page of the overview tab (TabOverviewMain): the controller's
// name and mode, the panels' overview list (wanted temperatures, sensor
// tiles, output states), and the buttons that open the overview's other
// pages. It shows the controller in use and rebuilds the panels after a login.
class OverviewPage : public Page {
    Q_OBJECT
public:
    OverviewPage(PageContext &context, PanelEngine &panels, QWidget *parent = nullptr);

    QToolButton *SpeedButtonOverviewArchive = nullptr;
    QAbstractButton *SpeedButtonOverviewSchedule =
        nullptr; // enabled by the panels when a layout has schedules
    QToolButton *SpeedButtonOverviewSynchronize = nullptr;
    QToolButton *sBtnOScheme = nullptr;
    ListBox *listBoxOverview = nullptr;
    QLabel *lblPDeviceName = nullptr; // the controller in use
    QLabel *lblOMode = nullptr;       // its mode, as the panels show it

    void SpeedButtonOverviewSynchronizeClick();
    void sBtnOSchemeClick();
    // A press on the overview's main tab: this page, scrolled to the top.
    void tabOverviewMouseDown();

    void onLogin() override;
    void onControllerChanged() override;

private:
    PanelEngine &m_panels;
};
