/*
 * Draws chosen tabs with a bold caption. The mark is stored as each tab's data, the size hint
 * widens a marked tab by the extra width of its bold caption, and paintEvent draws each visible
 * tab's shape, then its label in a bold or normal font. The tab widget installs this bar in place
 * of its own.
 */
#include "ui/MarkableTabWidget.h"

#include <QStyleOptionTab>
#include <QStylePainter>

void MarkableTabBar::setTabMarked(int index, bool marked)
{
    // The mark is kept in the tab's own data, so it stays with that tab.
    setTabData(index, marked);
    // Not by colour and weight alone: the mark is said in words. An empty
    // name reads the caption.
    setAccessibleTabName(index, marked && !m_markText.isEmpty()
                                    ? tabText(index) + QStringLiteral(", ") + m_markText
                                    : QString());
    // The marked state changes the size hint, so the layout must ask again.
    updateGeometry();
    update();
}

bool MarkableTabBar::isTabMarked(int index) const
{
    return tabData(index).toBool();
}

QSize MarkableTabBar::tabSizeHint(int index) const
{
    QSize size = QTabBar::tabSizeHint(index);
    if (isTabMarked(index)) {
        QFont bold = font();
        bold.setBold(true);
        // Example: a caption 40 px wide in the normal font and 46 px in bold makes the tab 6 px
        // wider.
        size.rwidth() += QFontMetrics(bold).horizontalAdvance(tabText(index)) -
                         fontMetrics().horizontalAdvance(tabText(index));
    }
    return size;
}

void MarkableTabBar::paintEvent(QPaintEvent *)
{
    QStylePainter p(this);
    for (int i = 0; i < count(); ++i) {
        if (!isTabVisible(i))
            continue;
        QStyleOptionTab opt;
        initStyleOption(&opt, i);
        p.drawControl(QStyle::CE_TabBarTabShape, opt);
        QFont f = font();
        f.setBold(isTabMarked(i));
        // The font is set after the shape is drawn and before the label, so only the caption
        // changes weight.
        p.setFont(f);
        p.drawControl(QStyle::CE_TabBarTabLabel, opt);
    }
}

MarkableTabWidget::MarkableTabWidget(QWidget *parent) : QTabWidget(parent), m_bar(new MarkableTabBar(this))
{
    setTabBar(m_bar);
}
