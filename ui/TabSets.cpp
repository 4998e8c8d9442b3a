#include "ui/TabSets.h"

#include "ui/MarkableTabWidget.h"

#include <QList>
#include <QTabBar>
#include <QTabWidget>

namespace {

int tabTag(const QWidget *page)
{
    return page ? page->property("tag").toInt() : 0;
}

} // namespace

void TabShowTabs(QTabWidget *TabCtrl, int TabTag)
{
    // Each decimal digit of TabTag is the tag of tabs to show, taken from the
    // right; the active tab ends as the last tab whose tag is the leftmost
    // digit (of the digits that have tabs). That tab is made current first,
    // then the others are shown and hidden, so no other tab is made current,
    // and no other page laid out, on the way.
    QList<int> digits; // from the left
    for (int rest = TabTag; rest > 0; rest /= 10)
        digits.prepend(rest % 10);
    int current = -1;
    for (int digit : std::as_const(digits)) {
        for (int i = 0; i < TabCtrl->count(); ++i)
            if (tabTag(TabCtrl->widget(i)) == digit)
                current = i;
        if (current >= 0)
            break;
    }
    if (current >= 0) {
        TabCtrl->setTabVisible(current, true);
        TabCtrl->setCurrentIndex(current);
    }
    for (int i = 0; i < TabCtrl->count(); ++i)
        if (i != TabCtrl->currentIndex())
            TabCtrl->setTabVisible(i, digits.contains(tabTag(TabCtrl->widget(i))));
    // The current tab last: hidden only when no tab of the set is shown.
    if (current < 0 && TabCtrl->currentIndex() >= 0)
        TabCtrl->setTabVisible(TabCtrl->currentIndex(), false);
}

void TabColor(QTabWidget *tabs, QWidget *tab, bool Enable, QRgb Clr)
{
    const int index = tabs ? tabs->indexOf(tab) : -1;
    if (index < 0)
        return;
    // Marked: bold in the given colour; unmarked: plain black, whatever Clr is.
    tabs->tabBar()->setTabTextColor(index, Enable ? QColor::fromRgba(Clr) : QColor(Qt::black));
    if (auto *bar = qobject_cast<MarkableTabBar *>(tabs->tabBar()))
        bar->setTabMarked(index, Enable);
}
