#include "ui/StandInPages.h"

#include "app/SharedState.h"
#include "panels/PanelEngine.h"
#include "ui/StandInPage.h"
#include "ui/WindowServices.h"

#include <QTabWidget>
#include <QVBoxLayout>

// Builds the schedule page: an admin-only editor container above the panel engine's exit control.
// The stretch of 1 gives that control the height left over. The page is returned without a parent.
StandInPage *scheduleStandIn(PageContext &context, PanelEngine &panels)
{
    auto *page = new StandInPage(context, QStringLiteral("TabOverviewSchedule"));
    auto *editor = new QWidget(page);
    editor->setObjectName(QStringLiteral("PanelSetTimerContainer"));
    page->addAdminOnly(editor);
    auto *layout = new QVBoxLayout(page);
    layout->addWidget(editor);
    // Adding TabControlExit to this layout reparents it into the page.
    layout->addWidget(panels.view().TabControlExit, 1);
    return page;
}
