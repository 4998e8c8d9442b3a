/*
 * Lets the logged-in user set a new password. The old password is checked against
 * ActiveUser.Password, and the new one must be at least 7 characters and equal to the
 * confirmation. Then a salt and a digest are written to the user's row by k_id. opened() clears
 * all three fields each time, so nothing typed on an earlier visit remains. On exactly one changed
 * row, ActiveUser.Password takes the new plain text and the page slides to TabUserMain; any other
 * outcome shows an error and leaves ActiveUser as it was.
 */
#include "accounts/ChangePasswordPage.h"

#include "accounts/FormParts.h"
#include "accounts/PasswordDigest.h"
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

ChangePasswordPage::ChangePasswordPage(PageContext &context, QWidget *parent) : Page(context, parent)
{
    setObjectName(QStringLiteral("TabUserChangePassword"));
    auto *col = new QVBoxLayout(this);
    SpeedButtonUserChangePasswordBack =
        FormParts::backButton(QStringLiteral("SpeedButtonUserChangePasswordBack"), this);
    col->addLayout(FormParts::header(SpeedButtonUserChangePasswordBack,
                                     plainLabel(QStringLiteral("LabelChangePasswordTitle"),
                                                QStringLiteral("Промени лозинка"), this, 16, true),
                                     nullptr));
    // Builds one captioned password row and returns its edit. The show-password button comes back
    // through the reference, so SpeedButton4, 5 and 6 are each set next to their own edit.
    auto field = [this, col](const QString &labelName, const QString &text, const QString &editName,
                             const QString &buttonName, QToolButton *&button) {
        QLabel *caption = plainLabel(labelName, text, this, 11);
        col->addWidget(caption);
        QLineEdit *e = lineEdit(editName, QString(), this, true);
        labelFor(caption, e);
        button = showPasswordButton(buttonName, e);
        col->addWidget(e);
        return e;
    };
    editPassOld = field(QStringLiteral("LabelPassOld"), QStringLiteral("Стара лозинка"),
                        QStringLiteral("editPassOld"), QStringLiteral("SpeedButton4"), SpeedButton4);
    editPassNew = field(QStringLiteral("LabelPassNew"), QStringLiteral("Нова лозинка"),
                        QStringLiteral("editPassNew"), QStringLiteral("SpeedButton5"), SpeedButton5);
    editPassConfirm = field(QStringLiteral("LabelPassConfirm"), QStringLiteral("Повтори лозинка"),
                            QStringLiteral("editPassConfirm"), QStringLiteral("SpeedButton6"), SpeedButton6);
    btnPassChange = textButton(QStringLiteral("btnPassChange"), QStringLiteral("Зачувај"), this);
    col->addWidget(btnPassChange);
    col->addStretch(1);

    connect(SpeedButtonUserChangePasswordBack, &QToolButton::clicked, this, [this] { goBack(); });
    connect(btnPassChange, &QPushButton::clicked, this,
            [this] { m_ctx.window.guarded([this] { btnPassChangeClick(); }); });
}

void ChangePasswordPage::opened()
{
    editPassOld->clear();
    editPassNew->clear();
    editPassConfirm->clear();
}

void ChangePasswordPage::btnPassChangeClick()
{
    WindowServices &window = m_ctx.window;
    TUser &user = m_ctx.state.ActiveUser;
    // Compared with the plain text in ActiveUser.Password, which the login page stores exactly as
    // typed, not with the digest in the database.
    if (editPassOld->text() != user.Password) {
        window.MsgInfo(QStringLiteral("Внесовте погрешна лозинка!"));
        return;
    }
    const QString password = editPassNew->text();
    // For example, a new password of 6 characters stops here, while one of 7 goes on to the
    // confirmation check.
    if (password.length() < 7) {
        window.MsgInfo(QStringLiteral("Новата лозинка мора да содржи најмалку 7 карактери!"));
        return;
    }
    // The checks run in a fixed order and only the first failing one is reported: with a wrong old
    // password, the new ones are not looked at.
    if (password != editPassConfirm->text()) {
        window.MsgInfo(QStringLiteral("Лозинките не се совпаѓаат!"));
        return;
    }
    // The salt is saved in k_salt next to the digest because the login page reads k_salt to
    // rebuild the digest from the typed password.
    const QString salt = NewPasswordSalt();
    const QString digest = PasswordDigest(password, salt);
    int changed = 0;
    try {
        // Keyed by the row's id: the name may have been changed by someone else.
        changed = m_ctx.database.execute(
            SqlStatement(
                QStringLiteral("UPDATE korisnici SET k_pass = :pass, k_salt = :salt WHERE k_id = :KID"))
                .bind(QStringLiteral("pass"), digest)
                .bind(QStringLiteral("salt"), salt)
                .bind(QStringLiteral("KID"), user.UserID));
    } catch (const SqlError &) {
        // -1 marks a database error so that it falls into the same message as any other count but
        // 1, such as 0 when the row no longer exists.
        changed = -1;
    }
    if (changed != 1) {
        window.MsgError(QStringLiteral("Се појави грешка, обидете се повторно!"));
        return;
    }
    // Updated only after the database accepted the change, so the next old-password check here
    // matches what login would now accept.
    user.Password = password;
    // Guards the slide below in case the page is deleted while the success message is shown.
    QPointer<ChangePasswordPage> self(this);
    window.MsgSuccess(QStringLiteral("Измените успешно се зачувани!"));
    if (self)
        window.slideTo(QStringLiteral("TabUserMain"));
}

bool ChangePasswordPage::goBack()
{
    // Leaves without saving; the fields are cleared by opened() the next time the page is shown.
    m_ctx.window.slideTo(QStringLiteral("TabUserMain"));
    return true;
}
