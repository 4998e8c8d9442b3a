#pragma once

#include "database/SqlResult.h"
#include "database/SqlStatement.h"
#include "database/TDatabaseCredentials.h"

#include <QObject>
#include <atomic>
#include <memory>
#include <mutex>
#include <vector>

class QThread;

// The program's one database connection. It lives on a thread of its own and
// every statement runs there, one at a time; callers on any thread wait for
// their statement's result. Connecting has a bounded login time.
//
// On a database server a caller waits at most the answer time
// (TDatabaseCredentials::AnswerTimeoutMs) for one statement, reconnecting
// included; a statement still running then fails with SqlError, and its
// connection and thread are given up (they end once the server answers or
// the socket gives up). Until the server answers again, which a fresh
// connection keeps trying in the background, every statement fails at once.
// The UI thread keeps repainting while it waits longer than a moment: it
// handles events other than user input meanwhile.
class SqlConnection : public QObject {
    Q_OBJECT
public:
    explicit SqlConnection(QObject *parent = nullptr);
    ~SqlConnection() override;

    // Closes the connection if open, then opens it with the credentials.
    // Returns false on any failure (nothing is raised): an unreachable
    // server, a refused login, a missing SQLite file (never created), a
    // locked one. Blocks the calling thread until done.
    bool ConnectSQL(const TDatabaseCredentials &credentials);

    // Whether the last ConnectSQL succeeded and the connection was not closed since.
    bool isConnected() const;

    // Runs a SELECT and returns all its rows. Throws SqlError on failure.
    SqlResult query(const SqlStatement &statement);
    // Runs INSERT, UPDATE or DELETE; returns the number of rows affected.
    // Throws SqlError on failure.
    int execute(const SqlStatement &statement);

    void close();

    // Login time limit for servers that accept but never answer (seconds).
    static constexpr int loginTimeoutSeconds = 15;
    // Tests shorten the limit; the program keeps loginTimeoutSeconds.
    void setLoginTimeoutSeconds(int seconds) { m_loginTimeoutSeconds = seconds; }

    // Waits (up to timeoutMs) until every connection that was given up on a
    // silent server and outlived its SqlConnection has ended. For orderly
    // process exit (it runs as the application object goes) and tests.
    static bool waitForAbandonedConnections(int timeoutMs);

private:
    class Worker;
    struct Lane;
    struct Orphans;
    static Orphans &orphans();
    static std::unique_ptr<Lane> newLane();
    static void endWhenIdle(Lane *lane);
    Lane *currentLane();
    // Gives up on a lane whose statement outlived its caller's wait.
    void abandon(Lane *lane);
    // -1: no bound (SQLite).
    int answerTimeoutMs() const;
    // Runs work on the lane's thread and waits for it, at most answerMs when
    // not negative; rethrows what it raised.
    template <typename Work> void runOnThread(Lane *lane, int answerMs, Work work);

    // Throws while the server is known not to answer.
    void failWhileSilent() const;

    // What a lane reconnecting in the background shares with this object,
    // which it may outlive.
    struct Shared {
        std::atomic<bool> silent{false};   // a statement was given up; not answering since
        std::atomic<bool> stopping{false}; // the connection object is going
    };
    std::shared_ptr<Shared> m_shared;
    mutable std::mutex m_mutex; // guards the lanes and the remembered credentials
    std::unique_ptr<Lane> m_lane;
    std::vector<std::unique_ptr<Lane>> m_abandoned;
    TDatabaseCredentials m_credentials;
    bool m_everConnected = false;
    std::atomic<int> m_loginTimeoutSeconds{loginTimeoutSeconds};
    std::atomic<int> m_answerTimeoutMs{12000};
};
