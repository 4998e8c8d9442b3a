#pragma once

#include <QByteArray>
#include <QDateTime>
#include <QString>

// A plain-text e-mail in UTF-8 as it goes over SMTP: CR LF lines, header
// texts that are not plain ASCII as encoded words, the body in base64 with
// charset=UTF-8, so that any mail reader shows Cyrillic text intact.
class MailMessage {
public:
    QString from; // addresses, as they go into From and To
    QString to;
    QString subject;
    QString body; // any line breaks; sent as CR LF
    QDateTime date;

    QByteArray toBytes() const;

    // A header text as one or more "=?UTF-8?B?...?=" words of at most 45
    // bytes of text each (never a character split), folded onto
    // continuation lines; printable ASCII without "=?" stays as it is.
    static QByteArray encodedHeaderText(const QString &text);
    // Text with every line break (CR LF, LF or CR) as CR LF.
    static QString withCrLf(const QString &text);
};
