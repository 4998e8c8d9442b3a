#include "ui/TabSets.h"

#include "ui/MarkableTabWidget.h"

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
    // right; the active tab ends as the last tab whose tag is the leftmost digit.
    for (int i = 0; i < TabCtrl->count(); ++i)
        TabCtrl->setTabVisible(i, false);
    while (TabTag > 0) {
        const int digit = TabTag % 10;
        for (int i = 0; i < TabCtrl->count(); ++i) {
            if (tabTag(TabCtrl->widget(i)) == digit) {
                TabCtrl->setTabVisible(i, true);
                TabCtrl->setCurrentIndex(i);
            }
        }
        TabTag /= 10;
    }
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
