#include "accounts/UsersPage.h"

#include "accounts/SqlConnection.h"
#include "accounts/SqlError.h"
#include "accounts/TProfileField.h"
#include "app/SharedState.h"
#include "ui/FormControls.h"
#include "ui/ListBox.h"
#include "ui/WindowServices.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

UsersPage::UsersPage(PageContext &context, QWidget *parent) : Page(context, parent)
{
    setObjectName(QStringLiteral("TabUserUsers"));
    auto *ul = new QVBoxLayout(this);
    auto *header = new QHBoxLayout;
    header->addWidget(
        plainLabel(QStringLiteral("LabelUsersTitle"), QStringLiteral("Корисници"), this, 16, true));
    lblPNumUsers = plainLabel(QStringLiteral("lblPNumUsers"), QStringLiteral("1"), this, 14);
    header->addWidget(lblPNumUsers);
    ul->addLayout(header);
    btnPCreateNewUser =
        textButton(QStringLiteral("btnPCreateNewUser"), QStringLiteral("Креирај нов корисник"), this);
    ul->addWidget(btnPCreateNewUser);
    ListBoxProfile = new ListBox(this);
    ListBoxProfile->setObjectName(QStringLiteral("ListBoxProfile"));
    ul->addWidget(ListBoxProfile, 1);
}

UsersPage::~UsersPage()
{
    clearRows();
}

void UsersPage::ActiveUserCredentials(const TUser &)
{
    lblPNumUsers->setText(QString::number(ProfileFields.size()));
}

void UsersPage::onLogin()
{
    const TUser &user = m_ctx.state.ActiveUser;
    try {
        // The account's users, the logged-in one among them.
        const SqlResult users = m_ctx.database.query(
            SqlStatement(QStringLiteral("SELECT * FROM korisnici WHERE k_avtomatika = :avtomatika"))
                .bind(QStringLiteral("avtomatika"), user.MainDeviceTopic));
        for (int row = 0; row < users.rowCount(); ++row) {
            auto *field = new TProfileField(ListBoxProfile, users.integer(row, QStringLiteral("k_tip")) == 0);
            field->setName(users.text(row, QStringLiteral("k_user")));
            if (user.AccessLvl == 1)
                field->setDeleteVisible(false);
            ProfileFields.append(field);
        }
    } catch (const SqlError &) {
        m_ctx.window.MsgInfo(
            QStringLiteral("Се појави грешка при превземање на податоците за останатите корисници!"));
    }
    ActiveUserCredentials(user);
}

void UsersPage::onLogout()
{
    clearRows();
}

void UsersPage::applyAccess()
{
    btnPCreateNewUser->setVisible(m_ctx.state.ActiveUser.AccessLvl != 1);
}

void UsersPage::clearRows()
{
    qDeleteAll(ProfileFields);
    ProfileFields.clear();
}
