#include "database/SqlConnection.h"

#include "database/SqlError.h"

#include <QFileInfo>
#include <QSet>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QThread>
#include <QUrl>

#include <QCoreApplication>
#include <QDeadlineTimer>

#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <exception>
#include <limits>
#include <mutex>
#include <optional>

namespace {

std::atomic<int> connectionCounter{0};

// "file:///abs/path?mode=rw": with the URI form SQLite refuses to create a
// missing file instead of silently making an empty one.
QString sqliteUri(const QString &path)
{
    const QUrl url = QUrl::fromLocalFile(QFileInfo(path).absoluteFilePath());
    return url.toString(QUrl::FullyEncoded) + QStringLiteral("?mode=rw");
}

// One value of an ODBC connection string. A value holding ';' (or starting
// with '{') goes in braces; the driver ends a braced value at "};", so such a
// value may not hold '}' at all.
std::optional<QString> odbcValue(const QString &value)
{
    if (!value.contains(QLatin1Char(';')) && !value.startsWith(QLatin1Char('{')))
        return value;
    if (value.contains(QLatin1Char('}')))
        return std::nullopt;
    return QLatin1Char('{') + value + QLatin1Char('}');
}

bool isPostgresDriver(const QString &odbcDriver)
{
    return odbcDriver.startsWith(QLatin1String("PostgreSQL"), Qt::CaseInsensitive);
}

// DataSource is "host", "host:port" or "host,port"; the port defaults to the
// engine's own (1433 for SQL Server through FreeTDS, 5432 for PostgreSQL).
std::optional<QString> odbcConnectionString(const TDatabaseCredentials &c)
{
    const QString driver =
        c.OdbcDriver.trimmed().isEmpty() ? QStringLiteral("FreeTDS") : c.OdbcDriver.trimmed();
    const bool postgres = isPostgresDriver(driver);
    if (driver.contains(QLatin1Char('}')))
        return std::nullopt;
    QString host = c.DataSource.trimmed();
    QString port = postgres ? QStringLiteral("5432") : QStringLiteral("1433");
    qsizetype sep = host.lastIndexOf(QLatin1Char(','));
    if (sep < 0 && host.count(QLatin1Char(':')) == 1)
        sep = host.indexOf(QLatin1Char(':'));
    if (sep >= 0) {
        port = host.mid(sep + 1).trimmed();
        host = host.left(sep).trimmed();
        bool ok = false;
        const int number = port.toInt(&ok);
        if (!ok || number < 1 || number > 65535)
            return std::nullopt;
        port = QString::number(number);
    }
    if (host.isEmpty())
        return std::nullopt;
    const auto server = odbcValue(host);
    const auto database = odbcValue(c.Database);
    const auto user = odbcValue(c.Username);
    const auto password = odbcValue(c.Password);
    if (!server || !database || !user || !password)
        return std::nullopt;
    const QString common = QStringLiteral("DRIVER={%1};SERVER=%2;PORT=%3;DATABASE=%4;UID=%5;PWD=%6;")
                               .arg(driver, *server, port, *database, *user, *password);
    if (postgres) {
        // psqlODBC runs ConnSettings at every connect: the server ends a
        // statement that waits for a lock or runs too long, and reads the
        // archive's month/day/year day text whatever the database's or the
        // role's DateStyle. Keepalives find a dead idle connection (5 s idle,
        // then a probe a second, the system's count of probes).
        const QString settings =
            QStringLiteral("SET statement_timeout=%1;SET lock_timeout=%2;SET DateStyle='ISO, MDY'")
                .arg(std::max(1, c.StatementTimeoutMs))
                .arg(std::max(1, c.LockTimeoutMs));
        return common +
               QStringLiteral("ConnSettings={%1};KeepaliveTime=5;KeepaliveInterval=1;").arg(settings);
    }
    return common + QStringLiteral("TDS_Version=7.4;ClientCharset=UTF-8");
}

// SQL Server keeps these per session: run after every connect. FreeTDS turns
// TCP keepalives on by itself.
QStringList sqlServerSessionSettings(const TDatabaseCredentials &c)
{
    return {QStringLiteral("SET LOCK_TIMEOUT %1").arg(std::max(1, c.LockTimeoutMs)),
            QStringLiteral("SET DATEFORMAT mdy")};
}

// Text bound as a parameter never turns into NULL: a null QString is bound as
// empty text, so only an invalid QVariant stands for NULL.
QVariant boundValue(const QVariant &value)
{
    if (value.typeId() == QMetaType::QString && value.toString().isNull())
        return QVariant(QStringLiteral(""));
    return value;
}

// The ":name" placeholders of a statement, found the way Qt finds them (not
// inside '...', "...", `...` or [...]; "::" is no placeholder).
QSet<QString> placeholderNames(const QString &text)
{
    auto isNameChar = [](QChar ch) { return ch.isLetterOrNumber() || ch == QLatin1Char('_'); };
    QSet<QString> names;
    QChar closingQuote;
    const qsizetype n = text.size();
    for (qsizetype i = 0; i < n; ++i) {
        const QChar ch = text.at(i);
        if (!closingQuote.isNull()) {
            if (ch == closingQuote) {
                if (closingQuote == QLatin1Char(']') && i + 1 < n && text.at(i + 1) == closingQuote)
                    ++i;
                else
                    closingQuote = QChar();
            }
        } else if (ch == QLatin1Char(':') && (i == 0 || text.at(i - 1) != QLatin1Char(':')) && i + 1 < n &&
                   isNameChar(text.at(i + 1))) {
            qsizetype end = i + 2;
            while (end < n && isNameChar(text.at(end)))
                ++end;
            names.insert(text.mid(i + 1, end - i - 1));
            i = end - 1;
        } else if (ch == QLatin1Char('\'') || ch == QLatin1Char('"') || ch == QLatin1Char('`')) {
            closingQuote = ch;
        } else if (ch == QLatin1Char('[')) {
            closingQuote = QLatin1Char(']');
        }
    }
    return names;
}

// Every placeholder gets a value and every value a placeholder: the drivers
// would otherwise bind NULL silently (SQLite) or fail on the count (ODBC).
void checkBindings(const SqlStatement &statement)
{
    const QSet<QString> inText = placeholderNames(statement.text);
    QSet<QString> bound;
    for (const auto &param : statement.params) {
        const QString name = param.first.startsWith(QLatin1Char(':')) ? param.first.mid(1) : param.first;
        if (!inText.contains(name))
            throw SqlError(QStringLiteral("The statement has no parameter :%1").arg(name));
        bound.insert(name);
    }
    for (const QString &name : inText) {
        if (!bound.contains(name))
            throw SqlError(QStringLiteral("The parameter :%1 has no value").arg(name));
    }
}

QString errorText(const QSqlError &error, const char *fallback)
{
    const QString text = error.text().trimmed();
    return text.isEmpty() ? QString::fromLatin1(fallback) : text;
}

} // namespace

// Owns the QSqlDatabase; every method runs on the connection's thread.
class SqlConnection::Worker : public QObject {
public:
    Worker(QString connectionName, std::atomic<bool> &connected)
        : m_name(std::move(connectionName)), m_connected(connected)
    {
    }

    // Opens and remembers the credentials, so that a connection lost later
    // can be opened again by the next statement.
    bool connect(const TDatabaseCredentials &credentials, int loginTimeoutSeconds)
    {
        m_credentials = credentials;
        m_loginTimeoutSeconds = loginTimeoutSeconds;
        m_everConnected = false;
        const bool opened = open(credentials, loginTimeoutSeconds);
        m_everConnected = opened;
        m_connected = opened;
        return opened;
    }

    // A fresh lane takes over from an abandoned one: it connects at its first statement.
    void remember(const TDatabaseCredentials &credentials, int loginTimeoutSeconds)
    {
        m_credentials = credentials;
        m_loginTimeoutSeconds = loginTimeoutSeconds;
        m_everConnected = true;
    }

    // Opens the remembered connection again; false while the server does not answer.
    bool reopen()
    {
        if (!m_everConnected)
            return false;
        const bool opened = open(m_credentials, m_loginTimeoutSeconds);
        m_connected = opened;
        return opened;
    }

    void disconnect()
    {
        release();
        m_everConnected = false;
        m_connected = false;
    }

    bool open(const TDatabaseCredentials &credentials, int loginTimeoutSeconds)
    {
        release();
        if (!QSqlDatabase::isDriverAvailable(credentials.Driver))
            return false;
        bool opened = false;
        {
            QSqlDatabase db = QSqlDatabase::addDatabase(credentials.Driver, m_name);
            opened = db.isValid() && configure(db, credentials, loginTimeoutSeconds) && db.open() &&
                     probe(db, credentials);
            if (!opened)
                db.close();
        }
        if (!opened)
            QSqlDatabase::removeDatabase(m_name);
        return opened;
    }

    void release()
    {
        if (!QSqlDatabase::contains(m_name))
            return;
        {
            QSqlDatabase db = QSqlDatabase::database(m_name, false);
            db.close();
        }
        QSqlDatabase::removeDatabase(m_name);
    }

    SqlResult query(const SqlStatement &statement)
    {
        QSqlQuery q = run(statement);
        QStringList columns;
        const QSqlRecord record = q.record();
        for (int i = 0; i < record.count(); ++i)
            columns.append(record.fieldName(i));
        QList<QList<QVariant>> rows;
        while (q.next()) {
            QList<QVariant> row;
            row.reserve(columns.size());
            for (int i = 0; i < columns.size(); ++i) {
                const QVariant v = q.value(i);
                row.append(v.isNull() ? QVariant() : v);
            }
            rows.append(std::move(row));
        }
        if (q.lastError().isValid())
            throw SqlError(errorText(q.lastError(), "Reading the rows failed"));
        return SqlResult(std::move(columns), std::move(rows));
    }

    int execute(const SqlStatement &statement) { return run(statement).numRowsAffected(); }

private:
    static bool configure(QSqlDatabase &db, const TDatabaseCredentials &c, int loginTimeoutSeconds)
    {
        if (c.Driver == QLatin1String("QSQLITE")) {
            if (c.DataSource.isEmpty())
                return false;
            db.setDatabaseName(sqliteUri(c.DataSource));
            db.setConnectOptions(QStringLiteral("QSQLITE_OPEN_URI;QSQLITE_BUSY_TIMEOUT=1000"));
            return true;
        }
        if (c.Driver == QLatin1String("QODBC")) {
            // User and password go inside the string: the driver would append
            // them without the quoting above.
            const auto connection = odbcConnectionString(c);
            if (!connection)
                return false;
            db.setDatabaseName(*connection);
            db.setConnectOptions(QStringLiteral("SQL_ATTR_LOGIN_TIMEOUT=%1").arg(loginTimeoutSeconds));
            return true;
        }
        db.setHostName(c.DataSource);
        db.setDatabaseName(c.Database);
        db.setUserName(c.Username);
        db.setPassword(c.Password);
        return true;
    }

    // SQLite opens lazily: read the file once, so that a file that is not a
    // database, lacks the tables, or is locked by another process fails here.
    // SQL Server's session settings go in here too.
    static bool probe(QSqlDatabase &db, const TDatabaseCredentials &c)
    {
        QSqlQuery q(db);
        if (c.Driver == QLatin1String("QODBC")) {
            if (isPostgresDriver(c.OdbcDriver.trimmed()))
                return true;
            for (const QString &setting : sqlServerSessionSettings(c)) {
                if (!q.exec(setting))
                    return false;
            }
            return true;
        }
        if (c.Driver != QLatin1String("QSQLITE"))
            return true;
        return q.exec(QStringLiteral("SELECT 1 FROM korisnici WHERE 1=0"));
    }

    // A database that went away after start (file removed, server stopped)
    // fails the statement at hand; once it is back, the next statement
    // connects again with the remembered credentials. Never creates a file.
    void ensureUsable()
    {
        const bool sqlite = m_credentials.Driver == QLatin1String("QSQLITE");
        QSqlDatabase db = QSqlDatabase::database(m_name, false);
        if (db.isValid() && db.isOpen()) {
            // An open SQLite handle keeps reading a file that was deleted or
            // replaced; the file itself decides.
            if (sqlite && !QFileInfo::exists(m_credentials.DataSource)) {
                release();
                m_connected = false;
                throw SqlError(QStringLiteral("The database file is gone"));
            }
            return;
        }
        if (!m_everConnected || !open(m_credentials, m_loginTimeoutSeconds)) {
            m_connected = false;
            throw SqlError(QStringLiteral("The database is not connected"));
        }
        m_connected = true;
    }

    // After a failed statement: when the connection itself no longer answers,
    // drop it so the next statement opens a fresh one.
    void checkConnectionAfterFailure()
    {
        QSqlDatabase db = QSqlDatabase::database(m_name, false);
        if (!db.isValid() || !db.isOpen())
            return;
        QSqlQuery q(db);
        if (!q.exec(QStringLiteral("SELECT 1"))) {
            release();
            m_connected = false;
        }
    }

    QSqlQuery run(const SqlStatement &statement)
    {
        ensureUsable();
        QSqlDatabase db = QSqlDatabase::database(m_name, false);
        checkBindings(statement);
        QSqlQuery q(db);
        q.setForwardOnly(true);
        if (!q.prepare(statement.text))
            throw SqlError(errorText(q.lastError(), "Preparing the statement failed"));
        for (const auto &[name, value] : statement.params) {
            const QString placeholder = name.startsWith(QLatin1Char(':')) ? name : QLatin1Char(':') + name;
            q.bindValue(placeholder, boundValue(value));
        }
        if (!q.exec()) {
            const QString error = errorText(q.lastError(), "The statement failed");
            q = QSqlQuery();
            checkConnectionAfterFailure();
            throw SqlError(error);
        }
        return q;
    }

    QString m_name;
    std::atomic<bool> &m_connected;
    TDatabaseCredentials m_credentials;
    int m_loginTimeoutSeconds = SqlConnection::loginTimeoutSeconds;
    bool m_everConnected = false;
};

// One connection's thread and the worker that owns the connection on it. A
// lane whose statement outlived the caller's wait is abandoned: it finishes
// that statement on its own (a silent server answers again, or the socket
// gives up), closes its connection and ends its thread; nothing else runs on
// it any more.
struct SqlConnection::Lane {
    explicit Lane(const QString &name) : worker(name, connected)
    {
        thread.setObjectName(name);
        worker.moveToThread(&thread);
        thread.start();
    }
    std::atomic<bool> connected{false};
    std::atomic<bool> abandoned{false};
    Worker worker;
    QThread thread;
};

// Lanes that outlived their connection object, waiting for a silent server.
// Before the application object goes (and with it what Qt SQL keeps for the
// whole process), those that finish within a moment are waited for; one
// still stuck then stays stuck in its socket until the process ends.
struct SqlConnection::Orphans {
    std::mutex mutex;
    std::vector<std::unique_ptr<Lane>> lanes;

    void keep(std::unique_ptr<Lane> lane)
    {
        std::lock_guard lock(mutex);
        if (lanes.empty() && QCoreApplication::instance())
            qAddPostRoutine([] { SqlConnection::waitForAbandonedConnections(2000); });
        lanes.push_back(std::move(lane));
    }

    bool waitAll(int ms)
    {
        const QDeadlineTimer deadline(ms);
        std::lock_guard lock(mutex);
        std::erase_if(lanes, [&](const std::unique_ptr<Lane> &lane) { return lane->thread.wait(deadline); });
        return lanes.empty();
    }
};

SqlConnection::Orphans &SqlConnection::orphans()
{
    static Orphans *all = new Orphans; // never destroyed: a stuck lane may use it at exit
    return *all;
}

bool SqlConnection::waitForAbandonedConnections(int timeoutMs)
{
    return orphans().waitAll(timeoutMs);
}

namespace {

// One statement handed to a lane, shared by the caller and the lane's thread.
struct Call {
    std::mutex mutex;
    std::condition_variable finished;
    bool started = false;
    bool done = false;
    bool givenUp = false; // the caller stopped waiting
    std::exception_ptr failure;
};

bool onMainThread()
{
    const QCoreApplication *app = QCoreApplication::instance();
    return app && QThread::currentThread() == app->thread();
}

} // namespace

SqlConnection::SqlConnection(QObject *parent) : QObject(parent), m_shared(std::make_shared<Shared>())
{
    m_lane = newLane();
}

SqlConnection::~SqlConnection()
{
    m_shared->stopping = true;
    bool released = false;
    if (!m_shared->silent) {
        try {
            runOnThread(currentLane(), m_answerTimeoutMs.load(), [](Worker &worker) { worker.release(); });
            released = true;
        } catch (...) {
        }
    }
    std::lock_guard lock(m_mutex);
    if (!released) {
        // Busy with a server that went silent: that lane ends by itself.
        endWhenIdle(m_lane.get());
        m_abandoned.push_back(std::move(m_lane));
    } else {
        m_lane->thread.quit();
        m_lane->thread.wait();
        m_lane.reset();
    }
    // An abandoned lane still waiting for its server outlives this object:
    // its thread holds nothing of it.
    for (auto &old : m_abandoned) {
        if (old->thread.wait(old == m_abandoned.back() ? 200 : 0))
            old.reset();
        else
            orphans().keep(std::move(old));
    }
}

std::unique_ptr<SqlConnection::Lane> SqlConnection::newLane()
{
    return std::make_unique<Lane>(QStringLiteral("termovia-sql-%1").arg(connectionCounter.fetch_add(1)));
}

void SqlConnection::endWhenIdle(Lane *lane)
{
    // Queued behind the statement under way: the lane closes its connection
    // and its thread ends once that statement is over.
    QMetaObject::invokeMethod(
        &lane->worker,
        [lane] {
            lane->worker.release();
            lane->thread.quit();
        },
        Qt::QueuedConnection);
}

SqlConnection::Lane *SqlConnection::currentLane()
{
    std::lock_guard lock(m_mutex);
    return m_lane.get();
}

void SqlConnection::abandon(Lane *lane)
{
    std::lock_guard lock(m_mutex);
    if (lane != m_lane.get())
        return;
    lane->abandoned = true;
    lane->connected = false;
    // Once its statement is over the lane closes its connection and ends;
    // calls still queued behind it are given up by their callers.
    endWhenIdle(lane);
    // Lanes abandoned earlier that have ended by now go.
    std::erase_if(m_abandoned, [](const std::unique_ptr<Lane> &old) { return old->thread.wait(0); });
    m_abandoned.push_back(std::move(m_lane));
    m_lane = newLane();
    if (!m_everConnected || m_shared->stopping)
        return;
    // The server went silent. Until it answers again every statement fails
    // at once (an operation that runs several ends at the first); the fresh
    // lane keeps connecting with the remembered credentials meanwhile.
    m_shared->silent = true;
    const TDatabaseCredentials credentials = m_credentials;
    const int timeout = m_loginTimeoutSeconds.load();
    Worker *worker = &m_lane->worker;
    QMetaObject::invokeMethod(
        worker,
        [worker, credentials, timeout, shared = m_shared] {
            worker->remember(credentials, timeout);
            while (shared->silent && !shared->stopping) {
                if (worker->reopen()) {
                    shared->silent = false;
                    return;
                }
                for (int i = 0; i < 10 && !shared->stopping; ++i)
                    QThread::msleep(100);
            }
        },
        Qt::QueuedConnection);
}

template <typename Work> void SqlConnection::runOnThread(Lane *lane, int answerMs, Work work)
{
    if (QThread::currentThread() == &lane->thread) {
        work(lane->worker);
        return;
    }
    auto call = std::make_shared<Call>();
    QMetaObject::invokeMethod(
        &lane->worker,
        [lane, call, work = std::move(work)]() mutable {
            {
                std::lock_guard lock(call->mutex);
                if (call->givenUp)
                    return;
                call->started = true;
            }
            std::exception_ptr failure;
            try {
                work(lane->worker);
            } catch (...) {
                failure = std::current_exception();
            }
            {
                std::lock_guard lock(call->mutex);
                call->failure = failure;
                call->done = true;
            }
            call->finished.notify_all();
        },
        Qt::QueuedConnection);

    QDeadlineTimer deadline =
        answerMs < 0 ? QDeadlineTimer(QDeadlineTimer::Forever) : QDeadlineTimer(answerMs);
    const bool gui = onMainThread();
    std::unique_lock lock(call->mutex);
    const auto isDone = [&] { return call->done; };
    // Most statements end within moments; only a longer wait lets the window
    // repaint (user input stays queued until the statement is done).
    constexpr auto quietWait = std::chrono::milliseconds(100);
    constexpr auto slice = std::chrono::milliseconds(20);
    auto waitFor = [&](std::chrono::milliseconds most) {
        const qint64 left = deadline.remainingTime();
        const auto step = left < 0 ? most : std::min(most, std::chrono::milliseconds(left));
        call->finished.wait_for(lock, step, isDone);
    };
    waitFor(gui ? quietWait : std::chrono::milliseconds(std::numeric_limits<int>::max()));
    while (!call->done && !deadline.hasExpired()) {
        if (gui) {
            lock.unlock();
            QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
            lock.lock();
            if (call->done)
                break;
        }
        waitFor(gui ? slice : std::chrono::milliseconds(std::numeric_limits<int>::max()));
    }
    if (!call->done) {
        call->givenUp = true;
        const bool started = call->started;
        lock.unlock();
        if (started)
            abandon(lane);
        throw SqlError(QStringLiteral("The database server did not answer within %1 ms").arg(answerMs));
    }
    if (call->failure)
        std::rethrow_exception(call->failure);
}

bool SqlConnection::ConnectSQL(const TDatabaseCredentials &credentials)
{
    const int timeout = m_loginTimeoutSeconds.load();
    m_answerTimeoutMs = credentials.AnswerTimeoutMs > 0 ? credentials.AnswerTimeoutMs : 12000;
    {
        std::lock_guard lock(m_mutex);
        m_credentials = credentials;
        m_everConnected = false;
    }
    m_shared->silent = false;
    auto opened = std::make_shared<std::atomic<bool>>(false);
    try {
        // Bounded by the login time limit; the wait only ends a lane that
        // hangs past it.
        runOnThread(currentLane(), std::max(m_answerTimeoutMs.load(), timeout * 1000 + 2000),
                    [opened, credentials, timeout](Worker &worker) {
                        *opened = worker.connect(credentials, timeout);
                    });
    } catch (...) {
        *opened = false;
    }
    std::lock_guard lock(m_mutex);
    m_everConnected = *opened;
    return *opened;
}

bool SqlConnection::isConnected() const
{
    std::lock_guard lock(m_mutex);
    return m_lane && m_lane->connected.load();
}

void SqlConnection::failWhileSilent() const
{
    if (m_shared->silent)
        throw SqlError(QStringLiteral("The database server is not answering"));
}

SqlResult SqlConnection::query(const SqlStatement &statement)
{
    failWhileSilent();
    auto result = std::make_shared<SqlResult>();
    runOnThread(currentLane(), answerTimeoutMs(),
                [result, statement](Worker &worker) { *result = worker.query(statement); });
    return std::move(*result);
}

int SqlConnection::execute(const SqlStatement &statement)
{
    failWhileSilent();
    auto affected = std::make_shared<int>(0);
    runOnThread(currentLane(), answerTimeoutMs(),
                [affected, statement](Worker &worker) { *affected = worker.execute(statement); });
    return *affected;
}

void SqlConnection::close()
{
    {
        std::lock_guard lock(m_mutex);
        m_everConnected = false;
    }
    m_shared->silent = false;
    runOnThread(currentLane(), answerTimeoutMs(), [](Worker &worker) { worker.disconnect(); });
}

int SqlConnection::answerTimeoutMs() const
{
    std::lock_guard lock(m_mutex);
    // SQLite answers from a local file: no bound beyond its busy timeout.
    return m_credentials.Driver == QLatin1String("QODBC") ? m_answerTimeoutMs.load() : -1;
}
