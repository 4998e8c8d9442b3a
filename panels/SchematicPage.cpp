/*
 * Lays out the schematic page: a header row with a back button, a title and a resize toggle, above
 * a sideways-scrolling area. The scroll area holds the picture label taken from the panel engine's
 * view. The picture is in one of two modes. When filling, the scroll area sizes it to the
 * viewport. In free size, it is 1.5 times as wide as the viewport is high, and the event filter
 * keeps its height equal to the viewport's. Opening the page always returns it to filling.
 */
#include "panels/SchematicPage.h"

#include "panels/PanelEngine.h"
#include "ui/FormControls.h"
#include "ui/PictureButton.h"
#include "ui/WindowServices.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QScrollArea>
#include <QToolButton>
#include <QVBoxLayout>

SchematicPage::SchematicPage(PageContext &context, PanelEngine &panels, QWidget *parent)
    : Page(context, parent), GlyphSchematic(panels.view().GlyphSchematic)
{
    setObjectName(QStringLiteral("TabOverviewSchematic"));
    auto *outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    auto *header = new QHBoxLayout;
    header->setContentsMargins(8, 4, 8, 4);
    SpeedButtonOverviewSchematicBack =
        pictureButton(QStringLiteral("SpeedButtonOverviewSchematicBack"), QStringLiteral("back"),
                      QStringLiteral("Назад кон прегледот"), this);
    connect(SpeedButtonOverviewSchematicBack, &QToolButton::clicked, this,
            &SchematicPage::SpeedButtonOverviewBackClick);
    header->addWidget(SpeedButtonOverviewSchematicBack);
    header->addWidget(plainLabel(QStringLiteral("LabelSchematicTitle"), QStringLiteral("Шема на поврзување"),
                                 this, 16, true),
                      1);
    sBtnSchemeResize = pictureButton(QStringLiteral("sBtnSchemeResize"), QStringLiteral("schematic"),
                                     QStringLiteral("Промени големина"), this);
    connect(sBtnSchemeResize, &QToolButton::clicked, this, &SchematicPage::sBtnSchemeResizeClick);
    header->addWidget(sBtnSchemeResize);
    outer->addLayout(header);

    HorzScrollBoxSchematic = new QScrollArea(this);
    HorzScrollBoxSchematic->setObjectName(QStringLiteral("HorzScrollBoxSchematic"));
    HorzScrollBoxSchematic->setAccessibleName(QStringLiteral("Шема на поврзување"));
    HorzScrollBoxSchematic->setFrameShape(QFrame::NoFrame);
    HorzScrollBoxSchematic->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // Filling the box means exactly that, whatever the picture's own size.
    GlyphSchematic->setMinimumSize(1, 1);
    GlyphSchematic->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Ignored);
    HorzScrollBoxSchematic->setWidget(GlyphSchematic);
    HorzScrollBoxSchematic->setWidgetResizable(true);
    // The filter watches the viewport, whose height is the one the picture must match in free
    // size.
    HorzScrollBoxSchematic->viewport()->installEventFilter(this);
    outer->addWidget(HorzScrollBoxSchematic, 1);
}

bool SchematicPage::eventFilter(QObject *watched, QEvent *event)
{
    // In the free size the picture keeps its width and follows the box's
    // bottom edge; when it fills the box, the box sizes it.
    if (m_freeSize && event->type() == QEvent::Resize && watched == HorzScrollBoxSchematic->viewport())
        GlyphSchematic->resize(GlyphSchematic->width(), HorzScrollBoxSchematic->viewport()->height());
    return Page::eventFilter(watched, event);
}

void SchematicPage::opened()
{
    fillBox();
}

void SchematicPage::fillBox()
{
    // With widget resizing back on, the area sizes the picture to the viewport again; m_freeSize
    // is cleared first so the filter stops resizing it.
    m_freeSize = false;
    HorzScrollBoxSchematic->setWidgetResizable(true);
}

void SchematicPage::sBtnSchemeResizeClick()
{
    if (m_freeSize) {
        fillBox();
        return;
    }
    // Free size: as high as the scroll box, one and a half times as wide,
    // scrolled sideways from the left edge.
    m_freeSize = true;
    // Resizing must be off first, or the scroll area would override the geometry set next.
    HorzScrollBoxSchematic->setWidgetResizable(false);
    const int h = HorzScrollBoxSchematic->viewport()->height();
    // Example: a viewport 400 high gives a 600×400 picture at 0,0, so the scroll starts at the
    // left edge.
    GlyphSchematic->setGeometry(0, 0, h * 3 / 2, h);
}

void SchematicPage::SpeedButtonOverviewBackClick()
{
    // The window is told which tab to show by its object name.
    m_ctx.window.slideTo(QStringLiteral("TabOverviewMain"));
}
