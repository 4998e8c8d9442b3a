/*
 * Writes a copy of /etc/odbcinst.ini, with every CommLog and Debug line set to 0, into a temporary
 * folder kept for the life of the process, and then points ODBCSYSINI at that folder.
 */
#include "support/QuietOdbc.h"

#include <QFile>
#include <QRegularExpression>
#include <QTemporaryDir>

bool useQuietOdbcDriverList()
{
    // Kept to the end of the process, and removed then.
    static QTemporaryDir dir;
    // The flag is set only after the file is written, so a failed attempt is tried again on the
    // next call.
    static bool written = false;
    if (written)
        return true;
    QFile system(QStringLiteral("/etc/odbcinst.ini"));
    if (!dir.isValid() || !system.open(QIODevice::ReadOnly))
        return false;
    QString text = QString::fromUtf8(system.readAll());
    static const QRegularExpression commLog(QStringLiteral("(?m)^\\s*CommLog\\s*=.*$"));
    static const QRegularExpression debug(QStringLiteral("(?m)^\\s*Debug\\s*=.*$"));
    text.replace(commLog, QStringLiteral("CommLog=0"));
    text.replace(debug, QStringLiteral("Debug=0"));
    QFile ini(dir.filePath(QStringLiteral("odbcinst.ini")));
    if (!ini.open(QIODevice::WriteOnly) || ini.write(text.toUtf8()) < 0)
        return false;
    written = true;
    // The variable is set last, so the driver manager is never pointed at a folder that does not
    // yet hold the file.
    qputenv("ODBCSYSINI", QFile::encodeName(dir.path()));
    return true;
}
