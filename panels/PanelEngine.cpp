/*
 * Builds the fixed panel widgets under a private holder widget, then creates the builder that
 * fills them for a schematic and the refresh tick that keeps them current. The refresh holds a
 * reference to the builder, so the builder is created first and destroyed last. After each rebuild
 * the window translates the three fixed roots, so fields built at run time get its language too.
 * The PanelActions calls made by the fields are forwarded to the device link, the shared state and
 * the window of the page context.
 */
#include "panels/PanelEngine.h"

#include "database/SqlConnection.h"
#include "foundation/SharedState.h"
#include "link/DeviceLink.h"
#include "panels/PanelBuilder.h"
#include "panels/PanelRefresh.h"
#include "ui/ListBox.h"
#include "ui/PageContext.h"
#include "ui/WindowServices.h"

#include <QTabWidget>

PanelEngine::PanelEngine(PageContext &context, QObject *parent)
    : QObject(parent), m_ctx(context), m_holder(std::make_unique<QWidget>())
{
    PanelView view = buildPanelView(m_holder.get());
    m_builder = std::make_unique<PanelBuilder>(view, m_ctx.state, &m_ctx.database, this);
    SqlConnection &database = m_ctx.database;
    // The check runs on every tick, so the refresh does nothing until the database reports itself
    // connected.
    m_refresh = std::make_unique<PanelRefresh>(m_ctx.state, *m_builder,
                                               [&database] { return database.isConnected(); });
    m_refresh->panelsRebuilt = [this] {
        // Fields built at run time show the window's language too.
        const PanelView &v = m_builder->view();
        for (QWidget *root :
             {static_cast<QWidget *>(v.listBoxOverview), static_cast<QWidget *>(v.listBoxSettings),
              static_cast<QWidget *>(v.TabControlExit)})
            m_ctx.window.translate(root);
    };
}

PanelEngine::~PanelEngine()
{
    // The fields go first, while the lists they sit in may still exist.
    m_refresh.reset();
    m_builder.reset();
}

PanelView &PanelEngine::view()
{
    return m_builder->view();
}

void PanelEngine::rebuildNow()
{
    // The flag makes the tick rebuild even when the schematic number has not changed; the refresh
    // lowers it only after a rebuild that throws nothing.
    m_ctx.state.ForceSchematicReload = true;
    m_refresh->TimerSchematicTimer();
}

void PanelEngine::WriteHREG(int reg, int value)
{
    // Anything the link throws reaches the calling field, which catches PublishError itself.
    m_ctx.link.WriteHREG(reg, value);
}

void PanelEngine::startFeedback(int ms, bool fast)
{
    m_ctx.window.startFeedback(ms, QString(), fast);
}

void PanelEngine::setCommandPending(bool pending)
{
    m_ctx.state.CommandPending = pending;
}

void PanelEngine::showError(const QString &text)
{
    m_ctx.window.MsgError(text);
}
