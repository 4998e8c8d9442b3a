// The owner's login and logout, the login-panel switch and the welcome text.
#include "accounts/PasswordDigest.h"
#include "accounts/SqlConnection.h"
#include "accounts/SqlError.h"
#include "accounts/TProfileField.h"
#include "link/DeviceLink.h"
#include "ui/ListBox.h"
#include "ui/TfrmMain.h"
#include "ui/TranslationTable.h"

#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QStackedWidget>
#include <QTabWidget>

namespace {

// Shown by btnLoginClick's outer catch, for any std::exception that escapes the login.
const QString loginFailedText = QStringLiteral("Се појави грешка при поворзување со базата, обидете се повторно.");
// Shown when only the query for the account's users fails; the login itself still goes on to
// connect and remember the user.
const QString usersFailedText =
    QStringLiteral("Се појави грешка при превземање на податоците за останатите корисници!");

} // namespace

// After a passed check, the order matters: RefreshActiveUser fills MainDeviceTopic and AccessLvl,
// and the users query and the delete buttons below read those two values.
void TfrmMain::btnLoginClick()
{
    // self is tested after each MsgInfo, since the window may be gone by the time MsgInfo returns.
    QPointer<TfrmMain> self(this);
    TUser &user = m_state.ActiveUser;
    try {
        // The typed values go in as parameters only, neither trimmed nor checked.
        const SqlResult account = m_database->query(
            SqlStatement(QStringLiteral("SELECT * FROM korisnici WHERE k_user= :KUSER"))
                .bind(QStringLiteral("KUSER"), editLoginUsernameEnter->text()));
        // An unknown name leaves both salt and stored empty, so it goes through the same digest
        // and comparison as a known name.
        const bool found = !account.isEmpty();
        const QString salt = found ? account.text(0, QStringLiteral("k_salt")) : QString();
        const QString digest = PasswordDigest(editLoginPasswordEnter->text(), salt);
        const QString stored = found ? account.text(0, QStringLiteral("k_pass")) : QString();
        if (digest != stored) {
            lblLoginError->show();
            // The timer's tick hides lblLoginError again; nothing here clears it.
            timerUniversal.start();
            return;
        }

        user.UserID = account.integer(0, QStringLiteral("k_id"));
        // The password is kept in ActiveUser as typed, not as its digest.
        user.Password = editLoginPasswordEnter->text();
        // Reads the row by id into Name, topics, device names and AccessLvl, and sets the admin
        // badge; it must run before the users query below reads MainDeviceTopic.
        RefreshActiveUser(user.UserID);
        FillDevices(user);
        AccessChangeLook();
        loggedIn();

        TabShowTabs(TabControlMain, 27);
        TabControlMain->setCurrentWidget(tabOverview);
        TabControlOverview->setCurrentWidget(TabOverviewMain);
        TabControlDevices->setCurrentWidget(TabDevicesMain);
        TabControlUser->setCurrentWidget(TabUserMain);
        // RegisterPage reads LoginMode 1 as "someone is logged in", so a registration then adds a
        // further user to this account.
        m_state.LoginMode = 1;

        // The account's users, the logged-in one among them.
        try {
            // Each row sharing the account's main controller, the logged-in user included, becomes
            // one TProfileField, which ActiveUserCredentials counts and clearProfileFields frees
            // at logout.
            const SqlResult users = m_database->query(
                SqlStatement(QStringLiteral("SELECT * FROM korisnici WHERE k_avtomatika = :avtomatika"))
                    .bind(QStringLiteral("avtomatika"), user.MainDeviceTopic));
            for (int row = 0; row < users.rowCount(); ++row) {
                auto *field = new TProfileField(ListBoxProfile, users.integer(row, QStringLiteral("k_tip")) == 0);
                field->setName(users.text(row, QStringLiteral("k_user")));
                // At access level 1, no field shows a delete button.
                if (user.AccessLvl == 1)
                    field->setDeleteVisible(false);
                ProfileFields.append(field);
            }
        } catch (const SqlError &) {
            MsgInfo(usersFailedText);
            // Without the list the login still goes on; only a destroyed window stops it here.
            if (!self)
                return;
        }

        // Shows the count from ProfileFields.size(), so this call must follow the loop above.
        ActiveUserCredentials(user);
        ConnectMQTT();
        // The typed pair and the current language are saved, so showRememberedLogin can show them
        // at the next start.
        m_settings.writeLogin(editLoginUsernameEnter->text(), editLoginPasswordEnter->text(), Lang->language());
        startFeedback(3000, QString(), false);
    } catch (const std::exception &) {
        if (self)
            MsgInfo(loginFailedText);
    }
}

// The active controller is always reset to the main one. An empty result changes nothing; an
// exception partway through leaves the fields already assigned.
void TfrmMain::RefreshActiveUser(int UserID)
{
    TUser &user = m_state.ActiveUser;
    try {
        const SqlResult row = m_database->query(
            SqlStatement(QStringLiteral("SELECT * FROM korisnici WHERE k_id = :KID;")).bind(QStringLiteral("KID"), UserID));
        if (row.isEmpty())
            return;
        user.Name = row.text(0, QStringLiteral("k_user"));
        user.UserID = row.integer(0, QStringLiteral("k_id"));
        user.ActiveTopic = row.text(0, QStringLiteral("k_avtomatika"));
        user.MainDeviceTopic = row.text(0, QStringLiteral("k_avtomatika"));
        user.ActiveDeviceName = row.text(0, QStringLiteral("k_avtomatika_ime"));
        user.MainDeviceName = row.text(0, QStringLiteral("k_avtomatika_ime"));
        user.AccessLvl = row.integer(0, QStringLiteral("k_tip"));
        lblPUsername->setText(user.Name);
        // An access level other than 0 or 1 leaves the badge as it was.
        if (user.AccessLvl == 0)
            GlyphProfileIsAdmin->show();
        else if (user.AccessLvl == 1)
            GlyphProfileIsAdmin->hide();
    } catch (const std::exception &) {
        // Silent: what was set before the error stays set.
    }
}

// The reset runs only on confirmation, inside the callback; -1 for id and access level marks that
// no user is logged in.
void TfrmMain::SpeedButtonUserLogoutClick()
{
    QPointer<TfrmMain> self(this);
    MsgConfirmProc(QStringLiteral("Дали сакате да се одјавите?"), [self] {
        if (!self)
            return;
        TUser &user = self->m_state.ActiveUser;
        user.Name.clear();
        user.UserID = -1;
        user.ActiveDeviceName.clear();
        user.MainDeviceName.clear();
        user.AccessLvl = -1;
        user.Password.clear();
        user.MainDeviceTopic.clear();
        user.ActiveTopic.clear();
        self->m_state.LoginMode = 0;
        self->TabShowTabs(self->TabControlMain, 17);
        // Frees the fields built at login, so the next login does not add to them.
        self->clearProfileFields();
        self->TabControlMain->setCurrentWidget(self->tabLogin);
        self->ClearSched();
        self->loggedOut();
        self->m_link->Disconnect();
    });
}

void TfrmMain::clearProfileFields()
{
    // qDeleteAll frees each widget first; clear then drops the pointers, which would otherwise
    // dangle.
    qDeleteAll(ProfileFields);
    ProfileFields.clear();
}

void TfrmMain::SpeedButtonChangeLoginClick()
{
    // A visible owner panel means switch to the installer panel, and back again on the next press;
    // the same tag goes on both TabUser and tabDevices.
    const bool toInstaller = !PanelLogin->isHidden();
    PanelLogin->setVisible(!toInstaller);
    PanelLoginManager->setVisible(toInstaller);
    const int tag = toInstaller ? 100 : 2;
    TabUser->setProperty("tag", tag);
    tabDevices->setProperty("tag", tag);
}

void TfrmMain::SpeedButtonLoginInfoClick()
{
    MsgInfo(QStringLiteral(
        "Добредојдовте во апликацијата Termovia за управување со новите WiFi автоматики на ВЕЛТРАНО!\r\n\r\n"
        "Доколку сте нов корисник регистрирате се со клик на левото копче РЕГИСТРАЦИЈА.\r\n\r\n"
        "За повеќе информации и упатства одете на официјалната страна на ВЕЛТРАНО."));
}

void TfrmMain::ActiveUserCredentials(const TUser &)
{
    // The argument is unused; the count is the number of fields built at login, the logged-in user
    // among them.
    lblPNumUsers->setText(QString::number(ProfileFields.size()));
}

// --- Seams for views that come with their own parts of the window ---

void TfrmMain::FillDevices(TUser &)
{
    // The account's controller tiles are built by the controllers view.
}

void TfrmMain::ClearSched()
{
    // The weekly schedule lists are cleared by the schedules view.
}
