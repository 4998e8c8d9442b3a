#pragma once

#include <QList>
#include <QPointer>
#include <QString>
#include <QStringList>

#include <functional>
#include <vector>

class Page;
class QTabWidget;

// The window's main tabs in tab order. Each has its page in the tab control
// (a stand-in with the tab's object name, tag and names until it is built),
// the page classes and inner pages it holds, how it is built (and the tab
// built with it, which shares its widgets), and its pages, which the window
// tells of logins, logouts, controller and access changes.
class MainTabs {
public:
    struct Tab {
        QString name;
        QStringList classes;
        QStringList innerPages;
        std::function<Page *()> build;
        QString buildWith;
        QString picture; // the tab's picture until it is first shown
        QPointer<Page> page;
        bool built = false;
        QList<QPointer<Page>> pages; // the main page first, then its inner pages
    };
    // built runs when a group of tabs was built and put in place: it tells
    // their pages what happened before, and returns false when the window
    // went meanwhile (nothing of the tabs is touched then).
    using Built = std::function<bool(const std::vector<Tab *> &group)>;

    MainTabs(QTabWidget *tabs, Built built);

    // A main tab built with the window: its page, its tag (see TabShowTabs),
    // its picture and what it is called.
    void add(Page *page, int tag, const char *picture, const char *name);
    // A main tab built when first needed; standIn holds its place until then.
    void addLazy(Page *standIn, int tag, const char *picture, const char *name, QStringList classes,
                 QStringList innerPages, std::function<Page *()> build, const char *buildWith);
    // An inner page of the tab being built.
    void addInner(Page *page);

    // Builds the tab if it was not yet (with the tab built with it) and puts
    // its page in the stand-in's place; nullptr when the window went.
    Page *build(const QString &tabName);
    // Builds the tab that holds a page of this class or with this object name.
    void buildHolding(const QString &className, const QString &pageName);
    bool isBuilt(const QString &tabName) const;
    // The tab's page in the tab control (the stand-in when not built), or nullptr.
    Page *tabPage(const QString &tabName) const;
    // The tab's main page once made (also while its group is still being
    // built), or nullptr.
    Page *mainPage(const QString &tabName) const;
    // The name of the main tab that holds the page with this object name, or "".
    QString tabOf(const QString &pageName) const;
    // Whether the page is the first inner page of a tab not built yet.
    bool startsUnbuiltTab(const QString &pageName) const;
    // The pictures of the tabs shown for the first time.
    void showPictures();
    // The pages of the built tabs, in tab order.
    QList<QPointer<Page>> pages() const;

private:
    Tab &addTab(Page *page, int tag, const char *picture, const char *name);
    Tab *named(const QString &name);
    const Tab *named(const QString &name) const;
    // Whether the tab's table names every page its built tab holds.
    static bool listsItsPages(const Tab &tab);
    // The built page of the tab takes its stand-in's place in the tab control.
    void putInPlace(Tab &tab);

    QTabWidget *m_tabs;
    Built m_built;
    std::vector<Tab> m_list;
    Tab *m_building = nullptr; // the tab being built
};
