/*
 * Keeps one TProfileField row per user of the active account in ListBoxProfile, mirrored in
 * ProfileFields, and shows their count in lblPNumUsers. A login clears the rows and reloads them
 * from korisnici by the account's main device topic; a logout only clears them. Deleting asks for
 * confirmation and deletes the user in the database, then takes the row out of ProfileFields
 * before freeing it. Creating a user is handed to the registration page, which is reached through
 * the stored lookup.
 */
#include "accounts/UsersPage.h"

#include "accounts/FormParts.h"
#include "accounts/RegisterPage.h"
#include "accounts/TProfileField.h"
#include "database/SqlConnection.h"
#include "database/SqlError.h"
#include "foundation/SharedState.h"
#include "ui/FormControls.h"
#include "ui/ListBox.h"
#include "ui/WindowServices.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QToolButton>
#include <QVBoxLayout>

namespace {
// Shown both when the DELETE throws and when it removes no row.
const QString deleteFailedText = QStringLiteral("Се појави грешка при бришење на корисникот!");
}

UsersPage::UsersPage(PageContext &context, QWidget *parent) : Page(context, parent)
{
    setObjectName(QStringLiteral("TabUserUsers"));
    auto *col = new QVBoxLayout(this);
    SpeedButtonUserUsersBack = FormParts::backButton(QStringLiteral("SpeedButtonUserUsersBack"), this);
    col->addLayout(FormParts::header(
        SpeedButtonUserUsersBack,
        plainLabel(QStringLiteral("LabelUsersTitle"), QStringLiteral("Корисници"), this, 16, true), nullptr));
    btnPCreateNewUser =
        textButton(QStringLiteral("btnPCreateNewUser"), QStringLiteral("Креирај нов корисник"), this);
    col->addWidget(btnPCreateNewUser);
    auto *listHeader = new QHBoxLayout;
    listHeader->addWidget(
        plainLabel(QStringLiteral("LabelUsersListHeader"), QStringLiteral("Корисници:"), this, 14));
    lblPNumUsers = plainLabel(QStringLiteral("lblPNumUsers"), QStringLiteral("1"), this, 14, true);
    listHeader->addWidget(lblPNumUsers);
    listHeader->addStretch(1);
    col->addLayout(listHeader);
    ListBoxProfile = new ListBox(this);
    ListBoxProfile->setObjectName(QStringLiteral("ListBoxProfile"));
    ListBoxProfile->setAccessibleName(QStringLiteral("Листа на корисници"));
    col->addWidget(ListBoxProfile, 1);

    connect(SpeedButtonUserUsersBack, &QToolButton::clicked, this,
            [this] { m_ctx.window.slideTo(QStringLiteral("TabUserMain")); });
    connect(btnPCreateNewUser, &QPushButton::clicked, this, [this] { btnPCreateNewUserClick(); });
}

UsersPage::~UsersPage()
{
    // Rows are deleted here while ListBoxProfile still exists, because the page's child widgets go
    // only after this body; each row's destructor takes its widget out of that list.
    qDeleteAll(ProfileFields);
}

TProfileField *UsersPage::addRow(const QString &name, bool admin)
{
    auto *field = new TProfileField(ListBoxProfile, admin);
    // Qt removes a deleted child from its parent, so the explicit deletion in the destructor and
    // the parent's own cleanup never free a row twice.
    field->setParent(this);
    field->setName(name);
    field->onDelete = [this](TProfileField *f) { BtnClckDelete(f); };
    // Access level 1 hides the delete button from the start, matching what applyAccess does to
    // rows that already exist.
    if (m_ctx.state.ActiveUser.AccessLvl == 1)
        field->setDeleteVisible(false);
    ProfileFields.append(field);
    return field;
}

void UsersPage::fillUsers()
{
    try {
        const SqlResult users = m_ctx.database.query(
            SqlStatement(QStringLiteral("SELECT * FROM korisnici WHERE k_avtomatika = :avtomatika"))
                .bind(QStringLiteral("avtomatika"), m_ctx.state.ActiveUser.MainDeviceTopic));
        for (int row = 0; row < users.rowCount(); ++row) {
            const QString name = users.text(row, QStringLiteral("k_user"));
            // A k_tip of 0 marks the user as an administrator; any other value makes a further
            // user.
            TProfileField *field = addRow(name, users.integer(row, QStringLiteral("k_tip")) == 0);
            // The match is by name: if several users share the active name, the last one read
            // becomes the active row.
            if (name == m_ctx.state.ActiveUser.Name)
                m_activeUserRow = field;
        }
    } catch (const SqlError &) {
        // The message may outlast the window.
        QPointer<UsersPage> self(this);
        m_ctx.window.MsgInfo(
            QStringLiteral("Се појави грешка при превземање на податоците за останатите корисници!"));
        if (!self)
            return;
    }
    // Also reached after a failed read, so the count reflects whatever rows were added before the
    // error.
    ActiveUserCredentials(m_ctx.state.ActiveUser);
}

void UsersPage::appendUser(const QString &name)
{
    // Users added this way are always non-administrators.
    addRow(name, false);
    ActiveUserCredentials(m_ctx.state.ActiveUser);
}

void UsersPage::clearUsers()
{
    // Rows are freed rather than deleted, so this may run from within a row's own handler.
    // ProfileFields is emptied only after the loop, not during it.
    for (TProfileField *field : std::as_const(ProfileFields))
        field->Free();
    ProfileFields.clear();
    // Without this reset the pointer would still name a row that is waiting for deletion.
    m_activeUserRow = nullptr;
    ActiveUserCredentials(m_ctx.state.ActiveUser);
}

void UsersPage::showActiveUserName()
{
    // A freed row stays alive until the event loop runs, so the QPointer alone is not enough; the
    // row must also still be in ProfileFields.
    if (m_activeUserRow && ProfileFields.contains(m_activeUserRow.data()))
        m_activeUserRow->setName(m_ctx.state.ActiveUser.Name);
}

void UsersPage::ActiveUserCredentials(const TUser &)
{
    // Example: three rows give the text 3.
    lblPNumUsers->setText(QString::number(ProfileFields.size()));
}

void UsersPage::setRegisterPage(RegisterPage *page)
{
    // The lambda holds a QPointer, so a register page destroyed later makes the lookup return null
    // instead of a dangling pointer.
    m_register = [page = QPointer<RegisterPage>(page)]() -> RegisterPage * { return page; };
}

void UsersPage::btnPCreateNewUserClick()
{
    // With maxUsers at 5, the request is refused once five rows exist; the count includes the
    // administrator's own row.
    if (ProfileFields.size() >= maxUsers) {
        m_ctx.window.MsgInfo(QStringLiteral("Имате внесено максимален број на корисници!"));
        return;
    }
    // If no lookup was set, or the lookup returns null, the click does nothing.
    if (RegisterPage *registration = m_register ? m_register() : nullptr)
        registration->openForFurtherUser();
}

void UsersPage::BtnClckDelete(TProfileField *field)
{
    if (!field || !ProfileFields.contains(field))
        return;
    // The row may be freed while the question waits (a logout, a new login):
    // take its name now and look for it again after.
    const QString name = field->name();
    QPointer<TProfileField> guard(field);
    QPointer<UsersPage> self(this);
    // The callback captures only the two guards and the name, by value. It checks the page and the
    // row again when it runs, since either may be gone by then.
    m_ctx.window.MsgConfirmProc(QStringLiteral("Дали сакате да го избришете корисникот?"), [self, guard,
                                                                                            name] {
        if (!self || !guard || !self->ProfileFields.contains(guard.data()))
            return;
        UsersPage &page = *self;
        TProfileField *row = guard.data();
        row->showDeleting(true);
        // The statement holds up the event loop: the indicator is painted now.
        row->row()->repaint();
        int affected = 0;
        try {
            // The key is the account's main device topic plus the name taken before the question
            // was asked.
            affected = page.m_ctx.database.execute(
                SqlStatement(QStringLiteral(
                                 "DELETE FROM korisnici WHERE k_avtomatika = :avtomatika AND k_user = :user"))
                    .bind(QStringLiteral("avtomatika"), page.m_ctx.state.ActiveUser.MainDeviceTopic)
                    .bind(QStringLiteral("user"), name));
        } catch (const SqlError &) {
            affected = 0;
        }
        // Zero deleted rows is handled like a database error: the row stays and its delete button
        // comes back.
        if (affected <= 0) {
            row->showDeleting(false);
            page.m_ctx.window.MsgInfo(deleteFailedText);
            return;
        }
        // The row is removed from ProfileFields before Free, so the count below and any later
        // contains check already exclude it.
        page.ProfileFields.removeOne(row);
        row->Free();
        page.ActiveUserCredentials(page.m_ctx.state.ActiveUser);
        page.m_ctx.window.MsgInfo(QStringLiteral("Успешно е избришан корисникот: ") + name);
    });
}

// Clearing first keeps a repeated login from adding every row twice.
void UsersPage::onLogin()
{
    clearUsers();
    fillUsers();
}

void UsersPage::onLogout()
{
    clearUsers();
}

void UsersPage::applyAccess()
{
    const bool restricted = m_ctx.state.ActiveUser.AccessLvl == 1;
    btnPCreateNewUser->setVisible(!restricted);
    if (restricted)
        for (TProfileField *field : std::as_const(ProfileFields))
            field->setDeleteVisible(false);
}

bool UsersPage::goBack()
{
    m_ctx.window.slideTo(QStringLiteral("TabUserMain"));
    return true;
}
