#pragma once

#include "ui/Page.h"

class PanelEngine;
class QLabel;
class QScrollArea;
class QToolButton;

// The overview page with the schematic picture (TabOverviewSchematic): the
// picture the panels show for the controller's schematic, in a box that
// scrolls sideways, and the button that toggles between filling the box and
// a free size.
class SchematicPage : public Page {
    Q_OBJECT
public:
    SchematicPage(PageContext &context, PanelEngine &panels, QWidget *parent = nullptr);

    QToolButton *SpeedButtonOverviewSchematicBack = nullptr;
    QToolButton *sBtnSchemeResize = nullptr;
    QScrollArea *HorzScrollBoxSchematic = nullptr;
    QLabel *GlyphSchematic = nullptr; // the panels' picture

    void sBtnSchemeResizeClick();
    void SpeedButtonOverviewBackClick();
    bool isFreeSize() const { return m_freeSize; }

    // Opening the page makes the picture fill its box.
    void opened() override;

private:
    void fillBox();

    bool m_freeSize = false;
};
