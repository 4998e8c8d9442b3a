#pragma once

#include <QByteArray>
#include <QString>

// Generated data sets of the benchmarks, made once and kept next to them. A
// data set records what it was made from (a digest of its schema and its data
// script, in "<file>.made-from") and is made anew when that changes, so a kept
// set never measures yesterday's indexes.

// A source file of the tree ("db/sqlite/schema.sql").
QString readSource(const QString &relative);

// Runs SQL text through sqlite3 on file; its output goes to *output when given.
bool runSqlite(const QString &file, const QString &sql, QString *output = nullptr);

// The digest of what a data set is made from.
QByteArray madeFrom(const QString &text);
// Whether the data set whose stamp file this is was made from stamp.
bool isMadeFrom(const QString &stampFile, const QByteArray &stamp);
bool writeStamp(const QString &stampFile, const QByteArray &stamp);
