#pragma once

#include "panels/PanelActions.h"
#include "panels/PanelView.h"

#include <QObject>
#include <array>
#include <memory>

class PanelBuilder;
class PanelRefresh;
struct PageContext;

// The panels that the overview, settings, schematic and schedule pages share:
// the fixed widgets they are built into, the builder that fills them for a
// schematic, and the refresh tick that keeps them up to date. The pages take
// the fixed widgets they show into their own layouts; widgets no page takes
// stay with the engine. What the owner does on a field goes to the controller
// in use and to the window through the page context.
class PanelEngine : public QObject, public PanelActions {
    Q_OBJECT
public:
    explicit PanelEngine(PageContext &context, QObject *parent = nullptr);
    ~PanelEngine() override;

    PanelView &view();
    PanelBuilder &builder() { return *m_builder; }
    PanelRefresh &refresh() { return *m_refresh; }

    // Raises ForceSchematicReload and runs the tick at once (after a login).
    void rebuildNow();

    void WriteHREG(int reg, int value) override;
    void startFeedback(int ms, bool fast) override;
    void setCommandPending(bool pending) override;
    void showError(const QString &text) override;

private:
    PageContext &m_ctx;
    std::unique_ptr<QWidget> m_holder; // parent of the fixed widgets until a page takes them
    std::unique_ptr<PanelBuilder> m_builder;
    std::unique_ptr<PanelRefresh> m_refresh;
};
