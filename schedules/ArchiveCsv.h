#pragma once

#include "schedules/ArchiveDay.h"

#include <QByteArray>
#include <QDate>
#include <QString>
#include <array>

// A day of the archive as comma-separated text for a spreadsheet: UTF-8 with
// a byte-order mark (so spreadsheet programs read the Cyrillic titles), CRLF
// line ends, a header line "Време" and the four series' titles, then one line
// per sample with the time and the four temperatures ('.' as the decimal
// point, an empty field where a value is missing). Fields holding a comma, a
// quote or a line break are quoted, quotes doubled.
class ArchiveCsv {
public:
    static QByteArray toCsv(const ArchiveDay &day,
                            const std::array<QString, ArchiveDay::seriesCount> &titles);
    // A file name to offer: "<serial>-<yyyy-MM-dd>.csv", with characters that
    // cannot stand in a file name replaced by '_'.
    static QString suggestedFileName(const QString &serial, const QDate &day);
};
