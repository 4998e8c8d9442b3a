#pragma once

#include "ui/WindowServices.h"

#include <QStringList>
#include <functional>

// The window as a page test sees it: every call is recorded as one line
// ("info <text>", "confirm <text>", "feedback 6000 1;9; long", "slide TabUserUsers",
// "tabs 27", "tab tabOverview", "loggedIn" ...). Questions are answered with
// confirmAnswer; errors thrown inside guarded() are recorded as "error <text>".
class FakeWindow : public WindowServices {
public:
    QStringList calls;
    bool confirmAnswer = true;
    int loadingDepth = 0; // LoadingShow minus LoadingHide
    QString mainTab;      // the current main tab: set by setMainTab, or by the test
    // Runs while a question waits for its answer, as a broker answer or a
    // timer can in the real window's modal dialog.
    std::function<void(const QString &text)> duringConfirm;
    // Runs while a message is shown (after it is recorded), as the window's
    // closing can in the real window's modal dialog.
    std::function<void(const QString &line)> duringMessage;

    void MsgInfo(const QString &text) override { message(QStringLiteral("info ") + text); }
    void MsgError(const QString &text) override { message(QStringLiteral("error ") + text); }
    void MsgWarning(const QString &text) override { message(QStringLiteral("warning ") + text); }
    void MsgSuccess(const QString &text) override { message(QStringLiteral("success ") + text); }
    bool MsgConfirm(const QString &text) override;
    void MsgConfirmProc(const QString &text, const std::function<void()> &proc) override;
    void LoadingShow() override;
    void LoadingHide() override;
    void startFeedback(int ms, const QString &command, bool fast) override;
    void guarded(const std::function<void()> &body) override;
    void showMainTabs(int TabTag) override { calls << QStringLiteral("tabs %1").arg(TabTag); }
    void setMainTab(const QString &tabName) override
    {
        mainTab = tabName;
        calls << QStringLiteral("tab ") + tabName;
    }
    void setMainTabTag(const QString &tabName, int tag) override
    {
        calls << QStringLiteral("tag %1=%2").arg(tabName).arg(tag);
    }
    QString currentMainTab() const override { return mainTab; }
    void slideTo(const QString &pageName) override { calls << QStringLiteral("slide ") + pageName; }
    void translate(QWidget *) override {}
    void loggedIn() override { calls << QStringLiteral("loggedIn"); }
    void loggedOut() override { calls << QStringLiteral("loggedOut"); }
    void controllerChanged() override { calls << QStringLiteral("controllerChanged"); }
    void AccessChangeLook() override { calls << QStringLiteral("AccessChangeLook"); }

    // The recorded lines that start with prefix.
    QStringList callsStartingWith(const QString &prefix) const;

private:
    void message(const QString &line);
};
