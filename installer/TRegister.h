#pragma once

#include "installer/TReg.h"

#include <QColor>
#include <QListWidget>
#include <QPointer>

// One row of the parameter list: the register's name (red when ordinary
// installers do not see it) and, at the right edge, its current value, empty
// until the controller has reported one. The row is an item of the list that
// RegisterRowDelegate draws, so a list of 100 rows is made without a widget
// per row. Deleting the row removes it from the list.
class TRegister {
public:
    static constexpr int rowHeight = 33;
    static constexpr int ValueRole = Qt::UserRole + 1; // the value text of the row

    TRegister(const TReg &reg, QListWidget *parent);
    ~TRegister();
    TRegister(const TRegister &) = delete;
    TRegister &operator=(const TRegister &) = delete;

    void UpdateVal(int value);

    // What the row shows: the name, its colour, and the value text.
    QString text() const;
    QColor textColour() const;
    QString valueText() const;

    QListWidgetItem *listItemReg = nullptr;
    int Value = 0; // as last reported; 0 until then
    TReg Reg;

private:
    QPointer<QListWidget> m_list; // the list deletes its items itself when it goes first
};
