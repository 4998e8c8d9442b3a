#pragma once

#include <QWidget>

class QPropertyAnimation;
class QPushButton;
class QFrame;

// The options of the chosen controller: a dark, mostly see-through area over
// the whole installer overview with a panel on its right edge whose width
// slides between 0 and 250. A click on the dark area beside the panel slides
// it out; the area hides when that slide has ended.
class ManagerOptionsPanel : public QWidget {
    Q_OBJECT
    Q_PROPERTY(qreal hoverWidth READ hoverWidth WRITE setHoverWidth)
public:
    static constexpr qreal openWidth = 250;
    static constexpr int slideMs = 300;

    explicit ManagerOptionsPanel(QWidget *parent);

    // Shows the area in front of the page and slides the panel in.
    void ShowManagerOptions();
    // Slides the panel out (a click on the dark area).
    void RectangleManagerOptionsClick();
    // The slide ended: after a closing slide the area hides.
    void FloatAnimationPanelRightHoverFinish();
    // At once, without a slide: area hidden, panel width 0.
    void closeAtOnce();

    qreal hoverWidth() const { return m_width; }
    void setHoverWidth(qreal width);

    QFrame *PanelRightHover = nullptr;
    QPushButton *SpeedButtonManagerDeviceName = nullptr;
    QPushButton *SpeedButtonManagerSchematic = nullptr;
    QPushButton *SpeedButtonManagerResetParams = nullptr;
    QPropertyAnimation *FloatAnimationPanelRightHover = nullptr;

protected:
    void paintEvent(QPaintEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void slideTo(qreal width, int tag);
    void placePanel();
    qreal m_width = 0;
};
