/*
 * Refreshes the panels on a 2000 ms QTimer once start() is called; the tick does nothing while the
 * connection check fails. Otherwise it rebuilds the panels through the builder when the schematic
 * number differs from the one last built or a reload is forced. It then copies the holding and
 * analog register caches into the builder's field lists, family by family, and lowers each
 * family's updated flag in SharedState. An event filter on the sensor tile area re-flows the tiles
 * when that area's width changes.
 */
#include "panels/PanelRefresh.h"

#include "foundation/SharedState.h"
#include "panels/PanelBuilder.h"
#include "panels/SensorTileFlow.h"

#include <QComboBox>
#include <QEvent>
#include <QLabel>
#include <QWidget>

PanelRefresh::PanelRefresh(SharedState &state, PanelBuilder &builder, std::function<bool()> databaseConnected,
                           QObject *parent)
    : QObject(parent), m_state(state), m_builder(builder), m_databaseConnected(std::move(databaseConnected))
{
    // The interval is set here, but nothing ticks until start().
    m_timer.setInterval(intervalMs);
    connect(&m_timer, &QTimer::timeout, this, &PanelRefresh::TimerSchematicTimer);
    // Without a tile area in the view no filter is installed, and the tiles re-flow only through
    // direct calls.
    if (QWidget *area = m_builder.view().FlowLayoutSensors)
        area->installEventFilter(this);
}

void PanelRefresh::start()
{
    m_timer.start();
}

void PanelRefresh::TimerSchematicTimer()
{
    // An empty function counts as not connected.
    if (!m_databaseConnected || !m_databaseConnected())
        return;
    // The rebuild comes first, so fields built in this tick already get the cached values.
    rebuildIfNeeded();
    if (m_state.HoldingRegsUpdated)
        refreshHoldingRegisters();
    if (m_state.AnalogRegsUpdated)
        refreshAnalogRegisters();
}

void PanelRefresh::rebuildIfNeeded()
{
    // m_tag starts at 0: with SchematicNumber 0 and no forced reload, nothing is built; with
    // SchematicNumber 3, the first tick builds schematic 3.
    if (m_state.SchematicNumber == m_tag && !m_state.ForceSchematicReload)
        return;
    try {
        m_builder.LoadSchematic(m_state.SchematicNumber);
        // The tag changes only after LoadSchematic returns, so a throwing load leaves the numbers
        // unequal and the next tick tries again.
        m_tag = m_state.SchematicNumber;
        if (panelsRebuilt)
            panelsRebuilt();
        if (installerDeviceChosen && installerDeviceChosen() && installerSchematicChanged)
            installerSchematicChanged(m_state.SchematicNumber);
        m_state.ForceSchematicReload = false;
    } catch (...) {
        // ForceSchematicReload stays as it was: the next tick tries again.
    }
}

void PanelRefresh::refreshHoldingRegisters()
{
    const RegisterCache<100> &regs = m_state.HoldingRegs;
    if (updateInstallerRows)
        updateInstallerRows(regs);
    // Register 1 holds the mode, the same register the settings page writes as list index + 1.
    showMode(regs[1]);
    for (const auto &field : m_builder.TempChangeFields) {
        QList<int> values;
        for (int r : field->TargetRegs)
            values.append(regs[r]);
        field->UpdateTempChange(values);
    }
    // While a switch or mode command is pending, the cache still holds the
    // old values: putting them back would undo what the owner just did.
    if (!m_state.CommandPending) {
        // value(0) gives 0 for a field with no register, so such a field reads register 0.
        for (const auto &field : m_builder.CheckBoxFields)
            field->UpdateCheckBoxDevice(regs[field->TargetRegs.value(0)] == 1);
        for (const auto &field : m_builder.RadioButtonFields)
            field->UpdateRadioButtonDevice(regs[field->TargetRegs.value(0)] == 1);
    }
    // The flag is lowered even while a command is pending, so the skipped switches wait for the
    // next update of the cache.
    m_state.HoldingRegsUpdated = false;
}

void PanelRefresh::showMode(int n)
{
    QComboBox *modes = m_builder.view().cmbBoxMode;
    QLabel *label = m_builder.view().lblOMode;
    if (!modes)
        return;
    // 0, an unreadable value (-1), any other negative number and a number
    // beyond the list select nothing, and the overview shows no mode.
    const bool known = n >= 1 && n <= modes->count();
    // With the two entries, n = 2 selects index 1 and shows that entry's text, while n = 3 selects
    // index -1 and shows an empty label.
    modes->setCurrentIndex(known ? n - 1 : -1);
    if (label)
        label->setText(known ? modes->itemText(n - 1) : QString());
}

void PanelRefresh::refreshAnalogRegisters()
{
    const RegisterCache<30> &regs = m_state.AnalogRegs;
    for (const auto &field : m_builder.SensorFields) {
        QList<int> values;
        for (int r : field->TargetRegs)
            values.append(regs[r]);
        field->UpdateSensorVal(values);
    }
    for (const auto &field : m_builder.EnableDisableFields)
        field->UpdateEnableDisableDevice(regs[field->TargetRegs.value(0)] == 1);
    m_state.AnalogRegsUpdated = false;
}

void PanelRefresh::FlowLayoutSensorsResize()
{
    const PanelView &view = m_builder.view();
    ::FlowLayoutSensorsResize(view.FlowLayoutSensors, view.ListBoxItemSensors);
    // The width is remembered so that resizes which keep the width, such as height changes caused
    // by the re-flow itself, are ignored by the filter.
    if (view.FlowLayoutSensors)
        m_flowWidth = view.FlowLayoutSensors->width();
}

bool PanelRefresh::eventFilter(QObject *watched, QEvent *event)
{
    // Only a change of width re-lays the tiles; the height follows from them.
    if (event->type() == QEvent::Resize && watched == m_builder.view().FlowLayoutSensors &&
        static_cast<QWidget *>(watched)->width() != m_flowWidth)
        FlowLayoutSensorsResize();
    // The event always goes on; the filter never consumes it.
    return QObject::eventFilter(watched, event);
}
