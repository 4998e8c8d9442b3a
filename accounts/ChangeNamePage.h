#pragma once

#include "ui/Page.h"

class QLineEdit;
class QPushButton;
class QToolButton;

// The logged-in user's new user name.
class ChangeNamePage : public Page {
    Q_OBJECT
public:
    explicit ChangeNamePage(PageContext &context, QWidget *parent = nullptr);

    // Opened from the profile's start page: the current name to edit.
    void opened() override;
    void ButtonUserChangeUsernameSaveClick();

    bool goBack() override;

    QToolButton *SpeedButtonUserChangeNameBack = nullptr;
    QLineEdit *EditUserChangeUsername = nullptr;
    QPushButton *ButtonUserChangeUsernameSave = nullptr;

signals:
    // ActiveUser was read again after the change (its Name is the new one).
    void activeUserChanged();

private:
    void reloadActiveUser();
};
