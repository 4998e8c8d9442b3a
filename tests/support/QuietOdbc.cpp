#include "support/QuietOdbc.h"

#include <QFile>
#include <QRegularExpression>
#include <QTemporaryDir>

bool useQuietOdbcDriverList()
{
    static QTemporaryDir *dir = nullptr; // kept to the end of the process
    if (dir)
        return true;
    QFile system(QStringLiteral("/etc/odbcinst.ini"));
    if (!system.open(QIODevice::ReadOnly))
        return false;
    QString text = QString::fromUtf8(system.readAll());
    static const QRegularExpression commLog(QStringLiteral("(?m)^\\s*CommLog\\s*=.*$"));
    static const QRegularExpression debug(QStringLiteral("(?m)^\\s*Debug\\s*=.*$"));
    text.replace(commLog, QStringLiteral("CommLog=0"));
    text.replace(debug, QStringLiteral("Debug=0"));
    auto made = new QTemporaryDir;
    QFile ini(made->filePath(QStringLiteral("odbcinst.ini")));
    if (!made->isValid() || !ini.open(QIODevice::WriteOnly) || ini.write(text.toUtf8()) < 0) {
        delete made;
        return false;
    }
    dir = made;
    qputenv("ODBCSYSINI", QFile::encodeName(dir->path()));
    return true;
}
