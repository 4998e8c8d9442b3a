/*
 * Builds the title strip as a margin-free row: an auto-raised back tool button with the "back"
 * picture, whose click is forwarded as backClicked, and the title in a bold 16-point label.
 */
#include "ui/BackTitle.h"

#include "ui/PictureList.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QToolButton>

BackTitle::BackTitle(const QString &title, QWidget *parent) : QWidget(parent)
{
    auto *row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    m_back = new QToolButton(this);
    m_back->setIcon(PictureList::namedIcon(QStringLiteral("back")));
    m_back->setIconSize(QSize(28, 28));
    m_back->setAutoRaise(true);
    m_back->setAccessibleName(QStringLiteral("Назад"));
    m_back->setToolTip(QStringLiteral("Назад"));
    connect(m_back, &QToolButton::clicked, this, &BackTitle::backClicked);
    row->addWidget(m_back);
    m_title = new QLabel(title, this);
    // Plain text, so a title containing markup characters shows them literally.
    m_title->setTextFormat(Qt::PlainText);
    QFont f = m_title->font();
    f.setPointSize(16);
    f.setBold(true);
    m_title->setFont(f);
    // Stretch 1 gives the title all the width the button leaves.
    row->addWidget(m_title, 1);
}
