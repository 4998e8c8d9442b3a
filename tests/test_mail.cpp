/*
 * Tests the mail path in three layers: header encoding, SMTP delivery and the report mailer that
 * reads its senders from the database. A local MailSink acts as the SMTP server, with optional
 * login and STARTTLS certificates, and records each login and each received message as JSON.
 * SmtpSender delivers the raw bytes that MailMessage builds to one SmtpAccount and reports the
 * result in an SmtpOutcome. ReportMailer reads the MailSenders rows through an SqlConnection and
 * sends one message per row. initTestCase must run first, because it sets up libcurl globally and
 * creates the certificates that every TLS case shares.
 */
#include "accounts/ReportMailer.h"
#include "database/SqlConnection.h"
#include "database/TDatabaseCredentials.h"
#include "mail/MailMessage.h"
#include "mail/SmtpSender.h"
#include "support/FreePort.h"
#include "support/MailSink.h"
#include "support/TestCertificates.h"
#include "support/TestDatabase.h"

#include <QElapsedTimer>
#include <QJsonArray>
#include <QStringDecoder>
#include <QTest>

#include <curl/curl.h>
#include <thread>

namespace {

// The login name of every sink and every sender row; the delivery tests also expect it as the
// envelope sender.
const QString user = QStringLiteral("reports@termovia.test");
// Holds non-ASCII characters, so each successful login also shows that such a password survives
// the way to the sink.
const QString password = QStringLiteral("smtp-Пас-2024");

// The kinds of server the deliveries meet.
enum class Server { Plain, Auth, StartTlsAuth, StrangerCertAuth, ClosedPort };

// Plain sinks get no credentials, so they offer no AUTH; every other kind requires this login.
// Only the two TLS kinds get a certificate pair: the server's own pair for StartTlsAuth, and a
// second pair for StrangerCertAuth that the delivery table expects to fail verification.
// ClosedPort receives Auth options, but its sink is never started.
MailSink::Options sinkOptions(Server server, const TestCertificates &certs)
{
    MailSink::Options o;
    if (server != Server::Plain) {
        o.user = user;
        o.password = password;
    }
    if (server == Server::StartTlsAuth) {
        o.tlsCert = certs.serverCert();
        o.tlsKey = certs.serverKey();
    } else if (server == Server::StrangerCertAuth) {
        o.tlsCert = certs.strangerCert();
        o.tlsKey = certs.strangerKey();
    }
    return o;
}

// Builds one INSERT for a sender that points at the sink's loopback port. Each statement ends in a
// semicolon, so several rows can be joined and run in one exec. The pass argument lets a row carry
// a wrong password for the refusal case.
QString senderRow(const MailSink &sink, const QString &target, const QString &pass = password)
{
    return QStringLiteral(
               "INSERT INTO MailSenders (MailSenderSMTPServer, MailSenderSMTPPort, MailSenderUsername, "
               "MailSenderPassword, MailSenderTargetEmail) VALUES ('127.0.0.1', %1, '%2', '%3', '%4');")
        .arg(sink.port())
        .arg(user, pass, target);
}

// Reads the sink's rcpt_tos array; a record without that key gives an empty list, which fails any
// comparison with a real target.
QStringList recipients(const QJsonObject &message)
{
    QStringList out;
    for (const auto &v : message.value(QStringLiteral("rcpt_tos")).toArray())
        out << v.toString();
    return out;
}

// The sink's parser may hand back the body with either line ending, so both sides are reduced to
// LF before they are compared.
QString unixLines(QString text)
{
    return text.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
}

} // namespace

// QTest::addColumn needs both enums registered as metatypes, or the data rows of delivery_data
// would not compile.
Q_DECLARE_METATYPE(Server)
Q_DECLARE_METATYPE(SmtpOptions::Tls)

class TestMail : public QObject {
    Q_OBJECT
private slots:
    // Runs once before all other slots; every other test relies on curl being set up and on
    // m_certs.
    void initTestCase();

    void headerTextAsEncodedWords_data();
    void headerTextAsEncodedWords();
    void messageIsCanonicalUtf8();

    void delivery_data();
    void delivery();
    void silentServerTimesOut_data();
    void silentServerTimesOut();
    void abortEndsDeliveryAtOnce();

    void reportGoesThroughEveryRow();
    void reportStopsAtFirstFailure();
    void reportWithoutSendersIsFailure();
    void reportWithoutDatabaseIsFailure();

private:
    // Created once in initTestCase and shared read-only by every test that needs a CA file or a
    // server certificate.
    std::unique_ptr<TestCertificates> m_certs;
};

void TestMail::initTestCase()
{
    // Called before any SmtpSender exists; curl's global setup is not meant to run while transfers
    // are active.
    curl_global_init(CURL_GLOBAL_DEFAULT);
    m_certs = std::make_unique<TestCertificates>();
    // If certificate creation fails, the remaining tests would fail in confusing ways, so the test
    // case stops here.
    QVERIFY(m_certs->isValid());
}

// Each row pairs a header text with whether it must come out unencoded; every non-plain row must
// decode back, word by word, to the original.
void TestMail::headerTextAsEncodedWords_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("plain");
    // Pure ASCII with no special sequence stays as it is, so the Latin-1 bytes match exactly.
    QTest::newRow("ascii") << QStringLiteral("Termovia") << true;
    QTest::newRow("cyrillic, several words")
        << QStringLiteral("Пријава на проблем од корисникот Петар за автоматиката Куќа") << false;
    // The two Cyrillic letters take 4 bytes and each emoji takes 4, so the text is 84 bytes, more
    // than one 45-byte word can hold. A cut after 45 bytes would fall 1 byte into the eleventh
    // emoji (45 - 4 = 41, and 41 mod 4 = 1), so the encoder must end each word on a character
    // boundary.
    QTest::newRow("4-byte characters at word edges")
        << QString(QStringLiteral("аб") + QString::fromUtf8("😀").repeated(20)) << false;
    // Text that already looks like an encoded word must itself be encoded, or a mail reader would
    // decode it as one.
    QTest::newRow("looks like an encoded word") << QStringLiteral("=?UTF-8?B?abc?=") << false;
    // A raw CR LF would begin a new header line here, an extra Bcc; the encoded form must carry it
    // as ordinary text.
    QTest::newRow("line break cannot start a header") << QStringLiteral("Termovia\r\nBcc: x@y") << false;
}

// Splits the encoded header into folded lines and checks each line's framing, its size and its
// UTF-8 on its own, then joins the decoded parts and compares them with the input.
void TestMail::headerTextAsEncodedWords()
{
    QFETCH(QString, text);
    QFETCH(bool, plain);
    const QByteArray encoded = MailMessage::encodedHeaderText(text);
    // Plain texts are only checked for passing through byte for byte; the folding rules below
    // apply to encoded output alone.
    if (plain) {
        QCOMPARE(encoded, text.toLatin1());
        return;
    }
    QString decoded;
    // Every line except the last must end in CR before the LF, so each one gives up its CR before
    // its content is checked.
    const QList<QByteArray> lines = encoded.split('\n');
    for (qsizetype i = 0; i < lines.size(); ++i) {
        QByteArray line = lines.at(i);
        if (i + 1 < lines.size()) {
            QVERIFY(line.endsWith('\r'));
            line.chop(1);
        }
        // Continuation lines are folded with one leading space, which is removed before the
        // encoded word is read.
        if (i > 0) {
            QVERIFY2(line.startsWith(' '), "continuation lines start with a space");
            line = line.mid(1);
        }
        QVERIFY2(line.startsWith("=?UTF-8?B?") && line.endsWith("?="), line.constData());
        // Skips the 10 characters of the prefix and the 2 of the closing ?= to leave only the
        // base64 text.
        const QByteArray bytes = QByteArray::fromBase64(line.mid(10, line.size() - 12));
        // 45 bytes encode to 60 base64 characters; with the 12 framing characters and the folding
        // space, that is a line of 73, under the 78 allowed.
        QVERIFY(bytes.size() <= 45);
        // Each word is whole UTF-8 on its own.
        QStringDecoder strict(QStringDecoder::Utf8);
        // A fresh decoder per word, so a character split across two words shows up as an error in
        // both halves, not as a valid join.
        const QString part = strict(bytes);
        QVERIFY2(!strict.hasError(), "a character split across words");
        decoded += part;
    }
    // CR and LF each become one space in the decoded header, so the CR LF row reads back with two
    // spaces where the line break was.
    QString expected = text;
    expected.replace(QLatin1Char('\r'), QLatin1Char(' ')).replace(QLatin1Char('\n'), QLatin1Char(' '));
    QCOMPARE(decoded, expected);
}

// Builds one message with a body that mixes CR LF, a lone LF and a lone CR before a dot. It checks
// that the result has canonical line ends, the MIME headers, and a base64 UTF-8 body.
void TestMail::messageIsCanonicalUtf8()
{
    MailMessage m;
    m.from = user;
    m.to = QStringLiteral("support@termovia.test");
    m.subject = QStringLiteral("Termovia");
    // The body deliberately mixes CR LF, a lone LF and a lone CR before a dot, so that the
    // line-end normalisation can be seen in the decoded body.
    m.body = QStringLiteral("Корисник: петар\r\nВреме: 02.03.2026 14:30:00\r\nпрв ред\nвтор ред\r.\nкрај");
    m.date = QDateTime(QDate(2026, 3, 2), QTime(14, 30));
    const QByteArray bytes = m.toBytes();
    // The first empty line ends the header; the body starts 4 bytes after this index.
    const qsizetype split = bytes.indexOf("\r\n\r\n");
    QVERIFY(split > 0);
    // Keeps the CR LF of the last header line, so that every contains check below can require its
    // trailing CR LF, the last header included.
    const QByteArray head = bytes.left(split + 2);
    // Every line of the whole message ends in CR LF, none is longer than 78.
    for (const QByteArray &line : bytes.split('\n').mid(0, bytes.count('\n'))) {
        QVERIFY2(line.endsWith('\r'), line.constData());
        // The split keeps the CR on each line, so 79 here means at most 78 visible characters.
        QVERIFY(line.size() <= 79);
    }
    QVERIFY(head.contains("Content-Type: text/plain; charset=UTF-8\r\n"));
    QVERIFY(head.contains("Content-Transfer-Encoding: base64\r\n"));
    QVERIFY(head.contains("MIME-Version: 1.0\r\n"));
    QVERIFY(head.contains("Subject: Termovia\r\n"));
    // Base64 needs no dot-stuffing and keeps the body's bytes intact, so the decoded text can be
    // compared exactly.
    const QString body = QString::fromUtf8(QByteArray::fromBase64(bytes.mid(split + 4)));
    // Each lone CR and each lone LF came out as CR LF, and the line holding only a dot stays as
    // written.
    QCOMPARE(body, QStringLiteral(
                       "Корисник: петар\r\nВреме: 02.03.2026 14:30:00\r\nпрв ред\r\nвтор ред\r\n.\r\nкрај"));
}

// Each row gives the server kind, the TLS policy, the password, the curl code expected (0 means
// delivered), the SMTP reply (0 means not checked), whether the message went over TLS, and the
// expected logins as one letter each.
void TestMail::delivery_data()
{
    QTest::addColumn<Server>("server");
    QTest::addColumn<SmtpOptions::Tls>("tls");
    QTest::addColumn<QString>("pass");
    QTest::addColumn<int>("curlCode");
    QTest::addColumn<long>("reply");
    QTest::addColumn<bool>("encrypted");    // the message went over TLS
    QTest::addColumn<QString>("loginsTls"); // one letter per login attempt: e encrypted, c clear

    using T = SmtpOptions::Tls;
    QTest::newRow("plain, no login") << Server::Plain << T::Try << QString() << 0 << 250L << false << "";
    // A row with a login never sends it in clear under "try": the server (or
    // whoever stripped STARTTLS from its greeting) gets nothing.
    QTest::newRow("login, no STARTTLS offered: refused")
        << Server::Auth << T::Try << password << int(CURLE_USE_SSL_FAILED) << 0L << false << "";
    // With no password there is nothing to protect, so under "try" the missing STARTTLS does not
    // stop the delivery, and no login is attempted.
    QTest::newRow("no password, no STARTTLS offered: plain, no login")
        << Server::Auth << T::Try << QString() << 0 << 250L << false << "";
    // Off is the only policy in the table under which a login goes out unencrypted; the sink
    // records it as one clear login.
    QTest::newRow("login, TLS off by the deployment: in clear")
        << Server::Auth << T::Off << password << 0 << 250L << false << "c";
    QTest::newRow("STARTTLS offered: used")
        << Server::StartTlsAuth << T::Try << password << 0 << 250L << true << "e";
    // Require and Try behave alike when the server offers STARTTLS: one encrypted login and an
    // encrypted message.
    QTest::newRow("STARTTLS required and offered")
        << Server::StartTlsAuth << T::Require << password << 0 << 250L << true << "e";
    // Require without STARTTLS fails before any login or message, with the same curl code that Try
    // gives when a password is set.
    QTest::newRow("STARTTLS required, not offered")
        << Server::Auth << T::Require << password << int(CURLE_USE_SSL_FAILED) << 0L << false << "";
    // The login is attempted once, inside TLS, and the server's 535 reply comes back in the
    // outcome; no message is delivered.
    QTest::newRow("wrong password") << Server::StartTlsAuth << T::Try << QStringLiteral("wrong")
                                    << int(CURLE_LOGIN_DENIED) << 535L << false << "e";
    // Verification fails during the TLS handshake, before AUTH, so the sink sees no login at all.
    QTest::newRow("certificate does not verify: no login in clear")
        << Server::StrangerCertAuth << T::Try << password << int(CURLE_PEER_FAILED_VERIFICATION) << 0L
        << false << "";
    // Nothing listens on this port, so the connection is refused at once and the sink is never
    // consulted.
    QTest::newRow("closed port") << Server::ClosedPort << T::Try << password << int(CURLE_COULDNT_CONNECT)
                                 << 0L << false << "";
}

// Delivers one message under the row's server kind and TLS policy, then checks the outcome fields,
// the time taken, the stored message and the order of logins with their encryption.
void TestMail::delivery()
{
    QFETCH(Server, server);
    QFETCH(SmtpOptions::Tls, tls);
    QFETCH(QString, pass);
    QFETCH(int, curlCode);
    QFETCH(long, reply);
    QFETCH(bool, encrypted);
    QFETCH(QString, loginsTls);

    // Built for every row, ClosedPort included, because only start() below opens a port.
    MailSink sink(sinkOptions(server, *m_certs));
    // The user name is also the sender address; a server without AUTH is not asked to log in.
    SmtpAccount account{QStringLiteral("127.0.0.1"), 0, user, pass, QStringLiteral("support@termovia.test")};
    // A free but unbound loopback port gives an immediate refusal rather than a timeout.
    if (server == Server::ClosedPort) {
        account.port = freeLoopbackPort();
    } else {
        QVERIFY(sink.start());
        account.port = sink.port();
    }
    SmtpOptions options;
    options.tls = tls;
    // The test CA lets the server certificate verify; the stranger pair is expected to fail
    // against it.
    options.caFile = m_certs->caFile();
    // The refusal cases must finish well inside this limit; the 5-second check below shows that
    // they do not wait it out.
    options.timeoutSeconds = 10;
    SmtpSender sender(options);
    MailMessage m{user, account.target, QStringLiteral("Termovia"), QStringLiteral("тест"),
                  QDateTime::currentDateTime()};

    QElapsedTimer clock;
    clock.start();
    const SmtpOutcome outcome = sender.send(account, m.toBytes());
    QVERIFY2(clock.elapsed() < 5000, "a refusal must not wait for a timeout");
    QCOMPARE(outcome.curlCode, curlCode);
    // sent and an empty error both follow the curl code, so a half-filled outcome fails one of
    // these.
    QCOMPARE(outcome.sent, curlCode == 0);
    QCOMPARE(outcome.error.isEmpty(), curlCode == 0);
    // Rows that end before any SMTP reply carry 0 and skip this check.
    if (reply != 0)
        QCOMPARE(outcome.responseCode, reply);

    // No sink was started, so there are no records to inspect.
    if (server == Server::ClosedPort)
        return;
    const QList<QJsonObject> messages = sink.messages();
    // A failed delivery must leave no message behind at the sink, not even a partial one.
    QCOMPARE(messages.size(), curlCode == 0 ? 1 : 0);
    if (curlCode == 0) {
        QCOMPARE(messages[0].value("tls").toBool(), encrypted);
        QCOMPARE(messages[0].value("mail_from").toString(), user);
        QCOMPARE(recipients(messages[0]), QStringList{account.target});
        QCOMPARE(messages[0].value("body").toString(), QStringLiteral("тест"));
    }
    QString seen;
    // Logins are read in the order the sink recorded them; each adds e or c, so the string also
    // fixes how many attempts were made.
    for (const QJsonObject &login : sink.logins()) {
        QCOMPARE(login.value("user").toString(), user);
        seen += login.value("tls").toBool() ? u'e' : u'c';
    }
    QCOMPARE(seen, loginsTls);
}

// Two ways a server can stay silent: it never sends a greeting, or it takes the message and never
// confirms it.
void TestMail::silentServerTimesOut_data()
{
    QTest::addColumn<bool>("greets");
    QTest::newRow("never greets") << false;
    QTest::newRow("takes the message, never confirms") << true;
}

// Checks that each kind of silence ends in a curl timeout close to the configured 2 seconds, and
// not much later.
void TestMail::silentServerTimesOut()
{
    QFETCH(bool, greets);
    MailSink::Options o;
    // silent and stall are set to opposite values, so each row enables exactly one of the two
    // behaviours.
    o.silent = !greets;
    o.stall = greets;
    MailSink sink(o);
    QVERIFY(sink.start());
    SmtpOptions options;
    // Both the overall and the connect timeout are 2 s, so whichever phase hangs is limited to the
    // same span.
    options.timeoutSeconds = 2;
    options.connectTimeoutSeconds = 2;
    SmtpSender sender(options);
    QElapsedTimer clock;
    clock.start();
    // No password, so no login happens; the message bytes are minimal because nothing will be
    // accepted.
    const SmtpOutcome outcome =
        sender.send({sink.host(), sink.port(), user, QString(), QStringLiteral("support@termovia.test")},
                    "Subject: x\r\n\r\nx\r\n");
    const qint64 took = clock.elapsed();
    QCOMPARE(outcome.curlCode, int(CURLE_OPERATION_TIMEDOUT));
    QVERIFY(!outcome.sent);
    // The limit, and not a second wait for the goodbye at cleanup.
    QVERIFY2(took >= 1900 && took < 3500, qPrintable(QString::number(took)));
}

// Starts a delivery to a server that never greets, aborts it from another thread, and checks that
// it ends quickly and that the sender refuses further work.
void TestMail::abortEndsDeliveryAtOnce()
{
    MailSink::Options o;
    o.silent = true;
    MailSink sink(o);
    QVERIFY(sink.start());
    SmtpOptions options;
    // With 30 s here, only the abort can explain an end within 1.5 s.
    options.timeoutSeconds = 30;
    SmtpSender sender(options);
    SmtpOutcome outcome;
    QElapsedTimer clock;
    clock.start();
    // outcome is written by the worker and read only after join, so the two threads never touch it
    // at the same time.
    std::thread worker([&] {
        outcome =
            sender.send({sink.host(), sink.port(), user, QString(), QStringLiteral("support@termovia.test")},
                        "Subject: x\r\n\r\nx\r\n");
    });
    // Gives the worker time to connect and start waiting for the greeting before the abort
    // arrives.
    QThread::msleep(300);
    sender.abort();
    worker.join();
    // From start to join, well under the 30 s limit.
    QVERIFY2(clock.elapsed() < 1500, qPrintable(QString::number(clock.elapsed())));
    QVERIFY(!outcome.sent);
    // Later deliveries through an aborted sender do not start.
    QVERIFY(!sender.send({sink.host(), sink.port(), user, password, QStringLiteral("x@y")}, "x").sent);
}

// Two sender rows point at two STARTTLS sinks; one report must reach both with the same subject
// and body, logged in and encrypted.
void TestMail::reportGoesThroughEveryRow()
{
    TestDatabase db;
    QVERIFY(db.isValid());
    MailSink secure(sinkOptions(Server::StartTlsAuth, *m_certs));
    MailSink second(sinkOptions(Server::StartTlsAuth, *m_certs));
    QVERIFY(secure.start());
    QVERIFY(second.start());
    // Both INSERTs run in a single exec, thanks to the semicolon that senderRow puts at the end of
    // each statement.
    QVERIFY(db.exec(senderRow(secure, QStringLiteral("first@termovia.test")) +
                    senderRow(second, QStringLiteral("second@termovia.test"))));
    SqlConnection connection;
    QVERIFY(connection.ConnectSQL(TDatabaseCredentials::fromConfig(db.config())));
    DeploymentConfig config = db.config();
    // The sinks use the test CA's server certificate, so SmtpOptions must point at that CA, or
    // every STARTTLS handshake fails.
    config.smtpCaFile = m_certs->caFile();
    ReportMailer mailer(connection, SmtpOptions::fromConfig(config));

    // Leading and trailing spaces and a lone LF check that the memo is appended exactly as typed,
    // without trimming.
    const QString memo = QStringLiteral("  Пумпата не се вклучува\nод вчера, секое утро.  ");
    const QString body =
        ReportMailer::reportBody(QStringLiteral("петар"), QStringLiteral("Куќа"), QStringLiteral("TV0001"),
                                 QDateTime(QDate(2026, 3, 2), QTime(14, 30, 5)), memo);
    // The four header lines are joined with CR LF and the memo follows the last CR LF untouched.
    QCOMPARE(body,
             QStringLiteral("Корисник: петар\r\nАвтоматика: Куќа\r\nСериски број на Автоматика: TV0001\r\n"
                            "Време: 02.03.2026 14:30:05\r\n") +
                 memo);
    // lastFailure becomes the failure message, so a broken run names the row that failed.
    QVERIFY2(mailer.SendReportMail(QStringLiteral("Termovia"), body), qPrintable(mailer.lastFailure()));
    // One per row; a count higher than the number of rows would mean a row was sent twice.
    QCOMPARE(mailer.delivered(), 2);

    const QList<std::pair<MailSink *, QString>> expected{{&secure, QStringLiteral("first@termovia.test")},
                                                         {&second, QStringLiteral("second@termovia.test")}};
    // Each sink must hold exactly one message, addressed to its own row's target only.
    for (const auto &[sink, target] : expected) {
        const QList<QJsonObject> messages = sink->messages();
        QCOMPARE(messages.size(), 1);
        const QJsonObject &m = messages[0];
        QCOMPARE(recipients(m), QStringList{target});
        QCOMPARE(m.value("mail_from").toString(), user);
        QCOMPARE(m.value("authenticated").toBool(), true);
        QCOMPARE(m.value("subject").toString(), QStringLiteral("Termovia"));
        // The sink reports the charset of the text part in lower case.
        QCOMPARE(m.value("charset").toString(), QStringLiteral("utf-8"));
        // Decoded by the server's mail parser: the memo as typed, line breaks as CR LF.
        QCOMPARE(unixLines(m.value("body").toString()), unixLines(body));
    }
    // Only the first sink's TLS flag is checked; the second shows the same options apply to every
    // row.
    QCOMPARE(secure.messages()[0].value("tls").toBool(), true);
}

// The second of three rows has a wrong password; delivery must stop there, so the third sink is
// never contacted.
void TestMail::reportStopsAtFirstFailure()
{
    TestDatabase db;
    QVERIFY(db.isValid());
    MailSink first(sinkOptions(Server::StartTlsAuth, *m_certs));
    MailSink refusing(sinkOptions(Server::StartTlsAuth, *m_certs));
    MailSink third(sinkOptions(Server::StartTlsAuth, *m_certs));
    QVERIFY(first.start() && refusing.start() && third.start());
    // The test relies on the rows being read in insertion order: first, the refusing row, third.
    QVERIFY(db.exec(senderRow(first, QStringLiteral("a@termovia.test")) +
                    senderRow(refusing, QStringLiteral("b@termovia.test"), QStringLiteral("wrong")) +
                    senderRow(third, QStringLiteral("c@termovia.test"))));
    SqlConnection connection;
    QVERIFY(connection.ConnectSQL(TDatabaseCredentials::fromConfig(db.config())));
    DeploymentConfig config = db.config();
    config.smtpCaFile = m_certs->caFile();
    ReportMailer mailer(connection, SmtpOptions::fromConfig(config));
    QVERIFY(!mailer.SendReportMail(QStringLiteral("Termovia"), QStringLiteral("текст")));
    QCOMPARE(first.messages().size(), 1);
    QCOMPARE(refusing.messages().size(), 0);
    // Not even a login reached the third sink, so the mailer stopped before it connected.
    QCOMPARE(third.logins().size(), 0);
    QCOMPARE(third.messages().size(), 0);
    // The failure text names the port of the refusing row, which tells a maintainer which sender
    // broke.
    QVERIFY(mailer.lastFailure().contains(QString::number(refusing.port())));
}

// An empty MailSenders table is a failure, not a quiet success with nothing sent.
void TestMail::reportWithoutSendersIsFailure()
{
    TestDatabase db;
    QVERIFY(db.isValid());
    SqlConnection connection;
    QVERIFY(connection.ConnectSQL(TDatabaseCredentials::fromConfig(db.config())));
    // No CA file is set, because no sender row exists that could use one.
    ReportMailer mailer(connection, SmtpOptions::fromConfig(db.config()));
    QVERIFY(!mailer.SendReportMail(QStringLiteral("Termovia"), QStringLiteral("текст")));
    QCOMPARE(mailer.delivered(), 0);
}

// A connection that never opened must make SendReportMail fail with a reason, not just return
// false.
void TestMail::reportWithoutDatabaseIsFailure()
{
    SqlConnection connection; // never connected
    ReportMailer mailer(connection, SmtpOptions{});
    QVERIFY(!mailer.SendReportMail(QStringLiteral("Termovia"), QStringLiteral("текст")));
    // A non-empty failure text is what lets the caller report why nothing was sent.
    QVERIFY(!mailer.lastFailure().isEmpty());
}

// No widgets are involved, so a core application is enough to run the tests.
QTEST_GUILESS_MAIN(TestMail)
#include "test_mail.moc"
