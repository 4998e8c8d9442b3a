/*
 * Factories for form controls that set object names, accessible names and sizes. A private
 * QToolButton subclass switches a password edit's echo mode as an eye button. A shared event
 * filter marks destructive buttons: when such a button gets the focus for a reason other than Tab,
 * Backtab, mouse or shortcut, the focus is moved, after the event, to the previous suitable
 * control.
 */
#include "ui/FormControls.h"

#include "ui/PictureList.h"

#include <QAbstractButton>
#include <QApplication>
#include <QFocusEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPushButton>
#include <QToolButton>

QLabel *plainLabel(const QString &name, const QString &text, QWidget *parent, int pointSize, bool bold)
{
    auto *label = new QLabel(text, parent);
    label->setObjectName(name);
    label->setTextFormat(Qt::PlainText);
    // The font is only copied and set when a size or bold is asked for.
    if (pointSize > 0 || bold) {
        QFont f = label->font();
        if (pointSize > 0)
            f.setPointSize(pointSize);
        f.setBold(bold);
        label->setFont(f);
    }
    return label;
}

QPushButton *textButton(const QString &name, const QString &text, QWidget *parent)
{
    auto *b = new QPushButton(text, parent);
    b->setObjectName(name);
    b->setAccessibleName(text);
    b->setMinimumHeight(35);
    return b;
}

QLineEdit *lineEdit(const QString &name, const QString &prompt, QWidget *parent, bool masked)
{
    auto *e = new QLineEdit(parent);
    e->setObjectName(name);
    e->setPlaceholderText(prompt);
    e->setAccessibleName(prompt);
    e->setMaxLength(50);
    e->setMinimumHeight(35);
    if (masked)
        e->setEchoMode(QLineEdit::Password);
    return e;
}

namespace {

// The eye button: held down with the mouse it shows the text while held; a
// key (Space) or an accessible action switches the text shown or hidden, and
// the button stays checked while it is shown.
class PasswordEyeButton : public QToolButton {
public:
    explicit PasswordEyeButton(QLineEdit *edit) : QToolButton(edit), m_edit(edit)
    {
        setCheckable(true);
        // Pressed, released and toggled all recompute the echo mode from isDown() or isChecked(),
        // so every path ends in the same rule.
        connect(this, &QToolButton::pressed, this, &PasswordEyeButton::showState);
        connect(this, &QToolButton::released, this, &PasswordEyeButton::showState);
        connect(this, &QToolButton::toggled, this, &PasswordEyeButton::showState);
    }

protected:
    void mousePressEvent(QMouseEvent *event) override
    {
        m_byMouse = true;
        QToolButton::mousePressEvent(event);
    }
    // The base release runs the click and nextCheckState while m_byMouse is still true, so the
    // check state stays unchanged. showState then masks the text again, since the button is
    // neither down nor checked.
    void mouseReleaseEvent(QMouseEvent *event) override
    {
        QToolButton::mouseReleaseEvent(event);
        m_byMouse = false;
        showState();
    }
    void nextCheckState() override
    {
        // Space or the accessible toggle arrives with m_byMouse false and flips the check state,
        // which keeps the text shown.
        if (!m_byMouse) // a mouse click only shows while held
            QToolButton::nextCheckState();
    }

private:
    void showState()
    {
        m_edit->setEchoMode(isDown() || isChecked() ? QLineEdit::Normal : QLineEdit::Password);
    }

    QLineEdit *m_edit;
    bool m_byMouse = false;
};

} // namespace

void labelFor(QLabel *caption, QWidget *control)
{
    // The buddy rule only holds between siblings; the assert checks this in debug builds only.
    Q_ASSERT(caption->parentWidget() == control->parentWidget());
    caption->setBuddy(control);
}

QToolButton *showPasswordButton(const QString &name, QLineEdit *edit)
{
    auto *b = new PasswordEyeButton(edit);
    b->setObjectName(name);
    b->setIcon(PictureList::namedIcon(QStringLiteral("eye")));
    b->setCursor(Qt::PointingHandCursor);
    b->setAutoRaise(true);
    // Tab reaches it after its edit; a click leaves the focus in the edit.
    b->setFocusPolicy(Qt::TabFocus);
    // Beside other password fields it says which one it shows.
    QString caption = edit->accessibleName();
    // Without an accessible name on the edit, the caption is taken from a buddy label among the
    // direct children of the edit's parent; the last match wins.
    if (caption.isEmpty() && edit->parentWidget()) {
        for (QLabel *label : edit->parentWidget()->findChildren<QLabel *>(Qt::FindDirectChildrenOnly))
            if (label->buddy() == edit)
                caption = label->text();
    }
    const QString show = QStringLiteral("Прикажи лозинка");
    // Example: the caption "Лозинка" gives "Прикажи лозинка", while the caption "Нова лозинка"
    // gives "Прикажи лозинка (Нова лозинка)".
    b->setAccessibleName(caption.isEmpty() || caption == QStringLiteral("Лозинка")
                             ? show
                             : show + QStringLiteral(" (") + caption + QStringLiteral(")"));
    // The layout inside the edit puts the button at its right edge, 4 px in. The 30 px text margin
    // keeps typed text from running under it.
    auto *lay = new QHBoxLayout(edit);
    lay->setContentsMargins(0, 0, 4, 0);
    lay->addStretch(1);
    lay->addWidget(b);
    edit->setTextMargins(0, 0, 30, 0);
    return b;
}

namespace {

// Sends the focus given to a destructive button by itself elsewhere.
class DestructiveFocusGuard : public QObject {
public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        // The filter always returns false, so the FocusIn still reaches the button; it only
        // schedules a move.
        if (event->type() != QEvent::FocusIn)
            return false;
        switch (static_cast<QFocusEvent *>(event)->reason()) {
        case Qt::TabFocusReason:
        case Qt::BacktabFocusReason:
        case Qt::MouseFocusReason:
        case Qt::ShortcutFocusReason:
            return false;
        default:
            break;
        }
        auto *button = static_cast<QWidget *>(watched);
        // Queued so the move happens after the focus change finishes. It does nothing if the focus
        // has meanwhile left the button.
        QMetaObject::invokeMethod(
            button,
            [button] {
                if (!button->hasFocus() && button->window()->focusWidget() != button)
                    return;
                // Walks the focus chain backwards to the first tab-focusable, visible, enabled,
                // non-destructive widget in the same window that has no focus proxy. It stops if
                // the chain comes back round to the button.
                for (QWidget *w = button->previousInFocusChain(); w && w != button;
                     w = w->previousInFocusChain()) {
                    if ((w->focusPolicy() & Qt::TabFocus) == Qt::TabFocus && !w->focusProxy() &&
                        w->isVisible() && w->isEnabled() && !isDestructive(w) &&
                        w->window() == button->window()) {
                        w->setFocus(Qt::OtherFocusReason);
                        return;
                    }
                }
                // With no such widget, the button just loses the focus.
                button->clearFocus();
            },
            Qt::QueuedConnection);
        return false;
    }
};

} // namespace

void markDestructive(QAbstractButton *button)
{
    // One guard for all buttons, made on the first call and owned by the application object.
    static auto *guard = new DestructiveFocusGuard(qApp);
    button->setProperty("destructive", true);
    button->installEventFilter(guard);
}

bool isDestructive(const QWidget *widget)
{
    // A null widget counts as not destructive.
    return widget && widget->property("destructive").toBool();
}
