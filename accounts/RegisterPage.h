#pragma once

#include "ui/Page.h"

class ControllersPage;
class QLabel;
class QLineEdit;
class QPushButton;
class QStackedWidget;
class QToolButton;
class UsersPage;

// Registration: step 1 names the controller and its serial number, step 2 the
// user. Logged out it creates an account's administrator; a logged-in
// administrator reaches step 2 directly to create a further user of his account.
class RegisterPage : public Page {
    Q_OBJECT
public:
    explicit RegisterPage(PageContext &context, QWidget *parent = nullptr);

    // The account's slots for a further user come from the controller tiles;
    // a created further user is added to the users list.
    void setControllers(const ControllersPage *controllers) { m_controllers = controllers; }
    void setUsers(UsersPage *users) { m_users = users; }

    // "Регистрация" on the login page.
    void btnNewUserClick();
    // From the users page: step 2 for a further user of the account.
    void openForFurtherUser();

    void ButtonRegisterNextClick();
    void btnRegCreateClick();
    void btnRegBackClick();
    void SpeedButtonRegisterDeviceBackClick();
    void SpeedButtonRegisterInfoClick();

    bool goBack() override;

    static const QString helpText;

    QStackedWidget *TabControlRegister = nullptr;
    QWidget *TabRegisterDevice = nullptr;
    QWidget *TabRegisterUser = nullptr;
    QToolButton *SpeedButton8 = nullptr;
    QLabel *LabelRegisterTitleDevice = nullptr;
    QToolButton *SpeedButtonRegisterDeviceBack = nullptr;
    QLineEdit *editRegDeviceName = nullptr;
    QLineEdit *editRegDeviceID = nullptr;
    QPushButton *ButtonRegisterNext = nullptr;
    QToolButton *SpeedButtonRegisterInfo = nullptr;
    QLabel *LabelRegisterTitleUser = nullptr;
    QToolButton *btnRegBack = nullptr;
    QLineEdit *editRegUserName = nullptr;
    QLineEdit *editRegUserPass = nullptr;
    QToolButton *SpeedButton2 = nullptr;
    QLineEdit *editRegUserConfPass = nullptr;
    QToolButton *SpeedButton3 = nullptr;
    QLineEdit *editRegUserEmail = nullptr;
    QPushButton *btnRegCreate = nullptr;

private:
    void clearEdits();
    void setTitles(const QString &title);
    void focusFirstField();
    const ControllersPage *m_controllers = nullptr;
    UsersPage *m_users = nullptr;
};
