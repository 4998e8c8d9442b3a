/*
 * Delivers one message per send call through a fresh libcurl easy handle: send checks the abort
 * flag, the envelope addresses and the server URL, sets the options, streams the message through
 * readMessage and turns the result into an SmtpOutcome. Cancelling works across threads through
 * state shared with SmtpSenderCallbacks. The progress and socket-open callbacks read m_aborted.
 * m_sockets, guarded by m_socketsMutex, holds each socket libcurl opened for the running delivery,
 * so abort can shut them down; because registering, unregistering and shutting down all hold that
 * mutex, a closed descriptor is never shut down.
 */
#include "mail/SmtpSender.h"

#include <QUrl>

#include <curl/curl.h>
#include <sys/socket.h>
#include <unistd.h>

#include <memory>

namespace {

// Read position of the upload; data is a reference, so the message must outlive the transfer,
// which send ensures by passing its own parameter.
struct Upload {
    const QByteArray &data;
    qsizetype offset = 0;
};

// Copies at most size*count bytes from offset and advances it. For a 10000-byte message and a
// 65536-byte buffer the first call returns 10000 and the next returns 0, which libcurl takes as
// the end of the upload.
size_t readMessage(char *buffer, size_t size, size_t count, void *userdata)
{
    auto *upload = static_cast<Upload *>(userdata);
    const qsizetype room = qsizetype(size * count);
    const qsizetype n = qMin(room, upload->data.size() - upload->offset);
    if (n > 0) {
        memcpy(buffer, upload->data.constData() + upload->offset, size_t(n));
        upload->offset += n;
    }
    return size_t(n);
}

// An address that goes into the envelope as "<address>": no line breaks or
// other control characters, no angle brackets, not empty.
bool plainAddress(const QString &address)
{
    if (address.trimmed().isEmpty())
        return false;
    // Control characters include CR and LF, which would end the MAIL FROM or RCPT TO command line
    // early; angle brackets would break the "<address>" framing built in send.
    for (QChar ch : address) {
        if (ch.unicode() < 0x20 || ch.unicode() == 0x7f || ch == u'<' || ch == u'>')
            return false;
    }
    return true;
}

struct CurlDeleter {
    void operator()(CURL *curl) const { curl_easy_cleanup(curl); }
};
struct SlistDeleter {
    void operator()(curl_slist *list) const { curl_slist_free_all(list); }
};

} // namespace

struct SmtpSenderCallbacks {
    // Replaces libcurl's socket creation so each descriptor is recorded; SOCK_CLOEXEC keeps it out
    // of programs started through exec.
    static curl_socket_t open(void *clientp, curlsocktype, curl_sockaddr *address)
    {
        auto *self = static_cast<SmtpSender *>(clientp);
        const curl_socket_t fd =
            ::socket(address->family, address->socktype | SOCK_CLOEXEC, address->protocol);
        if (fd == CURL_SOCKET_BAD)
            return fd;
        // The flag is checked under the lock that shutDownSockets holds, so either this socket is
        // listed before abort shuts the list down, or it sees the flag and is closed here; no
        // socket escapes an abort.
        std::lock_guard lock(self->m_socketsMutex);
        if (self->m_aborted.load()) {
            ::close(fd);
            return CURL_SOCKET_BAD;
        }
        self->m_sockets.append(fd);
        return fd;
    }

    static int close(void *clientp, curl_socket_t fd)
    {
        auto *self = static_cast<SmtpSender *>(clientp);
        std::lock_guard lock(self->m_socketsMutex);
        // Removed and closed under the lock, so shutDownSockets cannot reach a descriptor number
        // the system has already reused.
        self->m_sockets.removeAll(fd);
        return ::close(fd);
    }

    static int progress(void *clientp, curl_off_t, curl_off_t, curl_off_t, curl_off_t)
    {
        // A nonzero return makes libcurl stop the transfer with CURLE_ABORTED_BY_CALLBACK.
        return static_cast<SmtpSender *>(clientp)->m_aborted.load() ? 1 : 0;
    }
};

SmtpSender::SmtpSender(SmtpOptions options) : m_options(std::move(options)) {}

void SmtpSender::abort()
{
    // Flag first: a socket opened after the shutdown below finds it set and is refused.
    m_aborted = true;
    shutDownSockets();
}

void SmtpSender::shutDownSockets()
{
    std::lock_guard lock(m_socketsMutex);
    for (int fd : std::as_const(m_sockets))
        ::shutdown(fd, SHUT_RDWR);
}

SmtpOutcome SmtpSender::send(const SmtpAccount &account, const QByteArray &message)
{
    SmtpOutcome outcome;
    if (m_aborted.load()) {
        outcome.curlCode = CURLE_ABORTED_BY_CALLBACK;
        outcome.error = QStringLiteral("Sending was stopped");
        return outcome;
    }
    if (!plainAddress(account.username) || !plainAddress(account.target)) {
        outcome.curlCode = CURLE_URL_MALFORMAT;
        outcome.error = QStringLiteral("The sender or recipient address is not usable");
        return outcome;
    }
    // smtp://host:port/greeting-name; QUrl refuses a host that is no host.
    QUrl url;
    url.setScheme(QStringLiteral("smtp"));
    url.setHost(account.server.trimmed(), QUrl::StrictMode);
    url.setPort(account.port);
    url.setPath(QLatin1Char('/') + account.server.trimmed());
    // Port 0, ports above 65535 and an empty host are refused before libcurl is started.
    if (!url.isValid() || url.host().isEmpty() || account.port < 1 || account.port > 65535) {
        outcome.curlCode = CURLE_URL_MALFORMAT;
        outcome.error =
            QStringLiteral("The mail server %1:%2 is not usable").arg(account.server).arg(account.port);
        return outcome;
    }

    std::unique_ptr<CURL, CurlDeleter> curl(curl_easy_init());
    if (!curl) {
        outcome.curlCode = CURLE_FAILED_INIT;
        outcome.error = QStringLiteral("libcurl could not start");
        return outcome;
    }
    CURL *c = curl.get();
    const QByteArray urlText = url.toString(QUrl::FullyEncoded).toUtf8();
    const QByteArray user = account.username.toUtf8();
    const QByteArray password = account.password.toUtf8();
    const QByteArray from = '<' + account.username.toUtf8() + '>';
    const QByteArray to = '<' + account.target.toUtf8() + '>';
    std::unique_ptr<curl_slist, SlistDeleter> recipients(curl_slist_append(nullptr, to.constData()));
    const QByteArray caFile = m_options.caFile.toLocal8Bit();
    Upload upload{message};
    char errorBuffer[CURL_ERROR_SIZE] = {};

    curl_easy_setopt(c, CURLOPT_URL, urlText.constData());
    curl_easy_setopt(c, CURLOPT_PROTOCOLS_STR, "smtp");
    curl_easy_setopt(c, CURLOPT_PROXY, ""); // no proxy from the environment
    curl_easy_setopt(c, CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(c, CURLOPT_ERRORBUFFER, errorBuffer);
    // A row logs in when it has a user name and a password; the user name
    // alone is only the sender's address.
    const bool logsIn = !account.username.isEmpty() && !account.password.isEmpty();
    if (logsIn) {
        curl_easy_setopt(c, CURLOPT_USERNAME, user.constData());
        curl_easy_setopt(c, CURLOPT_PASSWORD, password.constData());
    }
    curl_easy_setopt(c, CURLOPT_MAIL_FROM, from.constData());
    curl_easy_setopt(c, CURLOPT_MAIL_RCPT, recipients.get());
    curl_easy_setopt(c, CURLOPT_UPLOAD, 1L);
    curl_easy_setopt(c, CURLOPT_READFUNCTION, readMessage);
    curl_easy_setopt(c, CURLOPT_READDATA, &upload);
    curl_easy_setopt(c, CURLOPT_INFILESIZE_LARGE, curl_off_t(message.size()));

    switch (m_options.tls) {
    case SmtpOptions::Tls::Try:
        // A login never goes out in clear: anyone on the path can strip
        // STARTTLS from the server's greeting, so a row that logs in needs
        // TLS, and a server that offers none fails like one that requires it.
        curl_easy_setopt(c, CURLOPT_USE_SSL, long(logsIn ? CURLUSESSL_ALL : CURLUSESSL_TRY));
        break;
    case SmtpOptions::Tls::Require:
        curl_easy_setopt(c, CURLOPT_USE_SSL, long(CURLUSESSL_ALL));
        break;
    case SmtpOptions::Tls::Off:
        curl_easy_setopt(c, CURLOPT_USE_SSL, long(CURLUSESSL_NONE));
        break;
    }
    // Certificates are checked and must name the host, and TLS 1.2 is the lowest version accepted;
    // without caFile libcurl uses its default CA store.
    curl_easy_setopt(c, CURLOPT_SSL_VERIFYPEER, 1L);
    curl_easy_setopt(c, CURLOPT_SSL_VERIFYHOST, 2L);
    curl_easy_setopt(c, CURLOPT_SSLVERSION, long(CURL_SSLVERSION_TLSv1_2));
    if (!caFile.isEmpty())
        curl_easy_setopt(c, CURLOPT_CAINFO, caFile.constData());

    curl_easy_setopt(c, CURLOPT_CONNECTTIMEOUT, long(m_options.connectTimeoutSeconds));
    curl_easy_setopt(c, CURLOPT_TIMEOUT, long(m_options.timeoutSeconds));
    // The response timeout bounds each wait for a single server reply, the total timeout the whole
    // session.
    curl_easy_setopt(c, CURLOPT_SERVER_RESPONSE_TIMEOUT, long(m_options.timeoutSeconds));

    curl_easy_setopt(c, CURLOPT_OPENSOCKETFUNCTION, SmtpSenderCallbacks::open);
    curl_easy_setopt(c, CURLOPT_OPENSOCKETDATA, this);
    curl_easy_setopt(c, CURLOPT_CLOSESOCKETFUNCTION, SmtpSenderCallbacks::close);
    curl_easy_setopt(c, CURLOPT_CLOSESOCKETDATA, this);
    // Progress reporting must be on, or the abort check in progress is never called.
    curl_easy_setopt(c, CURLOPT_NOPROGRESS, 0L);
    curl_easy_setopt(c, CURLOPT_XFERINFOFUNCTION, SmtpSenderCallbacks::progress);
    curl_easy_setopt(c, CURLOPT_XFERINFODATA, this);

    const CURLcode rc = curl_easy_perform(c);
    long response = 0;
    // The reply code is kept on failure too: a refused login gives responseCode 535 and an error
    // ending in " (server reply 535)".
    curl_easy_getinfo(c, CURLINFO_RESPONSE_CODE, &response);
    outcome.responseCode = response;
    outcome.curlCode = int(rc);
    if (rc == CURLE_OK) {
        outcome.sent = true;
    } else {
        const QString detail = QString::fromUtf8(errorBuffer).trimmed();
        outcome.error = detail.isEmpty() ? QString::fromUtf8(curl_easy_strerror(rc)) : detail;
        if (response > 0)
            outcome.error += QStringLiteral(" (server reply %1)").arg(response);
        // A failed session is not worth a polite QUIT: after a timeout libcurl
        // would wait for its answer once more before letting go.
        shutDownSockets();
    }
    // Cleanup runs here, while urlText, recipients, errorBuffer, upload and the sender the
    // callbacks point at still exist; left to scope exit, curl, declared before them, would be
    // cleaned up after they were gone.
    curl.reset();
    return outcome;
}
