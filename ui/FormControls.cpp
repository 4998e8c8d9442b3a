#include "ui/FormControls.h"

#include "ui/PictureList.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QToolButton>

QLabel *plainLabel(const QString &name, const QString &text, QWidget *parent, int pointSize, bool bold)
{
    auto *label = new QLabel(text, parent);
    label->setObjectName(name);
    label->setTextFormat(Qt::PlainText);
    if (pointSize > 0 || bold) {
        QFont f = label->font();
        if (pointSize > 0)
            f.setPointSize(pointSize);
        f.setBold(bold);
        label->setFont(f);
    }
    return label;
}

QPushButton *textButton(const QString &name, const QString &text, QWidget *parent)
{
    auto *b = new QPushButton(text, parent);
    b->setObjectName(name);
    b->setAccessibleName(text);
    b->setMinimumHeight(35);
    return b;
}

QLineEdit *lineEdit(const QString &name, const QString &prompt, QWidget *parent, bool masked)
{
    auto *e = new QLineEdit(parent);
    e->setObjectName(name);
    e->setPlaceholderText(prompt);
    e->setAccessibleName(prompt);
    e->setMaxLength(50);
    e->setMinimumHeight(35);
    if (masked)
        e->setEchoMode(QLineEdit::Password);
    return e;
}

void labelFor(QLabel *caption, QWidget *control)
{
    Q_ASSERT(caption->parentWidget() == control->parentWidget());
    caption->setBuddy(control);
}

QToolButton *showPasswordButton(const QString &name, QLineEdit *edit)
{
    auto *b = new QToolButton(edit);
    b->setObjectName(name);
    b->setIcon(PictureList::namedIcon(QStringLiteral("eye")));
    b->setCursor(Qt::PointingHandCursor);
    b->setAutoRaise(true);
    b->setFocusPolicy(Qt::NoFocus);
    // Beside other password fields it says which one it shows.
    QString caption = edit->accessibleName();
    if (caption.isEmpty() && edit->parentWidget()) {
        for (QLabel *label : edit->parentWidget()->findChildren<QLabel *>(Qt::FindDirectChildrenOnly))
            if (label->buddy() == edit)
                caption = label->text();
    }
    const QString show = QStringLiteral("Прикажи лозинка");
    b->setAccessibleName(caption.isEmpty() || caption == QStringLiteral("Лозинка")
                             ? show
                             : show + QStringLiteral(" (") + caption + QStringLiteral(")"));
    auto *lay = new QHBoxLayout(edit);
    lay->setContentsMargins(0, 0, 4, 0);
    lay->addStretch(1);
    lay->addWidget(b);
    edit->setTextMargins(0, 0, 30, 0);
    // Press and hold: the parent edit shows its text until the button is let go.
    QObject::connect(b, &QToolButton::pressed, edit, [edit] { edit->setEchoMode(QLineEdit::Normal); });
    QObject::connect(b, &QToolButton::released, edit, [edit] { edit->setEchoMode(QLineEdit::Password); });
    return b;
}
