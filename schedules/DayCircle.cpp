/*
 * Draws a weekday choice as a circle button. The constructor fixes its size to the 36x36 size hint
 * and makes it checkable with tag 0. setChosen keeps the "tag" property and the checked state in
 * step, and paintEvent reads the tag to pick a gradient fill or no fill, with a red letter for
 * weekday 7.
 */
#include "schedules/DayCircle.h"

#include "schedules/ScheduleAnswer.h"

#include <QLinearGradient>
#include <QPainter>

DayCircle::DayCircle(int weekday, const QString &letter, const QString &fullName, QWidget *parent)
    : QAbstractButton(parent), m_weekday(weekday)
{
    setObjectName(QStringLiteral("CircleScheduleDay") + QString::number(weekday));
    setText(letter);
    setAccessibleName(fullName);
    setToolTip(fullName);
    setCheckable(true);
    setProperty("tag", 0);
    setCursor(Qt::PointingHandCursor);
    // The size is fixed to the overridden size hint, so every circle is 36x36 whatever layout it
    // sits in.
    setFixedSize(sizeHint());
    QFont f = font();
    f.setPixelSize(16);
    f.setBold(true);
    setFont(f);
}

void DayCircle::setChosen(bool chosen)
{
    // isChosen reads the tag, while setChecked keeps the checked state that assistive technology
    // reports in step with it.
    setProperty("tag", chosen ? 1 : 0);
    setChecked(chosen);
    update();
}

void DayCircle::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    // The 1.5 inset keeps the 1.5-wide pen inside the widget, so the circle's outline is not
    // clipped.
    const QRectF circle = QRectF(rect()).adjusted(1.5, 1.5, -1.5, -1.5);
    if (isChosen()) {
        QLinearGradient fill(circle.topLeft(), circle.bottomLeft());
        fill.setColorAt(0, QColor::fromRgba(ScheduleColours::DayChosenFrom));
        fill.setColorAt(1, QColor::fromRgba(ScheduleColours::DayChosenTo));
        p.setBrush(fill);
    } else {
        p.setBrush(Qt::NoBrush);
    }
    p.setPen(QPen(hasFocus() ? palette().highlight().color() : QColor(0x80, 0x80, 0x80), 1.5));
    p.drawEllipse(circle);
    // Sunday's letter is red.
    p.setPen(m_weekday == 7 ? QColor(Qt::red) : QColor(Qt::black));
    p.drawText(rect(), Qt::AlignCenter, text());
}
