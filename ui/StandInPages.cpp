#include "ui/StandInPages.h"

#include "app/SharedState.h"
#include "panels/PanelEngine.h"
#include "ui/StandInPage.h"
#include "ui/WindowServices.h"

#include <QTabWidget>
#include <QVBoxLayout>

StandInPage *scheduleStandIn(PageContext &context, PanelEngine &panels)
{
    auto *page = new StandInPage(context, QStringLiteral("TabOverviewSchedule"));
    auto *editor = new QWidget(page);
    editor->setObjectName(QStringLiteral("PanelSetTimerContainer"));
    page->addAdminOnly(editor);
    auto *layout = new QVBoxLayout(page);
    layout->addWidget(editor);
    layout->addWidget(panels.view().TabControlExit, 1);
    return page;
}

StandInPage *devicesStandIn(PageContext &context)
{
    auto *page = new StandInPage(context, QStringLiteral("TabDevicesMain"));
    auto *addNew = new QWidget(page);
    addNew->setObjectName(QStringLiteral("LayoutDevicesAddNew"));
    page->addAdminOnly(addNew);
    return page;
}

StandInPage *registrationStandIn(PageContext &context, const char *pageName)
{
    auto *page = new StandInPage(context, QString::fromLatin1(pageName));
    const bool firstStep = page->objectName() == QLatin1String("TabRegisterDevice");
    page->back = [&context, firstStep] {
        if (firstStep || context.state.LoginMode != 0) {
            context.window.showMainTabs(firstStep ? 17 : 27);
            context.window.setMainTab(QString::fromLatin1(firstStep ? "tabLogin" : "TabUser"));
        } else {
            context.window.slideTo(QStringLiteral("TabRegisterDevice"));
        }
        return true;
    };
    return page;
}
