/*
 * A placeholder page that keeps a list of admin-only controls, which applyAccess shows or hides by
 * the active user's access level, and that hands Escape to its optional back function.
 */
#include "ui/StandInPage.h"

#include "app/SharedState.h"

StandInPage::StandInPage(PageContext &context, const QString &pageName, QWidget *parent)
    : Page(context, parent)
{
    setObjectName(pageName);
}

void StandInPage::addAdminOnly(QWidget *control)
{
    m_adminOnly.append(control);
}

void StandInPage::applyAccess()
{
    const bool restricted = m_ctx.state.ActiveUser.AccessLvl == 1;
    for (QWidget *control : std::as_const(m_adminOnly)) {
        // QPointer turns null once a control is deleted, so deleted controls are skipped.
        if (control)
            control->setVisible(!restricted);
    }
}

bool StandInPage::goBack()
{
    return back ? back() : false;
}
