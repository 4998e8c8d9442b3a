#pragma once

#include <QRgb>

class QTabWidget;
class QWidget;

// Shows the tabs of TabCtrl whose "tag" property is one of the decimal digits
// of TabTag and hides the others; the active tab ends as the last tab whose
// tag is the leftmost digit. A tab outside the set is disabled as well as
// hidden, so no key and no accessible action reaches it, and the set is kept
// on the tab control for TabInSet.
void TabShowTabs(QTabWidget *TabCtrl, int TabTag);

// Whether the tab at index belongs to the set TabShowTabs showed last; for a
// tab control that never had a set: whether the tab is visible and enabled.
bool TabInSet(const QTabWidget *TabCtrl, int index);

// From now on the tab control refuses to make a tab current that is not in
// its set (TabInSet), whatever route asks for it (a key, an accessible
// action, setCurrentIndex): the tab that was current stays current.
void TabKeepToSet(QTabWidget *TabCtrl);

// Marks a tab's caption bold in colour Clr (Enable) or plain black.
void TabColor(QTabWidget *tabs, QWidget *tab, bool Enable, QRgb Clr);
