/*
 * Records each window call as a text line in calls. Questions are answered with confirmAnswer, and
 * PublishError or SqlError thrown inside guarded() become "error <text>" lines.
 */
#include "support/FakeWindow.h"

#include "database/SqlError.h"
#include "link/PublishError.h"

bool FakeWindow::MsgConfirm(const QString &text)
{
    calls << QStringLiteral("confirm ") + text;
    if (duringConfirm)
        duringConfirm(text);
    return confirmAnswer;
}

void FakeWindow::MsgConfirmProc(const QString &text, const std::function<void()> &proc)
{
    // Goes through MsgConfirm, so the question is recorded and duringConfirm runs first. proc runs
    // only on a yes answer.
    if (MsgConfirm(text))
        proc();
}

void FakeWindow::message(const QString &line)
{
    calls << line;
    if (duringMessage)
        duringMessage(line);
}

void FakeWindow::LoadingShow()
{
    // Back at zero when every show had its hide, which is what a test can check.
    ++loadingDepth;
    calls << QStringLiteral("loadingShow");
}

void FakeWindow::LoadingHide()
{
    --loadingDepth;
    calls << QStringLiteral("loadingHide");
}

void FakeWindow::startFeedback(int ms, const QString &command, bool fast)
{
    // The ms is filled in first, then the command and mode, e.g. (6000, "1;9;", false) gives
    // "feedback 6000 1;9; long".
    calls << QStringLiteral("feedback %1 %2 %3")
                 .arg(ms)
                 .arg(command, fast ? QStringLiteral("fast") : QStringLiteral("long"));
}

void FakeWindow::guarded(const std::function<void()> &body)
{
    try {
        body();
    } catch (const PublishError &e) {
        MsgError(e.text());
    } catch (const SqlError &e) {
        MsgError(e.text());
    }
}

QStringList FakeWindow::callsStartingWith(const QString &prefix) const
{
    QStringList out;
    for (const QString &c : calls)
        if (c.startsWith(prefix))
            out << c;
    return out;
}
