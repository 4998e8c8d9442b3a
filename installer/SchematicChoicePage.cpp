/*
 * Shows the schematic catalogue as tiles in a scroll box and sends the chosen schematic to the
 * controller. setCatalogue replaces every tile. Each TSchematic adds itself to m_columnLayout and
 * calls back into SelectSchematic. That asks a question and, once it is confirmed, writes register
 * 30 and covers the window for coverMs.
 */
#include "installer/SchematicChoicePage.h"

#include "link/DeviceLink.h"
#include "ui/PictureButton.h"
#include "ui/WindowServices.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QScrollArea>
#include <QToolButton>
#include <QVBoxLayout>

SchematicChoicePage::SchematicChoicePage(PageContext &context, QWidget *parent) : Page(context, parent)
{
    setObjectName(QStringLiteral("TabManagerSchematics"));
    auto *page = new QVBoxLayout(this);
    auto *header = new QHBoxLayout;
    SpeedButtonManagerSchematicsBack = pictureButton(QStringLiteral("SpeedButtonManagerSchematicsBack"),
                                                     QStringLiteral("back"), QStringLiteral("Назад"), this);
    header->addWidget(SpeedButtonManagerSchematicsBack);
    auto *title = new QLabel(QStringLiteral("Постоечки шеми"), this);
    title->setObjectName(QStringLiteral("LabelManagerSchematicsTitle"));
    QFont f = title->font();
    f.setPointSize(16);
    f.setBold(true);
    title->setFont(f);
    header->addWidget(title, 1);
    page->addLayout(header);

    ScrollBoxManagerSchematic = new QScrollArea(this);
    ScrollBoxManagerSchematic->setObjectName(QStringLiteral("ScrollBoxManagerSchematic"));
    ScrollBoxManagerSchematic->setAccessibleName(QStringLiteral("Шеми"));
    ScrollBoxManagerSchematic->setWidgetResizable(true);
    ScrollBoxManagerSchematic->setFrameShape(QFrame::NoFrame);
    ScrollBoxManagerSchematic->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // The scroll box's content widget. Its layout keeps tiles at the top, so a short catalogue
    // leaves space below them instead of spreading them out.
    m_column = new QWidget;
    m_column->setAutoFillBackground(false);
    m_columnLayout = new QVBoxLayout(m_column);
    m_columnLayout->setContentsMargins(3, 3, 3, 3); // 3 round every tile
    m_columnLayout->setSpacing(6);
    m_columnLayout->setAlignment(Qt::AlignTop);
    ScrollBoxManagerSchematic->setWidget(m_column);
    ScrollBoxManagerSchematic->viewport()->setAutoFillBackground(false);
    page->addWidget(ScrollBoxManagerSchematic, 1);

    connect(SpeedButtonManagerSchematicsBack, &QToolButton::clicked, this,
            [this] { m_ctx.window.slideTo(QStringLiteral("TabManagerOverview")); });
}

SchematicChoicePage::~SchematicChoicePage()
{
    clearTiles();
}

// Destroying each TSchematic deletes its Border, which also takes the tile out of the column
// layout.
void SchematicChoicePage::clearTiles()
{
    SchematicTiles.clear();
}

void SchematicChoicePage::setCatalogue(const QList<TSchem> &catalogue)
{
    clearTiles();
    // Repaints are held off while the tiles are added and resumed after the last one.
    m_column->setUpdatesEnabled(false);
    SchematicTiles.reserve(catalogue.size());
    for (const TSchem &s : catalogue)
        SchematicTiles.push_back(std::make_unique<TSchematic>(
            s, m_column, m_columnLayout, [this](const TSchem &chosen) { SelectSchematic(chosen); }));
    m_column->setUpdatesEnabled(true);
}

void SchematicChoicePage::SelectSchematic(const TSchem &schematic)
{
    const QString question = QStringLiteral("Ја избирате шемата: ") + QString::number(schematic.Number) +
                             QStringLiteral("\r\n") + schematic.Description;
    // Only the number is copied into the callbacks, so they do not refer to the tile's TSchem
    // after this call returns, even if setCatalogue has deleted the tile by then.
    const int number = schematic.Number;
    m_ctx.window.MsgConfirmProc(question, [this, number] {
        m_ctx.window.guarded([this, number] {
            // The controller reports the new schematic in its next answer;
            // the panels and the parameter list follow it from there.
            m_ctx.link.WriteHREG(30, number);
            m_ctx.window.showMainTabs(267);
            m_ctx.window.setMainTab(QStringLiteral("tabManagers"));
            m_ctx.window.startFeedback(coverMs, QString(), false);
        });
    });
}
