#pragma once

#include "ui/Page.h"

class ListBox;
class PanelEngine;
class PopupComboBox;

// The settings tab (tabSettings): the panels' settings list with the
// wanted-temperature boxes, the switches, the two-choice fields and the
// operating-mode list. A further user (AccessLvl 1) never sees this tab.
class SettingsPage : public Page {
    Q_OBJECT
public:
    SettingsPage(PageContext &context, PanelEngine &panels, QWidget *parent = nullptr);

    ListBox *listBoxSettings = nullptr;
    PopupComboBox *cmbBoxMode = nullptr;

    // The owner opens the mode list: the entry shown now is remembered.
    void cmbBoxModeClick();
    // The list has closed, with the chosen entry applied: a new entry is sent
    // as the mode (index + 1) and held against the refresh for a short
    // feedback period.
    void cmbBoxModeClosePopup();
    // A press on the settings tab: the list scrolled back to the top.
    void tabSettingsMouseDown();

    void applyAccess() override;
};
