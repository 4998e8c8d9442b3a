#pragma once

#include "ui/Page.h"

class QLineEdit;
class QPushButton;
class QToolButton;

// The logged-in user's new password: the old one as typed at login, the new
// one twice.
class ChangePasswordPage : public Page {
    Q_OBJECT
public:
    explicit ChangePasswordPage(PageContext &context, QWidget *parent = nullptr);

    // Opened from the profile's start page: all three fields empty.
    void opened() override;
    void btnPassChangeClick();

    bool goBack() override;

    QToolButton *SpeedButtonUserChangePasswordBack = nullptr;
    QLineEdit *editPassOld = nullptr;
    QLineEdit *editPassNew = nullptr;
    QLineEdit *editPassConfirm = nullptr;
    QToolButton *SpeedButton4 = nullptr;
    QToolButton *SpeedButton5 = nullptr;
    QToolButton *SpeedButton6 = nullptr;
    QPushButton *btnPassChange = nullptr;
};
