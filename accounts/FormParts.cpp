#include "accounts/FormParts.h"

#include "ui/PictureList.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QToolButton>

namespace FormParts {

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
