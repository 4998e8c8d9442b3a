#pragma once

#include "ui/PageContext.h"

#include <QWidget>

// A tab or inner page of the main window. It owns its widgets, its handlers
// and its timers, and reaches shared state and the window through its context.
// The window calls the virtuals below on every page it holds.
class Page : public QWidget {
    Q_OBJECT
public:
    explicit Page(PageContext &context, QWidget *parent = nullptr) : QWidget(parent), m_ctx(context) {}

    // A login has filled ActiveUser / a logout has cleared it.
    virtual void onLogin() {}
    virtual void onLogout() {}
    // ActiveUser.ActiveTopic now names another controller.
    virtual void onControllerChanged() {}
    // The access level of ActiveUser changed (1: further user, restricted look).
    virtual void applyAccess() {}
    // The window has just slid its page control to this page (slideTo): a
    // page that shows fresh data when it is opened loads it here.
    virtual void opened() {}
    // Escape or Back while this page is current; true when the page went back
    // itself, false to let the window apply its default.
    virtual bool goBack() { return false; }

protected:
    PageContext &m_ctx;
};
