#include "ui/PopupComboBox.h"

#include <QAbstractItemView>
#include <QItemSelectionModel>
#include <QKeyEvent>
#include <QTimer>
#include <QWheelEvent>

PopupComboBox::PopupComboBox(QWidget *parent) : QComboBox(parent)
{
    // QComboBox hides the list first and only then applies the entry chosen
    // in it and emits activated; a list closed without a choice emits nothing.
    connect(this, &QComboBox::activated, this, &PopupComboBox::finishChoice);
    // The list's entries are what assistive technology offers to choose
    // from: selecting one there while the list is closed is a choice.
    connect(view()->selectionModel(), &QItemSelectionModel::selectionChanged, this,
            [this](const QItemSelection &selected) {
                if (m_open || m_closing || selected.indexes().isEmpty())
                    return;
                chooseFromOutside(selected.indexes().first().row());
            });
}

void PopupComboBox::chooseFromOutside(int row)
{
    if (row < 0 || row >= count())
        return;
    // As the list does: opened, the entry applied, activated, closed.
    emit popupOpened();
    m_closing = true;
    setCurrentIndex(row);
    emit activated(row); // finishChoice tells the end
}

void PopupComboBox::showPopup()
{
    m_open = true;
    emit popupOpened();
    QComboBox::showPopup();
}

void PopupComboBox::hidePopup()
{
    QComboBox::hidePopup();
    if (!m_open)
        return;
    m_open = false;
    m_closing = true;
    // No choice follows when the list was closed with Escape or a click
    // outside it: then the end is told once the event that closed it is done.
    QTimer::singleShot(0, this, &PopupComboBox::finishChoice);
}

void PopupComboBox::finishChoice()
{
    if (!m_closing)
        return;
    m_closing = false;
    emit popupClosed();
}

void PopupComboBox::keyPressEvent(QKeyEvent *event)
{
    if (m_open || m_closing) {
        QComboBox::keyPressEvent(event);
        return;
    }
    emit popupOpened();
    QComboBox::keyPressEvent(event);
    if (!m_open) // the key did not open the list: it chose (or kept) an entry itself
        emit popupClosed();
}

void PopupComboBox::wheelEvent(QWheelEvent *event)
{
    if (m_open) {
        QComboBox::wheelEvent(event);
        return;
    }
    event->ignore();
}
