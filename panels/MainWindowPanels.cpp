// The panels of the main window: the overview and settings lists built from
// the controller's schematic, their refresh, and the schematic picture page.
#include "accounts/SqlConnection.h"
#include "link/DeviceLink.h"
#include "panels/PanelBuilder.h"
#include "panels/PanelEngine.h"
#include "panels/PanelRefresh.h"
#include "panels/SchematicPage.h"
#include "ui/ListBox.h"
#include "ui/PictureButton.h"
#include "ui/TfrmMain.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QScrollArea>
#include <QStackedWidget>
#include <QTabWidget>
#include <QToolButton>
#include <QVBoxLayout>

PanelBuilder &TfrmMain::panels()
{
    return m_panels->builder();
}

PanelRefresh &TfrmMain::panelRefresh()
{
    return m_panels->refresh();
}

void TfrmMain::TimerSchematicTimer()
{
    m_panels->refresh().TimerSchematicTimer();
}

void TfrmMain::sBtnOSchemeClick()
{
    slideTo(QStringLiteral("TabOverviewSchematic"));
}

void TfrmMain::sBtnSchemeResizeClick()
{
    page<SchematicPage>()->sBtnSchemeResizeClick();
}
