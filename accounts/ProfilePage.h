#pragma once

#include "ui/Page.h"

class QLabel;
class QPushButton;

// The first page of the profile tab (TabUserMain): who is logged in, with
// the administrator's badge, and the logout.
class ProfilePage : public Page {
    Q_OBJECT
public:
    explicit ProfilePage(PageContext &context, QWidget *parent = nullptr);

    QLabel *GlyphProfileUser = nullptr;
    QLabel *GlyphProfileIsAdmin = nullptr; // over the user picture, for the account's administrator
    QLabel *lblPUsername = nullptr;
    QPushButton *SpeedButtonUserUsers = nullptr;
    QPushButton *SpeedButtonUserDevices = nullptr;
    QPushButton *SpeedButtonUserChangeUsername = nullptr;
    QPushButton *SpeedButtonUserChangePassword = nullptr;
    // Lead to the version page and the problem report; the window connects them.
    QPushButton *SpeedButtonUserCheckVersion = nullptr;
    QPushButton *SpeedButtonUserReportProblem = nullptr;
    QPushButton *SpeedButtonUserLogout = nullptr;

    // Asks first; then clears the logged-in user, shows the login tab, tells
    // every page and disconnects the controller.
    void SpeedButtonUserLogoutClick();
    // A press on the profile's main tab: this page.
    void TabUserMouseDown();
    // After a change of user name: the name shown.
    void showUserName();

    void onLogin() override;
};
