/*
 * Escapes text for widgets that render markup or treat "&" as a shortcut marker.
 */
#include "foundation/DisplayText.h"

QString markupEscaped(const QString &text)
{
    return text.toHtmlEscaped();
}

QString mnemonicEscaped(const QString &text)
{
    QString escaped = text;
    escaped.replace(QLatin1Char('&'), QStringLiteral("&&"));
    return escaped;
}
