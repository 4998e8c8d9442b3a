#pragma once

#include <QString>

class QHBoxLayout;
class QIcon;
class QLabel;
class QLineEdit;
class QPushButton;
class QToolButton;
class QWidget;

// Building blocks of the account pages beyond the common form controls
// (ui/FormControls.h): edits with their length limit and the page header.
namespace FormParts {

QLineEdit *edit(const QString &name, QWidget *parent, int maxLength = 50, bool masked = false);
// A flat picture button of the page header ("back", "information").
QToolButton *headerButton(const QString &name, const QIcon &icon, const QString &accessibleName,
                          QWidget *parent);
QToolButton *backButton(const QString &name, QWidget *parent);
QToolButton *infoButton(const QString &name, QWidget *parent);
// Header row: [left] title [right], the title taking the room between.
QHBoxLayout *header(QWidget *left, QLabel *title, QWidget *right);

} // namespace FormParts
