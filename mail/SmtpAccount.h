#pragma once

#include <QString>

// One mail account of MailSenders: where a report goes out and to whom.
struct SmtpAccount {
    QString server; // host name; also the name the client greets with
    int port = 25;
    QString username; // SMTP login; also the sender address
    QString password;
    QString target; // the one recipient
};
