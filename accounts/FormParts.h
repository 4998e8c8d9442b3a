#pragma once

#include <QString>

class QHBoxLayout;
class QIcon;
class QLabel;
class QLineEdit;
class QPushButton;
class QToolButton;
class QWidget;

// Building blocks of the account pages: plain-text labels, buttons, edits
// with their length limit, the show-password button and the page header.
namespace FormParts {

QLabel *label(const QString &name, const QString &text, QWidget *parent, int pointSize = 0,
              bool bold = false);
QPushButton *button(const QString &name, const QString &text, QWidget *parent);
QLineEdit *edit(const QString &name, QWidget *parent, int maxLength = 50, bool masked = false);
// The small button inside a password edit: the text shows while it is held.
QToolButton *showPasswordButton(const QString &name, QLineEdit *edit);
// A flat picture button of the page header ("back", "information").
QToolButton *headerButton(const QString &name, const QIcon &icon, const QString &accessibleName,
                          QWidget *parent);
QToolButton *backButton(const QString &name, QWidget *parent);
QToolButton *infoButton(const QString &name, QWidget *parent);
// Header row: [left] title [right], the title taking the room between.
QHBoxLayout *header(QWidget *left, QLabel *title, QWidget *right);

} // namespace FormParts
