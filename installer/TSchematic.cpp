/*
 * Builds one catalogue tile inside a RoundedPanel: a 50-pixel column with the number, a button
 * that toggles between description and picture, and an apply button that hands the tile's TSchem
 * to the owner's callback. Border is the parent of every widget of the tile, so deleting it in the
 * destructor removes the whole tile.
 */
#include "installer/TSchematic.h"

#include "panels/PictureBox.h"
#include "panels/RoundedPanel.h"
#include "ui/PictureList.h"

#include <QGridLayout>
#include <QLabel>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

// A flat 32-pixel icon button from the buttons picture list, whose accessible name doubles as its
// tooltip.
QToolButton *tileButton(int picture, const QString &accessibleName, QWidget *parent)
{
    auto *b = new QToolButton(parent);
    b->setIcon(PictureList::buttons().icon(picture));
    b->setIconSize(QSize(32, 32));
    b->setAutoRaise(true);
    b->setCursor(Qt::PointingHandCursor);
    b->setAccessibleName(accessibleName);
    b->setToolTip(accessibleName);
    return b;
}

} // namespace

TSchematic::TSchematic(const TSchem &schematic, QWidget *parent, QVBoxLayout *column,
                       std::function<void(const TSchem &)> apply)
    : Schematic(schematic), m_apply(std::move(apply))
{
    // Parented to the column widget; the grid's margins leave 3 pixels on the right only.
    Border = new RoundedPanel(parent, QColor::fromRgba(0x66EEEEEE), 3);
    Border->setFixedHeight(tileHeight);
    auto *grid = new QGridLayout(Border);
    grid->setContentsMargins(0, 0, 3, 0);
    grid->setSpacing(0);

    LayoutButtons = new QWidget(Border);
    LayoutButtons->setFixedWidth(50);
    LayoutButtons->setCursor(Qt::PointingHandCursor);
    auto *buttons = new QVBoxLayout(LayoutButtons);
    buttons->setContentsMargins(0, 0, 0, 0);
    buttons->setSpacing(0);

    Title = new QLabel(QString::number(Schematic.Number), LayoutButtons);
    QFont bold = Title->font();
    bold.setBold(true);
    Title->setFont(bold);
    Title->setAlignment(Qt::AlignCenter);
    SwitchContext =
        tileButton(42, QStringLiteral("Слика или опис на шема %1").arg(Schematic.Number), LayoutButtons);
    SwitchContext->setFixedSize(50, 50);
    Apply = tileButton(11, QStringLiteral("Избери шема %1").arg(Schematic.Number), LayoutButtons);
    Apply->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
    buttons->addWidget(Title);
    buttons->addWidget(SwitchContext);
    buttons->addWidget(Apply, 1);

    Description = new QLabel(Schematic.Description, Border);
    Description->setTextFormat(Qt::PlainText); // catalogue texts are never markup
    Description->setWordWrap(true);
    Description->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    Description->setContentsMargins(3, 3, 3, 3);

    Image = new PictureBox(PictureList::schematics(), Border);
    Image->setAttribute(Qt::WA_TransparentForMouseEvents);
    Image->setPicture(Schematic.Number); // numbers without a picture show nothing
    Image->setAccessibleName(QStringLiteral("Слика на шема %1").arg(Schematic.Number));
    Image->hide();

    grid->addWidget(LayoutButtons, 0, 0);
    grid->addWidget(Description, 0, 1);
    // Description and Image share cell (0, 1). Image starts hidden, so the description shows first
    // and SwitchContextClick swaps the two.
    grid->addWidget(Image, 0, 1);
    grid->setColumnStretch(1, 1);

    // Border is the context object, so these connections end when the panel is deleted, and the
    // lambdas capturing this never run afterwards.
    QObject::connect(SwitchContext, &QToolButton::clicked, Border, [this] { SwitchContextClick(); });
    QObject::connect(Apply, &QToolButton::clicked, Border, [this] { SelectSchematic(); });

    // The column keeps 3 pixels round every tile.
    column->addWidget(Border);
}

TSchematic::~TSchematic()
{
    delete Border;
}

void TSchematic::SwitchContextClick()
{
    // The picture's state is read before it changes: a hidden picture is shown and the description
    // hidden, and the reverse.
    const bool showPicture = Image->isHidden();
    Image->setVisible(showPicture);
    Description->setVisible(!showPicture);
}

void TSchematic::SelectSchematic()
{
    // A tile built with an empty callback does nothing when applied.
    if (m_apply)
        m_apply(Schematic);
}
