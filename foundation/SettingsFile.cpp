#include "foundation/SettingsFile.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLockFile>
#include <QSaveFile>
#include <QStandardPaths>

// The file is plain INI, as other programs read and write it: "[Section]"
// lines, "Key=Value" lines, where the value is everything after the first "="
// to the end of the line, unchanged (no quoting, escapes, comments or lists
// inside it), and anything else. Names of sections and keys match in any case.
// Only the lines of the keys written change; every other byte of the file,
// line ends included, is written back as it was read.

namespace {

constexpr QFileDevice::Permissions ownerOnly = QFileDevice::ReadOwner | QFileDevice::WriteOwner;
constexpr int lockWaitMs = 2000;
const QByteArray utf8Bom("\xEF\xBB\xBF");

// The file as lines, each with its own line end ("\n", "\r\n", or "" for a
// last line without one), so that it can be put together again byte for byte.
struct IniText {
    QByteArray bom;
    QList<QByteArray> lines;
    QList<QByteArray> ends;
    QByteArray newline = "\n"; // for added lines: the one the file already uses
};

// A file that holds NUL bytes is no text file at all: it is read as empty and,
// when written, started afresh.
bool isDamaged(const QByteArray &content)
{
    return content.contains('\0');
}

IniText split(QByteArray content)
{
    IniText text;
    if (content.startsWith(utf8Bom)) {
        text.bom = utf8Bom;
        content.remove(0, utf8Bom.size());
    }
    qsizetype start = 0;
    while (start < content.size()) {
        const qsizetype lf = content.indexOf('\n', start);
        qsizetype lineEnd = lf < 0 ? content.size() : lf;
        const qsizetype next = lf < 0 ? content.size() : lf + 1;
        if (lineEnd > start && content.at(lineEnd - 1) == '\r')
            --lineEnd;
        text.lines.append(content.mid(start, lineEnd - start));
        text.ends.append(content.mid(lineEnd, next - lineEnd));
        start = next;
    }
    for (const QByteArray &end : std::as_const(text.ends)) {
        if (end.endsWith('\n')) {
            text.newline = end;
            break;
        }
    }
    return text;
}

QByteArray join(const IniText &text)
{
    QByteArray out = text.bom;
    for (qsizetype i = 0; i < text.lines.size(); ++i)
        out += text.lines[i] + text.ends[i];
    return out;
}

bool isBlank(char c)
{
    return c == ' ' || c == '\t';
}

QByteArray trimBlanks(const QByteArray &s)
{
    qsizetype from = 0;
    qsizetype to = s.size();
    while (from < to && isBlank(s.at(from)))
        ++from;
    while (to > from && isBlank(s.at(to - 1)))
        --to;
    return s.mid(from, to - from);
}

// The section a "[Name]" line opens, or nothing for any other line.
std::optional<QByteArray> sectionOf(const QByteArray &line)
{
    const QByteArray t = trimBlanks(line);
    if (!t.startsWith('['))
        return std::nullopt;
    const qsizetype close = t.indexOf(']');
    if (close < 0)
        return std::nullopt;
    return trimBlanks(t.mid(1, close - 1));
}

// The key of a "Key=Value" line, or nothing for a comment or any other line.
std::optional<QByteArray> keyOf(const QByteArray &line)
{
    const QByteArray t = trimBlanks(line);
    if (t.startsWith(';') || t.startsWith('#') || t.startsWith('['))
        return std::nullopt;
    const qsizetype eq = line.indexOf('=');
    if (eq < 0)
        return std::nullopt;
    const QByteArray key = trimBlanks(line.left(eq));
    if (key.isEmpty())
        return std::nullopt;
    return key;
}

bool sameName(const QByteArray &a, const QString &b)
{
    return QString::fromUtf8(a).compare(b, Qt::CaseInsensitive) == 0;
}

// The line that holds the key in a section of that name, -1 if none does.
qsizetype findKey(const IniText &text, const QString &section, const QString &key)
{
    bool inSection = false;
    for (qsizetype i = 0; i < text.lines.size(); ++i) {
        if (const auto name = sectionOf(text.lines[i])) {
            inSection = sameName(*name, section);
        } else if (inSection) {
            const auto k = keyOf(text.lines[i]);
            if (k && sameName(*k, key))
                return i;
        }
    }
    return -1;
}

// The line after which a new key of the section goes: the last key of the
// first section of that name, or its header. -1 when there is no such section.
qsizetype insertionPoint(const IniText &text, const QString &section)
{
    qsizetype at = -1;
    for (qsizetype i = 0; i < text.lines.size(); ++i) {
        if (const auto name = sectionOf(text.lines[i])) {
            if (at >= 0)
                break;
            if (sameName(*name, section))
                at = i;
        } else if (at >= 0 && keyOf(text.lines[i])) {
            at = i;
        }
    }
    return at;
}

// Adds a line after line `after` (-1: at the very end). A last line without a
// line end keeps that property: the added line becomes the one without.
void insertLine(IniText &text, qsizetype after, const QByteArray &line)
{
    const qsizetype at = after < 0 ? text.lines.size() : after + 1;
    QByteArray end = text.newline;
    if (at == text.lines.size() && at > 0 && text.ends.last().isEmpty()) {
        text.ends.last() = text.newline;
        end.clear();
    }
    text.lines.insert(at, line);
    text.ends.insert(at, end);
}

// A value as one line: line breaks (and NUL) cannot be stored in plain INI and
// would add lines of their own, so each becomes a blank.
QByteArray lineValue(const QString &value)
{
    QByteArray bytes = value.toUtf8();
    for (char &c : bytes) {
        if (c == '\n' || c == '\r' || c == '\0')
            c = ' ';
    }
    return bytes;
}

void setValue(IniText &text, const QString &section, const QString &key, const QString &value)
{
    const QByteArray bytes = lineValue(value);
    const qsizetype line = findKey(text, section, key);
    if (line >= 0) {
        QByteArray &l = text.lines[line];
        l = l.left(l.indexOf('=') + 1) + bytes; // the key as it was spelled, a new value
        return;
    }
    const QByteArray newLine = key.toUtf8() + '=' + bytes;
    const qsizetype after = insertionPoint(text, section);
    if (after >= 0) {
        insertLine(text, after, newLine);
        return;
    }
    insertLine(text, -1, '[' + section.toUtf8() + ']');
    insertLine(text, -1, newLine);
}

std::optional<QString> value(const IniText &text, const QString &section, const QString &key)
{
    const qsizetype line = findKey(text, section, key);
    if (line < 0)
        return std::nullopt;
    const QByteArray &l = text.lines[line];
    return QString::fromUtf8(l.mid(l.indexOf('=') + 1));
}

std::optional<int> intValue(const IniText &text, const QString &section, const QString &key)
{
    const std::optional<QString> v = value(text, section, key);
    if (!v)
        return std::nullopt;
    bool ok = false;
    const int n = v->trimmed().toInt(&ok);
    return ok ? std::optional<int>(n) : std::nullopt;
}

const QString userSection = QStringLiteral("User");
const QString positionSection = QStringLiteral("FormPosition");

} // namespace

SettingsFile::SettingsFile(QString path) : m_path(std::move(path)) {}

QString SettingsFile::defaultPath()
{
    return QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation)
           + QStringLiteral("/Termovia/Termovia.ini");
}

StoredSettings SettingsFile::read() const
{
    StoredSettings out;
    QFile f(m_path);
    if (!QFileInfo(m_path).isFile() || !f.open(QIODevice::ReadOnly))
        return out;
    const QByteArray content = f.readAll();
    if (f.error() != QFileDevice::NoError || isDamaged(content))
        return out;
    const IniText text = split(content);
    out.name = value(text, userSection, QStringLiteral("Name")).value_or(QString());
    out.pass = value(text, userSection, QStringLiteral("Pass")).value_or(QString());
    out.language = value(text, userSection, QStringLiteral("Language")).value_or(out.language);
    out.schematic = intValue(text, userSection, QStringLiteral("Schematic")).value_or(1);
    out.left = intValue(text, positionSection, QStringLiteral("Left"));
    out.top = intValue(text, positionSection, QStringLiteral("Top"));
    return out;
}

bool SettingsFile::writeEntries(const QList<Entry> &entries) const
{
    const QFileInfo info(m_path);
    if (!QDir().mkpath(info.absolutePath()))
        return false;
    // Two copies of the program never mix their writes.
    QLockFile lock(m_path + QStringLiteral(".lock"));
    if (!lock.tryLock(lockWaitMs))
        return false;

    QByteArray content;
    if (info.exists()) {
        QFile f(m_path);
        if (!f.open(QIODevice::ReadOnly))
            return false; // what cannot be read cannot be kept: leave it be
        content = f.readAll();
        if (f.error() != QFileDevice::NoError)
            return false;
    }
    if (isDamaged(content))
        content.clear();
    IniText text = split(content);
    for (const Entry &e : entries)
        setValue(text, e.section, e.key, e.value);

    // Written aside and put in place whole: a failure leaves the old file.
    QSaveFile out(m_path);
    out.setDirectWriteFallback(true);
    if (!out.open(QIODevice::WriteOnly))
        return false;
    out.setPermissions(ownerOnly); // private before the password goes in
    if (out.write(join(text)) < 0 || !out.commit())
        return false;
    QFile::setPermissions(m_path, ownerOnly);
    return true;
}

bool SettingsFile::writeShutdown(const QString &language, int schematic, QPoint position) const
{
    return writeEntries({{userSection, QStringLiteral("Language"), language},
                         {userSection, QStringLiteral("Schematic"), QString::number(schematic)},
                         {positionSection, QStringLiteral("Left"), QString::number(position.x())},
                         {positionSection, QStringLiteral("Top"), QString::number(position.y())}});
}

bool SettingsFile::writeLogin(const QString &name, const QString &pass, const QString &language) const
{
    return writeEntries({{userSection, QStringLiteral("Name"), name},
                         {userSection, QStringLiteral("Pass"), pass},
                         {userSection, QStringLiteral("Language"), language}});
}
