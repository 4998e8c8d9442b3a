/*
 * Builds the panel rows for one schematic layout. LoadSchematic reads the controller's captions
 * and frees the previous fields. buildFields then creates new fields from the layout table,
 * placeRows moves their rows into place in the overview and settings lists, and TimerTabs shows
 * only the schedule tabs the layout names. The fields live in five vectors that DynamicFieldsClear
 * and the destructor empty, calling Free on each first. buildFields must run before placeRows,
 * which looks up the rows each field created.
 */
#include "panels/PanelBuilder.h"

#include "foundation/DisplayText.h"
#include "foundation/SharedState.h"
#include "panels/DeviceNamesLoader.h"
#include "panels/LayoutCaptions.h"
#include "panels/LayoutTable.h"
#include "panels/SchematicPicture.h"
#include "panels/SensorTileFlow.h"
#include "ui/ListBox.h"
#include "ui/PictureList.h"

#include <QAbstractButton>
#include <QComboBox>
#include <QLabel>
#include <QTabWidget>

PanelBuilder::PanelBuilder(PanelView view, SharedState &state, SqlConnection *database, PanelActions *actions)
    : m_view(std::move(view)), m_state(state), m_database(database), m_actions(actions)
{
}

PanelBuilder::~PanelBuilder()
{
    for (TDynamicFields *fields :
         {&SensorFields, &EnableDisableFields, &TempChangeFields, &CheckBoxFields, &RadioButtonFields})
        DynamicFieldsClear(*fields);
}

// Null entries are skipped; the vector is empty afterwards, ready for the next build.
void PanelBuilder::DynamicFieldsClear(TDynamicFields &DynamicFields)
{
    for (auto &field : DynamicFields) {
        if (field)
            field->Free();
    }
    DynamicFields.clear();
}

void PanelBuilder::LoadSchematic(int Schematic) noexcept
{
    // The result does not matter: a failed load leaves every caption at its default.
    GetNamesFromSQL(m_database, m_state.ActiveUser.ActiveTopic, DeviceNames);
    try {
        m_view.cmbBoxMode->clear();
        for (TDynamicFields *fields :
             {&SensorFields, &EnableDisableFields, &TempChangeFields, &CheckBoxFields, &RadioButtonFields})
            DynamicFieldsClear(*fields);
        // The picture follows m_state.SchematicNumber, while the rows follow the Schematic
        // argument.
        showSchematicPicture(m_view.GlyphSchematic, m_state.SchematicNumber);
        // Hidden here; placeRows shows it again only when a switch that is not a timer exists.
        m_view.ListBoxItemSControl->setVisible(false);
        const LayoutTable &layout = layoutFor(Schematic);
        buildFields(layout);
        placeRows();
        FlowLayoutSensorsResize(m_view.FlowLayoutSensors, m_view.ListBoxItemSensors);
    } catch (...) {
        // A rebuild that fails halfway keeps what it made; the next one starts afresh.
    }
}

void PanelBuilder::buildFields(const LayoutTable &layout)
{
    const PictureList &pictures = PictureList::buttons();
    const TDeviceNames &names = DeviceNames;

    SensorFields.reserve(std::size_t(layout.sensorTiles.size()));
    EnableDisableFields.reserve(std::size_t(layout.outputRows.size()));
    TempChangeFields.reserve(std::size_t(layout.wantedTemps.size()));
    CheckBoxFields.reserve(std::size_t(layout.switches.size()));
    RadioButtonFields.reserve(std::size_t(layout.twoChoices.size()));

    for (const SensorTileEntry &tile : layout.sensorTiles) {
        SensorFields.push_back(TDynamicField::CreateSensorDevice(
            tile.defaultPicture, names.imageAt(tile.slot), TDeviceNames::at(names.TempSensors, tile.slot),
            tile.defaultCaption, m_view.FlowLayoutSensors, pictures, tile.analogRegs));
    }
    for (const OutputRowEntry &row : layout.outputRows) {
        EnableDisableFields.push_back(TDynamicField::CreateEnableDisableDevice(
            TDeviceNames::at(names.Relays, row.slot), row.defaultCaption, m_view.listBoxOverview, pictures,
            {row.analogReg}));
    }
    for (const WantedTempEntry &field : layout.wantedTemps) {
        TempChangeFields.push_back(TDynamicField::CreateTempChange(
            field.captionTemplate, TDeviceNames::at(names.WantedTemps, field.slot), field.defaultName,
            m_view.listBoxOverview, m_view.listBoxSettings, {field.holdingReg}, field.minimum, field.maximum,
            m_actions));
    }
    for (const SwitchEntry &sw : layout.switches) {
        CheckBoxFields.push_back(TDynamicField::CreateCheckBoxDevice(
            LayoutCaptions::switchTemplate(sw), LayoutCaptions::switchSqlText(sw, names), sw.defaultName,
            m_view.listBoxSettings, {sw.holdingReg}, sw.isTimer(), m_actions));
    }
    for (const TwoChoiceEntry &choice : layout.twoChoices) {
        RadioButtonFields.push_back(TDynamicField::CreateRadioButtonDevice(
            choice.firstText, choice.secondText, m_view.listBoxSettings, pictures, choice.firstPicture,
            choice.secondPicture, {choice.holdingReg}, m_actions));
    }

    if (m_view.FillArchivePlot) {
        // Plot captions are stored from index 1 and the archive takes them from index 0, so Plot1
        // goes to plots[0].
        std::array<QString, 4> plots;
        for (int n = 1; n <= TDeviceNames::plotCount; ++n)
            plots[std::size_t(n - 1)] = TDeviceNames::at(names.Plot, n);
        m_view.FillArchivePlot(layout.archiveTitles, plots);
    }

    m_view.cmbBoxMode->addItems(layout.modeEntries);
    m_view.cmbBoxMode->setCurrentIndex(-1); // no mode is shown until the controller tells it

    TimerTabs(layout.tabDigits, LayoutCaptions::scheduleTabNames(layout, names));
}

void PanelBuilder::placeRows()
{
    ListBox *overview = m_view.listBoxOverview;
    ListBox *settings = m_view.listBoxSettings;
    // The row a field made for the given list; value() gives a default, null entry when the field
    // has no such row.
    auto rowOf = [](const std::unique_ptr<TDynamicField> &field, int item) {
        return field->Items.value(item).data();
    };

    // Wanted temperatures right under the overview's temperature header,
    // then the tile area after the last of them.
    for (std::size_t i = 0; i < TempChangeFields.size(); ++i) {
        // Each wanted temperature goes to header index + 1 + i, keeping layout order: with
        // ListBoxItemOTemp at 3, three fields land at 4, 5 and 6.
        overview->moveItem(rowOf(TempChangeFields[i], TDynamicField::OverviewRow),
                           overview->indexOf(m_view.ListBoxItemOTemp) + 1 + int(i));
    }
    if (!TempChangeFields.empty()) {
        const int anchor = overview->indexOf(rowOf(TempChangeFields.back(), TDynamicField::OverviewRow));
        const int current = overview->indexOf(m_view.ListBoxItemSensors);
        // Tiles above the last wanted temperature take its index, because taking them out moves
        // that row up by one; tiles below it take the index after it. Either way they end up right
        // after it.
        if (anchor >= 0)
            overview->moveItem(m_view.ListBoxItemSensors, current < anchor ? anchor : anchor + 1);
    }
    // Output rows follow ListBoxItemOState in the same way.
    for (std::size_t i = 0; i < EnableDisableFields.size(); ++i) {
        overview->moveItem(rowOf(EnableDisableFields[i], TDynamicField::StateRow),
                           overview->indexOf(m_view.ListBoxItemOState) + 1 + int(i));
    }

    for (std::size_t i = 0; i < TempChangeFields.size(); ++i) {
        settings->moveItem(rowOf(TempChangeFields[i], TDynamicField::SettingsRow),
                           settings->indexOf(m_view.ListBoxItemSTemp) + 1 + int(i));
    }
    int timers = 0;
    int plains = 0;
    for (const auto &field : CheckBoxFields) {
        QWidget *row = rowOf(field, TDynamicField::CheckRow);
        // Timer switches go under the mode box and the others under the control header, each
        // counter keeping layout order within its group.
        if (field->RunOnTimer) {
            settings->moveItem(row, settings->indexOf(m_view.ListBoxItemSModeBox) + 1 + timers++);
        } else {
            m_view.ListBoxItemSControl->setVisible(true);
            settings->moveItem(row, settings->indexOf(m_view.ListBoxItemSControl) + 1 + plains++);
        }
    }
    // Two-choice fields stay where they were appended: at the end of the settings list.

    // The keyboard goes through the rows in the order they are shown.
    overview->orderFocusByRows();
    settings->orderFocusByRows();
}

void PanelBuilder::TimerTabs(int TabNum, const QStringList &Names)
{
    // The schedule button works only when the layout has at least one schedule tab.
    m_view.SpeedButtonOverviewSchedule->setEnabled(TabNum > 0);
    QTabWidget *tabs = m_view.TabControlExit;
    // Worked out first and applied once: every change of a tab makes the tab
    // bar lay itself out again.
    std::array<bool, 5> shown{};
    std::array<QString, 5> texts;
    int active = -1;
    // Digits of TabNum are read from the right and names from the end of the list, so TabNum 12
    // with names {"A", "B"} gives tab 2 "B" and tab 1 "A", and active ends on the leftmost digit,
    // tab 1.
    qsizetype i = Names.size() - 1;
    while (TabNum > 0) {
        const int d = TabNum % 10;
        // Stopping leaves the tabs of the remaining digits hidden.
        if (tabs->indexOf(m_view.scheduleTab(d)) < 0 || i < 0)
            break; // a digit without a tab, or no name left for it
        shown[std::size_t(d)] = true;
        texts[std::size_t(d)] = mnemonicEscaped(Names[i]); // a caption from the database: "&" is no shortcut
        active = d;
        --i;
        TabNum /= 10;
    }
    // Only tabs 1 to 4 are applied; one absent from the tab widget is skipped.
    for (int d = 1; d <= 4; ++d) {
        const int index = tabs->indexOf(m_view.scheduleTab(d));
        if (index < 0)
            continue;
        if (shown[std::size_t(d)] && tabs->tabText(index) != texts[std::size_t(d)])
            tabs->setTabText(index, texts[std::size_t(d)]);
        if (tabs->isTabVisible(index) != shown[std::size_t(d)])
            tabs->setTabVisible(index, shown[std::size_t(d)]);
        // An output the layout does not have is out of reach of keys and accessible actions too.
        if (tabs->isTabEnabled(index) != shown[std::size_t(d)])
            tabs->setTabEnabled(index, shown[std::size_t(d)]);
    }
    // When no digit was accepted, the current tab stays as it was.
    if (active > 0)
        tabs->setCurrentIndex(tabs->indexOf(m_view.scheduleTab(active)));
}
