#pragma once

#include "foundation/DeploymentConfig.h"
#include "tools/screenshot-tour/TourStop.h"

#include <QObject>
#include <QStringList>
#include <QTemporaryDir>
#include <QTimer>
#include <functional>
#include <memory>

class TfrmMain;
class QTextStream;

// Drives the real main window through the pages of a tour and saves a grab
// of the window for each, as <outDir>/<file>.png. Each login gets a window of
// its own, started with a settings file that names the language. A page the
// window does not have (yet) is skipped with a line on the log; a page that
// cannot be reached, or on which a message comes up, counts as failed.
class ScreenshotTour : public QObject {
    Q_OBJECT
public:
    ScreenshotTour(DeploymentConfig config, QString language, QString outDir, QTextStream &log);
    ~ScreenshotTour() override;

    // Visits the stops in order; returns the number of failed stops.
    int run(const QList<TourStop> &stops);

    const QStringList &written() const { return m_written; }
    const QStringList &skipped() const { return m_skipped; }

    // How long a condition (connected, first answers, overlays gone) may take.
    void setWaitMs(int ms) { m_waitMs = ms; }

private:
    int runGroup(const QList<TourStop> &group);
    std::unique_ptr<TfrmMain> openWindow();
    void closeWindow(std::unique_ptr<TfrmMain> &window);
    // Empty when the window has the stop's page; otherwise why it is skipped.
    QString missing(TfrmMain &window, const TourStop &stop) const;
    bool logIn(TfrmMain &window, TourStop::Login login, QString *why);
    bool ownerLogIn(TfrmMain &window, const QString &user, QString *why);
    bool installerLogIn(TfrmMain &window, QString *why);
    bool waitForFirstAnswers(TfrmMain &window, QString *why);
    bool visit(TfrmMain &window, const TourStop &stop, QString *why);
    bool settled(TfrmMain &window) const;
    // Runs the event loop until condition holds or ms pass; no fixed sleeps.
    bool waitFor(const std::function<bool()> &condition, int ms);
    void answerMessage();
    void skip(const TourStop &stop, const QString &why);

    DeploymentConfig m_config;
    QString m_language;
    QString m_outDir;
    QTextStream &m_log;
    QTemporaryDir m_home;
    QString m_settingsPath;
    QTimer m_messageWatch;
    QStringList m_messages; // texts of the messages that came up, in order
    QStringList m_written;
    QStringList m_skipped;
    int m_waitMs = 20000;
};
