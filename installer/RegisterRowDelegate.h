#pragma once

#include <QStyledItemDelegate>

// Draws a parameter row: the name from a left margin of 20, and the value
// right-aligned in a column 60 wide, 20 from the right edge, in the row's font.
class RegisterRowDelegate : public QStyledItemDelegate {
    Q_OBJECT
public:
    using QStyledItemDelegate::QStyledItemDelegate;

    static constexpr int textMargin = 20;
    static constexpr int valueWidth = 60;

    void paint(QPainter *painter, const QStyleOptionViewItem &option,
               const QModelIndex &index) const override;
};
