#pragma once

#include <QString>

class QAbstractButton;
class QLabel;
class QLineEdit;
class QPushButton;
class QToolButton;
class QWidget;

// The plain controls the pages' forms are made of, with their object names
// and the names assistive technology reads out.

// A label that shows its text as it is (texts from the database or the user
// are never markup); pointSize 0 keeps the style's size.
QLabel *plainLabel(const QString &name, const QString &text, QWidget *parent, int pointSize = 0,
                   bool bold = false);

// A button with a caption, at least 35 high.
QPushButton *textButton(const QString &name, const QString &text, QWidget *parent);

// A one-line edit for at most 50 characters showing prompt while empty;
// masked for a password.
QLineEdit *lineEdit(const QString &name, const QString &prompt, QWidget *parent, bool masked = false);

// Makes caption the visible label of control (its buddy): assistive
// technology reads the caption's text as the control's name, in whatever
// language the caption is shown. Both must have the same parent.
void labelFor(QLabel *caption, QWidget *control);

// The small eye button inside a password edit: while it is held down with the
// mouse, the edit shows its text; by keyboard (Tab, then Space) or through its
// accessible action it is a check button that shows the text while checked.
// Named after the edit's caption: make the caption the edit's label
// (labelFor) first.
QToolButton *showPasswordButton(const QString &name, QLineEdit *edit);

// Marks a button whose action destroys or resets something. The focus never
// lands on it by itself (a page that opens, a panel that closes, a window
// that comes back): only Tab, Backtab, a click or its shortcut put it there;
// otherwise the focus moves on to the control before it in the keyboard order.
void markDestructive(QAbstractButton *button);
bool isDestructive(const QWidget *widget);
