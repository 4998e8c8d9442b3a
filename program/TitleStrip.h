#pragma once

#include "ui/WindowMover.h"

#include <QFrame>

class QLabel;
class QToolButton;

// The window's own title strip (RectangleBorder), 40 high: the program's
// picture in a white circle, the title, and the minimise, maximise and close
// buttons. Dragging the strip moves the window; a double click on it asks to
// maximise or restore, as the maximise button does.
class TitleStrip : public QFrame {
    Q_OBJECT
public:
    static constexpr int stripHeight = 40;

    explicit TitleStrip(QWidget *parent);

    QLabel *ImageTitle = nullptr;
    QLabel *LabelTitle = nullptr;
    QToolButton *ImageBorderMinimize = nullptr;
    QToolButton *ImageBorderMaximize = nullptr;
    QToolButton *ImageBorderClose = nullptr;

    // The maximise button's picture and name follow the window's state:
    // maximise while normal, restore while maximised.
    void showWindowState(Qt::WindowStates state);

signals:
    void minimizeClicked();
    void maximizeClicked();
    void closeClicked();

protected:
    bool event(QEvent *event) override;

private:
    WindowMover m_mover;
};
