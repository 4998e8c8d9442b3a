// The screenshot tour (tools/screenshot-tour) run as the script runs it, on
// one page against a real broker, the controller simulator and a demo
// database, so the tour cannot rot unnoticed.
#include "support/BrokerProcess.h"
#include "support/SimulatorProcess.h"
#include "support/TestDatabase.h"

#include <QFile>
#include <QImage>
#include <QProcess>
#include <QSet>
#include <QTemporaryDir>
#include <QTest>
#include <memory>

namespace {

struct Services {
    TestDatabase db{TestDatabase::Content::DemoSeed};
    BrokerProcess broker{QStringLiteral("dem"), QStringLiteral("demo2024")};
    std::unique_ptr<SimulatorProcess> sim;

    // The broker, then the demo controllers on its port, each with one
    // weekly schedule entry (Monday 06:30, output 3 on at 55 degrees).
    bool start()
    {
        if (!db.isValid() || !broker.start())
            return false;
        sim = std::make_unique<SimulatorProcess>(
            broker, QStringList{QStringLiteral("TV0001"), QStringLiteral("TV0002"), QStringLiteral("TV0003")},
            QList<int>{1, 10, 20},
            QStringList{QStringLiteral("--schedule"), QStringLiteral("64,6,30,3,1,55")});
        return sim->start();
    }
};

struct Run {
    int exitCode = -1;
    QString output;
};

Run runTour(const Services &s, const QString &outDir, const QStringList &extra, int brokerPort)
{
    QProcess tour;
    tour.setProcessChannelMode(QProcess::MergedChannels);
    tour.start(QStringLiteral(TERMOVIA_TOUR_PATH),
               QStringList{"--out", outDir, "--database", s.db.path(), "--broker-host", s.broker.host(),
                           "--broker-port", QString::number(brokerPort), "--broker-user", s.broker.user(),
                           "--broker-password", s.broker.password()} +
                   extra);
    Run run;
    if (!tour.waitForFinished(90000)) {
        tour.kill();
        tour.waitForFinished();
    }
    run.output = QString::fromUtf8(tour.readAll());
    run.exitCode = tour.exitStatus() == QProcess::NormalExit ? tour.exitCode() : -1;
    return run;
}

// A grab with content: the window's size, and far more than a few colours
// (a blank or unpainted grab is one or two).
void verifyPicture(const QString &path)
{
    QImage image(path);
    QVERIFY2(!image.isNull(), qPrintable(path));
    QCOMPARE(image.size(), QSize(1000, 700));
    QSet<QRgb> colours;
    for (int y = 0; y < image.height(); y += 3)
        for (int x = 0; x < image.width(); x += 3)
            colours.insert(image.pixel(x, y));
    QVERIFY2(colours.size() > 50, qPrintable(QStringLiteral("%1 colours").arg(colours.size())));
}

} // namespace

class TestScreenshots : public QObject {
    Q_OBJECT
private slots:
    void overviewInBothLanguages();
    void pagesOpenedByAButton();
    void unreachableBrokerFailsAndWritesNothing();
};

void TestScreenshots::overviewInBothLanguages()
{
    Services s;
    QVERIFY(s.start());
    QTemporaryDir out;
    QMap<QString, QImage> pictures;
    for (const QString language : {"mk", "en"}) {
        const QString dir = out.filePath(language);
        const Run run =
            runTour(s, dir, {"--language", language, "--page", "overview-schematic-1"}, s.broker.port());
        QVERIFY2(run.exitCode == 0, qPrintable(run.output));
        QVERIFY2(run.output.contains("tour: 1 written, 0 skipped, 0 failed"), qPrintable(run.output));
        const QString path = dir + "/overview-schematic-1.png";
        verifyPicture(path);
        if (QTest::currentTestFailed())
            return;
        pictures[language] = QImage(path);
    }
    // The language of the settings file reached the window.
    QVERIFY(pictures["mk"] != pictures["en"]);
}

// Pages another page's button opens and fills: the schedule page with the
// controller's list, the version page with the release check, and both
// registration steps (a new account from the login page, a further user from
// the users page). None may be skipped, fail or be grabbed before it is filled.
void TestScreenshots::pagesOpenedByAButton()
{
    Services s;
    QVERIFY(s.start());
    QTemporaryDir out;
    const QStringList pages{"register-device", "schedule", "version", "register-user"};
    QStringList extra;
    for (const QString &page : pages)
        extra << "--page" << page;
    const Run run = runTour(s, out.path(), extra, s.broker.port());
    QVERIFY2(run.exitCode == 0, qPrintable(run.output));
    QVERIFY2(run.output.contains("tour: 4 written, 0 skipped, 0 failed"), qPrintable(run.output));
    for (const QString &page : pages) {
        verifyPicture(out.filePath(page + ".png"));
        if (QTest::currentTestFailed())
            return;
    }
    // The two registration steps are different pictures.
    QVERIFY(QImage(out.filePath("register-device.png")) != QImage(out.filePath("register-user.png")));
}

void TestScreenshots::unreachableBrokerFailsAndWritesNothing()
{
    Services s;
    QVERIFY(s.db.isValid());
    QVERIFY(s.broker.start());
    const quint16 closed = s.broker.port();
    s.broker.kill();
    QTemporaryDir out;
    const Run run = runTour(s, out.path(), {"--page", "overview-schematic-1", "--wait", "2"}, closed);
    QCOMPARE(run.exitCode, 1);
    QVERIFY2(run.output.contains("the link did not connect"), qPrintable(run.output));
    QVERIFY(!QFile::exists(out.filePath("overview-schematic-1.png")));
}

QTEST_MAIN(TestScreenshots)
#include "test_screenshots.moc"
