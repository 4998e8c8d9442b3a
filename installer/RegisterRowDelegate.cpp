/*
 * Paints a parameter row in passes. First the style draws the background and selection across the
 * whole row, with no text. Then the name is drawn in a narrowed rect, and last the value text in
 * its own column.
 */
#include "installer/RegisterRowDelegate.h"

#include "installer/TRegister.h"

#include <QPainter>

void RegisterRowDelegate::paint(QPainter *painter, const QStyleOptionViewItem &option,
                                const QModelIndex &index) const
{
    // Background, selection and the name, kept clear of the value column.
    QStyleOptionViewItem name = option;
    name.rect.adjust(textMargin, 0, -(textMargin + valueWidth), 0);
    QStyleOptionViewItem full = option;
    initStyleOption(&full, index);
    full.text.clear();
    option.widget->style()->drawControl(QStyle::CE_ItemViewItem, &full, painter, option.widget);
    initStyleOption(&name, index);
    // Background, selection and alternate colouring are stripped so that the name pass does not
    // paint over the first pass.
    name.backgroundBrush = Qt::NoBrush;
    name.state &= ~QStyle::State_Selected;
    name.features &= ~QStyleOptionViewItem::Alternate;
    QStyledItemDelegate::paint(painter, name, index);

    const QString value = index.data(TRegister::ValueRole).toString();
    if (value.isEmpty())
        return;
    // Example: a row spanning x 0 to 399 gives a column from 320 to 379, leaving 20 pixels at the
    // right.
    const QRect column(option.rect.right() - textMargin - valueWidth + 1, option.rect.top(), valueWidth,
                       option.rect.height());
    painter->save();
    painter->setFont(qvariant_cast<QFont>(index.data(Qt::FontRole)));
    painter->setPen(QColor(Qt::black));
    painter->drawText(column, Qt::AlignRight | Qt::AlignVCenter, value);
    painter->restore();
}
