#include "program/MainTabs.h"

#include "ui/Page.h"
#include "ui/PictureList.h"

#include <QSignalBlocker>
#include <QTabBar>
#include <QTabWidget>

#include <cassert>
#include <utility>

MainTabs::MainTabs(QTabWidget *tabs, Built built) : m_tabs(tabs), m_built(std::move(built))
{
    // Every tab is added before any is built: the list never moves.
    m_list.reserve(8);
}

MainTabs::Tab &MainTabs::addTab(Page *page, int tag, const char *picture, const char *name)
{
    assert(m_list.size() < m_list.capacity());
    page->setProperty("tag", tag);
    const QString text = QString::fromUtf8(name);
    // The picture is made when the tab is first shown (showPictures).
    const int index = m_tabs->addTab(page, QString());
    m_tabs->setTabToolTip(index, text);
    // The tab shows a picture only: assistive technology reads its name.
    m_tabs->tabBar()->setAccessibleTabName(index, text);
    page->setAccessibleName(text);
    Tab tab;
    tab.name = page->objectName();
    tab.page = page;
    tab.picture = QString::fromLatin1(picture);
    m_list.push_back(std::move(tab));
    return m_list.back();
}

void MainTabs::add(Page *page, int tag, const char *picture, const char *name)
{
    Tab &tab = addTab(page, tag, picture, name);
    tab.built = true;
    tab.pages << page;
}

void MainTabs::addLazy(Page *standIn, int tag, const char *picture, const char *name, QStringList classes,
                       QStringList innerPages, std::function<Page *()> build, const char *buildWith)
{
    Tab &tab = addTab(standIn, tag, picture, name);
    tab.classes = std::move(classes);
    tab.innerPages = std::move(innerPages);
    tab.build = std::move(build);
    tab.buildWith = QString::fromLatin1(buildWith);
}

void MainTabs::addInner(Page *page)
{
    assert(m_building);
    m_building->pages << page;
}

Page *MainTabs::build(const QString &tabName)
{
    Tab *tab = named(tabName);
    if (!tab)
        return nullptr;
    if (tab->built)
        return tab->page;
    // Tabs that share widgets are built together, in tab order, and told of
    // what happened before only when all of them are in.
    std::vector<Tab *> group;
    for (Tab &other : m_list)
        if (&other == tab || (!other.built && !tab->buildWith.isEmpty() && other.name == tab->buildWith))
            group.push_back(&other);
    for (Tab *member : group)
        member->built = true;
    for (Tab *member : group) {
        Tab *outer = std::exchange(m_building, member);
        Page *page = member->build();
        m_building = outer;
        member->pages.prepend(page);
    }
    for (Tab *member : group) {
        // The tab table names every page the tab holds, so a look-up of any
        // of them builds the tab.
        assert(listsItsPages(*member));
        putInPlace(*member);
    }
    const Built built = m_built; // the window may go, and this list with it
    if (!built(group))
        return nullptr;
    return tab->page;
}

void MainTabs::buildHolding(const QString &className, const QString &pageName)
{
    for (const Tab &tab : m_list) {
        if (tab.built)
            continue;
        if ((!className.isEmpty() && tab.classes.contains(className)) ||
            (!pageName.isEmpty() && (tab.name == pageName || tab.innerPages.contains(pageName)))) {
            build(tab.name);
            return;
        }
    }
}

bool MainTabs::isBuilt(const QString &tabName) const
{
    const Tab *tab = named(tabName);
    return tab && tab->built;
}

Page *MainTabs::tabPage(const QString &tabName) const
{
    const Tab *tab = named(tabName);
    return tab ? tab->page.data() : nullptr;
}

Page *MainTabs::mainPage(const QString &tabName) const
{
    const Tab *tab = named(tabName);
    return tab ? tab->pages.value(0).data() : nullptr;
}

QString MainTabs::tabOf(const QString &pageName) const
{
    for (const Tab &tab : m_list) {
        if (tab.name == pageName || tab.innerPages.contains(pageName))
            return tab.name;
        if (tab.built && tab.page && tab.page->findChild<Page *>(pageName))
            return tab.name;
    }
    return {};
}

bool MainTabs::startsUnbuiltTab(const QString &pageName) const
{
    for (const Tab &tab : m_list)
        if (!tab.built && tab.innerPages.value(0) == pageName)
            return true;
    return false;
}

void MainTabs::showPictures()
{
    for (Tab &tab : m_list) {
        const int index = tab.picture.isEmpty() ? -1 : m_tabs->indexOf(tab.page);
        if (index >= 0 && m_tabs->isTabVisible(index))
            m_tabs->setTabIcon(index, PictureList::namedIcon(std::exchange(tab.picture, QString())));
    }
}

QList<QPointer<Page>> MainTabs::pages() const
{
    QList<QPointer<Page>> all;
    for (const Tab &tab : m_list)
        all << tab.pages;
    return all;
}

bool MainTabs::listsItsPages(const Tab &tab)
{
    // A page of a class of its own is listed by class, every inner page by name.
    const auto listed = [&tab](const Page *p) {
        const QString className = QString::fromLatin1(p->metaObject()->className());
        return className == QLatin1String("Page") || className == QLatin1String("PageStack") ||
               tab.classes.contains(className);
    };
    const Page *main = tab.pages.value(0);
    if (!main || main->objectName() != tab.name || !listed(main))
        return false;
    for (const Page *p : main->findChildren<Page *>())
        if (!tab.innerPages.contains(p->objectName()) || !listed(p))
            return false;
    return true;
}

void MainTabs::putInPlace(Tab &tab)
{
    // The page takes the stand-in's place: same index, tag, picture, names,
    // visibility and state; the window hears of no change of the current tab.
    Page *standIn = tab.page;
    Page *page = tab.pages.value(0);
    const int index = m_tabs->indexOf(standIn);
    const bool current = m_tabs->currentIndex() == index;
    {
        const QSignalBlocker block(m_tabs);
        page->setProperty("tag", standIn->property("tag"));
        page->setAccessibleName(standIn->accessibleName());
        m_tabs->insertTab(index, page, m_tabs->tabIcon(index), QString());
        m_tabs->setTabToolTip(index, m_tabs->tabToolTip(index + 1));
        m_tabs->tabBar()->setAccessibleTabName(index, m_tabs->tabBar()->accessibleTabName(index + 1));
        m_tabs->setTabVisible(index, m_tabs->isTabVisible(index + 1));
        m_tabs->setTabEnabled(index, m_tabs->isTabEnabled(index + 1));
        if (current)
            m_tabs->setCurrentIndex(index);
        m_tabs->removeTab(index + 1);
    }
    tab.page = page;
    // Nothing refers to the stand-in any more (no event of its own is under way).
    delete standIn;
}

MainTabs::Tab *MainTabs::named(const QString &name)
{
    for (Tab &tab : m_list)
        if (tab.name == name)
            return &tab;
    return nullptr;
}

const MainTabs::Tab *MainTabs::named(const QString &name) const
{
    for (const Tab &tab : m_list)
        if (tab.name == name)
            return &tab;
    return nullptr;
}
