#pragma once

#include "installer/TReg.h"

class QLabel;
class QListWidget;
class QListWidgetItem;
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
    QListWidget *m_list;
    QWidget *m_row = nullptr;
};
