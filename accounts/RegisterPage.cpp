/*
 * Registers in two steps held in a stacked widget: first the controller's name and serial, checked
 * against avtomatika, then the user's name and password, inserted into korisnici with a salted
 * digest. LoginMode in the shared state chooses the case. At 0 the page registers a new account's
 * administrator (k_tip 0) and refuses a serial that already has one. At 1 it adds a further user
 * (k_tip 1) to the logged-in account and copies that account's controller tiles. btnNewUserClick
 * and openForFurtherUser open the page for these two cases, and every button's handler runs inside
 * the window's guarded call.
 */
#include "accounts/RegisterPage.h"

#include "accounts/ControllersPage.h"
#include "accounts/FormParts.h"
#include "accounts/PasswordDigest.h"
#include "accounts/TDevice.h"
#include "accounts/UsersPage.h"
#include "database/SqlConnection.h"
#include "database/SqlError.h"
#include "foundation/SharedState.h"
#include "ui/FormControls.h"
#include "ui/WindowServices.h"

#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QScrollArea>
#include <QStackedWidget>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

const QString retryText = QStringLiteral("Се појави грешка, обидете се повторно!");

QLabel *fieldLabel(const QString &name, const QString &text, QWidget *parent)
{
    return plainLabel(name, text, parent, 11);
}

} // namespace

// Shown by the info buttons of both steps.
const QString RegisterPage::helpText =
    QStringLiteral("ПОДАТОЦИ ЗА АВТОМАТИКАТА\r\n\r\n"
                   "ИМЕ - називот, под кој ќе се прикажува автоматиката во апликацијата.\r\n"
                   "ИД - кодот, добиен од производителот.\r\n\r\n"
                   "ПОДАТОЦИ ЗА КОРИСНИКОТ\r\n\r\n"
                   "ИМЕ - корисничкото име со кое се пристапува до апликацијата.\r\n"
                   "ЛОЗИНКА - лозинката за влез во апликацијата.\r\n"
                   "ЕМАИЛ (ОПЦИОНО) - Електронската пошта.");

RegisterPage::RegisterPage(PageContext &context, QWidget *parent) : Page(context, parent)
{
    setObjectName(QStringLiteral("tabRegister"));
    auto *outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    auto *scroll = new QScrollArea(this);
    scroll->setObjectName(QStringLiteral("ScrollBoxRegister"));
    scroll->setAccessibleName(QStringLiteral("Регистрација"));
    // The steps resize with the viewport and scroll only when they need more room than it gives.
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    outer->addWidget(scroll);
    // Has no parent until setWidget, which takes ownership of it.
    TabControlRegister = new QStackedWidget;
    TabControlRegister->setObjectName(QStringLiteral("TabControlRegister"));
    scroll->setWidget(TabControlRegister);
    // The window's backdrop shows through, as on every other page.
    scroll->viewport()->setAutoFillBackground(false);
    TabControlRegister->setAutoFillBackground(false);

    // Step 1: the controller.
    TabRegisterDevice = new QWidget;
    TabRegisterDevice->setObjectName(QStringLiteral("TabRegisterDevice"));
    auto *d = new QVBoxLayout(TabRegisterDevice);
    SpeedButton8 = FormParts::infoButton(QStringLiteral("SpeedButton8"), TabRegisterDevice);
    LabelRegisterTitleDevice = plainLabel(QStringLiteral("LabelRegisterTitleDevice"),
                                          QStringLiteral("Регистрација"), TabRegisterDevice, 16, true);
    SpeedButtonRegisterDeviceBack =
        FormParts::backButton(QStringLiteral("SpeedButtonRegisterDeviceBack"), TabRegisterDevice);
    d->addLayout(FormParts::header(SpeedButton8, LabelRegisterTitleDevice, SpeedButtonRegisterDeviceBack));
    d->addWidget(plainLabel(QStringLiteral("LabelRegisterBlockDevice"), QStringLiteral("Автоматика"),
                            TabRegisterDevice, 14, true));
    // Each field is read out by its caption.
    auto field = [](QVBoxLayout *column, QLabel *caption, QLineEdit *edit) {
        column->addWidget(caption);
        column->addWidget(edit);
        labelFor(caption, edit);
        return edit;
    };
    editRegDeviceName = field(
        d,
        fieldLabel(QStringLiteral("LabelRegDeviceName"), QStringLiteral("Име на уредот"), TabRegisterDevice),
        lineEdit(QStringLiteral("editRegDeviceName"), QString(), TabRegisterDevice));
    editRegDeviceID = field(d,
                            fieldLabel(QStringLiteral("LabelRegDeviceID"),
                                       QStringLiteral("Сериски бр. на уредот"), TabRegisterDevice),
                            lineEdit(QStringLiteral("editRegDeviceID"), QString(), TabRegisterDevice));
    ButtonRegisterNext =
        textButton(QStringLiteral("ButtonRegisterNext"), QStringLiteral("Следно"), TabRegisterDevice);
    d->addWidget(ButtonRegisterNext);
    d->addStretch(1);
    TabControlRegister->addWidget(TabRegisterDevice);

    // Step 2: the user.
    TabRegisterUser = new QWidget;
    TabRegisterUser->setObjectName(QStringLiteral("TabRegisterUser"));
    auto *u = new QVBoxLayout(TabRegisterUser);
    SpeedButtonRegisterInfo =
        FormParts::infoButton(QStringLiteral("SpeedButtonRegisterInfo"), TabRegisterUser);
    LabelRegisterTitleUser = plainLabel(QStringLiteral("LabelRegisterTitleUser"),
                                        QStringLiteral("Регистрација"), TabRegisterUser, 16, true);
    btnRegBack = FormParts::backButton(QStringLiteral("btnRegBack"), TabRegisterUser);
    u->addLayout(FormParts::header(SpeedButtonRegisterInfo, LabelRegisterTitleUser, btnRegBack));
    u->addWidget(plainLabel(QStringLiteral("LabelRegisterBlockUser"), QStringLiteral("Корисник"),
                            TabRegisterUser, 14, true));
    editRegUserName =
        field(u, fieldLabel(QStringLiteral("LabelRegUserName"), QStringLiteral("Име"), TabRegisterUser),
              lineEdit(QStringLiteral("editRegUserName"), QString(), TabRegisterUser));
    editRegUserPass =
        field(u, fieldLabel(QStringLiteral("LabelRegUserPass"), QStringLiteral("Лозинка"), TabRegisterUser),
              lineEdit(QStringLiteral("editRegUserPass"), QString(), TabRegisterUser, true));
    SpeedButton2 = showPasswordButton(QStringLiteral("SpeedButton2"), editRegUserPass);
    editRegUserConfPass =
        field(u,
              fieldLabel(QStringLiteral("LabelRegUserConfPass"), QStringLiteral("Повтори лозинка"),
                         TabRegisterUser),
              lineEdit(QStringLiteral("editRegUserConfPass"), QString(), TabRegisterUser, true));
    SpeedButton3 = showPasswordButton(QStringLiteral("SpeedButton3"), editRegUserConfPass);
    editRegUserEmail =
        field(u, fieldLabel(QStringLiteral("LabelRegUserEmail"), QStringLiteral("Е-Пошта"), TabRegisterUser),
              lineEdit(QStringLiteral("editRegUserEmail"), QString(), TabRegisterUser));
    // Capped at 100 characters; no other field here has a limit.
    editRegUserEmail->setMaxLength(100);
    btnRegCreate = textButton(QStringLiteral("btnRegCreate"), QStringLiteral("Креирај"), TabRegisterUser);
    u->addWidget(btnRegCreate);
    u->addStretch(1);
    TabControlRegister->addWidget(TabRegisterUser);
    TabControlRegister->setCurrentWidget(TabRegisterDevice);

    // Each click runs inside window.guarded; handler is a member pointer, called on this page.
    auto guardedClick = [this](QAbstractButton *b, void (RegisterPage::*handler)()) {
        connect(b, &QAbstractButton::clicked, this,
                [this, handler] { m_ctx.window.guarded([this, handler] { (this->*handler)(); }); });
    };
    guardedClick(SpeedButton8, &RegisterPage::SpeedButtonRegisterInfoClick);
    guardedClick(SpeedButtonRegisterInfo, &RegisterPage::SpeedButtonRegisterInfoClick);
    guardedClick(SpeedButtonRegisterDeviceBack, &RegisterPage::SpeedButtonRegisterDeviceBackClick);
    guardedClick(ButtonRegisterNext, &RegisterPage::ButtonRegisterNextClick);
    guardedClick(btnRegBack, &RegisterPage::btnRegBackClick);
    guardedClick(btnRegCreate, &RegisterPage::btnRegCreateClick);
}

void RegisterPage::clearEdits()
{
    // Clears the fields of both steps.
    for (QLineEdit *e : {editRegDeviceName, editRegDeviceID, editRegUserName, editRegUserPass,
                         editRegUserConfPass, editRegUserEmail})
        e->clear();
}

void RegisterPage::setTitles(const QString &title)
{
    LabelRegisterTitleDevice->setText(title);
    LabelRegisterTitleUser->setText(title);
}

// Opens a fresh registration from the login with every field empty, at step 1.
void RegisterPage::btnNewUserClick()
{
    clearEdits();
    setTitles(QStringLiteral("Регистрација"));
    TabControlRegister->setCurrentWidget(TabRegisterDevice);
    m_ctx.window.showMainTabs(37);
    m_ctx.window.setMainTab(objectName());
    focusFirstField();
}

// Skips step 1 for a further user, so its checks do not run. The device fields are filled from the
// account's main controller so that the insert stores that serial and name.
void RegisterPage::openForFurtherUser()
{
    setTitles(QStringLiteral("Нов корисник"));
    const TUser &user = m_ctx.state.ActiveUser;
    editRegDeviceName->setText(user.MainDeviceName);
    editRegDeviceID->setText(user.MainDeviceTopic);
    for (QLineEdit *e : {editRegUserName, editRegUserPass, editRegUserConfPass, editRegUserEmail})
        e->clear();
    TabControlRegister->setCurrentWidget(TabRegisterUser);
    m_ctx.window.showMainTabs(37);
    m_ctx.window.setMainTab(objectName());
    focusFirstField();
}

void RegisterPage::ButtonRegisterNextClick()
{
    WindowServices &window = m_ctx.window;
    // Counts characters as typed, before any trimming.
    if (editRegDeviceName->text().length() < 5) {
        window.MsgInfo(QStringLiteral("Името на автоматиката треба да содржи минимум 5 карактери!"));
        return;
    }
    // Blanks at either end would pass the database's comparison and then
    // break every topic of the controller.
    const QString serial = editRegDeviceID->text().trimmed();
    try {
        const SqlResult known = m_ctx.database.query(
            SqlStatement(
                QStringLiteral("SELECT ID_avtomatika FROM avtomatika WHERE ID_avtomatika = :avtomatika "))
                .bind(QStringLiteral("avtomatika"), serial));
        // A serial with no row in avtomatika is refused.
        if (known.rowCount() == 0) {
            window.MsgInfo(QStringLiteral("Внесовте непостоечки сериски број. Обидете се повторно"));
            return;
        }
        // Only a new account checks whether its serial already has an administrator.
        if (m_ctx.state.LoginMode == 0) {
            // The six lines form k_avtomatika = serial AND k_tip = 0, then OR k_avtomatika_1 =
            // serial and so on through _5. Because AND binds tighter than OR in SQL, a match in
            // any numbered slot is refused whatever its k_tip.
            QStringList lines{
                QStringLiteral("SELECT * FROM korisnici WHERE k_avtomatika=:avtomatika AND k_tip=0")};
            for (int i = 1; i <= 5; ++i)
                lines << QStringLiteral("OR k_avtomatika_%1 = :avtomatika ").arg(i);
            const SqlResult taken = m_ctx.database.query(
                SqlStatement::fromLines(lines).bind(QStringLiteral("avtomatika"), serial));
            if (taken.rowCount() > 0) {
                window.MsgInfo(QStringLiteral(
                    "Веќе постои администраторски корисник со овој сериски број на автоматиката!"));
                return;
            }
        }
    } catch (const SqlError &) {
        window.MsgInfo(retryText);
        return;
    }
    // Reached only when every check has passed.
    TabControlRegister->setCurrentWidget(TabRegisterUser);
    focusFirstField();
}

void RegisterPage::focusFirstField()
{
    // Each step opens with the keyboard in its first field.
    QLineEdit *first =
        TabControlRegister->currentWidget() == TabRegisterUser ? editRegUserName : editRegDeviceName;
    first->setFocus(Qt::OtherFocusReason);
}

// The checks run in order (name length, password length, confirmation), each needing at least 7
// characters as typed; only the first failure is shown.
void RegisterPage::btnRegCreateClick()
{
    WindowServices &window = m_ctx.window;
    const QString userName = editRegUserName->text();
    const QString password = editRegUserPass->text();
    if (userName.length() < 7) {
        window.MsgInfo(QStringLiteral("Името на корисникот треба да содржи минимум 7 карактери!"));
        return;
    }
    if (password.length() < 7) {
        window.MsgInfo(QStringLiteral("Лозинката треба да содржи минимум 7 карактери!"));
        return;
    }
    if (password != editRegUserConfPass->text()) {
        window.MsgInfo(QStringLiteral("Внесените лозинки не се совпаѓаат!"));
        return;
    }
    // LoginMode 1 means someone is logged in, so the new user joins their account.
    const bool furtherUser = m_ctx.state.LoginMode == 1;
    QPointer<RegisterPage> self(this);
    const QString taken = QStringLiteral("Веќе постои корисник со тоа име!");
    // userName is captured by reference; the lambda is called only inside this method, before the
    // insert and in the catch.
    const auto nameTaken = [this, &userName] {
        return m_ctx.database
                   .query(SqlStatement(QStringLiteral("SELECT * FROM korisnici WHERE k_user = :user"))
                              .bind(QStringLiteral("user"), userName))
                   .rowCount() > 0;
    };
    try {
        if (nameTaken()) {
            window.MsgInfo(taken);
            return;
        }
        // Each user gets a new salt; only the salt and the digest are stored, never the typed
        // password.
        const QString salt = NewPasswordSalt();
        const QString digest = PasswordDigest(password, salt);
        // A further user keeps the account's serial exactly as stored; a new
        // account's serial is stored without blanks at either end.
        const QString serial = furtherUser ? editRegDeviceID->text() : editRegDeviceID->text().trimmed();
        QString columns = QStringLiteral("k_avtomatika,k_avtomatika_ime,k_user,k_pass,k_email,k_salt,k_tip");
        // Only k_tip, 1 or 0, is written into the statement's text; every typed value is bound.
        QString values =
            QStringLiteral(":avtomatika,:ime,:user,:pass,:email,:salt,%1").arg(furtherUser ? 1 : 0);
        // Bindings come first; the statement's text is set below, once all of its columns are
        // known.
        SqlStatement insert;
        insert.bind(QStringLiteral("avtomatika"), serial)
            .bind(QStringLiteral("ime"), editRegDeviceName->text())
            .bind(QStringLiteral("user"), userName)
            .bind(QStringLiteral("pass"), digest)
            .bind(QStringLiteral("email"), editRegUserEmail->text())
            .bind(QStringLiteral("salt"), salt);
        if (furtherUser) {
            // The account's further controllers as the tile list holds them;
            // an empty slot is two empty texts (text is never bound as NULL),
            // a missing entry two NULLs.
            const ControllersPage::TDevices none;
            const ControllersPage::TDevices &tiles = m_controllers ? m_controllers->DeviceTiles() : none;
            for (int i = 1; i <= 5; ++i) {
                columns += QStringLiteral(",k_avtomatika_%1,k_avtomatika_%1_ime").arg(i);
                values += QStringLiteral(",:slot%1,:slot%1name").arg(i);
                // Index 0 is not copied: slot i takes tiles[i]. Example: with three tiles, slots 1
                // and 2 take tiles[1] and tiles[2], and slots 3 to 5 get NULLs.
                const bool has = i < tiles.size();
                insert.bind(QStringLiteral("slot%1").arg(i), has ? QVariant(tiles[i]->ID) : QVariant());
                insert.bind(QStringLiteral("slot%1name").arg(i), has ? QVariant(tiles[i]->Name) : QVariant());
            }
        }
        insert.text = QStringLiteral("INSERT INTO korisnici (%1) VALUES(%2)").arg(columns, values);
        m_ctx.database.execute(insert);
    } catch (const SqlError &) {
        // MsgInfo below may outlive the page, so the guard comes first.
        if (!self)
            return;
        // Another program may have stored the same name between the test
        // above and this insert: the unique name refused ours, and the user
        // is told the name is taken, not to try again with it.
        bool takenMeanwhile = false;
        // If this second query also fails, the general retry message is shown.
        try {
            takenMeanwhile = nameTaken();
        } catch (const SqlError &) {
        }
        window.MsgInfo(takenMeanwhile ? taken : retryText);
        return;
    }

    if (furtherUser) {
        // With no users page, only the message and the change of tab happen.
        if (m_users)
            m_users->appendUser(userName);
        window.MsgInfo(QStringLiteral("Успешно додаден нов корисник!"));
        // The page may be gone once MsgInfo returns.
        if (!self)
            return;
        window.showMainTabs(27);
        window.setMainTab(QStringLiteral("TabUser"));
    } else {
        window.MsgInfo(QStringLiteral("Успешно креиран администратор!"));
        if (!self)
            return;
        window.showMainTabs(17);
        window.setMainTab(QStringLiteral("tabLogin"));
    }
    // Reached only on success; a failure keeps the typed fields for another try.
    clearEdits();
}

void RegisterPage::btnRegBackClick()
{
    // When logged in, back returns to the profile tab; otherwise it goes to step 1 and keeps its
    // fields.
    if (m_ctx.state.LoginMode != 0) {
        m_ctx.window.showMainTabs(27);
        m_ctx.window.setMainTab(QStringLiteral("TabUser"));
    } else {
        TabControlRegister->setCurrentWidget(TabRegisterDevice);
    }
}

void RegisterPage::SpeedButtonRegisterDeviceBackClick()
{
    // Leaves registration for the login tab; the fields stay until btnNewUserClick clears them.
    m_ctx.window.showMainTabs(17);
    m_ctx.window.setMainTab(QStringLiteral("tabLogin"));
}

void RegisterPage::SpeedButtonRegisterInfoClick()
{
    m_ctx.window.MsgInfo(helpText);
}

bool RegisterPage::goBack()
{
    // From step 1, back leaves registration; from step 2, it acts like that step's back button.
    // Always returns true, because the page handles the back itself.
    if (TabControlRegister->currentWidget() == TabRegisterDevice)
        SpeedButtonRegisterDeviceBackClick();
    else
        btnRegBackClick();
    return true;
}
