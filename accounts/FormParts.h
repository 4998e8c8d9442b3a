#pragma once

#include <QString>

class QHBoxLayout;
class QLabel;
class QToolButton;
class QWidget;

// Building blocks of the account pages beyond the common form controls
// (ui/FormControls.h, ui/PictureButton.h): the page header.
namespace FormParts {

// The flat picture buttons of the page header, with the pointing hand.
QToolButton *backButton(const QString &name, QWidget *parent);
QToolButton *infoButton(const QString &name, QWidget *parent);
// Header row: [left] title [right], the title taking the room between.
QHBoxLayout *header(QWidget *left, QLabel *title, QWidget *right);

} // namespace FormParts
