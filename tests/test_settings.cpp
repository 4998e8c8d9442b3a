/*
 * Tests SettingsFile, which reads a StoredSettings (name, password, language, schematic number and
 * an optional window position) and writes the login and shutdown values back into one INI file.
 * Each test works in its own QTemporaryDir, calls writeLogin or writeShutdown, then compares what
 * read() returns or the file's exact bytes. Together they show that read falls back to defaults on
 * missing, broken or binary files, that values are stored literally without INI escaping, and that
 * every line the class does not own is kept as it was.
 */
#include "foundation/SettingsFile.h"

#include <QFile>
#include <QRandomGenerator>
#include <QSettings>
#include <QTemporaryDir>
#include <QTest>

class TestSettings : public QObject {
    Q_OBJECT
private slots:
    void missingFileGivesDefaults();
    void roundTrip();
    void brokenFiles_data();
    void brokenFiles();
    void unwritableFolderFailsQuietly();
    void fileIsPrivateAndKeepsUnknownKeys();
    void valuesAreTakenAsTheyStand_data();
    void valuesAreTakenAsTheyStand();
    void everythingElseSurvivesByteForByte_data();
    void everythingElseSurvivesByteForByte();
    void lineBreaksInValuesAddNoLines();
    void binaryFileIsStartedAfresh();
    void defaultPathIsPerUserConfig();
};

void TestSettings::missingFileGivesDefaults()
{
    QTemporaryDir dir;
    // Neither the Termovia folder nor the file exists, so every field must come from the defaults.
    const StoredSettings s = SettingsFile(dir.filePath("Termovia/Termovia.ini")).read();
    QCOMPARE(s.name, QString());
    QCOMPARE(s.pass, QString());
    QCOMPARE(s.language, QStringLiteral("mk"));
    QCOMPARE(s.schematic, 1);
    // left and top are optionals: an absent position is empty, not 0.
    QVERIFY(!s.left && !s.top);
}

void TestSettings::roundTrip()
{
    QTemporaryDir dir;
    SettingsFile file(dir.filePath("Termovia/Termovia.ini"));
    // The name and password mix Cyrillic, quotes, a comma, a semicolon and "=", which an INI
    // reader could take as quoting, comments or separators; the write must also create the missing
    // Termovia folder.
    QVERIFY(file.writeLogin(QStringLiteral("Марија O'Neil, \"x\""), QStringLiteral("лозинка;=1"),
                            QStringLiteral("de")));
    // Created private (the "User" bits only repeat the owner's for the file's owner).
    const QFileDevice::Permissions user =
        QFileDevice::ReadUser | QFileDevice::WriteUser | QFileDevice::ExeUser;
    // The comparison requires owner read and write and no other bits at all, so no group, other or
    // execute access.
    QCOMPARE(QFile::permissions(file.path()) & ~user, QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    // A negative left (-20) checks that the position is kept as a signed number; reading after
    // both writes shows the shutdown write left the login values in place.
    QVERIFY(file.writeShutdown(QStringLiteral("de"), 15, QPoint(-20, 300)));
    const StoredSettings s = file.read();
    QCOMPARE(s.name, QStringLiteral("Марија O'Neil, \"x\""));
    QCOMPARE(s.pass, QStringLiteral("лозинка;=1"));
    QCOMPARE(s.language, QStringLiteral("de"));
    QCOMPARE(s.schematic, 15);
    QCOMPARE(s.left.value_or(0), -20);
    QCOMPARE(s.top.value_or(0), 300);
}

void TestSettings::brokenFiles_data()
{
    QTest::addColumn<QByteArray>("content");
    // The bytes are fresh on every run, so this row differs each time.
    QByteArray noise(4096, '\0');
    auto *rng = QRandomGenerator::global();
    for (char &c : noise)
        c = char(rng->bounded(256));
    QTest::newRow("random bytes") << noise;
    QTest::newRow("empty") << QByteArray();
    // The keys are present but hold no integers, so read treats them as absent: schematic 1 and no
    // position.
    QTest::newRow("not numbers") << QByteArray("[User]\nSchematic=abc\n[FormPosition]\nLeft=x\nTop=\n");
}

void TestSettings::brokenFiles()
{
    QFETCH(QByteArray, content);
    QTemporaryDir dir;
    const QString path = dir.filePath("Termovia.ini");
    QFile f(path);
    QVERIFY(f.open(QIODevice::WriteOnly));
    f.write(content);
    f.close();
    SettingsFile file(path);
    const StoredSettings s = file.read();
    QCOMPARE(s.schematic, 1);
    QVERIFY(!s.left && !s.top);
    // A later shutdown still writes what it must.
    QVERIFY(file.writeShutdown(QStringLiteral("mk"), 2, QPoint(5, 6)));
    // Reading 2 back shows the rewrite over the broken content took effect.
    QCOMPARE(file.read().schematic, 2);
}

void TestSettings::unwritableFolderFailsQuietly()
{
    // A path below a regular file can never be created, even by root.
    QTemporaryDir dir;
    // An empty regular file named "blocker" stands where a folder would have to be created.
    QFile blocker(dir.filePath("blocker"));
    QVERIFY(blocker.open(QIODevice::WriteOnly));
    blocker.close();
    SettingsFile file(dir.filePath("blocker/Termovia/Termovia.ini"));
    // Both writes report failure through their return value, and read afterwards still gives the
    // defaults.
    QVERIFY(!file.writeShutdown(QStringLiteral("mk"), 1, QPoint()));
    QVERIFY(!file.writeLogin(QStringLiteral("a"), QStringLiteral("b"), QStringLiteral("mk")));
    QCOMPARE(file.read().schematic, 1);
}

void TestSettings::fileIsPrivateAndKeepsUnknownKeys()
{
    QTemporaryDir dir;
    const QString path = dir.filePath("Termovia/Termovia.ini");
    {
        QDir().mkpath(dir.filePath("Termovia"));
        // The QSettings lives in its own scope so that its destructor writes the file before
        // SettingsFile touches it.
        QSettings other(path, QSettings::IniFormat);
        other.setValue("Extra/Kept", "yes");
    }
    SettingsFile file(path);
    QVERIFY(file.writeLogin(QStringLiteral("u"), QStringLiteral("secret"), QStringLiteral("mk")));
    // The file already existed with ordinary permissions, so writeLogin must narrow them; the user
    // bits are left out of the check.
    QCOMPARE(QFile::permissions(path) & (QFileDevice::ReadGroup | QFileDevice::ReadOther |
                                         QFileDevice::WriteGroup | QFileDevice::WriteOther),
             QFileDevice::Permissions());
    QSettings check(path, QSettings::IniFormat);
    // A section SettingsFile has no use for is still there after its write.
    QCOMPARE(check.value("Extra/Kept").toString(), QStringLiteral("yes"));
}

namespace {

QByteArray contentOf(const QString &path)
{
    QFile f(path);
    // A marker instead of an empty array makes a failed read show up in the comparison.
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<unreadable>");
}

void writeContent(const QString &path, const QByteArray &content)
{
    QFile f(path);
    QVERIFY(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    QCOMPARE(f.write(content), content.size());
}

} // namespace

void TestSettings::valuesAreTakenAsTheyStand_data()
{
    QTest::addColumn<QString>("value");
    QTest::addColumn<QByteArray>("newline");
    const QByteArray lf("\n");
    const QByteArray crlf("\r\n");
    // Each value holds something an INI parser may treat specially: comment marks, quotes,
    // backslash escapes, an "@Variant" prefix, percent escapes, a leading "=", blanks at the ends,
    // a tab, or nothing at all.
    QTest::newRow("semicolon") << "pa;ss" << lf;
    QTest::newRow("comma and Cyrillic") << "Петар, Јр" << lf;
    QTest::newRow("backslashes") << "C:\\Temp\\new\\" << lf;
    QTest::newRow("double quotes around") << "\"pa ss\"" << lf;
    QTest::newRow("quotes inside") << "O'Neil \"x\", y" << lf;
    QTest::newRow("at sign first") << "@Variant(x)" << lf;
    QTest::newRow("blanks around") << "  a b  " << lf;
    QTest::newRow("equals signs") << "=a=b==" << lf;
    QTest::newRow("comment and section marks") << ";x #y [User]" << lf;
    QTest::newRow("percent escapes") << "%U0041%41" << lf;
    QTest::newRow("tab") << "a\tb" << lf;
    QTest::newRow("empty") << "" << lf;
    // The same values again with CR LF line ends, which the write must keep.
    QTest::newRow("CR LF: semicolon") << "pa;ss" << crlf;
    QTest::newRow("CR LF: comma and Cyrillic") << "Петар, Јр" << crlf;
    QTest::newRow("CR LF: blanks around") << " лозинка " << crlf;
}

void TestSettings::valuesAreTakenAsTheyStand()
{
    QFETCH(QString, value);
    QFETCH(QByteArray, newline);
    QTemporaryDir dir;
    const QString path = dir.filePath("Termovia.ini");
    const QByteArray v = value.toUtf8();

    // As another program or a person writes it.
    writeContent(path, "[User]" + newline + "Name=" + v + newline + "Pass=" + v + newline);
    SettingsFile file(path);
    QCOMPARE(file.read().name, value);
    QCOMPARE(file.read().pass, value);

    // Written back the same way: after the "=", exactly as given, in the file's own line ends.
    QVERIFY(file.writeLogin(value, value, QStringLiteral("mk")));
    // Name and Pass are replaced where they stand and Language is appended to the [User] section,
    // for example "[User]\r\nName=pa;ss\r\nPass=pa;ss\r\nLanguage=mk\r\n" for the CR LF row.
    QCOMPARE(contentOf(path),
             "[User]" + newline + "Name=" + v + newline + "Pass=" + v + newline + "Language=mk" + newline);
    QCOMPARE(file.read().name, value);
    QCOMPARE(file.read().pass, value);
}

void TestSettings::everythingElseSurvivesByteForByte_data()
{
    QTest::addColumn<QByteArray>("before");
    QTest::addColumn<QByteArray>("after");
    const QByteArray before = "; written by hand\n"
                              "[Paths]\n"
                              "LastDir=C:\\Temp\\new\n"
                              "Note=a;b\n"
                              "[user]\n"
                              "name = demo\n"
                              "Extra=\"quoted\", kept\n"
                              "Language=en\n"
                              "\n"
                              "[FormPosition]\n"
                              "Left=10\n"
                              "# a comment\n"
                              "Top=20\n"
                              "[Other]\n"
                              "Left=99 ; not a comment\n";
    // Matching is case-insensitive for "[user]" and tolerates "name =", and only the text after
    // "=" changes. Pass and Schematic are added after the section's last key, before the blank
    // line. Left and Top change in place around the comment, and [Other]'s Left is not touched.
    const QByteArray after = "; written by hand\n"
                             "[Paths]\n"
                             "LastDir=C:\\Temp\\new\n"
                             "Note=a;b\n"
                             "[user]\n"
                             "name =марија\n"
                             "Extra=\"quoted\", kept\n"
                             "Language=mk\n"
                             "Pass=x;y\n"
                             "Schematic=15\n"
                             "\n"
                             "[FormPosition]\n"
                             "Left=-5\n"
                             "# a comment\n"
                             "Top=7\n"
                             "[Other]\n"
                             "Left=99 ; not a comment\n";
    // Both files go through the same conversion, so the rewrite must keep the UTF-8 byte order
    // mark, the CR LF ends and the missing final line end.
    auto windows = [](QByteArray s) {
        s.replace("\n", "\r\n");
        s.chop(2); // no line end after the last line
        return "\xEF\xBB\xBF" + s;
    };
    QTest::newRow("LF") << before << after;
    QTest::newRow("CR LF, byte order mark, no final line end") << windows(before) << windows(after);
    // Without [User] or [FormPosition], both sections are appended in the file's CR LF style,
    // after a line end added to "Key=v", and the file still ends without one.
    QTest::newRow("CR LF, sections added at the end")
        << QByteArray("[Other]\r\nKey=v")
        << QByteArray("[Other]\r\nKey=v\r\n"
                      "[User]\r\nName=марија\r\nPass=x;y\r\nLanguage=mk\r\n"
                      "Schematic=15\r\n"
                      "[FormPosition]\r\nLeft=-5\r\nTop=7");
}

void TestSettings::everythingElseSurvivesByteForByte()
{
    QFETCH(QByteArray, before);
    QFETCH(QByteArray, after);
    QTemporaryDir dir;
    const QString path = dir.filePath("Termovia.ini");
    writeContent(path, before);
    SettingsFile file(path);
    // Both calls write Language=mk, and the expected file holds it once.
    QVERIFY(file.writeLogin(QStringLiteral("марија"), QStringLiteral("x;y"), QStringLiteral("mk")));
    QVERIFY(file.writeShutdown(QStringLiteral("mk"), 15, QPoint(-5, 7)));
    QCOMPARE(contentOf(path), after);
    const StoredSettings s = file.read();
    QCOMPARE(s.name, QStringLiteral("марија"));
    QCOMPARE(s.pass, QStringLiteral("x;y"));
    QCOMPARE(s.schematic, 15);
    QCOMPARE(s.left.value_or(0), -5);
    QCOMPARE(s.top.value_or(0), 7);
}

void TestSettings::lineBreaksInValuesAddNoLines()
{
    QTemporaryDir dir;
    SettingsFile file(dir.filePath("Termovia.ini"));
    // The name carries LF, CR LF and CR breaks, and the password an embedded NUL.
    QVERIFY(file.writeLogin(QStringLiteral("x\nSchematic=99\r\n[FormPosition]\rLeft=1"),
                            QStringLiteral("p") + QChar(0) + QStringLiteral("w"), QStringLiteral("mk")));
    const StoredSettings s = file.read();
    // Each CR and each LF becomes one space, so "\r\n" gives two; the injected "Schematic=99" and
    // "Left=1" never become keys.
    QCOMPARE(s.name, QStringLiteral("x Schematic=99  [FormPosition] Left=1"));
    // The NUL is written as a space as well.
    QCOMPARE(s.pass, QStringLiteral("p w"));
    QCOMPARE(s.schematic, 1);
    QVERIFY(!s.left);
}

void TestSettings::binaryFileIsStartedAfresh()
{
    QTemporaryDir dir;
    const QString path = dir.filePath("Termovia.ini");
    // The explicit length 27 keeps the bytes after the NUL: 7 for "[User]\n", 9 for the name line,
    // 7 for "[Keep]\n" and 4 for "X=1\n".
    writeContent(path, QByteArray("[User]\nName=a\0b\n[Keep]\nX=1\n", 27));
    SettingsFile file(path);
    // A NUL anywhere makes read ignore the whole file, so even "a" before it is not returned.
    QCOMPARE(file.read().name, QString());
    QVERIFY(file.writeShutdown(QStringLiteral("mk"), 2, QPoint(5, 6)));
    // The rewrite drops [Keep] and starts a new LF file holding only what writeShutdown owns.
    QCOMPARE(contentOf(path),
             QByteArray("[User]\nLanguage=mk\nSchematic=2\n[FormPosition]\nLeft=5\nTop=6\n"));
}

void TestSettings::defaultPathIsPerUserConfig()
{
    QTemporaryDir dir;
    // The variable stays set for the rest of the process; defaultPath must follow it and return
    // "<XDG_CONFIG_HOME>/Termovia/Termovia.ini".
    qputenv("XDG_CONFIG_HOME", dir.path().toUtf8());
    QCOMPARE(SettingsFile::defaultPath(), dir.path() + "/Termovia/Termovia.ini");
}

QTEST_GUILESS_MAIN(TestSettings)
#include "test_settings.moc"
