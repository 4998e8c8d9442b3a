/*
 * Supplies the accessible interface of buttons through a factory that Qt asks for each object. The
 * factory wraps any QAbstractButton except push or tool buttons with a menu. The interface takes
 * its role from checkable and autoExclusive, and its name from the accessible name or the caption
 * without mnemonic marks. Its press or toggle action becomes a queued click().
 */
#include "ui/ButtonAccessible.h"

#include <QAbstractButton>
#include <QCheckBox>
#include <QMetaObject>
#include <QPointer>
#include <QPushButton>
#include <QToolButton>

namespace {

// The class name argument is ignored; the decision rests only on casting the object.
QAccessibleInterface *buttonFactory(const QString &, QObject *object)
{
    auto *button = qobject_cast<QAbstractButton *>(object);
    if (!button)
        return nullptr;
    // A button with a menu keeps Qt's own interface (it offers to open the
    // menu), as the month button of a date field's calendar.
    if (auto *push = qobject_cast<QPushButton *>(button); push && push->menu())
        return nullptr;
    if (auto *tool = qobject_cast<QToolButton *>(button); tool && tool->menu())
        return nullptr;
    return new ButtonAccessible(button);
}

// The caption without the '&' that marks a mnemonic ("&&" is a literal '&').
QString withoutMnemonic(const QString &text)
{
    // Example: "&Save && Exit" becomes "Save & Exit"; a lone '&' at the end is dropped.
    QString out;
    out.reserve(text.size());
    for (qsizetype i = 0; i < text.size(); ++i) {
        if (text[i] == u'&') {
            if (i + 1 < text.size() && text[i + 1] == u'&')
                out += text[++i];
            continue;
        }
        out += text[i];
    }
    return out;
}

} // namespace

ButtonAccessible::ButtonAccessible(QAbstractButton *button) : QAccessibleWidget(button, QAccessible::Button)
{
}

void ButtonAccessible::install()
{
    // Installed factories are asked before Qt's own, the latest first.
    QAccessible::removeFactory(buttonFactory);
    QAccessible::installFactory(buttonFactory);
}

QAbstractButton *ButtonAccessible::button() const
{
    // The constructor takes a QAbstractButton, so the widget is one.
    return static_cast<QAbstractButton *>(widget());
}

QAccessible::Role ButtonAccessible::role() const
{
    QAbstractButton *b = button();
    if (!b->isCheckable())
        return QAccessible::Button;
    // A checkable button in an exclusive group reads as a radio button; any other checkable one
    // reads as a check box.
    return b->autoExclusive() ? QAccessible::RadioButton : QAccessible::CheckBox;
}

QAccessible::State ButtonAccessible::state() const
{
    QAccessible::State s = QAccessibleWidget::state();
    QAbstractButton *b = button();
    if (b->isCheckable())
        s.checkable = true;
    if (b->isChecked())
        s.checked = true;
    else if (auto *box = qobject_cast<QCheckBox *>(b); box && box->checkState() == Qt::PartiallyChecked)
        s.checkStateMixed = true;
    if (b->isDown())
        s.pressed = true;
    if (auto *push = qobject_cast<QPushButton *>(b); push && push->isDefault())
        s.defaultButton = true;
    return s;
}

QString ButtonAccessible::text(QAccessible::Text t) const
{
    QString str;
    if (t == QAccessible::Name) {
        str = widget()->accessibleName();
        if (str.isEmpty())
            str = withoutMnemonic(button()->text());
    }
    // Other text kinds, and a name with neither source filled, fall back to Qt's own text.
    if (str.isEmpty())
        str = QAccessibleWidget::text(t);
    return str;
}

QStringList ButtonAccessible::actionNames() const
{
    QStringList names;
    // A disabled button offers no press or toggle, only the base class's actions.
    if (widget()->isEnabled())
        names << (button()->isCheckable() ? toggleAction() : pressAction());
    return names + QAccessibleWidget::actionNames();
}

void ButtonAccessible::doAction(const QString &actionName)
{
    if (actionName != pressAction() && actionName != toggleAction()) {
        QAccessibleWidget::doAction(actionName);
        return;
    }
    // Enabled is checked now, and again when the queued click runs.
    if (!widget()->isEnabled())
        return;
    // Exactly a click, after the call has returned.
    QMetaObject::invokeMethod(
        button(),
        [b = QPointer<QAbstractButton>(button())] {
            if (b && b->isEnabled())
                b->click();
        },
        Qt::QueuedConnection);
}

QStringList ButtonAccessible::keyBindingsForAction(const QString &actionName) const
{
    if (actionName == pressAction() || actionName == toggleAction()) {
        const QKeySequence shortcut = button()->shortcut();
        if (!shortcut.isEmpty())
            return {shortcut.toString(QKeySequence::NativeText)};
    }
    return QAccessibleWidget::keyBindingsForAction(actionName);
}
