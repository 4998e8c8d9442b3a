#include "schedules/ArchiveCsv.h"

#include <QRegularExpression>

namespace {

// A text cell. One that a spreadsheet would run as a formula (it begins with
// "=", "+", "-", "@", a tab or a carriage return) gets a leading apostrophe,
// so it stays text; numbers are written without this.
QString field(const QString &cell)
{
    static const QRegularExpression needsQuotes(QStringLiteral("[,;\"\\r\\n]"));
    static const QRegularExpression formulaStart(QStringLiteral("^[=+\\-@\\t\\r]"));
    const QString text = cell.contains(formulaStart) ? QLatin1Char('\'') + cell : cell;
    if (!text.contains(needsQuotes))
        return text;
    QString quoted = text;
    quoted.replace(QLatin1Char('"'), QStringLiteral("\"\""));
    return QLatin1Char('"') + quoted + QLatin1Char('"');
}

} // namespace

QByteArray ArchiveCsv::toCsv(const ArchiveDay &day, const QList<Column> &columns, const QLocale &locale)
{
    // A spreadsheet whose decimal point is ',' separates its list fields with ';'.
    const bool decimalComma = locale.decimalPoint() == QStringLiteral(",");
    const QChar separator = decimalComma ? QLatin1Char(';') : QLatin1Char(',');
    QString text;
    text.reserve(day.count() * (10 + 10 * columns.size()) + 100);
    const QString lineEnd = QStringLiteral("\r\n");
    text += QStringLiteral("Време");
    for (const Column &column : columns)
        text += separator + field(column.title);
    text += lineEnd;
    for (int i = 0; i < day.count(); ++i) {
        text += field(day.times[i]);
        for (const Column &column : columns) {
            text += separator;
            if (!day.has(column.series, i))
                continue;
            QString value = QString::number(day.values[std::size_t(column.series)][i], 'g', 15);
            if (decimalComma)
                value.replace(QLatin1Char('.'), QLatin1Char(','));
            text += value;
        }
        text += lineEnd;
    }
    return QByteArrayLiteral("\xEF\xBB\xBF") + text.toUtf8();
}

QString ArchiveCsv::suggestedFileName(const QString &serial, const QDate &day)
{
    static const QRegularExpression unsafe(QStringLiteral("[^A-Za-z0-9_-]"));
    QString name = serial;
    name.replace(unsafe, QStringLiteral("_"));
    if (name.isEmpty())
        name = QStringLiteral("archive");
    return name + QLatin1Char('-') + day.toString(QStringLiteral("yyyy-MM-dd")) + QStringLiteral(".csv");
}
