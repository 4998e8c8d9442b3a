#pragma once

#include "installer/TReg.h"

#include <QListWidget>
#include <QPointer>

class QLabel;
class QWidget;

// One row of the parameter list: the register's name (red when ordinary
// installers do not see it) and its current value, empty until the controller
// has reported one. Deleting the row removes it from the list.
class TRegister {
public:
    static constexpr int rowHeight = 33;

    TRegister(const TReg &reg, QListWidget *parent);
    ~TRegister();
    TRegister(const TRegister &) = delete;
    TRegister &operator=(const TRegister &) = delete;

    void UpdateVal(int value);

    QListWidgetItem *listItemReg = nullptr;
    QLabel *lblText = nullptr;
    QLabel *lblValue = nullptr;
    int Value = 0; // as last reported; 0 until then
    TReg Reg;

private:
    QPointer<QListWidget> m_list; // the list deletes its items itself when it goes first
    QWidget *m_row = nullptr;
};
