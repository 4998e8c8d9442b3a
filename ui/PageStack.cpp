/*
 * A page that wraps a QStackedWidget of pages without a tab strip. slideTo shows a page and calls
 * its opened(). goBack lets the current page handle Escape first, and otherwise returns to the
 * first page.
 */
#include "ui/PageStack.h"

#include <QStackedWidget>
#include <QVBoxLayout>

PageStack::PageStack(PageContext &context, const QString &pageName, const QString &controlName,
                     QWidget *parent)
    : Page(context, parent), m_control(new QStackedWidget(this))
{
    setObjectName(pageName);
    m_control->setObjectName(controlName);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_control);
}

void PageStack::addPageWidget(Page *page)
{
    m_control->addWidget(page);
}

Page *PageStack::currentPage() const
{
    return qobject_cast<Page *>(m_control->currentWidget());
}

Page *PageStack::firstPage() const
{
    return qobject_cast<Page *>(m_control->widget(0));
}

void PageStack::slideTo(Page *page)
{
    // A page that is not in this stack is ignored and its opened() is not called.
    if (m_control->indexOf(page) < 0)
        return;
    m_control->setCurrentWidget(page);
    page->opened();
}

bool PageStack::goBack()
{
    Page *current = currentPage();
    if (!current)
        return false;
    // The current page's own goBack takes precedence; the stack falls back to its first page only
    // when that returns false.
    if (current->goBack())
        return true;
    // Already on the first page: false lets the window apply its default.
    if (current == firstPage())
        return false;
    slideTo(firstPage());
    return true;
}
