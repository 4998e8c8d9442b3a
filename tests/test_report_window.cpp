// The problem report and the version check in the real window: reached from
// the profile's start page, sent to a real mail server, and the window closed
// while a report is on its way.
#include "accounts/LoginPage.h"
#include "accounts/ProfilePage.h"
#include "accounts/ReportPage.h"
#include "accounts/VersionPage.h"
#include "program/TfrmMain.h"
#include "support/DialogWatcher.h"
#include "support/MailSink.h"
#include "support/TestDatabase.h"
#include "support/Typing.h"
#include "ui/BackTitle.h"
#include "ui/CoverLayer.h"
#include "ui/LimitedTextEdit.h"
#include "ui/PageStack.h"

#include <QElapsedTimer>
#include <QJsonArray>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QStackedWidget>
#include <QTabBar>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTest>
#include <QToolButton>

#include <curl/curl.h>
#include <memory>

namespace {

struct Fixture {
    QTemporaryDir dir;
    TestDatabase db{TestDatabase::Content::DemoSeed};
    std::unique_ptr<TfrmMain> w;

    // The seed's mail account, on the sink's port; the seed's releases.
    bool start(const MailSink &sink)
    {
        if (!db.isValid() ||
            !db.exec(QStringLiteral("UPDATE MailSenders SET MailSenderSMTPPort = %1;").arg(sink.port())))
            return false;
        // As the demo build: its mail server is a plain one on this machine.
        DeploymentConfig config = db.config();
        config.smtpTls = QStringLiteral("off");
        w = std::make_unique<TfrmMain>(config, dir.filePath(QStringLiteral("Termovia.ini")));
        w->show();
        return true;
    }

    // Logs in as demo and opens the profile tab.
    bool loginAndOpenProfile()
    {
        if (!QTest::qWaitFor([this] { return w->databaseTaskDone(); }, 10000))
            return false;
        LoginPage *login = w->page<LoginPage>();
        login->editLoginUsernameEnter->setText(QStringLiteral("demo"));
        login->editLoginPasswordEnter->setText(QStringLiteral("demo1234"));
        QTest::mouseClick(login->btnLogin, Qt::LeftButton);
        if (w->state().LoginMode != 1)
            return false;
        // The login's feedback period covers the window, and keeps the keys, for a while.
        if (!QTest::qWaitFor(
                [this] { return w->findChildren<CoverLayer *>(QStringLiteral("Rect")).isEmpty(); }, 8000))
            return false;
        QTabBar *bar = w->TabControlMain->tabBar();
        QTest::mouseClick(
            bar, Qt::LeftButton, {},
            bar->tabRect(w->TabControlMain->indexOf(w->page(QStringLiteral("TabUser")))).center());
        return currentUserPage() == QLatin1String("TabUserMain");
    }

    QString currentUserPage() const
    {
        return static_cast<PageStack *>(w->page(QStringLiteral("TabUser")))
            ->control()
            ->currentWidget()
            ->objectName();
    }

    void typeReport(const QString &text) { typeText(w->page<ReportPage>()->MemoUserProblemReport, text); }
};

} // namespace

class TestReportWindow : public QObject {
    Q_OBJECT
private slots:
    void initTestCase() { curl_global_init(CURL_GLOBAL_DEFAULT); }
    void reportAndVersionFromTheProfile();
    void closingWhileAReportIsSent();
};

void TestReportWindow::reportAndVersionFromTheProfile()
{
    MailSink sink(
        {QStringLiteral("reports@termovia.local"), QStringLiteral("demo-smtp-2024"), {}, {}, false, false});
    QVERIFY(sink.start());
    Fixture f;
    QVERIFY(f.start(sink));
    QVERIFY(f.loginAndOpenProfile());
    DialogWatcher watcher;
    ProfilePage *profile = f.w->page<ProfilePage>();
    ReportPage *report = f.w->page<ReportPage>();

    // The version page, with the version the status strip shows.
    QTest::mouseClick(profile->SpeedButtonUserCheckVersion, Qt::LeftButton);
    QCOMPARE(f.currentUserPage(), QStringLiteral("TabUserVersion"));
    VersionPage *version = f.w->page<VersionPage>();
    QCOMPARE(version->LabelUserVersionCurrent->text(), QStringLiteral("2.D.088"));
    QCOMPARE(version->LabelUserVersionInfo->text(),
             QStringLiteral("Ја имате најновата верзија на софтверот"));
    QCOMPARE(version->LabelUserVersionDescriptionTitle->text(), QStringLiteral("Termovia 2.D.088"));
    QTest::mouseClick(version->title->backButton(), Qt::LeftButton);
    QCOMPARE(f.currentUserPage(), QStringLiteral("TabUserMain"));

    // The report page opens empty, whatever was typed before.
    report->MemoUserProblemReport->setPlainText(QStringLiteral("од претходно"));
    QTest::mouseClick(profile->SpeedButtonUserReportProblem, Qt::LeftButton);
    QCOMPARE(f.currentUserPage(), QStringLiteral("TabUserReportProblem"));
    QCOMPARE(report->MemoUserProblemReport->toPlainText(), QString());
    QTRY_VERIFY(report->MemoUserProblemReport->hasFocus()); // typing goes straight in
    f.typeReport(QStringLiteral("Пумпата на колекторот не се вклучува."));

    // While it is sent the overlay covers the window; the success message
    // comes first, then the overlay goes and the profile's start page shows.
    bool coveredAtMessage = false;
    watcher.onDialog = [&](const QString &) { coveredAtMessage = f.w->isLoadingShown(); };
    QTest::mouseClick(report->SpeedButtonUserErrorSend, Qt::LeftButton);
    QVERIFY(f.w->isLoadingShown());
    QVERIFY(watcher.waitForCount(1, 10000));
    QCOMPARE(watcher.texts(), QStringList{QStringLiteral("Успешно е пријавен проблемот!")});
    QVERIFY(coveredAtMessage);
    QTRY_VERIFY(!f.w->isLoadingShown());
    QCOMPARE(f.currentUserPage(), QStringLiteral("TabUserMain"));

    const QList<QJsonObject> messages = sink.messages();
    QCOMPARE(messages.size(), 1);
    QCOMPARE(messages[0].value("rcpt_tos").toArray().first().toString(),
             QStringLiteral("support@termovia.local"));
    QCOMPARE(messages[0].value("subject").toString(), QStringLiteral("Termovia"));
    const QString body = messages[0].value("body").toString();
    QVERIFY2(body.startsWith(QStringLiteral(
                 "Корисник: demo\r\nАвтоматика: Куќа\r\nСериски број на Автоматика: TV0001\r\nВреме: ")),
             qPrintable(body));
    QVERIFY(body.endsWith(QStringLiteral("\r\nПумпата на колекторот не се вклучува.")));
}

void TestReportWindow::closingWhileAReportIsSent()
{
    MailSink::Options stalling;
    stalling.stall = true; // takes the message and never confirms it
    MailSink sink(stalling);
    QVERIFY(sink.start());
    Fixture f;
    QVERIFY(f.start(sink));
    QVERIFY(f.loginAndOpenProfile());
    DialogWatcher watcher;
    QTest::mouseClick(f.w->page<ProfilePage>()->SpeedButtonUserReportProblem, Qt::LeftButton);
    f.typeReport(QStringLiteral("Не работи."));
    QTest::mouseClick(f.w->page<ReportPage>()->SpeedButtonUserErrorSend, Qt::LeftButton);
    QTest::qWait(500);
    QVERIFY(f.w->page<ReportPage>()->isSending());
    QVERIFY(f.w->isLoadingShown());

    // As the program ends: the window closes, the loop ends, the workers stop.
    QElapsedTimer t;
    t.start();
    f.w->close();
    f.w->stopWorkers();
    f.w.reset();
    QVERIFY2(t.elapsed() < 2000, qPrintable(QString::number(t.elapsed())));
    QTest::qWait(200);
    QVERIFY(watcher.texts().isEmpty()); // no result of the stopped report
}

QTEST_MAIN(TestReportWindow)
#include "test_report_window.moc"
