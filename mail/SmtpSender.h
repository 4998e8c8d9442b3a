#pragma once

#include "mail/SmtpAccount.h"
#include "mail/SmtpOptions.h"
#include "mail/SmtpOutcome.h"

#include <QByteArray>
#include <QList>
#include <atomic>
#include <mutex>

// Delivers finished messages over SMTP with libcurl, one connection per
// message, on the calling thread. Every call is bounded by the timeouts of
// its options; abort() from any other thread ends a delivery at once.
// curl_global_init must have run before the first sender is used.
class SmtpSender {
public:
    explicit SmtpSender(SmtpOptions options);
    SmtpSender(const SmtpSender &) = delete;
    SmtpSender &operator=(const SmtpSender &) = delete;

    // Sends message (headers and body, CR LF lines, not dot-stuffed) from
    // account.username to account.target. Blocks until done.
    SmtpOutcome send(const SmtpAccount &account, const QByteArray &message);

    // Ends the running delivery and refuses every later one. Thread-safe.
    void abort();
    bool isAborted() const { return m_aborted.load(); }

private:
    // Shuts the running delivery's sockets down, so that no wait on them
    // (an answer, the QUIT at cleanup) lasts any longer.
    void shutDownSockets();

    SmtpOptions m_options;
    std::atomic<bool> m_aborted{false};
    std::mutex m_socketsMutex;
    QList<int> m_sockets; // sockets of the running delivery
    friend struct SmtpSenderCallbacks;
};
