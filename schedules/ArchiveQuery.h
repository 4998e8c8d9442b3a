#pragma once

#include "database/SqlStatement.h"
#include "schedules/ArchiveDay.h"

#include <QDate>
#include <QString>

class SqlConnection;
class SqlResult;

// Reads one day of a controller's samples from the archive table. A row
// holds the day as month/day/year text (or a date the server compares with
// that text), the time of day, and up to four temperatures.
class ArchiveQuery {
public:
    // The archive's columns of series 1 to 4.
    static constexpr std::array<const char *, ArchiveDay::seriesCount> valueColumns{"T_Solar", "T_Bojler",
                                                                                    "T_Kotel", "T_Spirala"};

    // The archive key of a controller: its serial number followed by "/T".
    static QString archiveKey(const QString &serial);
    // The day as the archive compares it: "MM/dd/yyyy", always with '/',
    // whatever the PC's regional settings are ("05/17/2024").
    static QString dayKey(const QDate &day);

    // The samples of one controller on one day, in ascending time.
    static SqlStatement dayStatement(const QString &serial, const QDate &day);
    // Turns the rows of dayStatement into a day. A NULL temperature, or one
    // that is not a number, is a missing value. Throws SqlError for a missing column.
    static ArchiveDay fromResult(const SqlResult &result);
    // Runs dayStatement and reads its rows. Throws SqlError on failure.
    static ArchiveDay readDay(SqlConnection &database, const QString &serial, const QDate &day);
};
