#include "program/StatusStrip.h"

#include "link/Argb.h"
#include "program/StatusCircle.h"
#include "ui/FormControls.h"
#include "ui/PictureList.h"

#include <QLabel>

namespace {

const QString statusName = QStringLiteral("Статус на врската");
const QString circleName = QStringLiteral("Одговор од контролерот");

// What the circle's colour says, in words.
QString circleState(QRgb colour)
{
    switch (colour) {
    case LinkColours::CircleAnswered:
        return QStringLiteral("одговори");
    case LinkColours::CirclePolled:
        return QStringLiteral("се чека одговор");
    default:
        return QStringLiteral("нема одговор");
    }
}

} // namespace

StatusStrip::StatusStrip(QWidget *parent) : QFrame(parent)
{
    setObjectName(QStringLiteral("rectConnected"));
    setStyleSheet(QStringLiteral("#rectConnected { background: rgba(217,217,217,170); }"));

    circleConnected = new StatusCircle(this);
    circleConnected->setObjectName(QStringLiteral("circleConnected"));
    setCircleColour(circleConnected->fill());

    lblConnected = plainLabel(QStringLiteral("lblConnected"), QString(), this, 14);
    lblConnected->setAlignment(Qt::AlignCenter);
    lblConnected->setAccessibleName(statusName);

    LabelAppVersion = plainLabel(QStringLiteral("LabelAppVersion"), QStringLiteral("2.D.088"), this, 11);
    LabelAppVersion->setAlignment(Qt::AlignRight | Qt::AlignVCenter);

    ImageLogo = new QLabel(this);
    ImageLogo->setObjectName(QStringLiteral("ImageLogo"));
    ImageLogo->setPixmap(PictureList::named(QStringLiteral("logo"), QSize(90, 20)));
}

void StatusStrip::showLinkStatus(const QString &text, QRgb colour)
{
    lblConnected->setText(text);
    // A label with a name of its own is read out by that name only: the
    // name carries the state, and the description the text itself.
    lblConnected->setAccessibleName(text.isEmpty() ? statusName : statusName + QStringLiteral(": ") + text);
    lblConnected->setAccessibleDescription(text);
    lblConnected->setStyleSheet(
        QStringLiteral("color: %1;").arg(QColor::fromRgba(colour).name(QColor::HexArgb)));
}

void StatusStrip::setCircleColour(QRgb colour)
{
    circleConnected->setFill(colour);
    // The colour is the state: the name says it in words, and a change of
    // the name is announced (QWidget sends NameChanged).
    const QString state = circleState(colour);
    circleConnected->setAccessibleName(circleName + QStringLiteral(": ") + state);
    circleConnected->setAccessibleDescription(state);
}

void StatusStrip::resizeEvent(QResizeEvent *event)
{
    const int w = width();
    circleConnected->move(4, (stripHeight - circleConnected->height()) / 2);
    lblConnected->setGeometry(0, 0, w, stripHeight);
    ImageLogo->setGeometry(w - 94, 2, 90, stripHeight - 4);
    LabelAppVersion->setGeometry(w - 94 - 80, 0, 74, stripHeight);
    QFrame::resizeEvent(event);
}
