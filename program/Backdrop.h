#pragma once

class QLabel;
class QTabWidget;
class QWidget;

// The window's backdrop, from back to front: a large settings picture at
// opacity 0.5 (imageBackground) and a white layer at opacity 0.8 over it
// (RectangleBackgroundCover); together they give a faint backdrop. The caller
// keeps both the size of the window.
QLabel *backdropPicture(QWidget *parent);
QWidget *backdropCover(QWidget *parent);

// The main tab control (TabControlMain): tabs 125 wide and 49 high along the
// top, showing pictures and no text.
QTabWidget *mainTabControl(QWidget *parent);
