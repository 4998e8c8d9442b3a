#pragma once

#include "mail/SmtpOptions.h"
#include "mail/SmtpSender.h"

#include <QDateTime>
#include <QString>

class SqlConnection;

// Sends a problem report through every mail account of MailSenders. Safe to
// run on a worker thread: the statement runs on the connection's own thread,
// and nothing here touches widgets or ActiveUser.
class ReportMailer {
public:
    ReportMailer(SqlConnection &database, const SmtpOptions &options);

    // One message per MailSenders row, in the order the rows come, each from
    // the row's account to its target. Stops at the first failure (later rows
    // are not tried). False when a step failed, and also when there is no row
    // at all: then nothing was sent. Never throws.
    bool SendReportMail(const QString &Subject, const QString &Body);

    // Why the last SendReportMail returned false (for the log).
    QString lastFailure() const { return m_lastFailure; }
    // How many messages the last SendReportMail delivered.
    int delivered() const { return m_delivered; }

    // Ends a running SendReportMail as soon as possible. Thread-safe.
    void abort() { m_sender.abort(); }
    bool isAborted() const { return m_sender.isAborted(); }

    // The report text: the account, its main controller, the time and the
    // description as typed, lines separated by CR LF.
    static QString reportBody(const QString &userName, const QString &mainDeviceName,
                              const QString &mainDeviceTopic, const QDateTime &time, const QString &memo);
    // The time as the report shows it: local date and time, dd.MM.yyyy HH:mm:ss.
    static QString reportTime(const QDateTime &time);

private:
    SqlConnection &m_database;
    SmtpSender m_sender;
    QString m_lastFailure;
    int m_delivered = 0;
};
