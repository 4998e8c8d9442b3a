#include "ui/CoverLayer.h"

#include "ui/BusyIndicator.h"

#include <QApplication>
#include <QEvent>
#include <QList>
#include <QMouseEvent>
#include <QPainter>

namespace {

// The layers that hold the keyboard now, oldest first.
QList<CoverLayer *> &keyboardHolders()
{
    static QList<CoverLayer *> holders;
    return holders;
}

bool isKeyEvent(QEvent::Type type)
{
    switch (type) {
    case QEvent::KeyPress:
    case QEvent::KeyRelease:
    case QEvent::ShortcutOverride:
    case QEvent::Shortcut:
    case QEvent::InputMethod:
        return true;
    default:
        return false;
    }
}

} // namespace

CoverLayer::CoverLayer(QWidget *window) : QWidget(window), m_indicator(new BusyIndicator(this))
{
    setAttribute(Qt::WA_NoSystemBackground);
    setFocusPolicy(Qt::StrongFocus);
    setAccessibleName(QStringLiteral("Се чека"));
    if (window) {
        setGeometry(window->rect());
        window->installEventFilter(this);
    }
    m_indicator->setGeometry(rect());
}

CoverLayer::~CoverLayer()
{
    // A layer deleted while shown (a feedback period's end) gets no hide event.
    giveKeyboardBack();
}

void CoverLayer::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.fillRect(rect(), QColor::fromRgba(0xDDFFFFFFu));
}

void CoverLayer::mousePressEvent(QMouseEvent *event)
{
    m_mover.press(window(), event);
    event->accept();
}

void CoverLayer::mouseMoveEvent(QMouseEvent *event)
{
    m_mover.move(window(), event);
    event->accept();
}

void CoverLayer::mouseReleaseEvent(QMouseEvent *event)
{
    m_mover.release();
    event->accept();
}

void CoverLayer::mouseDoubleClickEvent(QMouseEvent *event)
{
    event->accept();
}

void CoverLayer::wheelEvent(QWheelEvent *event)
{
    event->accept();
}

void CoverLayer::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    takeKeyboard();
}

void CoverLayer::hideEvent(QHideEvent *event)
{
    giveKeyboardBack();
    QWidget::hideEvent(event);
}

bool CoverLayer::focusNextPrevChild(bool)
{
    return true; // Tab and Backtab stay on the layer
}

void CoverLayer::takeKeyboard()
{
    if (m_holdsKeyboard)
        return;
    m_holdsKeyboard = true;
    QWidget *focus = QApplication::focusWidget();
    if (!focus || focus->window() != window())
        focus = window()->focusWidget();
    m_focusBefore = focus != this ? focus : nullptr;
    keyboardHolders().append(this);
    // Keys sent to any widget of the window, the focus widget or not, and the
    // shortcut check that comes before each key, are stopped here.
    qApp->installEventFilter(this);
    setFocus(Qt::OtherFocusReason);
}

void CoverLayer::giveKeyboardBack()
{
    if (!m_holdsKeyboard)
        return;
    m_holdsKeyboard = false;
    qApp->removeEventFilter(this);
    QList<CoverLayer *> &holders = keyboardHolders();
    holders.removeAll(this);
    // A layer that came over this one returns the focus to where this one
    // would have returned it.
    for (CoverLayer *other : std::as_const(holders)) {
        if (other->m_focusBefore == this)
            other->m_focusBefore = m_focusBefore;
    }
    CoverLayer *stillCovering = nullptr;
    for (CoverLayer *other : std::as_const(holders)) {
        if (other->window() == window())
            stillCovering = other;
    }
    if (stillCovering) {
        if (hasFocus())
            stillCovering->setFocus(Qt::OtherFocusReason);
        if (stillCovering->m_focusBefore == nullptr || stillCovering->m_focusBefore == this)
            stillCovering->m_focusBefore = m_focusBefore;
        return;
    }
    QWidget *back = m_focusBefore.data();
    m_focusBefore = nullptr;
    // Only while the focus is still here: a page that moved it on purpose
    // meanwhile (the login field once the window is ready) keeps its choice.
    const bool focusStillHere = hasFocus() || !window()->focusWidget() || window()->focusWidget() == this;
    if (back && focusStillHere && back->isVisible() && back->isEnabled() && back->window() == window())
        back->setFocus(Qt::OtherFocusReason);
    else if (hasFocus())
        clearFocus();
}

bool CoverLayer::eventFilter(QObject *watched, QEvent *event)
{
    if (m_holdsKeyboard && isKeyEvent(event->type())) {
        auto *target = qobject_cast<QWidget *>(watched);
        if (target && target->window() == window()) {
            event->accept(); // a ShortcutOverride accepted here keeps every shortcut from firing
            return true;
        }
    }
    if (watched == parentWidget() && event->type() == QEvent::Resize) {
        setGeometry(parentWidget()->rect());
        m_indicator->setGeometry(rect());
    }
    return QWidget::eventFilter(watched, event);
}
