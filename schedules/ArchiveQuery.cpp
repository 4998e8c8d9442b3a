/*
 * Builds the parameterised query for one controller's day in the archive table and turns its rows
 * into an ArchiveDay. The day has one time text per row and, for each series, one value per row,
 * so all its lists have the same length. readDay chains dayStatement, the connection's query and
 * fromResult.
 */
#include "schedules/ArchiveQuery.h"

#include "database/SqlConnection.h"
#include "database/SqlResult.h"

#include <QLocale>
#include <limits>

QString ArchiveQuery::archiveKey(const QString &serial)
{
    return serial + QStringLiteral("/T");
}

QString ArchiveQuery::dayKey(const QDate &day)
{
    // The C locale and a literal separator: the key must not follow the
    // regional date settings of the PC it runs on.
    return QLocale::c().toString(day, QStringLiteral("MM'/'dd'/'yyyy"));
}

SqlStatement ArchiveQuery::dayStatement(const QString &serial, const QDate &day)
{
    return SqlStatement(QStringLiteral("SELECT vreme, T_Solar, T_Bojler, T_Spirala, T_Kotel FROM vivedidode "
                                       "WHERE ime=:ime AND datum=:datum ORDER BY vreme ASC"))
        .bind(QStringLiteral("ime"), archiveKey(serial))
        .bind(QStringLiteral("datum"), dayKey(day));
}

ArchiveDay ArchiveQuery::fromResult(const SqlResult &result)
{
    ArchiveDay day;
    const int rows = result.rowCount();
    // Every list grows by exactly one item per row, so the row count is reserved for the times and
    // for each series.
    day.times.reserve(rows);
    for (auto &series : day.values)
        series.reserve(rows);
    constexpr double missing = std::numeric_limits<double>::quiet_NaN();
    for (int row = 0; row < rows; ++row) {
        day.times.append(result.text(row, QStringLiteral("vreme")));
        for (std::size_t n = 0; n < valueColumns.size(); ++n) {
            // Cells are read by column name, so the order of columns in the SELECT does not have
            // to match valueColumns.
            const QVariant cell = result.value(row, QString::fromLatin1(valueColumns[n]));
            bool ok = false;
            // An invalid cell (NULL) leaves ok false, and text that does not convert also leaves
            // it false. Either way the value becomes NaN, and so does an infinite number that
            // converts, so a series never holds a non-finite value other than NaN.
            const double value = cell.isValid() ? cell.toDouble(&ok) : missing;
            day.values[n].append(ok && std::isfinite(value) ? value : missing);
        }
    }
    return day;
}

ArchiveDay ArchiveQuery::readDay(SqlConnection &database, const QString &serial, const QDate &day)
{
    return fromResult(database.query(dayStatement(serial, day)));
}
