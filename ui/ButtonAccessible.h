#pragma once

#include <QAccessibleWidget>

class QAbstractButton;

// What assistive technology sees of every button of the program (push, tool,
// check and radio buttons, switches, day circles ...): its name, role and
// state as Qt shows them, and one accessible action, "Press" or, for a
// checkable button, "Toggle", that does exactly what a click does: it runs
// the button's click() (state change and clicked signal, as the mouse) after
// the accessible call has returned, so a confirmation the click opens never
// keeps a screen reader waiting. Qt's own action for a checkable button only
// toggles the state and emits no clicked, and a tool button's runs the click
// inside the call.
class ButtonAccessible : public QAccessibleWidget {
public:
    explicit ButtonAccessible(QAbstractButton *button);

    // Puts the interface in front of Qt's own for every button made from now
    // on. Needs the QApplication; safe to call more than once. The window
    // calls it when it is made.
    static void install();

    QAccessible::Role role() const override;
    QAccessible::State state() const override;
    QString text(QAccessible::Text t) const override;
    QStringList actionNames() const override;
    void doAction(const QString &actionName) override;
    QStringList keyBindingsForAction(const QString &actionName) const override;

private:
    QAbstractButton *button() const;
};
