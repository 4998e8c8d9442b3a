#pragma once

#include "ui/Page.h"

class QStackedWidget;

// A page that holds an inner page control ("TabControlOverview",
// "TabControlUser" ...): a page control without a tab strip that shows one of
// its pages at a time, changed by buttons. Escape asks the current page to go
// back first, and otherwise returns to the first page.
class PageStack : public Page {
    Q_OBJECT
public:
    PageStack(PageContext &context, const QString &pageName, const QString &controlName,
              QWidget *parent = nullptr);

    // Appends a page after the others; the stack owns it.
    template <class P> P *addPage(P *page)
    {
        addPageWidget(page);
        return page;
    }

    QStackedWidget *control() const { return m_control; }
    Page *currentPage() const;
    Page *firstPage() const;

    // Shows page, one of this stack's, and tells it it was opened.
    void slideTo(Page *page);

    bool goBack() override;

private:
    void addPageWidget(Page *page);

    QStackedWidget *m_control;
};
