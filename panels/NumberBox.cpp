/*
 * Lets the spin box's text hold any integer parseStrictInteger accepts, converts it with clamping
 * to int, and reports Enter before QSpinBox handles the key.
 */
#include "panels/NumberBox.h"

#include "link/StrictInteger.h"

#include <QKeyEvent>
#include <QLineEdit>
#include <algorithm>
#include <limits>

NumberBox::NumberBox(QWidget *parent) : QSpinBox(parent) {}

QString NumberBox::editText() const
{
    return lineEdit()->text();
}

void NumberBox::setEditText(const QString &text)
{
    lineEdit()->setText(text);
}

QValidator::State NumberBox::validate(QString &input, int &) const
{
    if (parseStrictInteger(input))
        return QValidator::Acceptable;
    // Empty text or a lone sign may still become a number, so typing may go on.
    if (input.isEmpty() || input == QLatin1String("-") || input == QLatin1String("+"))
        return QValidator::Intermediate;
    return QValidator::Invalid;
}

int NumberBox::valueFromText(const QString &text) const
{
    const auto parsed = parseStrictInteger(text);
    // Text that is not a number leaves the value as it was.
    if (!parsed)
        return value();
    // Clamped to the int range: "9999999999" gives 2147483647.
    return int(std::clamp<qint64>(*parsed, std::numeric_limits<int>::min(), std::numeric_limits<int>::max()));
}

void NumberBox::keyPressEvent(QKeyEvent *event)
{
    if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
        // Told before the box tidies its text, as a click on the send button sees it.
        emit submitted();
        QSpinBox::keyPressEvent(event);
        event->accept();
        return;
    }
    QSpinBox::keyPressEvent(event);
}
