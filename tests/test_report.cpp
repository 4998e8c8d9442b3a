/*
 * Drives the report page and the version page through a PageHarness over a scratch TestDatabase.
 * Each test checks which window calls an action records, what reaches the MailSink servers and how
 * the labels are filled. ReportFixture builds each report page with a fixed user and clock,
 * senderRow adds MailSenders rows that point at local sinks, and waitForResult polls until sending
 * has ended and the overlay is hidden. The version tests fill the Versions table from VersionRow
 * lists through sqlValue, then compare label text, colour and vertical order. initTestCase must
 * run first: it starts curl's global state and creates the certificates that the TLS cases and the
 * CA file depend on.
 */
#include "accounts/ReportMailer.h"
#include "accounts/ReportPage.h"
#include "accounts/VersionPage.h"
#include "support/FreePort.h"
#include "support/MailSink.h"
#include "support/PageHarness.h"
#include "support/TestCertificates.h"
#include "support/TestDatabase.h"
#include "support/Typing.h"
#include "ui/BackTitle.h"
#include "ui/LimitedTextEdit.h"

#include <QClipboard>
#include <QElapsedTimer>
#include <QGuiApplication>
#include <QJsonArray>
#include <QLabel>
#include <QPushButton>
#include <QScrollArea>
#include <QTest>
#include <QToolButton>

#include <curl/curl.h>
#include <memory>

namespace {

// The exact window call that each failing send in failuresShowUnavailable must record; the harness
// puts the message kind, here error, in front of the text.
const QString unavailable = QStringLiteral("error Оваа опција е привремено недостапна. Обидете се подоцна!");
const QString smtpUser = QStringLiteral("reports@termovia.test");
// The default password for senderRow; a sink built with these options accepts only this login, so
// any other value makes authentication fail.
const QString smtpPassword = QStringLiteral("demo-smtp");

QString senderRow(quint16 port, const QString &target, const QString &password = smtpPassword)
{
    return QStringLiteral(
               "INSERT INTO MailSenders (MailSenderSMTPServer, MailSenderSMTPPort, MailSenderUsername, "
               "MailSenderPassword, MailSenderTargetEmail) VALUES ('127.0.0.1', %1, '%2', '%3', '%4');")
        .arg(port)
        .arg(smtpUser, password, target);
}

// A report page over a database of its own, logged in as the owner of the
// account whose main controller is TV0001 while TV0002 is in use.
struct ReportFixture {
    // Declared first, so it is destroyed last: the page and the harness are gone before the
    // database goes.
    TestDatabase db;
    // Holds the state, the clock, the database connection and the window whose calls list records
    // each slide, message and overlay change.
    std::unique_ptr<PageHarness> h;
    // Kept behind a pointer so that a test can destroy the page in the middle of a send with
    // reset.
    std::unique_ptr<ReportPage> page;

    // An empty caFile leaves the config without a CA file. The failure cases pass a 2-second
    // timeout so that a hanging server stays inside the 4.5-second bound they check; the default
    // of 25 is far above the 1-second bound in the closing test.
    explicit ReportFixture(const QString &caFile = {}, int timeoutSeconds = 25)
    {
        DeploymentConfig config = db.config();
        config.smtpCaFile = caFile;
        config.smtpTimeoutSeconds = timeoutSeconds;
        h = std::make_unique<PageHarness>(config);
        // The user and clock are filled in before the page is constructed, so the page never sees
        // them unset.
        TUser &u = h->state.ActiveUser;
        u.Name = QStringLiteral("петар");
        u.MainDeviceName = QStringLiteral("Куќа");
        // The main and active device differ on purpose: the expected mail body names the main
        // controller, so a body built from the active one fails the comparison.
        u.MainDeviceTopic = QStringLiteral("TV0001");
        u.ActiveDeviceName = QStringLiteral("Викендица");
        u.ActiveTopic = QStringLiteral("TV0002");
        // A fixed clock, so the time line in the mail body can be compared exactly.
        h->clock.set(QDateTime(QDate(2026, 3, 2), QTime(9, 5, 7)));
        page = std::make_unique<ReportPage>(h->context);
        page->resize(600, 500);
        // The page is shown so that focus and key events reach the memo when text is typed.
        page->show();
    }

    // Both parts are needed: isValid says the scratch database exists, and connectDatabase
    // connects the harness to it. Tests that only use the memo skip this call.
    bool ready() { return db.isValid() && h->connectDatabase(); }

    // Clicks the real button, so the page's own click path runs instead of calling a handler
    // directly.
    void send() { QTest::mouseClick(page->SpeedButtonUserErrorSend, Qt::LeftButton); }

    // Waits until the result of the report has been shown and the overlay is gone.
    bool waitForResult(int ms = 15000)
    {
        QElapsedTimer t;
        t.start();
        while (t.elapsed() < ms) {
            // Both conditions are needed, because isSending can turn false before the result has
            // been shown; loadingHide is only recorded after the message.
            if (!page->isSending() && h->window.calls.contains(QStringLiteral("loadingHide")))
                return true;
            // qWait keeps the event loop running, so queued results from the sending side are
            // delivered while the loop waits.
            QTest::qWait(20);
        }
        // Returns false once ms milliseconds have passed; callers wrap it in QVERIFY so that a
        // timeout fails the test.
        return false;
    }
};

struct VersionRow {
    // Written unchanged into VersionIsLatest; the rows use 0 or 1.
    int latest;
    QString number; // "NULL" for NULL
    QString link;
    QString title;
    QString description;
};

// Quotes a value for SQL and doubles each single quote, so it's becomes 'it''s'. The exact text
// NULL stays bare, so the column gets a SQL NULL and not the word itself.
QString sqlValue(const QString &v)
{
    return v == QLatin1String("NULL")
               ? v
               : QLatin1Char('\'') + QString(v).replace(u'\'', QLatin1String("''")) + u'\'';
}

// Types text key by key, as a keyboard with Cyrillic letters does.
} // namespace

// Lets QList<VersionRow> serve as a QTest data column in verdicts_data.
Q_DECLARE_METATYPE(QList<VersionRow>)

class TestReport : public QObject {
    Q_OBJECT
private slots:
    // Global data: every test function runs once for each row that addEditionRows adds.
    void initTestCase_data() { TestDatabase::addEditionRows(); }
    void initTestCase();

    void openingClearsTheMemo();
    void memoTakesAtMost200Characters();
    void undoAfterACutPaste();
    void blankReportIsNotSent_data();
    void blankReportIsNotSent();
    void reportIsSentWhole();
    void failuresShowUnavailable_data();
    void failuresShowUnavailable();
    void closingWhileSendingEndsAtOnce_data();
    void closingWhileSendingEndsAtOnce();

    void verdicts_data();
    void verdicts();
    void checkButtonCoversThenChecks();
    void failedCheckStillOpensThePage();
    void windowClosedDuringTheCheckMessage();

private:
    // Created in initTestCase and shared by every test; supplies the server and stranger
    // certificates and the CA file that is handed to the page.
    std::unique_ptr<TestCertificates> m_certs;
};

void TestReport::initTestCase()
{
    // Started once for the whole run, before any page sends mail through curl.
    curl_global_init(CURL_GLOBAL_DEFAULT);
    m_certs = std::make_unique<TestCertificates>();
    QVERIFY(m_certs->isValid());
}

void TestReport::openingClearsTheMemo()
{
    ReportFixture f;
    f.page->MemoUserProblemReport->setPlainText(QStringLiteral("стар текст"));
    // Calling the handler directly must clear the old text and record exactly one slide, to the
    // report tab.
    f.page->SpeedButtonUserReportProblemClick();
    QCOMPARE(f.page->MemoUserProblemReport->toPlainText(), QString());
    QCOMPARE(f.h->window.calls, QStringList{QStringLiteral("slide TabUserReportProblem")});
    QTest::mouseClick(f.page->title->backButton(), Qt::LeftButton);
    QCOMPARE(f.h->window.calls.last(), QStringLiteral("slide TabUserMain"));
}

void TestReport::memoTakesAtMost200Characters()
{
    ReportFixture f;
    LimitedTextEdit *memo = f.page->MemoUserProblemReport;
    memo->setFocus();
    typeText(memo, QStringLiteral("ш").repeated(195));
    typeText(memo, QStringLiteral("abcdefghij"));
    // 195 letters plus 10 more: only 5 fit, which gives the 200-character limit.
    QCOMPARE(memo->toPlainText(), QStringLiteral("ш").repeated(195) + QStringLiteral("abcde"));
    // Typing in the middle of a full memo changes nothing; the end stays.
    QTextCursor c = memo->textCursor();
    // Position 10 lies inside the Cyrillic run; nothing may be inserted there, and nothing may be
    // pushed off the end.
    c.setPosition(10);
    memo->setTextCursor(c);
    typeText(memo, QStringLiteral("XYZ"));
    QCOMPARE(memo->toPlainText(), QStringLiteral("ш").repeated(195) + QStringLiteral("abcde"));
    // A paste that does not fit is cut, what was there stays.
    memo->clear();
    memo->insertPlainText(QStringLiteral("почеток "));
    // 8 characters already there plus 300 pasted: only the first 192 fit, which makes 200.
    memo->insertPlainText(QStringLiteral("д").repeated(300));
    QCOMPARE(memo->toPlainText().size(), 200);
    QVERIFY(memo->toPlainText().startsWith(QStringLiteral("почеток д")));
}

void TestReport::undoAfterACutPaste()
{
    ReportFixture f;
    LimitedTextEdit *memo = f.page->MemoUserProblemReport;
    memo->setFocus();
    typeText(memo, QStringLiteral("почеток "));
    // A paste through the clipboard that does not fit is cut as it goes in ...
    QGuiApplication::clipboard()->setText(QStringLiteral("д").repeated(300));
    QTest::keyClick(memo, Qt::Key_V, Qt::ControlModifier);
    // 8 + 192 = 200, exactly the limit.
    const QString full = QStringLiteral("почеток ") + QStringLiteral("д").repeated(192);
    QCOMPARE(memo->toPlainText(), full);
    // ... so undo takes it back whole and redo brings it again.
    QTest::keyClick(memo, Qt::Key_Z, Qt::ControlModifier);
    QCOMPARE(memo->toPlainText(), QStringLiteral("почеток "));
    // Ctrl+Shift+Z is redo; it must bring back the same cut text.
    QTest::keyClick(memo, Qt::Key_Z, Qt::ControlModifier | Qt::ShiftModifier);
    QCOMPARE(memo->toPlainText(), full);
    // A key pressed in the full memo adds nothing, and undo still works.
    typeText(memo, QStringLiteral("x"));
    // Return would add a line break, which counts as a character, so it is refused as well.
    QTest::keyClick(memo, Qt::Key_Return);
    QCOMPARE(memo->toPlainText(), full);
    QTest::keyClick(memo, Qt::Key_Z, Qt::ControlModifier);
    // One undo returns to the typed prefix, which shows that the refused keys left no undo step of
    // their own.
    QCOMPARE(memo->toPlainText(), QStringLiteral("почеток "));
}

void TestReport::blankReportIsNotSent_data()
{
    // Every row holds only whitespace or control characters, so every row must count as blank.
    QTest::addColumn<QString>("text");
    QTest::newRow("empty") << QString();
    QTest::newRow("spaces") << QStringLiteral("     ");
    QTest::newRow("line breaks and tabs") << QStringLiteral("\n\t \r\n");
    QTest::newRow("control characters") << QStringLiteral("\x01 \x1f\x7f");
}

void TestReport::blankReportIsNotSent()
{
    QFETCH(QString, text);
    // A working sink and sender row exist, so a send that wrongly started would succeed and show
    // up in the sink.
    MailSink sink;
    QVERIFY(sink.start());
    ReportFixture f;
    QVERIFY(f.ready());
    QVERIFY(f.db.exec(senderRow(sink.port(), QStringLiteral("support@termovia.test"))));
    f.page->MemoUserProblemReport->setPlainText(text);
    f.send();
    // The warning is the only call: no loadingShow is recorded, so the overlay never appeared.
    QCOMPARE(f.h->window.calls, QStringList{QStringLiteral("warning Опишете го проблемот во полето погоре")});
    QVERIFY(!f.page->isSending());
    // Gives a send that was wrongly started time to reach the sink before the sink is checked.
    QTest::qWait(200);
    QCOMPARE(sink.messages().size(), 0);
}

void TestReport::reportIsSentWhole()
{
    MailSink::Options tlsAuth;
    tlsAuth.user = smtpUser;
    tlsAuth.password = smtpPassword;
    // Both sinks demand the login and offer STARTTLS with the server certificate from m_certs.
    tlsAuth.tlsCert = m_certs->serverCert();
    tlsAuth.tlsKey = m_certs->serverKey();
    MailSink first(tlsAuth);
    MailSink second(tlsAuth); // a row with a login is sent over TLS only
    QVERIFY(first.start() && second.start());
    // The page is given the CA file, so both sinks' certificates verify.
    ReportFixture f(m_certs->caFile());
    QVERIFY(f.ready());
    // Two rows are run in one exec; each must send its own message to its own target.
    QVERIFY(f.db.exec(senderRow(first.port(), QStringLiteral("support@termovia.test")) +
                      senderRow(second.port(), QStringLiteral("copy@termovia.test"))));

    // 200 characters typed, with a line break, spaces at both ends kept.
    const QString memo = QStringLiteral(" Бојлерот не грее.") + QStringLiteral("\n") +
                         QStringLiteral("ж").repeated(180) + QStringLiteral(" ");
    // 1 space + 17 characters of text + line break + 180 + 1 space = 200, the limit exactly.
    QCOMPARE(memo.size(), 200);
    f.page->MemoUserProblemReport->setFocus();
    // Typed key by key, so the limit and the key handling are exercised, not just setPlainText.
    typeText(f.page->MemoUserProblemReport, memo);
    QCOMPARE(f.page->MemoUserProblemReport->toPlainText(), memo);

    f.send();
    // Just after the click only loadingShow has been recorded: the mail goes out in the background
    // and the click returns at once.
    QCOMPARE(f.h->window.calls, QStringList{QStringLiteral("loadingShow")});
    QVERIFY(f.page->isSending());
    // The window stays in use meanwhile: the UI thread runs statements of its own.
    for (int i = 0; i < 5; ++i)
        f.h->database.query(SqlStatement(QStringLiteral("SELECT * FROM Names")));
    QVERIFY(f.waitForResult());
    // The order is fixed: success message, then the slide to the main tab, and loadingHide last.
    QCOMPARE(
        f.h->window.calls,
        (QStringList{QStringLiteral("loadingShow"), QStringLiteral("success Успешно е пријавен проблемот!"),
                     QStringLiteral("slide TabUserMain"), QStringLiteral("loadingHide")}));
    // A depth of 0 means each loadingShow was matched by exactly one hide.
    QCOMPARE(f.h->window.loadingDepth, 0);

    // The header lines end in CRLF and are followed directly by the memo. The user, controller
    // name and serial come from the fixture's main device, never the active one.
    const QString expected =
        QStringLiteral("Корисник: петар\r\nАвтоматика: Куќа\r\nСериски број на Автоматика: TV0001\r\n"
                       "Време: 02.03.2026 09:05:07\r\n") +
        memo;
    for (MailSink *sink : {&first, &second}) {
        const QList<QJsonObject> messages = sink->messages();
        QCOMPARE(messages.size(), 1);
        QCOMPARE(messages[0].value("subject").toString(), QStringLiteral("Termovia"));
        QString body = messages[0].value("body").toString();
        // Line endings are normalised on both sides, so the check does not depend on how the sink
        // hands back line breaks.
        QCOMPARE(body.replace(QStringLiteral("\r\n"), QStringLiteral("\n")),
                 QString(expected).replace(QStringLiteral("\r\n"), QStringLiteral("\n")));
    }
    // The sink reports the session as TLS, as required for a row that has a login.
    QCOMPARE(first.messages()[0].value("tls").toBool(), true);
    // The second message went to the second row's target, so each row used its own address.
    QCOMPARE(second.messages()[0].value("rcpt_tos").toArray().first().toString(),
             QStringLiteral("copy@termovia.test"));
    // The memo keeps its text.
    QCOMPARE(f.page->MemoUserProblemReport->toPlainText(), memo);
}

void TestReport::failuresShowUnavailable_data()
{
    // Each value selects how failuresShowUnavailable sets up the sink and the rows.
    QTest::addColumn<QString>("server"); // what MailSenders points at
    QTest::newRow("no sender at all") << "none";
    QTest::newRow("wrong password") << "wrong-password";
    QTest::newRow("closed port") << "closed";
    QTest::newRow("certificate does not verify") << "stranger-cert";
    QTest::newRow("login, no STARTTLS offered") << "no-starttls";
    QTest::newRow("accepts and never answers") << "silent";
    QTest::newRow("takes the message, never confirms") << "stall";
    // The sink and rows are in place, but the harness connection is closed before the send.
    QTest::newRow("database gone") << "no-database";
}

void TestReport::failuresShowUnavailable()
{
    QFETCH(QString, server);
    MailSink::Options o;
    o.user = smtpUser;
    o.password = smtpPassword;
    // STARTTLS offered, so that each case fails for its own reason and not
    // because a login would otherwise go out in clear.
    o.tlsCert = m_certs->serverCert();
    o.tlsKey = m_certs->serverKey();
    // stranger-cert swaps in a certificate that does not verify against the CA file; no-starttls
    // drops TLS while still demanding the login.
    if (server == QLatin1String("stranger-cert")) {
        o.tlsCert = m_certs->strangerCert();
        o.tlsKey = m_certs->strangerKey();
    } else if (server == QLatin1String("no-starttls")) {
        o.tlsCert.clear();
        o.tlsKey.clear();
    }
    // Per the row names: silent accepts the connection and never answers, and stall takes the
    // message and never confirms it.
    o.silent = server == QLatin1String("silent");
    o.stall = server == QLatin1String("stall");
    MailSink sink(o);
    // Serves the second row; an empty list proves the page does not move on to later rows after
    // the first failure.
    MailSink after; // a later row that must not be tried
    QVERIFY(after.start());
    // A 2-second timeout, so the silent and stall cases end well inside the 4500 ms bound below.
    ReportFixture f(m_certs->caFile(), 2);
    QVERIFY(f.ready());
    // port stays 0 for none, so no row is written and MailSenders stays empty.
    quint16 port = 0;
    if (server == QLatin1String("closed")) {
        // A loopback port that nothing listens on, so the connection is refused.
        port = freeLoopbackPort();
    } else if (server != QLatin1String("none")) {
        QVERIFY(sink.start());
        port = sink.port();
    }
    // For no-database the rows are written while the database is still open; it is closed
    // afterwards.
    if (port != 0) {
        const QString password =
            server == QLatin1String("wrong-password") ? QStringLiteral("wrong") : smtpPassword;
        QVERIFY(f.db.exec(senderRow(port, QStringLiteral("support@termovia.test"), password) +
                          senderRow(after.port(), QStringLiteral("copy@termovia.test"))));
    }
    if (server == QLatin1String("no-database"))
        f.h->database.close();

    f.page->MemoUserProblemReport->setPlainText(QStringLiteral("Не работи."));
    QElapsedTimer t;
    t.start();
    f.send();
    QVERIFY(f.waitForResult());
    // The elapsed time is printed if the bound is missed.
    QVERIFY2(t.elapsed() < 4500, qPrintable(QString::number(t.elapsed())));
    QCOMPARE(f.h->window.calls,
             (QStringList{QStringLiteral("loadingShow"), unavailable, QStringLiteral("loadingHide")}));
    // Neither sink may record a message in any case, stall included.
    QCOMPARE(sink.messages().size(), 0);
    QCOMPARE(after.messages().size(), 0);
    // After a failure the memo still holds the typed text.
    QCOMPARE(f.page->MemoUserProblemReport->toPlainText(), QStringLiteral("Не работи."));
    if (server == QLatin1String("no-starttls"))
        QCOMPARE(sink.logins().size(), 0); // the password never went out in clear
}

void TestReport::closingWhileSendingEndsAtOnce_data()
{
    QTest::addColumn<bool>("greets");
    QTest::newRow("server never greets") << false;
    QTest::newRow("server never confirms the message") << true;
}

void TestReport::closingWhileSendingEndsAtOnce()
{
    QFETCH(bool, greets);
    MailSink::Options o;
    // No greeting means silent; a greeting and then no confirmation means stall.
    o.silent = !greets;
    o.stall = greets;
    MailSink sink(o);
    QVERIFY(sink.start());
    ReportFixture f; // the program's own timeout
    QVERIFY(f.ready());
    // No password: no login, so "try" may talk to this server without TLS.
    QVERIFY(f.db.exec(senderRow(sink.port(), QStringLiteral("support@termovia.test"), QString())));
    f.page->MemoUserProblemReport->setPlainText(QStringLiteral("Не работи."));
    f.send();
    // 300 ms lets the send reach the server's hang before the page is destroyed, and isSending
    // confirms it is still under way.
    QTest::qWait(300);
    QVERIFY(f.page->isSending());
    QElapsedTimer t;
    t.start();
    // Destroying the page mid-send must return within a second, far below the 25-second default
    // timeout.
    f.page.reset();
    QVERIFY2(t.elapsed() < 1000, qPrintable(QString::number(t.elapsed())));
    // The result of the stopped report never arrives.
    QTest::qWait(100);
    // Only loadingShow is recorded: no message and no loadingHide come from the destroyed page.
    QCOMPARE(f.h->window.calls, QStringList{QStringLiteral("loadingShow")});
}

void TestReport::verdicts_data()
{
    QTest::addColumn<QList<VersionRow>>("rows");
    QTest::addColumn<QString>("info");
    QTest::addColumn<QRgb>("colour");
    QTest::addColumn<QString>("latest");
    QTest::addColumn<QString>("title");
    QTest::addColumn<QString>("body");

    // The two verdict texts; the newer one is followed by where and the link only when a link is
    // set.
    const QString same = QStringLiteral("Ја имате најновата верзија на софтверот");
    const QString newer = QStringLiteral("Има нова верзија на софтверот ");
    const QString where = QStringLiteral("која може да ја најдете на \r\n");
    // ARGB colours: green when the running version is the latest, blue when they differ.
    const QRgb green = 0xFF008000, blue = 0xFF1E90FF;
    const QString link = QStringLiteral("https://termovia.example/2.D.090");

    // No row marked latest: counted as up to date, the running number shown as latest, and no
    // notes.
    QTest::newRow("no latest release")
        << QList<VersionRow>{{0, "2.D.090", link, "T", "B"}} << same << green << "2.D.088"
        << ""
        << "";
    // Two rows marked latest: also counted as up to date, with no title or notes taken from either
    // row.
    QTest::newRow("two latest releases")
        << QList<VersionRow>{{1, "2.D.090", link, "T", "B"}, {1, "2.D.091", "", "T2", "B2"}} << same << green
        << "2.D.088"
        << ""
        << "";
    // Running 2.D.088 matches the latest row: same verdict, and that row's title and notes are
    // shown.
    QTest::newRow("running the latest")
        << QList<VersionRow>{{1, "2.D.088", link, "Termovia 2.D.088", "Распореди."}} << same << green
        << "2.D.088"
        << "Termovia 2.D.088"
        << "Распореди.";
    // Only the row with latest 1 counts; its link is appended after the where text.
    QTest::newRow("newer, with link") << QList<VersionRow>{{0, "2.D.080", "", "old", "old"},
                                                           {1, "2.D.090", link, "Нова", "Опис\nво два реда"}}
                                      << newer + where + link << blue << "2.D.090"
                                      << "Нова"
                                      << "Опис\nво два реда";
    // Any other number, even a lower one, gives the newer verdict; an empty link adds no where
    // text.
    QTest::newRow("older number is also other")
        << QList<VersionRow>{{1, "2.D.087", "", "Стара", ""}} << newer << blue << "2.D.087"
        << "Стара"
        << "";
    // The comparison is case-sensitive: 2.d.088 differs from 2.D.088.
    QTest::newRow("differs only in case")
        << QList<VersionRow>{{1, "2.d.088", "", "", ""}} << newer << blue << "2.d.088"
        << ""
        << "";
    // SQL NULLs come out as empty text, and no where text is added.
    QTest::newRow("NULL link, title and notes")
        << QList<VersionRow>{{1, "2.D.090", "NULL", "NULL", "NULL"}} << newer << blue << "2.D.090"
        << ""
        << "";
    // The values must reach the labels unchanged, tags and ampersand included.
    QTest::newRow("markup shown as text")
        << QList<VersionRow>{{1, "2.D.090", "<b>x</b>", "<i>t</i>", "a & b"}} << newer + where + "<b>x</b>"
        << blue << "2.D.090"
        << "<i>t</i>"
        << "a & b";
}

void TestReport::verdicts()
{
    QFETCH(QList<VersionRow>, rows);
    QFETCH(QString, info);
    QFETCH(QRgb, colour);
    QFETCH(QString, latest);
    QFETCH(QString, title);
    QFETCH(QString, body);

    TestDatabase db;
    // DELETE first, so the table holds only this row's versions, whatever the scratch database was
    // seeded with.
    QString sql = QStringLiteral("DELETE FROM Versions;");
    for (const VersionRow &r : rows) {
        sql +=
            QStringLiteral("INSERT INTO Versions (VersionIsLatest, VersionNumber, VersionLink, VersionTitle, "
                           "VersionDescription) VALUES (%1, %2, %3, %4, %5);")
                .arg(r.latest)
                .arg(sqlValue(r.number), sqlValue(r.link), sqlValue(r.title), sqlValue(r.description));
    }
    QVERIFY(db.isValid() && db.exec(sql));
    PageHarness h(db.config());
    QVERIFY(h.connectDatabase());
    // The lambda supplies the running version, fixed here at 2.D.088.
    VersionPage page(h.context, [] { return QStringLiteral("2.D.088"); });
    page.resize(600, 600);
    page.show();
    // A previous check's notes are replaced, never left behind.
    page.LabelUserVersionDescriptionTitle->setText(QStringLiteral("стар наслов"));
    page.LabelUserVersionDescriptionBody->setText(QStringLiteral("стар опис"));

    // A direct handler call records one slide to the version tab and no feedback call.
    page.SpeedButtonUserCheckVersionClick();
    QCOMPARE(h.window.calls, QStringList{QStringLiteral("slide TabUserVersion")});
    QCOMPARE(page.LabelUserVersionCurrent->text(), QStringLiteral("2.D.088"));
    QCOMPARE(page.LabelUserVersionInfo->text(), info);
    // The colour is read from the WindowText role of the label's palette.
    QCOMPARE(page.LabelUserVersionInfo->palette().color(QPalette::WindowText).rgba(), colour);
    QCOMPARE(page.LabelUserVersionLatest->text(), latest);
    QCOMPARE(page.LabelUserVersionDescriptionTitle->text(), title);
    QCOMPARE(page.LabelUserVersionDescriptionBody->text(), body);

    // Stacked from the top: verdict, title, notes, each as tall as its text.
    QTRY_VERIFY(page.LabelUserVersionInfo->isVisible());
    int bottom = page.LabelUserVersionInfo->geometry().bottom();
    // The where text ends in CRLF, so a verdict that contains it must be at least two lines tall.
    if (info.contains(QLatin1Char('\n')))
        QVERIFY(page.LabelUserVersionInfo->height() >=
                2 * page.LabelUserVersionInfo->fontMetrics().lineSpacing());
    // Empty labels are skipped; each non-empty one must start below the bottom of the one above
    // it.
    for (QLabel *label : {page.LabelUserVersionDescriptionTitle, page.LabelUserVersionDescriptionBody}) {
        if (label->text().isEmpty())
            continue;
        QVERIFY(label->geometry().top() > bottom);
        bottom = label->geometry().bottom();
    }
}

void TestReport::checkButtonCoversThenChecks()
{
    TestDatabase db(TestDatabase::Content::DemoSeed);
    QVERIFY(db.isValid());
    PageHarness h(db.config());
    QVERIFY(h.connectDatabase());
    QString running = QStringLiteral("2.D.080");
    // running is captured by reference, so changing it changes what the next check reads.
    VersionPage page(h.context, [&running] { return running; });
    page.show();
    QTest::mouseClick(page.SpeedButtonUserVersionCheck, Qt::LeftButton);
    // The check button records only the feedback call, with no slide; the verdict is already
    // filled when the click returns.
    QCOMPARE(h.window.calls, QStringList{QStringLiteral("feedback 2000  long")});
    QCOMPARE(page.LabelUserVersionInfo->text(), QStringLiteral("Има нова верзија на софтверот "));
    QCOMPARE(page.LabelUserVersionLatest->text(), QStringLiteral("2.D.088"));
    // The table changes: the next check says so.
    running = QStringLiteral("2.D.088");
    // The running version now equals the latest, so the verdict turns to the same-version text and
    // the current label follows.
    QTest::mouseClick(page.SpeedButtonUserVersionCheck, Qt::LeftButton);
    QCOMPARE(page.LabelUserVersionInfo->text(), QStringLiteral("Ја имате најновата верзија на софтверот"));
    QCOMPARE(page.LabelUserVersionCurrent->text(), QStringLiteral("2.D.088"));
    QTest::mouseClick(page.title->backButton(), Qt::LeftButton);
    QCOMPARE(h.window.calls.last(), QStringLiteral("slide TabUserMain"));
}

void TestReport::failedCheckStillOpensThePage()
{
    TestDatabase db;
    QVERIFY(db.isValid());
    PageHarness h(db.config()); // never connected
    VersionPage page(h.context, [] { return QStringLiteral("2.D.088"); });
    // Even when the check fails, the error comes first, the slide still happens and the current
    // version label is still filled.
    page.SpeedButtonUserCheckVersionClick();
    QCOMPARE(h.window.calls, (QStringList{QStringLiteral("error Се појави грешка. Обидете се повторно!"),
                                          QStringLiteral("slide TabUserVersion")}));
    QCOMPARE(page.LabelUserVersionCurrent->text(), QStringLiteral("2.D.088"));
    // Cleared so that the next comparison covers only the check button's calls.
    h.window.calls.clear();
    page.SpeedButtonUserVersionCheckClick();
    // The check button gives feedback and then the same error, with no slide.
    QCOMPARE(h.window.calls, (QStringList{QStringLiteral("feedback 2000  long"),
                                          QStringLiteral("error Се појави грешка. Обидете се повторно!")}));
}

void TestReport::windowClosedDuringTheCheckMessage()
{
    TestDatabase db;
    QVERIFY(db.isValid());
    PageHarness h(db.config()); // never connected: the check fails
    // QPointer turns null when the page is deleted, so QVERIFY(!page) can observe the deletion.
    QPointer<VersionPage> page = new VersionPage(h.context, [] { return QStringLiteral("2.D.088"); });
    // The window, and the page with it, goes while the error is shown: no
    // slide for a page that is gone.
    h.window.duringMessage = [&page](const QString &) { delete page.data(); };
    // The page is deleted while the error is shown; the handler must then return without using it,
    // so only the error is recorded.
    page->SpeedButtonUserCheckVersionClick();
    QVERIFY(!page);
    QCOMPARE(h.window.calls, QStringList{QStringLiteral("error Се појави грешка. Обидете се повторно!")});
}

// Generates main for TestReport with an application object, which the widgets and the clipboard
// need.
QTEST_MAIN(TestReport)
#include "test_report.moc"
