/*
 * Builds the text of a problem report and mails it once for each row of the MailSenders table,
 * where each row supplies its own SMTP server, port, login and target address. SendReportMail
 * resets the failure text and the delivered count, then reads all rows. It sends in row order
 * through the one SmtpSender and stops at the first send that fails. Database errors and standard
 * exceptions are caught and become the lastFailure text. reportBody and reportTime are static and
 * use no member state.
 */
#include "accounts/ReportMailer.h"

#include "database/SqlConnection.h"
#include "database/SqlError.h"
#include "mail/MailMessage.h"

ReportMailer::ReportMailer(SqlConnection &database, const SmtpOptions &options)
    : m_database(database), m_sender(options)
{
}

QString ReportMailer::reportTime(const QDateTime &time)
{
    // Converting to local time first means a UTC QDateTime prints as the local clock shows it; day
    // and month are always two digits.
    return time.toLocalTime().toString(QStringLiteral("dd.MM.yyyy HH:mm:ss"));
}

QString ReportMailer::reportBody(const QString &userName, const QString &mainDeviceName,
                                 const QString &mainDeviceTopic, const QDateTime &time, const QString &memo)
{
    // The fields are joined with CR LF, the line ending of mail text. The memo comes last and is
    // unchanged, so its own line breaks stay as typed.
    return QStringLiteral("Корисник: ") + userName + QStringLiteral("\r\n") + QStringLiteral("Автоматика: ") +
           mainDeviceName + QStringLiteral("\r\n") + QStringLiteral("Сериски број на Автоматика: ") +
           mainDeviceTopic + QStringLiteral("\r\n") + QStringLiteral("Време: ") + reportTime(time) +
           QStringLiteral("\r\n") + memo;
}

bool ReportMailer::SendReportMail(const QString &Subject, const QString &Body)
{
    // Both values are reset first, so what lastFailure and delivered report after a false return
    // belongs to this call only, including the early return on an empty table.
    m_lastFailure.clear();
    m_delivered = 0;
    try {
        const SqlResult rows = m_database.query(SqlStatement(QStringLiteral("SELECT * FROM MailSenders")));
        if (rows.isEmpty()) {
            m_lastFailure = QStringLiteral("MailSenders has no row");
            return false;
        }
        // With three rows where the second one fails, one message has gone out, m_delivered is 1,
        // and the third row is never tried.
        for (int r = 0; r < rows.rowCount(); ++r) {
            SmtpAccount account;
            account.server = rows.text(r, QStringLiteral("MailSenderSMTPServer"));
            account.port = rows.integer(r, QStringLiteral("MailSenderSMTPPort"));
            account.username = rows.text(r, QStringLiteral("MailSenderUsername"));
            account.password = rows.text(r, QStringLiteral("MailSenderPassword"));
            account.target = rows.text(r, QStringLiteral("MailSenderTargetEmail"));

            MailMessage message;
            // The sender address is the account's login name.
            message.from = account.username;
            message.to = account.target;
            message.subject = Subject;
            message.body = Body;
            // This is stamped at send time; the time written in the body comes from the caller.
            message.date = QDateTime::currentDateTime();
            const SmtpOutcome outcome = m_sender.send(account, message.toBytes());
            if (!outcome.sent) {
                // The failure text is server and port joined by a colon, followed by the sender's
                // error text, so the log shows which account failed.
                m_lastFailure =
                    QStringLiteral("%1:%2: %3").arg(account.server).arg(account.port).arg(outcome.error);
                return false;
            }
            ++m_delivered;
        }
        return true;
    } catch (const SqlError &e) {
        // The SQL error's own text is kept. Anything else derived from std::exception is caught
        // below, so no exception leaves this method.
        m_lastFailure = e.text();
    } catch (const std::exception &e) {
        m_lastFailure = QString::fromLocal8Bit(e.what());
    }
    return false;
}
