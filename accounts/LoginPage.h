#pragma once

#include "ui/Page.h"

#include <QTimer>
#include <functional>

class QFrame;
class QLabel;
class QLineEdit;
class QPushButton;
class QToolButton;

// The login tab (tabLogin): the owner's login panel, the installer's login
// panel behind the hidden switch, the welcome text, and the two seconds for
// which a refused login shows its error.
class LoginPage : public Page {
    Q_OBJECT
public:
    explicit LoginPage(PageContext &context, QWidget *parent = nullptr);

    QToolButton *SpeedButtonLoginInfo = nullptr;
    QFrame *PanelLogin = nullptr;
    QLineEdit *editLoginUsernameEnter = nullptr;
    QLineEdit *editLoginPasswordEnter = nullptr;
    QToolButton *SpeedButton1 = nullptr; // shows the password while held
    QPushButton *btnLogin = nullptr;
    QPushButton *btnNewUser = nullptr;
    QLabel *lblLoginError = nullptr;
    QFrame *PanelLoginManager = nullptr;
    QLineEdit *EditLoginManagerUsername = nullptr;
    QLineEdit *EditLoginManagerPassword = nullptr;
    QToolButton *SpeedButtonManagerPass = nullptr;
    QPushButton *ButtonManagerLogin = nullptr;
    QLabel *LabelLoginManagerError = nullptr;
    QWidget *LayoutLoginSwitch = nullptr; // designed hidden; nothing shows it
    QToolButton *SpeedButtonChangeLogin = nullptr;
    QTimer timerUniversal; // hides the login errors again

    // Logs an installer in (set by the window); false when refused.
    std::function<bool(const QString &username, const QString &password)> installerLogin;

    // The owner's login: checks the pair against korisnici, fills ActiveUser,
    // tells every page, opens the owner's tabs, connects the controller and
    // remembers the login.
    void btnLoginClick();
    // The installer's login: hands the typed pair to installerLogin; a
    // refused one shows the panel's error for two seconds.
    void ButtonManagerLoginClick();
    void SpeedButtonChangeLoginClick();
    void SpeedButtonLoginInfoClick();
    void timerUniversalTimer();

    // The login remembered in the settings file, shown at start.
    void showRememberedLogin(const QString &name, const QString &password);
    // The keyboard goes to the field to type in next: the name, or the
    // password when a name is there.
    void focusLogin();
};
