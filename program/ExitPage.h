#pragma once

#include "ui/Page.h"

class QLabel;
class QPushButton;

// The exit tab (tabExit): the question whether to close the program and the
// button that does. Closing is the window's business: the page only asks.
class ExitPage : public Page {
    Q_OBJECT
public:
    explicit ExitPage(PageContext &context, QWidget *parent = nullptr);

    QLabel *LabelEConfirm = nullptr;
    QPushButton *btnEExit = nullptr;

signals:
    void exitRequested();
};
