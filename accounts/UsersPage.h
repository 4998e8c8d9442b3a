#pragma once

#include "ui/Page.h"

#include <QList>

class ListBox;
class QLabel;
class QPushButton;
class TProfileField;
struct TUser;

// The account's users (TabUserUsers): one row per user of the logged-in
// owner's account, the count, and the button that creates a further user
// (only for the administrator).
class UsersPage : public Page {
    Q_OBJECT
public:
    explicit UsersPage(PageContext &context, QWidget *parent = nullptr);
    ~UsersPage() override;

    QLabel *lblPNumUsers = nullptr;
    QPushButton *btnPCreateNewUser = nullptr;
    ListBox *ListBoxProfile = nullptr;
    QList<TProfileField *> ProfileFields; // the rows, in the order they were added

    // lblPNumUsers shows the number of rows.
    void ActiveUserCredentials(const TUser &user);

    // A login lists the account's users (a failure is told, and the login goes on).
    void onLogin() override;
    void onLogout() override;
    void applyAccess() override;

private:
    void clearRows();
};
