#pragma once

#include "schedules/ArchiveDay.h"

#include <QByteArray>
#include <QDate>
#include <QList>
#include <QLocale>
#include <QString>

// A day of the archive as delimited text for a spreadsheet, in the user's
// regional settings: where the decimal point is ',' the fields are separated
// by ';' and the temperatures written with ',' (21,5), otherwise ',' and '.'.
// UTF-8 with a byte-order mark (so spreadsheet programs read the Cyrillic
// titles), CRLF line ends, a header line "Време" and the titles of the
// exported series, then one line per sample with the time and those series'
// temperatures (an empty field where a value is missing). Fields holding a
// comma, a semicolon, a quote or a line break are quoted, quotes doubled.
class ArchiveCsv {
public:
    // One exported series: its index in the day (0..3) and its title.
    struct Column {
        int series = 0;
        QString title;
    };

    // locale: the regional settings to follow; the program passes QLocale(),
    // the system's settings unless a default was set.
    static QByteArray toCsv(const ArchiveDay &day, const QList<Column> &columns, const QLocale &locale);
    // A file name to offer: "<serial>-<yyyy-MM-dd>.csv", with characters that
    // cannot stand in a file name replaced by '_'.
    static QString suggestedFileName(const QString &serial, const QDate &day);
};
