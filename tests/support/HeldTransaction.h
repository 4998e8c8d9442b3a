#pragma once

#include "support/TestDatabase.h"

#include <QTemporaryDir>
#include <QThread>

#include <atomic>
#include <memory>

// Another program's transaction on a test database, through the engine's
// command-line tool on a thread of its own: its statements run, then it stays
// open for holdMs before it commits. Meanwhile the code under test meets the
// locks it holds (a row on the server, the database's write lock on SQLite)
// and does not see its rows. The database outlives the object.
class HeldTransaction {
public:
    HeldTransaction(const TestDatabase &db, const QString &statements, int holdMs = 600);
    ~HeldTransaction();
    HeldTransaction(const HeldTransaction &) = delete;
    HeldTransaction &operator=(const HeldTransaction &) = delete;

    // Until the statements are done and the transaction is still open; false
    // when it ended first (an error) or the time ran out.
    bool waitUntilHeld(int ms = 10000);
    // Until it ended; true when the statements and the commit succeeded.
    bool waitForCommit(int ms = 10000);

private:
    QTemporaryDir m_scratch;
    QString m_marker;
    std::atomic<bool> m_done{false};
    std::atomic<bool> m_ok{false};
    std::unique_ptr<QThread> m_thread;
};
