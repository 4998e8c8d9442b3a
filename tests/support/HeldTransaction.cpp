/*
 * Runs a script through the database's command-line tool on a worker thread: begin, the given
 * statements, touch a marker file, sleep, then commit. waitUntilHeld watches for the marker, and
 * waitForCommit joins the thread and reports what exec returned.
 */
#include "support/HeldTransaction.h"

#include <QDeadlineTimer>
#include <QFile>
#include <QTest>

HeldTransaction::HeldTransaction(const TestDatabase &db, const QString &statements, int holdMs)
{
    m_marker = m_scratch.filePath(QStringLiteral("held"));
    // For example, holdMs 600 gives "0.600", a seconds value that both the shell's sleep and
    // pg_sleep accept.
    const QString seconds = QString::number(holdMs / 1000.0, 'f', 3);
    // The tool tells the test its statements are done by making a file, then
    // waits with the transaction open.
    const QString script =
        db.edition() == TestDatabase::Edition::SQLite
            ? QStringLiteral("BEGIN IMMEDIATE;\n%1\n.shell touch '%2'\n.shell sleep %3\nCOMMIT;\n")
                  .arg(statements, m_marker, seconds)
            : QStringLiteral("BEGIN;\n%1\n\\! touch '%2'\nSELECT pg_sleep(%3);\nCOMMIT;\n")
                  .arg(statements, m_marker, seconds);
    m_thread.reset(QThread::create([this, &db, script] {
        m_ok = db.exec(script);
        m_done = true;
    }));
    m_thread->start();
}

HeldTransaction::~HeldTransaction()
{
    // Joined before the members go, because the thread still writes m_ok and m_done.
    m_thread->wait();
}

bool HeldTransaction::waitUntilHeld(int ms)
{
    const QDeadlineTimer deadline(ms);
    while (!QFile::exists(m_marker)) {
        if (m_done || deadline.hasExpired())
            return false;
        QTest::qWait(5);
    }
    // The marker can appear and the transaction end before this check. Then the hold is already
    // over and the result is false.
    return !m_done;
}

bool HeldTransaction::waitForCommit(int ms)
{
    return m_thread->wait(QDeadlineTimer(ms)) && m_ok;
}
