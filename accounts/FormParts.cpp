#include "accounts/FormParts.h"

#include "ui/PictureList.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QToolButton>

namespace FormParts {

QLabel *label(const QString &name, const QString &text, QWidget *parent, int pointSize, bool bold)
{
    auto *l = new QLabel(parent);
    l->setObjectName(name);
    l->setTextFormat(Qt::PlainText);
    l->setText(text);
    if (pointSize > 0 || bold) {
        QFont f = l->font();
        if (pointSize > 0)
            f.setPointSize(pointSize);
        f.setBold(bold);
        l->setFont(f);
    }
    return l;
}

QPushButton *button(const QString &name, const QString &text, QWidget *parent)
{
    auto *b = new QPushButton(text, parent);
    b->setObjectName(name);
    b->setAccessibleName(text);
    b->setMinimumHeight(35);
    return b;
}

QLineEdit *edit(const QString &name, QWidget *parent, int maxLength, bool masked)
{
    auto *e = new QLineEdit(parent);
    e->setObjectName(name);
    e->setMaxLength(maxLength);
    e->setMinimumHeight(35);
    if (masked)
        e->setEchoMode(QLineEdit::Password);
    return e;
}

QToolButton *showPasswordButton(const QString &name, QLineEdit *edit)
{
    auto *b = new QToolButton(edit);
    b->setObjectName(name);
    b->setIcon(PictureList::namedIcon(QStringLiteral("eye")));
    b->setCursor(Qt::PointingHandCursor);
    b->setAutoRaise(true);
    b->setFocusPolicy(Qt::NoFocus);
    b->setAccessibleName(QStringLiteral("Прикажи лозинка"));
    auto *lay = new QHBoxLayout(edit);
    lay->setContentsMargins(0, 0, 4, 0);
    lay->addStretch(1);
    lay->addWidget(b);
    edit->setTextMargins(0, 0, 30, 0);
    QObject::connect(b, &QToolButton::pressed, edit, [edit] { edit->setEchoMode(QLineEdit::Normal); });
    QObject::connect(b, &QToolButton::released, edit, [edit] { edit->setEchoMode(QLineEdit::Password); });
    return b;
}

QToolButton *headerButton(const QString &name, const QIcon &icon, const QString &accessibleName,
                          QWidget *parent)
{
    auto *b = new QToolButton(parent);
    b->setObjectName(name);
    b->setIcon(icon);
    b->setIconSize(QSize(28, 28));
    b->setAutoRaise(true);
    b->setCursor(Qt::PointingHandCursor);
    b->setAccessibleName(accessibleName);
    b->setToolTip(accessibleName);
    return b;
}

QToolButton *backButton(const QString &name, QWidget *parent)
{
    return headerButton(name, PictureList::namedIcon(QStringLiteral("back")), QStringLiteral("Назад"),
                        parent);
}

QToolButton *infoButton(const QString &name, QWidget *parent)
{
    return headerButton(name, PictureList::buttons().icon(40), QStringLiteral("Помош"), parent);
}

QHBoxLayout *header(QWidget *left, QLabel *title, QWidget *right)
{
    auto *row = new QHBoxLayout;
    if (left)
        row->addWidget(left);
    title->setAlignment(Qt::AlignCenter);
    row->addWidget(title, 1);
    if (right)
        row->addWidget(right);
    return row;
}

} // namespace FormParts
