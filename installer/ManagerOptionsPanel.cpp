/*
 * Draws a translucent overlay over its parent with a right-edge panel whose width is the animated
 * hoverWidth property. ShowManagerOptions raises the overlay and animates the width to 250 with
 * tag 1. A click on the overlay animates the width back to 0 with tag 0, and the finished handler
 * hides the overlay only while the tag is 0. The tag on PanelRightHover records the direction of
 * the last slide, and InstallerPage::goBack also reads it. placePanel keeps the panel on the right
 * edge whenever the width or the overlay size changes.
 */
#include "installer/ManagerOptionsPanel.h"

#include "ui/FormControls.h"

#include <QEasingCurve>
#include <QFrame>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QPropertyAnimation>
#include <QPushButton>
#include <QVBoxLayout>

ManagerOptionsPanel::ManagerOptionsPanel(QWidget *parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("RectangleManagerOptions"));

    PanelRightHover = new QFrame(this);
    PanelRightHover->setObjectName(QStringLiteral("PanelRightHover"));
    // Tag 0 means closed or closing, 1 means open or opening.
    PanelRightHover->setProperty("tag", 0);
    PanelRightHover->setAutoFillBackground(true);
    // A minimum of 0 lets the frame shrink to nothing at the ends of a slide.
    PanelRightHover->setMinimumWidth(0);
    auto *col = new QVBoxLayout(PanelRightHover);
    col->setContentsMargins(10, 10, 10, 10);
    col->setSpacing(10);
    auto *title = new QLabel(QStringLiteral("Подесувања на избран уред"), PanelRightHover);
    title->setObjectName(QStringLiteral("LabelManagerOptionsTitle"));
    title->setWordWrap(true);
    QFont f = title->font();
    f.setBold(true);
    f.setPointSize(13);
    title->setFont(f);
    col->addWidget(title);
    SpeedButtonManagerDeviceName = textButton(QStringLiteral("SpeedButtonManagerDeviceName"),
                                              QStringLiteral("Промени име"), PanelRightHover);
    SpeedButtonManagerSchematic = textButton(QStringLiteral("SpeedButtonManagerSchematic"),
                                             QStringLiteral("Промени шема"), PanelRightHover);
    SpeedButtonManagerResetParams = textButton(QStringLiteral("SpeedButtonManagerResetParams"),
                                               QStringLiteral("Ресет на параметри"), PanelRightHover);
    SpeedButtonManagerResetParams->setStyleSheet(QStringLiteral("color: #FF0000;"));
    markDestructive(SpeedButtonManagerResetParams);
    for (QPushButton *b :
         {SpeedButtonManagerDeviceName, SpeedButtonManagerSchematic, SpeedButtonManagerResetParams})
        col->addWidget(b);
    col->addStretch(1);

    // The animation writes the hoverWidth property, so each step goes through setHoverWidth and
    // moves the panel.
    FloatAnimationPanelRightHover = new QPropertyAnimation(this, "hoverWidth", this);
    FloatAnimationPanelRightHover->setObjectName(QStringLiteral("FloatAnimationPanelRightHover"));
    FloatAnimationPanelRightHover->setDuration(slideMs);
    FloatAnimationPanelRightHover->setEasingCurve(QEasingCurve::InOutExpo);
    connect(FloatAnimationPanelRightHover, &QPropertyAnimation::finished, this,
            [this] { FloatAnimationPanelRightHoverFinish(); });

    // The area covers the whole page whatever its size.
    if (parent) {
        // Resizes of the parent then reach eventFilter, which keeps the overlay matched to it.
        parent->installEventFilter(this);
        setGeometry(parent->rect());
    }
    hide();
    // The width starts at 0, so the panel frame starts hidden as well.
    placePanel();
}

bool ManagerOptionsPanel::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == parentWidget() && event->type() == QEvent::Resize)
        setGeometry(parentWidget()->rect());
    // The event is passed on, so the parent still handles its own resize.
    return QWidget::eventFilter(watched, event);
}

void ManagerOptionsPanel::setHoverWidth(qreal width)
{
    m_width = width;
    placePanel();
}

void ManagerOptionsPanel::placePanel()
{
    const int w = qRound(m_width);
    // Example: an overlay 800 wide with width 250 puts the panel at x 550 to 800; width 0 hides
    // the frame instead of leaving an empty one.
    PanelRightHover->setGeometry(width() - w, 0, w, height());
    PanelRightHover->setVisible(w > 0);
}

void ManagerOptionsPanel::slideTo(qreal target, int tag)
{
    // From wherever the panel is now, also in the middle of a slide.
    FloatAnimationPanelRightHover->stop();
    FloatAnimationPanelRightHover->setStartValue(m_width);
    FloatAnimationPanelRightHover->setEndValue(target);
    // The tag decides what the finished handler does, so a close that interrupts an opening slide
    // still ends with the overlay hidden.
    PanelRightHover->setProperty("tag", tag);
    FloatAnimationPanelRightHover->start();
}

void ManagerOptionsPanel::ShowManagerOptions()
{
    if (parentWidget())
        setGeometry(parentWidget()->rect());
    // Shown and raised before the slide, so the panel is visible above the overview's other
    // children while it moves.
    show();
    raise();
    slideTo(openWidth, 1);
}

void ManagerOptionsPanel::RectangleManagerOptionsClick()
{
    slideTo(0, 0);
}

void ManagerOptionsPanel::FloatAnimationPanelRightHoverFinish()
{
    // An opening slide ends with tag 1 and leaves the overlay up.
    if (PanelRightHover->property("tag").toInt() == 0)
        hide();
}

void ManagerOptionsPanel::closeAtOnce()
{
    // Stopped first, so a running slide cannot change the width again after it is set to 0.
    FloatAnimationPanelRightHover->stop();
    PanelRightHover->setProperty("tag", 0);
    setHoverWidth(0);
    hide();
}

void ManagerOptionsPanel::paintEvent(QPaintEvent *)
{
    QPainter(this).fillRect(rect(), QColor::fromRgba(0x44181818));
}

void ManagerOptionsPanel::mousePressEvent(QMouseEvent *event)
{
    event->accept(); // nothing under the dark area takes the click
}

void ManagerOptionsPanel::mouseReleaseEvent(QMouseEvent *event)
{
    // Only the dark area beside the panel closes it; the panel's own
    // background does not.
    if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint()) &&
        !PanelRightHover->geometry().contains(event->position().toPoint()))
        RectangleManagerOptionsClick();
    // Accepted in every case, so a release never passes to the page underneath.
    event->accept();
}

void ManagerOptionsPanel::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    // The base class handles the event first, then the panel is placed again against the new width
    // so it stays on the right edge.
    placePanel();
}
