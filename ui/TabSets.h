#pragma once

#include <QRgb>

class QTabWidget;
class QWidget;

// Shows the tabs of TabCtrl whose "tag" property is one of the decimal digits
// of TabTag and hides the others; the active tab ends as the last tab whose
// tag is the leftmost digit.
void TabShowTabs(QTabWidget *TabCtrl, int TabTag);

// Marks a tab's caption bold in colour Clr (Enable) or plain black.
void TabColor(QTabWidget *tabs, QWidget *tab, bool Enable, QRgb Clr);
