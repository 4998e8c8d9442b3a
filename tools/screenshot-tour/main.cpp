// Screenshot tour: starts the real main window on the deployment compiled in
// (or the values given here), logs in as the demo accounts and saves a grab
// of every page of the tour as OUT/<page>.png. Run on the offscreen platform.
#include "tools/screenshot-tour/ScreenshotTour.h"
#include "ui/TFrmMessage.h"

#include <QApplication>
#include <QCommandLineParser>
#include <QTextStream>

// Parses the options first; QCommandLineParser::process handles --help and exits on an unknown
// option, so nothing below runs in those cases.
int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Termovia"));

    QCommandLineParser parser;
    parser.setApplicationDescription(QStringLiteral("Saves a screenshot of every page of the window."));
    parser.addHelpOption();
    const QCommandLineOption out({"o", "out"}, "Folder for the PNG files.", "folder");
    const QCommandLineOption language("language", "Language of the window: mk or en.", "code", "mk");
    const QCommandLineOption database("database", "SQLite database file.", "file");
    const QCommandLineOption host("broker-host", "Broker host.", "host");
    const QCommandLineOption port("broker-port", "Broker port.", "port");
    const QCommandLineOption user("broker-user", "Broker user.", "name");
    const QCommandLineOption password("broker-password", "Broker password.", "password");
    const QCommandLineOption page("page", "Only this page (file name without .png); may repeat.", "page");
    const QCommandLineOption wait("wait", "Seconds a condition (connected, first answers) may take.", "s",
                                  "20");
    const QCommandLineOption list("list", "Print the pages of the tour and exit.");
    parser.addOptions({out, language, database, host, port, user, password, page, wait, list});
    parser.process(app);

    QTextStream log(stdout);
    QList<TourStop> stops = TourStop::all();
    // --list is handled before the check for --out, so it works without a folder. It prints one
    // tab-separated line per stop: file, login name, main tab and inner page.
    if (parser.isSet(list)) {
        for (const TourStop &stop : stops)
            log << stop.file << '\t' << TourStop::loginName(stop.login) << '\t' << stop.mainTab << '\t'
                << stop.innerPage << Qt::endl;
        return 0;
    }
    // showHelp prints the usage and exits with code 2. This happens when --out is missing or
    // --language is neither "mk" nor "en".
    if (!parser.isSet(out) || (parser.value(language) != "mk" && parser.value(language) != "en"))
        parser.showHelp(2);
    // The chosen stops keep the tour's order, not the order the pages were given in.
    if (parser.isSet(page)) {
        const QStringList wanted = parser.values(page);
        QList<TourStop> chosen;
        for (const TourStop &stop : stops)
            if (wanted.contains(stop.file))
                chosen << stop;
        // A repeated page also counts as unknown. For example, "--page login --page login" gives 1
        // chosen against 2 wanted and exits with 2.
        if (chosen.size() != wanted.size()) {
            log << "tour: unknown page among " << wanted.join(' ') << " (see --list)" << Qt::endl;
            return 2;
        }
        stops = chosen;
    }

    // Starts from the compiled-in deployment; each option given replaces only its own field.
    DeploymentConfig config = DeploymentConfig::compiledIn();
    if (parser.isSet(database)) {
        // A database file always switches the driver to SQLite.
        config.dbDriver = QStringLiteral("QSQLITE");
        config.dbSource = parser.value(database);
    }
    if (parser.isSet(host))
        config.brokerHost = parser.value(host);
    if (parser.isSet(port)) {
        bool ok = false;
        config.brokerPort = parser.value(port).toInt(&ok);
        // toInt fails on text such as "abc", and the range check rejects "0" or "70000". Any of
        // these exits with 2.
        if (!ok || config.brokerPort <= 0 || config.brokerPort > 65535) {
            log << "tour: not a port: " << parser.value(port) << Qt::endl;
            return 2;
        }
    }
    if (parser.isSet(user))
        config.brokerUser = parser.value(user);
    if (parser.isSet(password))
        config.brokerPassword = parser.value(password);

    // As in the program: the message form exists while the window runs.
    TFrmMessage frmMessage;
    ScreenshotTour tour(config, parser.value(language), parser.value(out), log);
    // Seconds are turned into milliseconds. A "0" or non-numeric value (toInt gives 0) becomes 1
    // s, that is 1000 ms.
    tour.setWaitMs(qMax(1, parser.value(wait).toInt()) * 1000);
    const int failed = tour.run(stops);
    log << "tour: " << tour.written().size() << " written, " << tour.skipped().size() << " skipped, "
        << failed << " failed" << Qt::endl;
    // Skipped stops do not count here. The exit code is 0 with no failures, 1 with any, and 2
    // (above) for bad usage.
    return failed == 0 ? 0 : 1;
}
