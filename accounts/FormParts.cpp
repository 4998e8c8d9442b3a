/*
 * Builds parts shared by the account page headers: back and help picture buttons at headerIconSize
 * with a pointing-hand cursor, and a row that centres the title between optional side widgets.
 */
#include "accounts/FormParts.h"

#include "ui/PictureButton.h"
#include "ui/PictureList.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QToolButton>

namespace FormParts {

namespace {

constexpr int headerIconSize = 28;

QToolButton *pointing(QToolButton *button)
{
    button->setCursor(Qt::PointingHandCursor);
    return button;
}

} // namespace

QToolButton *backButton(const QString &name, QWidget *parent)
{
    return pointing(
        pictureButton(name, QStringLiteral("back"), QStringLiteral("Назад"), parent, headerIconSize));
}

QToolButton *infoButton(const QString &name, QWidget *parent)
{
    // The information picture is one of the numbered button pictures.
    QToolButton *button = pictureButton(name, QString(), QStringLiteral("Помош"), parent, headerIconSize);
    // Picture 40 of PictureList::buttons() is also the icon the login page puts on its info
    // button.
    button->setIcon(PictureList::buttons().icon(40));
    return pointing(button);
}

QHBoxLayout *header(QWidget *left, QLabel *title, QWidget *right)
{
    auto *row = new QHBoxLayout;
    // Null side widgets are left out, and the title, with stretch 1, takes all the remaining room.
    if (left)
        row->addWidget(left);
    title->setAlignment(Qt::AlignCenter);
    row->addWidget(title, 1);
    if (right)
        row->addWidget(right);
    return row;
}

} // namespace FormParts
