#pragma once

#include <QString>

#include <functional>

class QWidget;

// What a page asks of the window it sits in. TfrmMain implements it; page
// tests hand in a small fake that records the calls.
class WindowServices {
public:
    virtual ~WindowServices() = default;

    // Message dialogs (modal). MsgConfirmProc runs proc after a "yes".
    virtual void MsgInfo(const QString &text) = 0;
    virtual void MsgError(const QString &text) = 0;
    virtual void MsgWarning(const QString &text) = 0;
    virtual void MsgSuccess(const QString &text) = 0;
    virtual bool MsgConfirm(const QString &text) = 0;
    virtual void MsgConfirmProc(const QString &text, const std::function<void()> &proc) = 0;

    // The busy overlay over the whole window.
    virtual void LoadingShow() = 0;
    virtual void LoadingHide() = 0;

    // A command-feedback period: covers the window for ms (fast: the short
    // form), then publishes command when it is not empty.
    virtual void startFeedback(int ms, const QString &command, bool fast) = 0;

    // Runs a handler body; a PublishError or SqlError that escapes it is shown
    // in a plain error dialog and the program goes on.
    virtual void guarded(const std::function<void()> &body) = 0;

    // The main tab strip: the tab set TabTag (see TabShowTabs), the current
    // main tab, and a main tab's tag, each tab named by its object name
    // ("tabOverview", "TabUser" ...).
    virtual void showMainTabs(int TabTag) = 0;
    virtual void setMainTab(const QString &tabName) = 0;
    virtual void setMainTabTag(const QString &tabName, int tag) = 0;
    virtual QString currentMainTab() const = 0;

    // Slides the inner page control that holds the page with this object name
    // ("TabOverviewArchive", "TabUserUsers" ...) to that page, then tells the
    // page (Page::opened).
    virtual void slideTo(const QString &pageName) = 0;

    // Shows the English texts of widgets built at run time when the language
    // table is in use.
    virtual void translate(QWidget *root) = 0;

    // Cross-page effects: the window tells every page.
    virtual void loggedIn() = 0;          // ActiveUser was just filled by a login
    virtual void loggedOut() = 0;         // ActiveUser was just cleared
    virtual void controllerChanged() = 0; // ActiveUser.ActiveTopic now names another controller
    virtual void AccessChangeLook() = 0;  // the access level changed: every page applies it
};
