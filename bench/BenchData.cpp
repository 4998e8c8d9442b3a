/*
 * Helpers for a benchmark: reading project sources, piping SQL into the sqlite3 command-line tool,
 * and SHA-256 stamps that record which text a generated file was made from.
 */
#include "BenchData.h"

#include <QCryptographicHash>
#include <QFile>
#include <QProcess>

#include <cstdio>

QString readSource(const QString &relative)
{
    // A file that cannot be opened reads as an empty string.
    QFile f(QStringLiteral(TERMOVIA_SOURCE_DIR "/") + relative);
    return f.open(QIODevice::ReadOnly) ? QString::fromUtf8(f.readAll()) : QString();
}

bool runSqlite(const QString &file, const QString &sql, QString *output)
{
    QProcess p;
    // With -bail, sqlite3 stops at the first failing statement, so the exit code reports that
    // failure.
    p.start(QStringLiteral("sqlite3"), {QStringLiteral("-bail"), file});
    if (!p.waitForStarted())
        return false;
    p.write(sql.toUtf8());
    p.closeWriteChannel();
    // Waits for the process with no time limit.
    p.waitForFinished(-1);
    const bool ok = p.exitStatus() == QProcess::NormalExit && p.exitCode() == 0;
    if (!ok)
        std::fprintf(stderr, "sqlite3: %s\n", p.readAllStandardError().constData());
    if (output)
        *output = QString::fromUtf8(p.readAllStandardOutput()).trimmed();
    return ok;
}

QByteArray madeFrom(const QString &text)
{
    return QCryptographicHash::hash(text.toUtf8(), QCryptographicHash::Sha256).toHex();
}

bool isMadeFrom(const QString &stampFile, const QByteArray &stamp)
{
    QFile f(stampFile);
    // Trimming drops the newline that writeStamp appends, so a stamp written there compares equal
    // here.
    return f.open(QIODevice::ReadOnly) && f.readAll().trimmed() == stamp;
}

bool writeStamp(const QString &stampFile, const QByteArray &stamp)
{
    QFile f(stampFile);
    return f.open(QIODevice::WriteOnly | QIODevice::Truncate) && f.write(stamp + '\n') > 0;
}
