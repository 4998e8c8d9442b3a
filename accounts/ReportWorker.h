#pragma once

#include "mail/SmtpOptions.h"

#include <QString>
#include <functional>
#include <memory>
#include <thread>

class QObject;
class ReportMailer;
class SqlConnection;

// The problem-report worker: sends one report on a thread of its own and
// hands the result to the receiver's thread by a queued call. It is given
// copies of everything it sends, never a widget or ActiveUser. Destroying the
// worker (or stop()) ends a running report within moments and waits for the
// thread; a result not yet delivered is then dropped with its receiver.
class ReportWorker {
public:
    ReportWorker(SqlConnection &database, SmtpOptions options);
    ~ReportWorker();
    ReportWorker(const ReportWorker &) = delete;
    ReportWorker &operator=(const ReportWorker &) = delete;

    // Starts sending; false (and nothing started) while a report is still
    // being sent. done(ok) runs on receiver's thread, unless receiver is gone
    // by then. The receiver must outlive the worker or call stop() first.
    bool start(const QString &subject, const QString &body, QObject *receiver,
               std::function<void(bool)> done);

    // True from start() until the result has been delivered.
    bool isBusy() const { return m_busy; }

    // Ends a running report as fast as possible and waits for the thread.
    // The pending result is not delivered. Safe to call when idle.
    void stop();

private:
    void join();

    SqlConnection &m_database;
    SmtpOptions m_options;
    std::shared_ptr<ReportMailer> m_mailer;
    std::thread m_thread;
    bool m_busy = false;
    // Bumped by stop(): a result that arrives for an older run is dropped.
    std::shared_ptr<int> m_run;
};
