#pragma once

#include <QComboBox>

// A combo box that tells when the owner starts choosing an entry (the list
// opens) and when the choice is over (the list has closed and the entry
// chosen in it, by click or Enter, has been applied). A key that picks
// another entry while the list is closed counts as the list opened and closed
// at once. The mouse wheel over the closed box scrolls what is around it
// instead of changing the entry behind the owner's back. An entry chosen
// through the accessibility tree while the list is closed (assistive
// technology selects it in the list) counts as a choice made in the list.
class PopupComboBox : public QComboBox {
    Q_OBJECT
public:
    explicit PopupComboBox(QWidget *parent = nullptr);

    void showPopup() override;
    void hidePopup() override;

signals:
    void popupOpened();
    void popupClosed();

protected:
    void keyPressEvent(QKeyEvent *event) override;
    void wheelEvent(QWheelEvent *event) override;

private:
    void finishChoice();
    void chooseFromOutside(int row);

    bool m_open = false;
    bool m_closing = false; // the list has closed; the choice made in it is still being applied
};
