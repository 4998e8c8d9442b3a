/*
 * Builds one row of the users list: a bordered frame with a picture marking administrator or user,
 * the name, a hidden busy indicator and a delete button. The administrator's row never shows its
 * delete button, because every place that shows the button also checks Admin. While a deletion
 * runs, the indicator takes the button's place, and isDeleting reads the indicator's running
 * state. The row deletes its widget when destroyed; Free detaches the widget at once and defers
 * deleting the row.
 */
#include "accounts/TProfileField.h"

#include "ui/BusyIndicator.h"
#include "ui/FormControls.h"
#include "ui/ListBox.h"
#include "ui/PictureList.h"

#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QToolButton>

TProfileField::TProfileField(ListBox *list, bool admin) : Admin(admin)
{
    // The row has no parent here; list->addItem at the end gives it to the list.
    listBoxItemUser = new QWidget;
    listBoxItemUser->setFixedHeight(45);
    auto *outer = new QHBoxLayout(listBoxItemUser);
    outer->setContentsMargins(1, 5, 1, 0);

    border = new QFrame(listBoxItemUser);
    border->setObjectName(QStringLiteral("border"));
    border->setStyleSheet(QStringLiteral("#border { border: 1px solid #808080; background: transparent; }"));
    outer->addWidget(border);
    auto *row = new QHBoxLayout(border);
    row->setContentsMargins(3, 1, 3, 1);
    row->setSpacing(2);

    UserPic = new QLabel(border);
    UserPic->setObjectName(QStringLiteral("UserPic"));
    UserPic->setFixedWidth(24);
    UserPic->setPixmap(PictureList::rowSymbols().pixmap(admin ? 3 : 4, QSize(24, 24)));
    // The picture is the only mark of the account's administrator.
    UserPic->setAccessibleName(admin ? QStringLiteral("Администратор") : QStringLiteral("Корисник"));
    row->addWidget(UserPic);

    Name = new QLabel(border);
    Name->setTextFormat(Qt::PlainText);
    Name->setFixedWidth(300);
    QFont f = Name->font();
    f.setPointSize(18);
    // Only the administrator's name is bold.
    f.setBold(admin);
    Name->setFont(f);
    row->addWidget(Name);
    row->addStretch(1);

    LoadingAnimation = new BusyIndicator(border);
    LoadingAnimation->setFixedSize(39, 39);
    LoadingAnimation->hide();
    row->addWidget(LoadingAnimation);

    btnDelete = new QToolButton(border);
    btnDelete->setObjectName(QStringLiteral("btnDelete"));
    markDestructive(btnDelete);
    btnDelete->setFixedSize(39, 39);
    btnDelete->setIcon(PictureList::rowSymbols().icon(2));
    btnDelete->setAutoRaise(true);
    // The button is hidden from the start on the administrator's row.
    btnDelete->setVisible(!admin);
    btnDelete->setAccessibleName(QStringLiteral("Избриши го корисникот"));
    // onDelete is read when the click happens; Free clears it, so a row being freed ignores
    // clicks.
    connect(btnDelete, &QToolButton::clicked, this, [this] {
        if (onDelete)
            onDelete(this);
    });
    row->addWidget(btnDelete);

    list->addItem(listBoxItemUser);
}

TProfileField::~TProfileField()
{
    // data() gives the raw widget pointer; deleting a null pointer does nothing.
    delete listBoxItemUser.data();
}

void TProfileField::showDeleting(bool deleting)
{
    // The Admin check keeps the button hidden even after a deletion ends.
    btnDelete->setVisible(!deleting && !Admin);
    LoadingAnimation->setVisible(deleting);
    LoadingAnimation->setRunning(deleting);
}

bool TProfileField::isDeleting() const
{
    // The answer comes from the indicator, which only showDeleting starts and stops.
    return LoadingAnimation->isRunning();
}

void TProfileField::Free()
{
    onDelete = nullptr;
    // Clearing the parent takes the widget out of the list's layout at once; the row object itself
    // is freed later by deleteLater.
    if (listBoxItemUser) {
        listBoxItemUser->hide();
        listBoxItemUser->setParent(nullptr); // leaves the list's layout now
    }
    deleteLater();
}

void TProfileField::setName(const QString &name)
{
    Name->setText(name);
    // One delete button per row: each says whose it is.
    btnDelete->setAccessibleName(QStringLiteral("Избриши го корисникот ") + name);
}

QString TProfileField::name() const
{
    return Name->text();
}

void TProfileField::setDeleteVisible(bool visible)
{
    btnDelete->setVisible(visible && !Admin);
}

bool TProfileField::isDeleteVisible() const
{
    // isHidden answers even while the row or its list is not on screen; isVisible would report
    // false there.
    return !btnDelete->isHidden();
}
