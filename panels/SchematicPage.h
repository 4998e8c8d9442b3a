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

    // Toggles between filling the box and a free size: as high as the box,
    // one and a half times as wide, anchored to the box's left, top and
    // bottom edges (so it grows and shrinks in height with the window).
    void sBtnSchemeResizeClick();
    void SpeedButtonOverviewBackClick();
    bool isFreeSize() const { return m_freeSize; }

    // Opening the page makes the picture fill its box.
    void opened() override;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void fillBox();

    bool m_freeSize = false;
};
