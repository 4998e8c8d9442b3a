#pragma once

#include "program/MainTabs.h"
#include "ui/PageStack.h"

#include <QString>
#include <QStringList>
#include <QWidget>

#include <functional>
#include <memory>

class PanelEngine;
struct PageContext;

// The window's pages: the table of main tabs in tab order, the builders of
// the tabs built when first needed, the panel engine that comes with the
// overview, and the links between pages. The window owns it and tells the
// pages of events; this only makes them.
class PageAssembly {
public:
    // What the pages ask of the window when they are made.
    struct WindowHooks {
        std::function<QString()> appVersion; // the version the status strip shows
        std::function<bool()> workersStarted; // the panel refresh runs from the first paint on
        std::function<void()> exitRequested;
    };

    PageAssembly(PageContext &ctx, MainTabs &tabs, QWidget &window, WindowHooks hooks);
    ~PageAssembly();

    // The tab table; only the login and exit tabs are built now.
    void createPages();
    // The account pages that refer to one another, as far as they are built.
    void wireAccounts();
    // The panel engine, the overview tab built first when it was not yet.
    PanelEngine &panels();
    // The panel engine if the overview tab is built, else nullptr.
    PanelEngine *builtPanels() const { return m_panels.get(); }
    // The panel fields go before the pages (at the window's end).
    void dropPanels();

private:
    template <class P> P *page()
    {
        m_tabs.buildHolding(QString::fromLatin1(P::staticMetaObject.className()), QString());
        return m_window.findChild<P *>();
    }
    template <class P> P *builtPage() const { return m_window.findChild<P *>(); }
    template <class P> P *mainTab(P *page, int tag, const char *picture, const char *name)
    {
        m_tabs.add(page, tag, picture, name);
        return page;
    }
    // A main tab built when first needed: a stand-in holds its place until then.
    void lazyTab(const char *name, int tag, const char *picture, const char *text, QStringList classes,
                 QStringList innerPages, Page *(PageAssembly::*build)(), const char *buildWith = "");
    // An inner page, after the others of its page control.
    template <class P> P *add(PageStack *stack, P *page)
    {
        m_tabs.addInner(page);
        return stack->addPage(page);
    }
    Page *buildRegistration();
    Page *buildInstaller();
    Page *buildOverview();
    Page *buildSettings();
    Page *buildControllers();
    Page *buildProfile();

    PageContext &m_ctx;
    MainTabs &m_tabs;
    QWidget &m_window;
    WindowHooks m_hooks;
    std::unique_ptr<PanelEngine> m_panels;
};
