/*
 * Lists row widgets top to bottom in a scroll area, in a vertical layout that ends in a stretch.
 * The stretch is always the layout's last item, so layout indexes 0 to count()-1 are exactly the
 * rows. Insert and move clamp their positions so that no row can land after the stretch.
 */
#include "ui/ListBox.h"

#include <QList>
#include <QScrollBar>
#include <QVBoxLayout>

ListBox::ListBox(QWidget *parent)
    : QScrollArea(parent), m_content(new QWidget), m_layout(new QVBoxLayout(m_content))
{
    m_layout->setContentsMargins(0, 0, 0, 0);
    m_layout->setSpacing(0);
    // The stretch packs the rows at the top; count() subtracts it.
    m_layout->addStretch(1);
    setWidget(m_content);
    setWidgetResizable(true);
    setFrameShape(QFrame::NoFrame);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_content->setAutoFillBackground(false);
    viewport()->setAutoFillBackground(false);
}

void ListBox::addItem(QWidget *row)
{
    insertItem(count(), row);
}

void ListBox::insertItem(int position, QWidget *row)
{
    // Clamping against count() keeps rows before the stretch: position 99 in a three-row list
    // becomes 3.
    m_layout->insertWidget(qBound(0, position, count()), row);
}

int ListBox::count() const
{
    return m_layout->count() - 1; // the trailing stretch is no row
}

QWidget *ListBox::item(int position) const
{
    if (position < 0 || position >= count())
        return nullptr;
    // Valid because rows fill layout slots 0 to count()-1.
    return m_layout->itemAt(position)->widget();
}

int ListBox::indexOf(const QWidget *row) const
{
    // The layout gives -1 for a widget it does not hold.
    return row ? m_layout->indexOf(row) : -1;
}

void ListBox::moveItem(QWidget *row, int position)
{
    const int from = indexOf(row);
    if (from < 0)
        return;
    // After the removal count() is one less, so the bound applies to the list without the row:
    // moving the first of three rows to 5 puts it last, at 2.
    m_layout->removeWidget(row);
    m_layout->insertWidget(qBound(0, position, count()), row);
}

void ListBox::scrollToTop()
{
    verticalScrollBar()->setValue(0);
}

void ListBox::orderFocusByRows()
{
    // The chain starts at the list itself, so the first row's first control follows it in Tab
    // order.
    QWidget *previous = this;
    for (int i = 0; i < count(); ++i) {
        // findChildren searches recursively, so nested controls of a row are included too.
        const QList<QWidget *> controls = item(i)->findChildren<QWidget *>();
        for (QWidget *control : controls) {
            // A combo box's popup list is a window of its own, not a stop of the row.
            if ((control->focusPolicy() & Qt::TabFocus) != Qt::TabFocus || control->focusProxy() ||
                control->window() != window())
                continue;
            QWidget::setTabOrder(previous, control);
            previous = control;
        }
    }
}
