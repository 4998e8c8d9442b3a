/*
 * Lets the logged-in user choose a new user name. opened() puts ActiveUser.Name in the edit. The
 * save button, run through window.guarded, then checks the length and asks the database whether
 * another row already holds the name. It updates the user's row by its k_id, stores the name in
 * ActiveUser, reloads that user and slides to TabUserMain. ActiveUser in the shared state supplies
 * the id and receives the new name, and it is written only after the update changed exactly one
 * row. The back button slides to the same tab without saving.
 */
#include "accounts/ChangeNamePage.h"

#include "accounts/FormParts.h"
#include "accounts/RefreshActiveUser.h"
#include "database/SqlConnection.h"
#include "database/SqlError.h"
#include "foundation/SharedState.h"
#include "ui/FormControls.h"
#include "ui/WindowServices.h"

#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QToolButton>
#include <QVBoxLayout>

namespace {
// Shared by both failure paths of the save: a thrown SqlError and an update whose changed-row
// count is not exactly 1.
const QString failedText = QStringLiteral("Се појави грешка!");
}

ChangeNamePage::ChangeNamePage(PageContext &context, QWidget *parent) : Page(context, parent)
{
    setObjectName(QStringLiteral("TabUserChangeName"));
    auto *col = new QVBoxLayout(this);
    SpeedButtonUserChangeNameBack =
        FormParts::backButton(QStringLiteral("SpeedButtonUserChangeNameBack"), this);
    col->addLayout(FormParts::header(SpeedButtonUserChangeNameBack,
                                     plainLabel(QStringLiteral("LabelChangeNameTitle"),
                                                QStringLiteral("Промени корисничко име"), this, 16, true),
                                     nullptr));
    QLabel *caption =
        plainLabel(QStringLiteral("LabelNewUsername"), QStringLiteral("Ново корисничко име"), this, 11);
    col->addWidget(caption);
    EditUserChangeUsername = lineEdit(QStringLiteral("EditUserChangeUsername"), QString(), this);
    labelFor(caption, EditUserChangeUsername);
    col->addWidget(EditUserChangeUsername);
    ButtonUserChangeUsernameSave =
        textButton(QStringLiteral("ButtonUserChangeUsernameSave"), QStringLiteral("Зачувај"), this);
    col->addWidget(ButtonUserChangeUsernameSave);
    col->addStretch(1);

    // goBack's result is dropped here; it always slides to TabUserMain anyway.
    connect(SpeedButtonUserChangeNameBack, &QToolButton::clicked, this, [this] { goBack(); });
    connect(ButtonUserChangeUsernameSave, &QPushButton::clicked, this,
            [this] { m_ctx.window.guarded([this] { ButtonUserChangeUsernameSaveClick(); }); });
}

void ChangeNamePage::opened()
{
    EditUserChangeUsername->setText(m_ctx.state.ActiveUser.Name);
}

void ChangeNamePage::ButtonUserChangeUsernameSaveClick()
{
    WindowServices &window = m_ctx.window;
    const QString name = EditUserChangeUsername->text();
    // The length counts UTF-16 code units of the text as typed, untrimmed. For example, a
    // six-letter name with a trailing space has length 7 and passes.
    if (name.length() < 7) {
        window.MsgWarning(QStringLiteral(
            "Невалидна должина на корисничкото име. Потребно е да има должина од барем 7 карактери."));
        return;
    }
    const int id = m_ctx.state.ActiveUser.UserID;
    try {
        // k_id != :KID leaves out the user's own row, so saving the unchanged name finds no
        // conflict and goes on to the update.
        const SqlResult taken = m_ctx.database.query(
            SqlStatement(QStringLiteral("SELECT * FROM korisnici WHERE k_user = :Username AND k_id != :KID;"))
                .bind(QStringLiteral("Username"), name)
                .bind(QStringLiteral("KID"), id));
        // Any matching row blocks the change, however many there are.
        if (taken.rowCount() > 0) {
            window.MsgWarning(QStringLiteral("Корисничкото име е веќе во употреба."));
            return;
        }
        const int changed = m_ctx.database.execute(
            SqlStatement(QStringLiteral("UPDATE korisnici SET k_user = :Username WHERE k_id = :KID;"))
                .bind(QStringLiteral("Username"), name)
                .bind(QStringLiteral("KID"), id));
        if (changed != 1) {
            // No row of this user any more (deleted meanwhile): nothing was renamed.
            window.MsgError(failedText);
            return;
        }
    } catch (const SqlError &) {
        window.MsgError(failedText);
        return;
    }
    // Only reached when exactly one row changed and no SqlError was thrown, so ActiveUser never
    // holds a name the database refused.
    m_ctx.state.ActiveUser.Name = name;
    reloadActiveUser();
    // The QPointer turns null if the page is deleted while the success message is up, and the
    // slide is then skipped.
    QPointer<ChangeNamePage> self(this);
    window.MsgSuccess(QStringLiteral("Успешно е променато корисничкото име."));
    if (self)
        window.slideTo(QStringLiteral("TabUserMain"));
}

// Reads the user's row again. The controller in use stays the one in use:
// commands and subscriptions keep pointing at the same controller. A failure
// is silent: the new name is already in ActiveUser.
void ChangeNamePage::reloadActiveUser()
{
    TUser &user = m_ctx.state.ActiveUser;
    RefreshActiveUser(m_ctx.database, user, user.UserID, DeviceInUse::Kept);
    // Emitted after the refresh whether or not it succeeded, so listeners always find the new Name
    // in ActiveUser.
    emit activeUserChanged();
}

bool ChangeNamePage::goBack()
{
    // The back button and any other caller of goBack land on the profile's start page, and true is
    // always returned.
    m_ctx.window.slideTo(QStringLiteral("TabUserMain"));
    return true;
}
