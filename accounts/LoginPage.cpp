/*
 * Offers two login panels, the owner's and the installer's, plus an info button. The owner's login
 * reads the row for the typed user name and rebuilds a digest from the typed password and the
 * row's k_salt. On a match it fills ActiveUser from the row, switches the window to the main tabs,
 * tells every page through loggedIn, connects the link and saves the login. The installer login is
 * handed to the installerLogin callback. Either failure shows its red error label, and
 * timerUniversal hides it 2000 ms later.
 */
#include "accounts/LoginPage.h"

#include "accounts/PasswordDigest.h"
#include "accounts/RefreshActiveUser.h"
#include "database/SqlConnection.h"
#include "foundation/SettingsFile.h"
#include "foundation/SharedState.h"
#include "foundation/TranslationTable.h"
#include "link/DeviceLink.h"
#include "ui/FormControls.h"
#include "ui/PictureList.h"
#include "ui/WindowServices.h"

#include <QFrame>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

const QString loginFailedText =
    QStringLiteral("Се појави грешка при поворзување со базата, обидете се повторно.");

// The row widgets are created without a parent and get the panel as their parent here, in the
// order given, which is also their order on screen.
QFrame *loginPanel(const QString &name, QWidget *parent, std::initializer_list<QWidget *> rows)
{
    auto *panel = new QFrame(parent);
    panel->setObjectName(name);
    panel->setFixedWidth(360);
    auto *form = new QVBoxLayout(panel);
    form->setSpacing(10);
    for (QWidget *row : rows) {
        row->setParent(panel);
        form->addWidget(row);
    }
    return panel;
}

QLabel *errorLabel(const QString &name)
{
    // Created hidden; it is shown after a failed attempt and hidden again by timerUniversalTimer.
    QLabel *label = plainLabel(name, QStringLiteral("*Погрешни податоци"), nullptr);
    label->setStyleSheet(QStringLiteral("color: #E02020;"));
    label->hide();
    return label;
}

} // namespace

LoginPage::LoginPage(PageContext &context, QWidget *parent) : Page(context, parent)
{
    setObjectName(QStringLiteral("tabLogin"));
    auto *page = new QGridLayout(this);
    page->setContentsMargins(10, 10, 10, 10);

    SpeedButtonLoginInfo = new QToolButton(this);
    SpeedButtonLoginInfo->setObjectName(QStringLiteral("SpeedButtonLoginInfo"));
    SpeedButtonLoginInfo->setIcon(PictureList::buttons().icon(40));
    SpeedButtonLoginInfo->setIconSize(QSize(40, 40));
    SpeedButtonLoginInfo->setAutoRaise(true);
    SpeedButtonLoginInfo->setAccessibleName(QStringLiteral("Информации"));
    SpeedButtonLoginInfo->setFocusPolicy(Qt::NoFocus);
    connect(SpeedButtonLoginInfo, &QToolButton::clicked, this, &LoginPage::SpeedButtonLoginInfoClick);
    page->addWidget(SpeedButtonLoginInfo, 0, 0, Qt::AlignLeft | Qt::AlignTop);

    auto *centre = new QWidget(this);
    auto *col = new QVBoxLayout(centre);
    col->setSpacing(10);

    editLoginUsernameEnter =
        lineEdit(QStringLiteral("editLoginUsernameEnter"), QStringLiteral("Корисничко име"), nullptr);
    editLoginPasswordEnter =
        lineEdit(QStringLiteral("editLoginPasswordEnter"), QStringLiteral("Лозинка"), nullptr, true);
    SpeedButton1 = showPasswordButton(QStringLiteral("SpeedButton1"), editLoginPasswordEnter);
    btnLogin = textButton(QStringLiteral("btnLogin"), QStringLiteral("Влез"), nullptr);
    btnNewUser = textButton(QStringLiteral("btnNewUser"), QStringLiteral("Регистрација"), nullptr);
    lblLoginError = errorLabel(QStringLiteral("lblLoginError"));
    PanelLogin =
        loginPanel(QStringLiteral("PanelLogin"), centre,
                   {editLoginUsernameEnter, editLoginPasswordEnter, btnLogin, btnNewUser, lblLoginError});
    connect(btnLogin, &QPushButton::clicked, this, &LoginPage::btnLoginClick);
    // Enter in either field presses "Влез", as a default button does.
    connect(editLoginUsernameEnter, &QLineEdit::returnPressed, btnLogin, &QPushButton::click);
    connect(editLoginPasswordEnter, &QLineEdit::returnPressed, btnLogin, &QPushButton::click);

    EditLoginManagerUsername =
        lineEdit(QStringLiteral("EditLoginManagerUsername"), QStringLiteral("Име на мајстор"), nullptr);
    EditLoginManagerPassword =
        lineEdit(QStringLiteral("EditLoginManagerPassword"), QStringLiteral("Лозинка"), nullptr, true);
    SpeedButtonManagerPass =
        showPasswordButton(QStringLiteral("SpeedButtonManagerPass"), EditLoginManagerPassword);
    ButtonManagerLogin = textButton(QStringLiteral("ButtonManagerLogin"), QStringLiteral("Влез"), nullptr);
    LabelLoginManagerError = errorLabel(QStringLiteral("LabelLoginManagerError"));
    PanelLoginManager = loginPanel(
        QStringLiteral("PanelLoginManager"), centre,
        {EditLoginManagerUsername, EditLoginManagerPassword, ButtonManagerLogin, LabelLoginManagerError});
    // At start only the owner's panel shows; SpeedButtonChangeLoginClick swaps the two.
    PanelLoginManager->hide();
    connect(ButtonManagerLogin, &QPushButton::clicked, this, &LoginPage::ButtonManagerLoginClick);
    connect(EditLoginManagerUsername, &QLineEdit::returnPressed, ButtonManagerLogin, &QPushButton::click);
    connect(EditLoginManagerPassword, &QLineEdit::returnPressed, ButtonManagerLogin, &QPushButton::click);

    LayoutLoginSwitch = new QWidget(centre);
    LayoutLoginSwitch->setObjectName(QStringLiteral("LayoutLoginSwitch"));
    auto *sw = new QHBoxLayout(LayoutLoginSwitch);
    SpeedButtonChangeLogin = new QToolButton(LayoutLoginSwitch);
    SpeedButtonChangeLogin->setObjectName(QStringLiteral("SpeedButtonChangeLogin"));
    SpeedButtonChangeLogin->setIcon(PictureList::buttons().icon(42));
    SpeedButtonChangeLogin->setAccessibleName(QStringLiteral("Промени најава"));
    connect(SpeedButtonChangeLogin, &QToolButton::clicked, this, &LoginPage::SpeedButtonChangeLoginClick);
    sw->addWidget(SpeedButtonChangeLogin);
    // Hidden, so the owner's login is the one offered, except in the builds
    // for the vendor's installers.
    LayoutLoginSwitch->setVisible(m_ctx.config.installerLogin);

    col->addStretch(1);
    col->addWidget(PanelLogin, 0, Qt::AlignHCenter);
    col->addWidget(PanelLoginManager, 0, Qt::AlignHCenter);
    col->addWidget(LayoutLoginSwitch, 0, Qt::AlignHCenter);
    col->addStretch(1);
    page->addWidget(centre, 0, 0, 2, 3);
    // The centre widget spans the whole grid and covers cell 0,0; raise() keeps the info button
    // above it so it still receives clicks.
    SpeedButtonLoginInfo->raise();
    page->setColumnStretch(1, 1);
    page->setRowStretch(1, 1);

    timerUniversal.setObjectName(QStringLiteral("timerUniversal"));
    timerUniversal.setInterval(2000);
    connect(&timerUniversal, &QTimer::timeout, this, &LoginPage::timerUniversalTimer);
}

void LoginPage::btnLoginClick()
{
    QPointer<LoginPage> self(this);
    TUser &user = m_ctx.state.ActiveUser;
    WindowServices &window = m_ctx.window;
    try {
        // The typed values go in as parameters only, neither trimmed nor checked.
        const SqlResult account =
            m_ctx.database.query(SqlStatement(QStringLiteral("SELECT * FROM korisnici WHERE k_user= :KUSER"))
                                     .bind(QStringLiteral("KUSER"), editLoginUsernameEnter->text()));
        // An unknown user name still goes through the digest step, with an empty salt and an empty
        // stored value to compare against.
        const bool found = !account.isEmpty();
        const QString salt = found ? account.text(0, QStringLiteral("k_salt")) : QString();
        const QString digest = PasswordDigest(editLoginPasswordEnter->text(), salt);
        const QString stored = found ? account.text(0, QStringLiteral("k_pass")) : QString();
        // A wrong name and a wrong password show the same label, so the user cannot tell which one
        // failed.
        if (digest != stored) {
            lblLoginError->show();
            timerUniversal.start();
            return;
        }

        // The row just read is the user: a failure to read it fails the login.
        readActiveUser(account, 0, user);
        // The plain typed password is kept in ActiveUser; ChangePasswordPage compares the old
        // password against it.
        user.Password = editLoginPasswordEnter->text();
        window.AccessChangeLook();
        window.showMainTabs(27);
        window.setMainTab(QStringLiteral("tabOverview"));
        // Each main tab's stack is slid to its first page, so a new login never resumes on a page
        // left open by the previous user.
        for (const char *first : {"TabOverviewMain", "TabDevicesMain", "TabUserMain"})
            window.slideTo(QString::fromLatin1(first));
        m_ctx.state.LoginMode = 1;
        // Every page fills itself from the new user: the controllers, the
        // panels, the account's users ... A message shown there may outlast
        // the window.
        window.loggedIn();
        if (!self)
            return;
        // Runs only if the page survived loggedIn, after every page has filled itself from the new
        // ActiveUser.
        m_ctx.link.ConnectMQTT();
        // The typed name and password are saved with the current language.
        m_ctx.settings.writeLogin(editLoginUsernameEnter->text(), editLoginPasswordEnter->text(),
                                  m_ctx.lang.language());
        window.startFeedback(3000, QString(), false);
    } catch (const std::exception &) {
        // An exception thrown after the page was deleted is swallowed without a message.
        if (self)
            window.MsgInfo(loginFailedText);
    }
}

void LoginPage::ButtonManagerLoginClick()
{
    QPointer<LoginPage> self(this);
    // A missing callback counts as a failed login. The callback may delete the page, so self is
    // checked before the label is shown.
    const bool in =
        installerLogin && installerLogin(EditLoginManagerUsername->text(), EditLoginManagerPassword->text());
    if (!self || in)
        return;
    LabelLoginManagerError->show();
    timerUniversal.start();
}

void LoginPage::SpeedButtonChangeLoginClick()
{
    // A visible owner panel means switching to the installer panel, and the other way round.
    const bool toInstaller = !PanelLogin->isHidden();
    PanelLogin->setVisible(!toInstaller);
    PanelLoginManager->setVisible(toInstaller);
    // The same tag, 100 or 2, goes to both TabUser and tabDevices.
    const int tag = toInstaller ? 100 : 2;
    m_ctx.window.setMainTabTag(QStringLiteral("TabUser"), tag);
    m_ctx.window.setMainTabTag(QStringLiteral("tabDevices"), tag);
}

void LoginPage::SpeedButtonLoginInfoClick()
{
    m_ctx.window.MsgInfo(QStringLiteral(
        "Добредојдовте во апликацијата Termovia за управување со новите WiFi автоматики на ВЕЛТРАНО!\r\n\r\n"
        "Доколку сте нов корисник регистрирате се со клик на левото копче РЕГИСТРАЦИЈА.\r\n\r\n"
        "За повеќе информации и упатства одете на официјалната страна на ВЕЛТРАНО."));
}

// Stopped at the first timeout, so the labels hide once, 2000 ms after the latest failed attempt
// restarted the timer.
void LoginPage::timerUniversalTimer()
{
    lblLoginError->hide();
    LabelLoginManagerError->hide();
    timerUniversal.stop();
}

void LoginPage::showRememberedLogin(const QString &name, const QString &password)
{
    editLoginUsernameEnter->setText(name);
    editLoginPasswordEnter->setText(password);
}

void LoginPage::focusLogin()
{
    // Does nothing while the installer panel is showing.
    if (PanelLogin->isHidden())
        return;
    // Focus goes where typing is still needed: to the name when it is empty, otherwise to the
    // password, for example after showRememberedLogin has filled both fields.
    if (editLoginUsernameEnter->text().isEmpty())
        editLoginUsernameEnter->setFocus();
    else
        editLoginPasswordEnter->setFocus();
}
