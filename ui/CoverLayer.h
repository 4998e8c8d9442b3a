#pragma once

#include "ui/WindowMover.h"

#include <QPointer>
#include <QWidget>

class BusyIndicator;

// A translucent white layer ($DDFFFFFF) over the whole window with a spinning
// indicator. It takes every click, so the controls below cannot be used, and
// dragging it with the left button moves the window like the title strip.
// It keeps itself the size of its parent.
// While it is shown it also takes the keyboard: it holds the focus, and no key
// and no shortcut (Escape included) reaches a widget of its window; when it
// goes, the focus returns to the widget that had it.
class CoverLayer : public QWidget {
    Q_OBJECT
public:
    explicit CoverLayer(QWidget *window);
    ~CoverLayer() override;

    BusyIndicator *indicator() const { return m_indicator; }

protected:
    void paintEvent(QPaintEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void mouseDoubleClickEvent(QMouseEvent *event) override;
    void wheelEvent(QWheelEvent *event) override;
    void showEvent(QShowEvent *event) override;
    void hideEvent(QHideEvent *event) override;
    bool focusNextPrevChild(bool next) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void takeKeyboard();
    void giveKeyboardBack();

    BusyIndicator *m_indicator;
    WindowMover m_mover;
    bool m_holdsKeyboard = false;
    QPointer<QWidget> m_focusBefore; // where the focus was when the layer came
};
