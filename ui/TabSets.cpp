#include "ui/TabSets.h"

#include "ui/MarkableTabWidget.h"

#include <QList>
#include <QPointer>
#include <QTabBar>
#include <QTabWidget>

namespace {

const char *const setProperty = "tabSet";

int tabTag(const QWidget *page)
{
    return page ? page->property("tag").toInt() : 0;
}

bool tagInSet(int tag, int set)
{
    if (tag < 0 || tag > 9)
        return false;
    for (; set > 0; set /= 10) {
        if (set % 10 == tag)
            return true;
    }
    return false;
}

} // namespace

void TabShowTabs(QTabWidget *TabCtrl, int TabTag)
{
    // The set first: what TabInSet (and so the guard of TabKeepToSet) allows
    // while the tabs change.
    TabCtrl->setProperty(setProperty, TabTag);
    // Each decimal digit of TabTag is the tag of tabs to show, taken from the
    // right; the active tab ends as the last tab whose tag is the leftmost
    // digit (of the digits that have tabs). That tab is made current first,
    // then the others are shown and hidden, so no other tab is made current,
    // and no other page laid out, on the way. A tab outside the set is
    // disabled as well as hidden, so neither keys nor assistive technology
    // reach it.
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
        TabCtrl->setTabEnabled(current, true);
        TabCtrl->setTabVisible(current, true);
        TabCtrl->setCurrentIndex(current);
    }
    for (int i = 0; i < TabCtrl->count(); ++i) {
        if (i == TabCtrl->currentIndex())
            continue;
        const bool inSet = TabInSet(TabCtrl, i);
        TabCtrl->setTabVisible(i, inSet);
        TabCtrl->setTabEnabled(i, inSet);
    }
    // The current tab last: hidden only when no tab of the set is shown.
    if (current < 0 && TabCtrl->currentIndex() >= 0) {
        TabCtrl->setTabVisible(TabCtrl->currentIndex(), false);
        TabCtrl->setTabEnabled(TabCtrl->currentIndex(), false);
    }
}

bool TabInSet(const QTabWidget *TabCtrl, int index)
{
    if (!TabCtrl || index < 0 || index >= TabCtrl->count())
        return false;
    const QVariant set = TabCtrl->property(setProperty);
    if (!set.isValid())
        return TabCtrl->isTabVisible(index) && TabCtrl->isTabEnabled(index);
    return tagInSet(tabTag(TabCtrl->widget(index)), set.toInt());
}

void TabKeepToSet(QTabWidget *TabCtrl)
{
    auto *lastAllowed = new QPointer<QWidget>(TabCtrl->currentWidget());
    QObject::connect(TabCtrl, &QObject::destroyed, [lastAllowed] { delete lastAllowed; });
    QObject::connect(TabCtrl, &QTabWidget::currentChanged, TabCtrl, [TabCtrl, lastAllowed](int index) {
        if (index < 0 || TabInSet(TabCtrl, index)) {
            *lastAllowed = TabCtrl->widget(index);
            return;
        }
        // Back to the tab that was current, or else to the first tab of the set.
        int back = *lastAllowed ? TabCtrl->indexOf(*lastAllowed) : -1;
        if (back < 0 || !TabInSet(TabCtrl, back)) {
            back = -1;
            for (int i = 0; i < TabCtrl->count() && back < 0; ++i) {
                if (TabInSet(TabCtrl, i) && TabCtrl->isTabVisible(i))
                    back = i;
            }
        }
        if (back >= 0)
            TabCtrl->setCurrentIndex(back);
    });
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
