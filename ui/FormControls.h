#pragma once

#include <QString>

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

// The small eye button inside a password edit: while it is held down, the
// edit shows its text. Named after the edit's caption: make the caption the
// edit's label (labelFor) first.
QToolButton *showPasswordButton(const QString &name, QLineEdit *edit);
