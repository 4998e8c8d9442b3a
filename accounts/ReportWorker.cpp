#include "accounts/ReportWorker.h"

#include "accounts/ReportMailer.h"

#include <QDebug>
#include <QMetaObject>
#include <QObject>

ReportWorker::ReportWorker(SqlConnection &database, SmtpOptions options)
    : m_database(database), m_options(std::move(options)), m_run(std::make_shared<int>(0))
{
}

ReportWorker::~ReportWorker()
{
    stop();
}

bool ReportWorker::start(const QString &subject, const QString &body, QObject *receiver,
                         std::function<void(bool)> done)
{
    if (m_busy)
        return false;
    join();
    m_busy = true;
    m_mailer = std::make_shared<ReportMailer>(m_database, m_options);
    const int run = ++*m_run;
    // Only values cross to the thread: the texts, the mailer, and the
    // receiver, which is only posted to from there.
    m_thread = std::thread([this, mailer = m_mailer, subject, body, receiver, done = std::move(done), run,
                            runs = std::weak_ptr<int>(m_run)]() mutable {
        const bool ok = mailer->SendReportMail(subject, body);
        const QString failure = mailer->lastFailure();
        if (mailer->isAborted())
            return;
        // The receiver lives until stop() has joined this thread, so it is
        // still there to be posted to; the call itself is dropped if the
        // receiver is destroyed before the event loop gets to it.
        QMetaObject::invokeMethod(
            receiver,
            [this, ok, failure, run, runs, done = std::move(done)] {
                const auto current = runs.lock();
                if (!current || *current != run)
                    return;
                m_busy = false;
                join();
                if (!ok)
                    qWarning().noquote() << "Problem report not sent:" << failure;
                done(ok);
            },
            Qt::QueuedConnection);
    });
    return true;
}

void ReportWorker::stop()
{
    if (m_mailer)
        m_mailer->abort();
    ++*m_run;
    join();
    m_busy = false;
}

void ReportWorker::join()
{
    if (m_thread.joinable())
        m_thread.join();
}
