#pragma once

#include "ui/Page.h"

#include <QList>
#include <QPointer>
#include <functional>

class ListBox;
class QLabel;
class QPushButton;
class QToolButton;
class RegisterPage;
class TProfileField;
struct TUser;

// The account's users: one row per user with a delete button for further
// users (administrator only), the count, and the way into creating a user.
class UsersPage : public Page {
    Q_OBJECT
public:
    static constexpr int maxUsers = 5;

    explicit UsersPage(PageContext &context, QWidget *parent = nullptr);
    ~UsersPage() override;

    // Where "Креирај нов корисник" leads (the registration's second step):
    // the page itself, or how to find it when it is needed.
    void setRegisterPage(RegisterPage *page);
    void setRegisterPage(std::function<RegisterPage *()> find) { m_register = std::move(find); }

    // Reads the account's users into the list (after a login).
    void fillUsers();
    // A user just created by this administrator.
    void appendUser(const QString &name);
    void clearUsers();
    // The logged-in user renamed himself: his row shows the new name.
    void showActiveUserName();
    // lblPNumUsers shows the number of rows; every change of the rows calls it.
    void ActiveUserCredentials(const TUser &user);

    void btnPCreateNewUserClick();
    void BtnClckDelete(TProfileField *field);

    void onLogin() override;
    void onLogout() override;
    void applyAccess() override;
    bool goBack() override;

    QList<TProfileField *> ProfileFields; // the rows, in the order they were added

    QToolButton *SpeedButtonUserUsersBack = nullptr;
    QPushButton *btnPCreateNewUser = nullptr;
    QLabel *lblPNumUsers = nullptr;
    ListBox *ListBoxProfile = nullptr;

private:
    TProfileField *addRow(const QString &name, bool admin);
    std::function<RegisterPage *()> m_register;
    QPointer<TProfileField> m_activeUserRow; // the logged-in user's own row
};
