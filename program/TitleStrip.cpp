/*
 * Builds the dark title strip as one layout row: the program picture, the stretching title and
 * three flat buttons whose clicks become the strip's own signals. showWindowState keeps the
 * maximise button's picture and name in step with the window. event turns a double click into
 * maximizeClicked and hands every other event to the window mover before the frame.
 */
#include "program/TitleStrip.h"

#include "ui/PictureList.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QToolButton>

namespace {

// A 40 by 40 flat tool button with an 18 pixel icon. Its tip serves as both accessible name and
// tool tip, and the hover colour fills it while it is hovered or focused.
QToolButton *titleButton(const QString &name, const QString &picture, const QString &hover,
                         const QString &tip, QWidget *parent)
{
    auto *b = new QToolButton(parent);
    b->setObjectName(name);
    b->setFixedSize(40, 40);
    b->setIcon(PictureList::namedIcon(picture));
    b->setIconSize(QSize(18, 18));
    b->setAutoRaise(true);
    // Reached by Tab, never by a click (a click leaves the focus where the owner works).
    b->setFocusPolicy(Qt::TabFocus);
    b->setAccessibleName(tip);
    b->setToolTip(tip);
    b->setStyleSheet(QStringLiteral("QToolButton { border: none; background: transparent; }"
                                    "QToolButton:hover, QToolButton:focus { background: %1; }")
                         .arg(hover));
    return b;
}

} // namespace

TitleStrip::TitleStrip(QWidget *parent) : QFrame(parent)
{
    setObjectName(QStringLiteral("RectangleBorder"));
    setStyleSheet(QStringLiteral("#RectangleBorder { background: #181818; }"));
    auto *row = new QHBoxLayout(this);
    row->setContentsMargins(6, 0, 0, 0);
    row->setSpacing(8);

    // A 50 by 32 white pill (radius 16, half its height) holds the 32 by 32 picture at x 9, which
    // centres it: 9 + 32 + 9 = 50.
    auto *circle = new QLabel(this);
    circle->setObjectName(QStringLiteral("CircleBorderIcon"));
    circle->setFixedSize(50, 32);
    circle->setStyleSheet(QStringLiteral("#CircleBorderIcon { background: white; border-radius: 16px; }"));
    // Presses pass through the picture and the title to the strip, so dragging and double clicking
    // work over them too.
    circle->setAttribute(Qt::WA_TransparentForMouseEvents);
    ImageTitle = new QLabel(circle);
    ImageTitle->setObjectName(QStringLiteral("ImageTitle"));
    ImageTitle->setGeometry(9, 0, 32, 32);
    ImageTitle->setPixmap(PictureList::named(QStringLiteral("app"), QSize(26, 26)));
    ImageTitle->setAlignment(Qt::AlignCenter);
    row->addWidget(circle);

    LabelTitle = new QLabel(QStringLiteral("Termovia"), this);
    LabelTitle->setObjectName(QStringLiteral("LabelTitle"));
    LabelTitle->setTextFormat(Qt::PlainText);
    QFont f = LabelTitle->font();
    f.setPointSize(16);
    LabelTitle->setFont(f);
    LabelTitle->setStyleSheet(QStringLiteral("color: #CCCCCC;"));
    LabelTitle->setAttribute(Qt::WA_TransparentForMouseEvents);
    // Stretch 1 lets the title take the spare width and pushes the buttons to the right edge.
    row->addWidget(LabelTitle, 1);

    ImageBorderMinimize = titleButton(QStringLiteral("ImageBorderMinimize"), QStringLiteral("title-minimize"),
                                      QStringLiteral("#2b6cb0"), QStringLiteral("Минимизирај"), this);
    ImageBorderMaximize = titleButton(QStringLiteral("ImageBorderMaximize"), QStringLiteral("title-maximize"),
                                      QStringLiteral("#2b6cb0"), QStringLiteral("Зголеми"), this);
    ImageBorderClose = titleButton(QStringLiteral("ImageBorderClose"), QStringLiteral("title-close"),
                                   QStringLiteral("#e81123"), QStringLiteral("Затвори"), this);
    row->setSpacing(0);
    for (QToolButton *b : {ImageBorderMinimize, ImageBorderMaximize, ImageBorderClose})
        row->addWidget(b);
    connect(ImageBorderMinimize, &QToolButton::clicked, this, &TitleStrip::minimizeClicked);
    connect(ImageBorderMaximize, &QToolButton::clicked, this, &TitleStrip::maximizeClicked);
    connect(ImageBorderClose, &QToolButton::clicked, this, &TitleStrip::closeClicked);
}

void TitleStrip::showWindowState(Qt::WindowStates state)
{
    // Only the maximised bit counts; any other state shows the maximise picture and name.
    const bool maximised = state & Qt::WindowMaximized;
    ImageBorderMaximize->setIcon(PictureList::namedIcon(maximised ? QStringLiteral("title-restore")
                                                                  : QStringLiteral("title-maximize")));
    const QString name = maximised ? QStringLiteral("Врати") : QStringLiteral("Зголеми");
    ImageBorderMaximize->setAccessibleName(name);
    ImageBorderMaximize->setToolTip(name);
}

bool TitleStrip::event(QEvent *event)
{
    // Consumed here, so the double click reaches neither the mover nor the frame.
    if (event->type() == QEvent::MouseButtonDblClick) {
        emit maximizeClicked();
        return true;
    }
    // The mover gets each other event together with the top-level window; an event it takes goes
    // no further.
    if (m_mover.handle(window(), event))
        return true;
    return QFrame::event(event);
}
