/*
 * Turns a MailMessage into the bytes sent over SMTP. Header values are cleared of control
 * characters, and the subject goes out as encoded words when it is not short printable ASCII. The
 * body gets CR LF line breaks and is then base64-encoded in lines of 76 characters.
 */
#include "mail/MailMessage.h"

#include <QUuid>

namespace {

bool plainHeaderText(const QString &text)
{
    // Text longer than 70 characters, or text containing "=?" (which a reader would take as the
    // start of an encoded word), is always encoded.
    if (text.size() > 70 || text.contains(QLatin1String("=?")))
        return false;
    for (QChar ch : text) {
        if (ch.unicode() < 0x20 || ch.unicode() > 0x7e)
            return false;
    }
    return true;
}

// Header values taken from data never break the header: line breaks and other
// control characters become spaces.
QString oneLine(const QString &text)
{
    QString out = text;
    for (QChar &ch : out) {
        if (ch.unicode() < 0x20 || ch.unicode() == 0x7f)
            ch = u' ';
    }
    return out;
}

QByteArray base64Lines(const QByteArray &data)
{
    const QByteArray encoded = data.toBase64();
    QByteArray out;
    // The reserve allows one CR LF for every 76 encoded characters, plus one more.
    out.reserve(encoded.size() + encoded.size() / 76 * 2 + 2);
    for (qsizetype i = 0; i < encoded.size(); i += 76)
        out += encoded.mid(i, 76) + "\r\n";
    return out;
}

} // namespace

QString MailMessage::withCrLf(const QString &text)
{
    QString out = text;
    // The order matters. CR LF first becomes LF, then a lone CR becomes LF, and only then does
    // every LF become CR LF. Done the other way, CR LF would grow into CR CR LF.
    out.replace(QLatin1String("\r\n"), QLatin1String("\n"));
    out.replace(QLatin1Char('\r'), QLatin1Char('\n'));
    out.replace(QLatin1Char('\n'), QLatin1String("\r\n"));
    return out;
}

QByteArray MailMessage::encodedHeaderText(const QString &text)
{
    if (plainHeaderText(text))
        return text.toLatin1();
    const QByteArray utf8 = oneLine(text).toUtf8();
    QByteArray out;
    qsizetype start = 0;
    while (start < utf8.size()) {
        // 45 bytes make 60 base64 characters, and with the "=?UTF-8?B?" and "?=" markers each word
        // is 72 characters long.
        qsizetype end = qMin(start + 45, utf8.size());
        // Back off to the start of a character: continuation bytes are 10xxxxxx.
        while (end < utf8.size() && end > start && (uchar(utf8.at(end)) & 0xC0) == 0x80)
            --end;
        // Every word after the first goes on a continuation line: CR LF followed by a space.
        if (!out.isEmpty())
            out += "\r\n ";
        out += "=?UTF-8?B?" + utf8.mid(start, end - start).toBase64() + "?=";
        start = end;
    }
    return out;
}

QByteArray MailMessage::toBytes() const
{
    const QByteArray fromAddress = oneLine(from).toUtf8();
    const QByteArray toAddress = oneLine(to).toUtf8();
    // The Message-ID domain is the part of From after its last '@'. An address without '@' uses a
    // fixed fallback domain.
    const QByteArray domain = fromAddress.contains('@') ? fromAddress.mid(fromAddress.lastIndexOf('@') + 1)
                                                        : QByteArrayLiteral("termovia");
    QByteArray out;
    out += "Date: " + date.toString(Qt::RFC2822Date).toLatin1() + "\r\n";
    out += "From: " + fromAddress + "\r\n";
    out += "To: " + toAddress + "\r\n";
    out += "Subject: " + encodedHeaderText(subject) + "\r\n";
    out += "Message-ID: <" + QUuid::createUuid().toByteArray(QUuid::WithoutBraces) + '@' + domain + ">\r\n";
    out += "MIME-Version: 1.0\r\n";
    out += "Content-Type: text/plain; charset=UTF-8\r\n";
    out += "Content-Transfer-Encoding: base64\r\n";
    out += "\r\n";
    out += base64Lines(withCrLf(body).toUtf8());
    return out;
}
