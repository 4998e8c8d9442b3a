/*
 * Draws the status strip along the bottom of the main window: a status circle at the left, a
 * centred connection text across the full width, and the version text and logo at the right.
 * showLinkStatus and setCircleColour change the text and the circle from outside, and resizeEvent
 * places every child by hand from the width and stripHeight, since no layout manager is used.
 */
#include "ui/StatusStrip.h"

#include "ui/PictureList.h"
#include "ui/StatusCircle.h"

#include <QLabel>

namespace {

// Plain text format keeps any markup characters in a status message from being rendered.
QLabel *stripLabel(const QString &name, const QString &text, QWidget *parent, int pointSize)
{
    auto *label = new QLabel(text, parent);
    label->setObjectName(name);
    label->setTextFormat(Qt::PlainText);
    QFont f = label->font();
    f.setPointSize(pointSize);
    label->setFont(f);
    return label;
}

} // namespace

StatusStrip::StatusStrip(QWidget *parent) : QFrame(parent)
{
    setObjectName(QStringLiteral("rectConnected"));
    setStyleSheet(QStringLiteral("#rectConnected { background: rgba(217,217,217,170); }"));

    circleConnected = new StatusCircle(this);
    circleConnected->setObjectName(QStringLiteral("circleConnected"));
    circleConnected->setAccessibleName(QStringLiteral("Одговор од контролерот"));

    lblConnected = stripLabel(QStringLiteral("lblConnected"), QString(), this, 14);
    lblConnected->setAlignment(Qt::AlignCenter);
    lblConnected->setAccessibleName(QStringLiteral("Статус на врската"));

    LabelAppVersion = stripLabel(QStringLiteral("LabelAppVersion"), QStringLiteral("2.D.088"), this, 11);
    LabelAppVersion->setAlignment(Qt::AlignRight | Qt::AlignVCenter);

    ImageLogo = new QLabel(this);
    ImageLogo->setObjectName(QStringLiteral("ImageLogo"));
    ImageLogo->setPixmap(PictureList::named(QStringLiteral("logo"), QSize(90, 20)));
}

void StatusStrip::showLinkStatus(const QString &text, QRgb colour)
{
    lblConnected->setText(text);
    // HexArgb writes the colour as #AARRGGBB, so a translucent colour keeps its alpha in the style
    // sheet.
    lblConnected->setStyleSheet(
        QStringLiteral("color: %1;").arg(QColor::fromRgba(colour).name(QColor::HexArgb)));
}

void StatusStrip::setCircleColour(QRgb colour)
{
    circleConnected->setFill(colour);
}

void StatusStrip::resizeEvent(QResizeEvent *event)
{
    const int w = width();
    // For a width of 1000 the logo covers x 906 to 996 and the version text x 826 to 900, leaving
    // 6 pixels between them.
    circleConnected->move(4, (stripHeight - circleConnected->height()) / 2);
    lblConnected->setGeometry(0, 0, w, stripHeight);
    ImageLogo->setGeometry(w - 94, 2, 90, stripHeight - 4);
    LabelAppVersion->setGeometry(w - 94 - 80, 0, 74, stripHeight);
    QFrame::resizeEvent(event);
}
