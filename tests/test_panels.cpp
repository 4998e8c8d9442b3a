/*
 * Tests how panel fields are built, refreshed from registers, clicked and captioned from the
 * database, without a main window. Panels joins a PanelView, a SharedState and RecordingActions
 * into a PanelBuilder and a PanelRefresh. Its load() sets the schematic number, forces a rebuild
 * and runs one refresh tick, as the running program does. Tests set registers and the
 * Updated/Pending flags in the shared state, run the tick and read the widgets back. Every request
 * the fields make of the window is recorded as text, so a whole sequence can be compared at once.
 * TouchFields puts one switch and one two-choice field in a shown window so that clicks land by
 * position, and the last tests run GetNamesFromSQL on a test database.
 */
#include "database/SqlConnection.h"
#include "database/TDatabaseCredentials.h"
#include "foundation/SharedState.h"
#include "link/PublishError.h"
#include "panels/DeviceNamesLoader.h"
#include "panels/LayoutTable.h"
#include "panels/NumberBox.h"
#include "panels/PanelActions.h"
#include "panels/PanelBuilder.h"
#include "panels/PanelRefresh.h"
#include "panels/PanelView.h"
#include "panels/PictureBox.h"
#include "panels/SchematicPicture.h"
#include "panels/SensorTileFlow.h"
#include "panels/TDynamicField.h"
#include "support/TestDatabase.h"
#include "ui/ListBox.h"
#include "ui/PictureList.h"

#include <QAbstractButton>
#include <QCheckBox>
#include <QComboBox>
#include <QImage>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QTabWidget>
#include <QTest>
#include <climits>
#include <functional>
#include <memory>

namespace {

// Records what the fields ask of the window; can refuse every publish as a
// missing broker connection does.
class RecordingActions : public PanelActions {
public:
    // One entry per call, in call order, in the forms "write reg=value", "feedback ms fast|long",
    // "pending 0|1" and "error text". The tests compare whole lists, so a change to a format here
    // must also be made in every expected list.
    QStringList calls;
    // When set, WriteHREG throws before it records anything, so a refused command leaves no
    // "write" entry, only the "error" entry the field adds when it reports the failure.
    bool refusePublish = false;
    std::function<void()> onShowError; // sees the fields as they are when the error shows

    // The single way a field sends a value to the controller; a register number and the value to
    // write.
    void WriteHREG(int reg, int value) override
    {
        // Thrown before the record, as a refused publish is, so the field's catch path runs and
        // the test sees only what that path does.
        if (refusePublish)
            throw PublishError(QStringLiteral("Нема врска со брокерот"));
        // For example WriteHREG(8, 42) records "write 8=42".
        calls << QStringLiteral("write %1=%2").arg(reg).arg(value);
    }
    void startFeedback(int ms, bool fast) override
    {
        // A true flag gives for example "feedback 4000 fast"; switches in these tests ask for
        // "long", wanted temperatures and two-choice fields for "fast".
        calls << QStringLiteral("feedback %1 %2").arg(ms).arg(fast ? "fast" : "long");
    }
    // The bool is printed as a number, so a field marking a command as pending records "pending
    // 1".
    void setCommandPending(bool pending) override { calls << QStringLiteral("pending %1").arg(pending); }
    // The hook runs before the entry is recorded, so it sees the widgets at the moment the error
    // is shown; failedPublishTakesTheClickBack uses this to check the click was already undone.
    void showError(const QString &text) override
    {
        if (onShowError)
            onShowError();
        calls << QStringLiteral("error ") + text;
    }
};

// The fixed widgets of the window with a builder and a refresh over them.
struct Panels {
    // Parent of every fixed widget buildPanelView makes; counting its children shows whether a
    // rebuild left widgets behind.
    QWidget window;
    PanelView view;
    // Shared by builder and refresh; the tests write registers and flags into it directly instead
    // of going through a broker.
    SharedState state;
    RecordingActions actions;
    // Read by the refresh through the lambda given in the constructor on every tick, so a test can
    // flip it between ticks.
    bool databaseConnected = true;
    // The default plot names and database plot names last passed to FillArchivePlot, and how many
    // times it ran.
    std::array<QString, 4> archiveDefaults;
    std::array<QString, 4> archivePlots;
    int archiveCalls = 0;
    // Kept as pointers so they can be made after the view exists. Being declared after window,
    // view, state and actions, they are destroyed before those members they point into.
    std::unique_ptr<PanelBuilder> builder;
    std::unique_ptr<PanelRefresh> refresh;

    // With no connection the builder is given nullptr; captionsFromDatabaseReachTheFields passes
    // one so database captions can be checked.
    explicit Panels(SqlConnection *database = nullptr)
    {
        // The view must be filled before the builder is made, because the builder takes it as
        // built.
        view = buildPanelView(&window);
        // Replaces the view's callback so a test can check what one rebuild passed for the archive
        // plots and that it was passed once.
        view.FillArchivePlot = [this](std::array<QString, 4> defaults, std::array<QString, 4> plots) {
            archiveDefaults = defaults;
            archivePlots = plots;
            ++archiveCalls;
        };
        builder = std::make_unique<PanelBuilder>(view, state, database, &actions);
        // The lambda reads databaseConnected at call time rather than copying it, which
        // tickWaitsForDatabase depends on.
        refresh = std::make_unique<PanelRefresh>(state, *builder, [this] { return databaseConnected; });
    }

    // Builds through the refresh tick, as a forced rebuild does.
    void load(int schematic)
    {
        state.SchematicNumber = schematic;
        state.ForceSchematicReload = true;
        // A forced tick rebuilds even when the number equals the last one built, so load(1) twice
        // in a row still builds anew.
        refresh->TimerSchematicTimer();
    }

    // One short name per row: fixed rows by object name, field rows by kind
    // and number (W2 = second wanted temperature, T1 = first timer switch).
    QString rowName(QWidget *row) const
    {
        // Walks one kind of field, counting only those that pass pick, and returns prefix plus the
        // 1-based count of the field whose Items[item] is this row. Example: the second field run
        // on a timer gives "T2", while plain switches are counted on their own, so the first one
        // without a timer gives "P1".
        auto find = [row](const TDynamicFields &fields, const QString &prefix, int item,
                          std::function<bool(const TDynamicField &)> pick = {}) -> QString {
            int n = 0;
            for (const auto &f : fields) {
                if (pick && !pick(*f))
                    continue;
                ++n;
                // value() rather than [] so that a field with fewer items gives a null pointer,
                // which matches no row.
                if (f->Items.value(item) == row)
                    return prefix + QString::number(n);
            }
            return {};
        };
        const PanelBuilder &b = *builder;
        // The first non-empty name wins; wanted temperatures are looked for both as overview rows
        // and as settings rows, so each gets the same W number in both lists.
        for (const QString &name :
             {find(b.TempChangeFields, "W", TDynamicField::OverviewRow),
              find(b.TempChangeFields, "W", TDynamicField::SettingsRow),
              find(b.EnableDisableFields, "O", TDynamicField::StateRow),
              find(b.CheckBoxFields, "T", 0, [](const TDynamicField &f) { return f.RunOnTimer; }),
              find(b.CheckBoxFields, "P", 0, [](const TDynamicField &f) { return !f.RunOnTimer; }),
              find(b.RadioButtonFields, "R", 0)}) {
            if (!name.isEmpty())
                return name;
        }
        // A fixed row falls back to its object name with the common part cut off, so a row named
        // ListBoxItemSControl reads "SControl".
        return row->objectName().remove(QStringLiteral("ListBoxItem"));
    }

    // The rows from top to bottom, space separated, the form the rowOrder data columns use.
    QString order(ListBox *list) const
    {
        QStringList names;
        for (int i = 0; i < list->count(); ++i)
            names << rowName(list->item(i));
        return names.join(u' ');
    }

    // Direct children only, so the labels and pictures inside each tile are not counted as tiles.
    int tileCount() const
    {
        return int(view.FlowLayoutSensors->findChildren<QWidget *>(Qt::FindDirectChildrenOnly).size());
    }

    // Digits 1 to 4 each name one schedule tab; a visible tab is listed as digit=text, for example
    // "3=Ноќен".
    QStringList visibleTabs() const
    {
        QStringList tabs;
        for (int d = 1; d <= 4; ++d) {
            const int index = view.TabControlExit->indexOf(view.scheduleTab(d));
            if (view.TabControlExit->isTabVisible(index))
                tabs << QStringLiteral("%1=%2").arg(d).arg(view.TabControlExit->tabText(index));
        }
        return tabs;
    }

    // The current tab's object name, for example "tabSched3".
    QString activeTab() const { return view.TabControlExit->currentWidget()->objectName(); }
};

QString labelText(const TDynamicField &field, int item)
{
    const QLabel *label = field.item<QLabel>(item);
    return label ? label->text() : QStringLiteral("<none>");
}

QCheckBox *checkBoxOf(const TDynamicField &field)
{
    return field.item<QCheckBox>(TDynamicField::CheckBoxItemIndex);
}

// Unlike labelText this does not check for null; it is only used on fields whose state picture the
// tests expect to exist.
int statePicture(const TDynamicField &field)
{
    return field.item<PictureBox>(TDynamicField::StatePicture)->picture();
}

// Values are pasted in as SQL text, so callers quote strings themselves. Example:
// namesInsert("SN1", "Relay3", "'Пумпа'") gives INSERT INTO Names (DeviceID, Relay3) VALUES
// ('SN1', 'Пумпа'); with empty columns only DeviceID is set.
QString namesInsert(const QString &device, const QString &columns, const QString &values)
{
    return QStringLiteral("INSERT INTO Names (DeviceID%1) VALUES ('%2'%3);")
        .arg(columns.isEmpty() ? QString() : ", " + columns, device,
             values.isEmpty() ? QString() : ", " + values);
}

// A switch on register 7 and a two-choice field on register 32 in a shown
// window, so that clicks reach them as a user's do: by position.
struct TouchFields {
    QWidget window;
    // Owned by window through the parent, so it is deleted with the window.
    ListBox *list = new ListBox(&window);
    RecordingActions actions;
    // The fields are destroyed before actions and window, because members are destroyed in reverse
    // order of declaration.
    std::unique_ptr<TDynamicField> switchField;
    std::unique_ptr<TDynamicField> choiceField;

    TouchFields()
    {
        // The list fills the window so the fields' panels lie inside the area that receives the
        // clicks.
        window.resize(600, 200);
        list->setGeometry(window.rect());
        // A switch on register 7; touchAreas expects its clicks to record "feedback 4000 long".
        switchField = TDynamicField::CreateCheckBoxDevice(QStringLiteral("**"), QStringLiteral("ВЕНТИЛ"),
                                                          QString(), list, {7}, false, &actions);
        // Two choices with pictures 28 and 27 from the buttons list, writing register 32.
        choiceField =
            TDynamicField::CreateRadioButtonDevice(QStringLiteral("ГРЕЕЊЕ"), QStringLiteral("ЛАДЕЊЕ"), list,
                                                   PictureList::buttons(), 28, 27, {32}, &actions);
        // Shown so that qWaitForWindowExposed can wait for it and clicks reach widgets by their
        // screen position.
        window.show();
    }

    // Any kind other than "switch" gives the two-choice field.
    TDynamicField &field(const QString &kind) { return kind == u"switch" ? *switchField : *choiceField; }

    // A left click at (x, y) of the field's panel, delivered through the window.
    void click(const QString &kind, int x, int y)
    {
        // Items[1] is the field's panel; the x and y of touchAreas_data are measured in it.
        QWidget *panel = field(kind).Items[1];
        // Sent to the window rather than to a widget, so Qt picks whatever widget is under the
        // point, as it does for a real press.
        QTest::mouseClick(window.windowHandle(), Qt::LeftButton, {}, panel->mapTo(&window, QPoint(x, y)));
    }
};

} // namespace

// Private slots run in the order they are declared, and each _data slot feeds rows to the test of
// the same name.
class TestPanels : public QObject {
    Q_OBJECT
private slots:
    void rowOrder_data();
    void rowOrder();
    void rebuildsLeaveExactlyOneSetOfFields();
    void fieldsHoldTheirControlsInOrder();
    void freeDestroysControlsLastFirst();
    void timerTabs_data();
    void timerTabs();

    void modeSelection_data();
    void modeSelection();
    void valuesShownByKind_data();
    void valuesShownByKind();
    void refreshFollowsFlags_data();
    void refreshFollowsFlags();
    void unsentNumberSurvivesSameValue();
    void tickWaitsForDatabase();
    void rebuildOnlyWhenNumberChangesOrForced();
    void installerHookFailureKeepsRebuildForced();

    void tileWidthBands_data();
    void tileWidthBands();
    void picturesOutsideTheListShowNothing();

    void sendWantedTemperature_data();
    void sendWantedTemperature();
    void typedNumbersOutsideTheRangeAreClampedOnSend();
    void switchAndChoiceClicks();
    void failedPublishTakesTheClickBack();
    void twoChoiceFieldsOnDifferentRegistersAreIndependent();
    void touchAreas_data();
    void touchAreas();
    void touchAreasLeaveTheDesignedPlaces();

    void namesLoader_data();
    void namesLoader();
    void captionsFromDatabaseReachTheFields();
};

// ---------------------------------------------------------------- building

void TestPanels::rowOrder_data()
{
    QTest::addColumn<int>("schematic");
    QTest::addColumn<QString>("overview");
    QTest::addColumn<QString>("settings");
    QTest::addColumn<bool>("controlHeader");

    // Overview rows with two, three and four wanted temperatures; five fixed rows are always
    // there, then wanted temperatures, the sensor row, and the output rows.
    const QString ov2 = "OverviewDevName 31 OTemp W1 W2 Sensors OState O1 O2 O3 O4";
    const QString ov3 = "OverviewDevName 31 OTemp W1 W2 W3 Sensors OState O1 O2 O3 O4";
    const QString ov4 = "OverviewDevName 31 OTemp W1 W2 W3 W4 Sensors OState O1 O2 O3 O4";
    // Layout 1's settings list: two wanted temperatures, two timer switches, three plain switches
    // and one two-choice field, besides five fixed rows.
    const QString st1 = "STemp W1 W2 SMode SModeBox T1 T2 SControl P1 P2 P3 SOtherDev R1";
    QTest::newRow("1") << 1 << ov2 << st1 << true;
    QTest::newRow("2") << 2 << ov2 << st1 << true;
    // 0 and -1 are expected to give the same rows as layouts 1 and 2.
    QTest::newRow("fallback 0") << 0 << ov2 << st1 << true;
    QTest::newRow("fallback -1") << -1 << ov2 << st1 << true;
    QTest::newRow("10") << 10 << ov3 << "STemp W1 W2 W3 SMode SModeBox T1 T2 SControl P1 P2 P3 SOtherDev"
                        << true;
    // Only one timer switch and one plain switch, and no two-choice field.
    QTest::newRow("11") << 11 << ov3 << "STemp W1 W2 W3 SMode SModeBox T1 SControl P1 SOtherDev" << true;
    QTest::newRow("12") << 12 << ov3 << "STemp W1 W2 W3 SMode SModeBox T1 T2 SControl P1 P2 P3 SOtherDev"
                        << true;
    QTest::newRow("13") << 13 << ov3 << "STemp W1 W2 W3 SMode SModeBox T1 T2 SControl P1 P2 P3 SOtherDev"
                        << true;
    QTest::newRow("15") << 15 << ov2 << "STemp W1 W2 SMode SModeBox T1 T2 SControl P1 P2 SOtherDev R1"
                        << true;
    // The SControl row still takes its place in the order but is hidden, which the last column
    // checks.
    QTest::newRow("16") << 16 << "OverviewDevName 31 OTemp W1 Sensors OState O1 O2 O3 O4"
                        << "STemp W1 SMode SModeBox T1 SControl SOtherDev" << false;
    QTest::newRow("18") << 18 << ov2 << "STemp W1 W2 SMode SModeBox SControl SOtherDev" << false;
    const QString st20 =
        "STemp W1 W2 W3 W4 SMode SModeBox T1 T2 T3 T4 SControl P1 P2 P3 P4 SOtherDev R1 R2 R3 R4";
    QTest::newRow("20") << 20 << ov4 << st20 << true;
    QTest::newRow("21") << 21 << ov4 << st20 << true;
}

void TestPanels::rowOrder()
{
    QFETCH(int, schematic);
    QFETCH(QString, overview);
    QFETCH(QString, settings);
    QFETCH(bool, controlHeader);
    Panels p;
    // Built after another layout, so leftovers or stale positions would show.
    p.load(20);
    p.load(18);
    p.load(schematic);
    QCOMPARE(p.order(p.view.listBoxOverview), overview);
    QCOMPARE(p.order(p.view.listBoxSettings), settings);
    // isHidden rather than isVisible, because the window is never shown and isVisible would be
    // false for every row.
    QCOMPARE(!p.view.ListBoxItemSControl->isHidden(), controlHeader);
}

void TestPanels::rebuildsLeaveExactlyOneSetOfFields()
{
    Panels p;
    p.load(1);
    // The widget count after layout 1, compared at the end to show that many rebuilds leave
    // nothing behind.
    const int widgetsFor1 = int(p.window.findChildren<QWidget *>().size());
    QList<int> sequence;
    for (int round = 0; round < 4; ++round) {
        // 0, 3 and -7 are numbers without their own layout, taken with the others.
        for (int n : {1, 2, 10, 11, 12, 13, 15, 16, 18, 20, 21, 0, 3, -7})
            sequence << n << n; // every layout twice in a row as well
    }
    for (int n : sequence) {
        p.load(n);
        // layoutFor gives the table the builder works from, so every count below is taken from the
        // same source.
        const LayoutTable &layout = layoutFor(n);
        QCOMPARE(p.tileCount(), layout.sensorTiles.size());
        // The five fixed overview rows plus one per wanted temperature and per output. For layout
        // 1 that is 5 + 2 + 4 = 11, the eleven names of ov2 in rowOrder_data.
        QCOMPARE(p.view.listBoxOverview->count(), 5 + layout.wantedTemps.size() + layout.outputRows.size());
        // The settings list holds five fixed rows too; for layout 1 that is 5 + 2 + 5 + 1 = 13.
        QCOMPARE(p.view.listBoxSettings->count(),
                 5 + layout.wantedTemps.size() + layout.switches.size() + layout.twoChoices.size());
        QCOMPARE(int(p.builder->SensorFields.size()), layout.sensorTiles.size());
        QCOMPARE(int(p.builder->TempChangeFields.size()), layout.wantedTemps.size());
        QCOMPARE(int(p.builder->CheckBoxFields.size()), layout.switches.size());
        QCOMPARE(int(p.builder->EnableDisableFields.size()), layout.outputRows.size());
        QCOMPARE(int(p.builder->RadioButtonFields.size()), layout.twoChoices.size());
        QCOMPARE(p.view.cmbBoxMode->count(), layout.modeEntries.size());
        // After every rebuild the mode box has no entry selected until register 1 is read.
        QCOMPARE(p.view.cmbBoxMode->currentIndex(), -1);
    }
    p.load(1);
    // Same count as at the start: every rebuild removed the widgets the one before made.
    QCOMPARE(int(p.window.findChildren<QWidget *>().size()), widgetsFor1);
}

void TestPanels::fieldsHoldTheirControlsInOrder()
{
    Panels p;
    p.load(12);
    const PanelBuilder &b = *p.builder;
    // Tiles: 34 and 39 carry two value labels and two registers.
    QCOMPARE(b.SensorFields[0]->Items.size(), 4);
    QCOMPARE(b.SensorFields[0]->TargetRegs, QList<int>{1});
    QCOMPARE(b.SensorFields[1]->Items.size(), 5);
    QCOMPARE(b.SensorFields[1]->TargetRegs, (QList<int>{4, 2}));
    // DevTip 39 is one of the two-value kinds named in the comment above.
    QCOMPARE(b.SensorFields[2]->DevTip, 39);
    QCOMPARE(b.SensorFields[2]->Items.size(), 5);
    QCOMPARE(b.SensorFields[2]->Items[0]->parentWidget(), p.view.FlowLayoutSensors);
    // Tiles are parented straight to the sensor area and are 150 high, the height tileWidthBands
    // also expects.
    QCOMPARE(b.SensorFields[2]->Items[0]->height(), 150);
    for (const auto &f : b.SensorFields)
        QCOMPARE(f->ComponentType, 0);

    const TDynamicField &wanted = *b.TempChangeFields[1];
    QCOMPARE(wanted.ComponentType, 1);
    QCOMPARE(wanted.Items.size(), 11);
    QCOMPARE(wanted.TargetRegs, QList<int>{46});
    QCOMPARE(labelText(wanted, TDynamicField::OverviewCaption), QStringLiteral("ПОСАКУВАНА ТЕМП. НА БАФЕР:"));
    QCOMPARE(labelText(wanted, TDynamicField::SettingsCaption), QStringLiteral("ПОСАКУВАНА ТЕМП. НА БАФЕР:"));
    // Before any data the overview value is empty while the controller value holds a single space.
    QCOMPARE(labelText(wanted, TDynamicField::OverviewValue), QString());
    QCOMPARE(labelText(wanted, TDynamicField::ControllerValue), QStringLiteral(" "));
    // The same field owns a row in each list: 50 high in the overview and 100 in the settings.
    QCOMPARE(wanted.Items[TDynamicField::OverviewRow]->height(), 50);
    QCOMPARE(wanted.Items[TDynamicField::SettingsRow]->height(), 100);
    QCOMPARE(wanted.item<QPushButton>(TDynamicField::SendButton)->text(), QStringLiteral("Внеси"));
    // The number box's range is 10 to 95, the limits sendWantedTemperature expects on send.
    QCOMPARE(wanted.item<NumberBox>(TDynamicField::NumberBoxItem)->minimum(), 10);
    QCOMPARE(wanted.item<NumberBox>(TDynamicField::NumberBoxItem)->maximum(), 95);

    const TDynamicField &timer = *b.CheckBoxFields[0];
    QCOMPARE(timer.ComponentType, 2);
    QVERIFY(timer.RunOnTimer);
    // The third switch of layout 12 is a plain one, so its caption below is not wrapped in the
    // timer text.
    QVERIFY(!b.CheckBoxFields[2]->RunOnTimer);
    QCOMPARE(timer.Items.size(), 4);
    QCOMPARE(labelText(timer, TDynamicField::CheckCaption), QStringLiteral("ОВОЗМОЖИ ТАЈМЕРИ НА ГРЕЈАЧ I"));
    QCOMPARE(labelText(*b.CheckBoxFields[2], TDynamicField::CheckCaption), QStringLiteral("ВЕНТИЛ II"));
    // A switch starts unchecked until a register value arrives.
    QVERIFY(!checkBoxOf(timer)->isChecked());

    const TDynamicField &output = *b.EnableDisableFields[3];
    QCOMPARE(output.ComponentType, 3);
    QCOMPARE(output.Items.size(), 4);
    QCOMPARE(labelText(output, TDynamicField::StateCaption), QStringLiteral("П. РЕЦИРКУЛАЦИЈА"));
    // Picture 14 is what valuesShownByKind expects for an output whose value is not 1.
    QCOMPARE(statePicture(output), 14);

    // Layout 12 has no two-choice field, so layout 15 is loaded for one.
    p.load(15);
    const TDynamicField &choice = *p.builder->RadioButtonFields[0];
    QCOMPARE(choice.ComponentType, 4);
    QCOMPARE(choice.Items.size(), 6);
    QCOMPARE(choice.item<QRadioButton>(TDynamicField::FirstChoice)->text(), QStringLiteral("ГРЕЕЊЕ"));
    QCOMPARE(choice.item<QRadioButton>(TDynamicField::SecondChoice)->text(), QStringLiteral("ЛАДЕЊЕ"));
    QCOMPARE(choice.item<PictureBox>(TDynamicField::FirstPicture)->picture(), 28);
    QCOMPARE(choice.item<PictureBox>(TDynamicField::SecondPicture)->picture(), 27);
    // Neither choice is selected until register data arrives.
    QCOMPARE(choice.selectedChoice(), std::nullopt);
}

void TestPanels::freeDestroysControlsLastFirst()
{
    Panels p;
    p.load(1);
    TDynamicField &field = *p.builder->TempChangeFields[0];
    QList<int> destroyedOrder;
    // Each item reports its own index as it is destroyed, so the recorded list shows the order
    // Free works in.
    for (int i = 0; i < field.Items.size(); ++i)
        connect(field.Items[i], &QObject::destroyed, this, [&destroyedOrder, i] { destroyedOrder << i; });
    const int overviewRows = p.view.listBoxOverview->count();
    const int settingsRows = p.view.listBoxSettings->count();
    field.Free();
    // Eleven items, destroyed from the last index to the first.
    QCOMPARE(destroyedOrder, (QList<int>{10, 9, 8, 7, 6, 5, 4, 3, 2, 1, 0}));
    QVERIFY(field.Items.isEmpty());
    QVERIFY(field.TargetRegs.isEmpty());
    // Free also takes one row out of each list, the field's overview and settings rows.
    QCOMPARE(p.view.listBoxOverview->count(), overviewRows - 1);
    QCOMPARE(p.view.listBoxSettings->count(), settingsRows - 1);
    field.UpdateTempChange({50}); // a freed field ignores updates and clicks
    field.SpeedButtonClick();
    QVERIFY(p.actions.calls.isEmpty());
}

void TestPanels::timerTabs_data()
{
    // Digits name the tabs to show; names are given to them from the rightmost digit leftwards,
    // and the leftmost shown tab becomes current.
    QTest::addColumn<int>("digits");
    QTest::addColumn<QStringList>("names");
    QTest::addColumn<QStringList>("visible");
    QTest::addColumn<QString>("active");
    QTest::addColumn<bool>("scheduleButton");
    QTest::newRow("1234, four names") << 1234 << QStringList{"a", "b", "c", "d"}
                                      << QStringList{"1=a", "2=b", "3=c", "4=d"} << "tabSched1" << true;
    // With two digits and two names, digit 3 gets "a" and digit 4 gets "b".
    QTest::newRow("34 pairs from the right")
        << 34 << QStringList{"a", "b"} << QStringList{"3=a", "4=b"} << "tabSched3" << true;
    QTest::newRow("4, one name") << 4 << QStringList{"x"} << QStringList{"4=x"} << "tabSched4" << true;
    // One name for two digits: the rightmost digit takes it and tab 3 stays hidden.
    QTest::newRow("names run out") << 34 << QStringList{"b"} << QStringList{"4=b"} << "tabSched4" << true;
    // Digit 5 has no tab, so handing out names stops there after tab 4 got "b".
    QTest::newRow("digit without a tab stops")
        << 54 << QStringList{"a", "b"} << QStringList{"4=b"} << "tabSched4" << true;
    // No shown tabs also disables the overview's schedule button.
    QTest::newRow("0 hides all") << 0 << QStringList{} << QStringList{} << QString() << false;
    QTest::newRow("negative hides all") << -3 << QStringList{"a"} << QStringList{} << QString() << false;
}

void TestPanels::timerTabs()
{
    QFETCH(int, digits);
    QFETCH(QStringList, names);
    QFETCH(QStringList, visible);
    QFETCH(QString, active);
    QFETCH(bool, scheduleButton);
    Panels p;
    p.builder->TimerTabs(1234, {"1", "2", "3", "4"}); // start from every tab shown
    p.builder->TimerTabs(digits, names);
    QCOMPARE(p.visibleTabs(), visible);
    // An empty expected name means no tab is shown, so there is no current tab to check.
    if (!active.isEmpty())
        QCOMPARE(p.activeTab(), active);
    QCOMPARE(p.view.SpeedButtonOverviewSchedule->isEnabled(), scheduleButton);
}

// ---------------------------------------------------------------- refresh

void TestPanels::modeSelection_data()
{
    // Register 1 holds the mode counted from 1: value 1 selects entry 0 and value 2 entry 1.
    // Values with no entry select nothing and clear the label.
    QTest::addColumn<int>("schematic");
    QTest::addColumn<int>("register1");
    QTest::addColumn<int>("index");
    QTest::addColumn<QString>("label");
    QTest::newRow("1 automatic") << 1 << 1 << 0 << "АВТОМАТСКИ";
    QTest::newRow("2 holiday") << 1 << 2 << 1 << "ОДМОР";
    QTest::newRow("3 beyond two entries") << 1 << 3 << -1 << "";
    QTest::newRow("0") << 1 << 0 << -1 << "";
    QTest::newRow("-1 unreadable") << 1 << -1 << -1 << "";
    QTest::newRow("other negative") << 10 << -40 << -1 << "";
    QTest::newRow("priority") << 10 << 2 << 1 << "А. СО ПРИОРИТЕТ";
    // Layout 20 has a single mode entry, so value 2 is out of range there.
    QTest::newRow("2 beyond a single entry") << 20 << 2 << -1 << "";
    QTest::newRow("huge") << 20 << INT_MAX << -1 << "";
}

void TestPanels::modeSelection()
{
    QFETCH(int, schematic);
    QFETCH(int, register1);
    QFETCH(int, index);
    QFETCH(QString, label);
    Panels p;
    p.state.SchematicNumber = schematic;
    // Builds, because the refresh's tag starts at 0 and the number is 1 or 10.
    p.refresh->TimerSchematicTimer(); // builds
    // A valid mode first, so a stale selection or label would show.
    p.state.HoldingRegs.set(1, 1);
    p.state.HoldingRegsUpdated = true;
    p.refresh->TimerSchematicTimer();
    // The baseline: value 1 picks the first entry before the value under test arrives.
    QCOMPARE(p.view.cmbBoxMode->currentIndex(), 0);
    p.state.HoldingRegs.set(1, register1);
    p.state.HoldingRegsUpdated = true;
    p.refresh->TimerSchematicTimer();
    QCOMPARE(p.view.cmbBoxMode->currentIndex(), index);
    QCOMPARE(p.view.lblOMode->text(), label);
}

void TestPanels::valuesShownByKind_data()
{
    // The same value goes into every register; text is what value labels show, on whether
    // switches, outputs and choices read it as on.
    QTest::addColumn<int>("value");
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("on");
    QTest::newRow("1 is on") << 1 << "1°C" << true;
    QTest::newRow("0") << 0 << "0°C" << false;
    QTest::newRow("-1 unreadable") << -1 << "-1°C" << false;
    QTest::newRow("negative") << -7 << "-7°C" << false;
    QTest::newRow("2 is not on") << 2 << "2°C" << false;
    // 120 is shown as it stands: values are not scaled or limited for display.
    QTest::newRow("above 95 unscaled") << 120 << "120°C" << false;
}

void TestPanels::valuesShownByKind()
{
    QFETCH(int, value);
    QFETCH(QString, text);
    QFETCH(bool, on);
    Panels p;
    p.load(1);
    // Analogue registers 1 to 30 and holding registers 1 to 100 cover every register layout 1
    // reads.
    for (int r = 1; r <= 30; ++r)
        p.state.AnalogRegs.set(r, value);
    for (int r = 1; r <= 100; ++r)
        p.state.HoldingRegs.set(r, value);
    p.state.AnalogRegsUpdated = p.state.HoldingRegsUpdated = true;
    p.refresh->TimerSchematicTimer();
    const PanelBuilder &b = *p.builder;
    QCOMPARE(labelText(*b.SensorFields[0], TDynamicField::TileUpperValue), text);
    QCOMPARE(labelText(*b.SensorFields[1], TDynamicField::TileLowerValue), text);
    QCOMPARE(labelText(*b.TempChangeFields[0], TDynamicField::OverviewValue), text);
    QCOMPARE(labelText(*b.TempChangeFields[0], TDynamicField::ControllerValue), text);
    QCOMPARE(checkBoxOf(*b.CheckBoxFields[0])->isChecked(), on);
    // Picture 11 for an output reading exactly 1 and 14 for any other value, -1 included.
    QCOMPARE(statePicture(*b.EnableDisableFields[0]), on ? 11 : 14);
    // A two-choice field shows choice 1 only for value 1; every other value, -1 included, shows
    // choice 0.
    QCOMPARE(b.RadioButtonFields[0]->selectedChoice(), std::optional<int>(on ? 1 : 0));
    QVERIFY(p.actions.calls.isEmpty()); // showing values never sends anything
}

void TestPanels::refreshFollowsFlags_data()
{
    // Holding data drives wanted temperatures, mode, switches and choices; analogue data drives
    // tiles and output pictures; a pending command holds back only switches and choices.
    QTest::addColumn<bool>("holdingUpdated");
    QTest::addColumn<bool>("analogUpdated");
    QTest::addColumn<bool>("commandPending");
    QTest::addColumn<bool>("expectWanted");
    QTest::addColumn<bool>("expectSwitches");
    QTest::addColumn<bool>("expectTiles");
    QTest::newRow("no flags") << false << false << false << false << false << false;
    QTest::newRow("holding only") << true << false << false << true << true << false;
    QTest::newRow("analogue only") << false << true << false << false << false << true;
    QTest::newRow("both") << true << true << false << true << true << true;
    QTest::newRow("holding while a command is pending") << true << false << true << true << false << false;
    QTest::newRow("both while pending") << true << true << true << true << false << true;
}

void TestPanels::refreshFollowsFlags()
{
    QFETCH(bool, holdingUpdated);
    QFETCH(bool, analogUpdated);
    QFETCH(bool, commandPending);
    QFETCH(bool, expectWanted);
    QFETCH(bool, expectSwitches);
    QFETCH(bool, expectTiles);
    Panels p;
    p.state.SchematicNumber = 1;
    p.refresh->TimerSchematicTimer();
    p.state.HoldingRegs.set(1, 2);  // mode
    p.state.HoldingRegs.set(8, 55); // wanted temperature 1
    p.state.HoldingRegs.set(25, 1); // timer switch 1
    p.state.HoldingRegs.set(32, 1); // heating
    p.state.AnalogRegs.set(1, 63);  // solar tile
    p.state.AnalogRegs.set(16, 1);  // solar pump
    // The registers above are set in every row; only these flags decide which of them reach the
    // widgets.
    p.state.HoldingRegsUpdated = holdingUpdated;
    p.state.AnalogRegsUpdated = analogUpdated;
    p.state.CommandPending = commandPending;
    p.refresh->TimerSchematicTimer();

    const PanelBuilder &b = *p.builder;
    // Register 8 reaches the first wanted temperature as "55°C"; register 1 = 2 gives the second
    // mode entry's label.
    QCOMPARE(labelText(*b.TempChangeFields[0], TDynamicField::OverviewValue) == "55°C", expectWanted);
    QCOMPARE(p.view.lblOMode->text() == "ОДМОР", expectWanted);
    QCOMPARE(checkBoxOf(*b.CheckBoxFields[0])->isChecked(), expectSwitches);
    QCOMPARE(b.RadioButtonFields[0]->selectedChoice().has_value(), expectSwitches);
    QCOMPARE(labelText(*b.SensorFields[0], TDynamicField::TileUpperValue) == "63°C", expectTiles);
    QCOMPARE(statePicture(*b.EnableDisableFields[0]) == 11, expectTiles);
    // Flags are lowered once used, also when the switches had to wait.
    QVERIFY(!p.state.HoldingRegsUpdated);
    QVERIFY(!p.state.AnalogRegsUpdated);
    // The tick does not lower CommandPending; it stays as the test set it.
    QCOMPARE(p.state.CommandPending, commandPending);
}

void TestPanels::unsentNumberSurvivesSameValue()
{
    Panels p;
    p.load(1);
    TDynamicField &field = *p.builder->TempChangeFields[0];
    auto *box = field.item<NumberBox>(TDynamicField::NumberBoxItem);
    // Writes register 8, raises the holding flag and runs one tick, as a controller answer does.
    auto answer = [&p](int value) {
        p.state.HoldingRegs.set(8, value);
        p.state.HoldingRegsUpdated = true;
        p.refresh->TimerSchematicTimer();
    };
    answer(55);
    // The first answer fills the number box as well as the labels.
    QCOMPARE(box->editText(), QStringLiteral("55"));
    box->setFocus();
    // Selecting all first makes the typed text replace the box's content.
    box->selectAll();
    QTest::keyClicks(box, "60");
    QCOMPARE(box->editText(), QStringLiteral("60"));
    answer(55);
    answer(55);
    // Answers that repeat the value already shown leave the typed, unsent number in place.
    QCOMPARE(box->editText(), QStringLiteral("60"));
    QCOMPARE(labelText(field, TDynamicField::OverviewValue), QStringLiteral("55°C"));
    answer(56);
    // A changed value replaces what was typed.
    QCOMPARE(box->editText(), QStringLiteral("56"));
    QCOMPARE(labelText(field, TDynamicField::ControllerValue), QStringLiteral("56°C"));
}

void TestPanels::tickWaitsForDatabase()
{
    Panels p;
    p.databaseConnected = false;
    p.state.SchematicNumber = 10;
    p.state.ForceSchematicReload = true;
    p.state.HoldingRegsUpdated = p.state.AnalogRegsUpdated = true;
    p.refresh->TimerSchematicTimer();
    // A tag of 0 means nothing has been built yet.
    QCOMPARE(p.refresh->tag(), 0);
    QVERIFY(p.builder->SensorFields.empty());
    // The flags stay raised, so the first tick with a database does the rebuild and the refresh.
    QVERIFY(p.state.ForceSchematicReload && p.state.HoldingRegsUpdated && p.state.AnalogRegsUpdated);
    p.databaseConnected = true;
    p.refresh->TimerSchematicTimer();
    QCOMPARE(p.refresh->tag(), 10);
    // Layout 10 has three tiles.
    QCOMPARE(int(p.builder->SensorFields.size()), 3);
    QVERIFY(!p.state.ForceSchematicReload && !p.state.HoldingRegsUpdated && !p.state.AnalogRegsUpdated);
}

void TestPanels::rebuildOnlyWhenNumberChangesOrForced()
{
    Panels p;
    QList<int> installerCalls;
    bool installerChosen = false;
    // The installer hooks: the first says whether an installer's device is chosen, the second is
    // told the number of a rebuilt schematic.
    p.refresh->installerDeviceChosen = [&] { return installerChosen; };
    p.refresh->installerSchematicChanged = [&](int n) { installerCalls << n; };

    p.state.SchematicNumber = 1;
    p.refresh->TimerSchematicTimer();
    const TDynamicField *first = p.builder->SensorFields.front().get();
    p.state.SchematicNumber = 10; // register 30 changed
    // A changed number rebuilds without ForceSchematicReload.
    p.refresh->TimerSchematicTimer();
    const TDynamicField *second = p.builder->SensorFields.front().get();
    QVERIFY(second != first);
    QCOMPARE(p.builder->SensorFields.size(), std::size_t(3));
    // Neither a change nor a force: the same field objects stay.
    for (int tick = 0; tick < 3; ++tick) {
        p.refresh->TimerSchematicTimer();
        QCOMPARE(p.builder->SensorFields.front().get(), second);
    }
    // Rebuilds happened, but no device was chosen, so the hook was not called.
    QVERIFY(installerCalls.isEmpty());

    installerChosen = true;
    p.state.ForceSchematicReload = true; // e.g. the same owner logged in again
    p.refresh->TimerSchematicTimer();
    QVERIFY(p.builder->SensorFields.front().get() != second);
    QVERIFY(!p.state.ForceSchematicReload);
    // Called once, with the number being rebuilt.
    QCOMPARE(installerCalls, QList<int>{10});
}

void TestPanels::installerHookFailureKeepsRebuildForced()
{
    Panels p;
    p.refresh->installerDeviceChosen = [] { return true; };
    int attempts = 0;
    p.refresh->installerSchematicChanged = [&](int) {
        // Throws on the first call only, so the second tick can succeed.
        if (++attempts == 1)
            throw std::runtime_error("parameter list failed");
    };
    p.state.SchematicNumber = 11;
    p.state.ForceSchematicReload = true;
    p.state.HoldingRegs.set(1, 1);
    p.state.HoldingRegsUpdated = true;
    p.refresh->TimerSchematicTimer();
    // The failed hook leaves the force raised so the next tick tries again.
    QVERIFY(p.state.ForceSchematicReload);
    QCOMPARE(p.view.lblOMode->text(), QStringLiteral("А. БЕЗ ПРИОРИТЕТ")); // the tick went on
    p.refresh->TimerSchematicTimer();
    // The second tick called the hook again and, as it did not throw, lowered the force.
    QCOMPARE(attempts, 2);
    QVERIFY(!p.state.ForceSchematicReload);
}

void TestPanels::tileWidthBands_data()
{
    // The data fit tileWidth = (areaWidth - 8 * n) / n for n tiles in a row, rounded down and not
    // below 0.
    QTest::addColumn<int>("schematic");
    QTest::addColumn<int>("areaWidth");
    QTest::addColumn<int>("tileWidth");
    QTest::addColumn<int>("rows");
    // Under 300 one tile per row: 299 - 8 = 291, and layout 1's four tiles take four rows.
    QTest::newRow("299: one per row") << 1 << 299 << 291 << 4;
    // From 300 two per row: (300 - 16) / 2 = 142.
    QTest::newRow("300: two per row") << 1 << 300 << 142 << 2;
    // (799 - 16) / 2 = 391.5, rounded down to 391.
    QTest::newRow("799: two per row") << 1 << 799 << 391 << 2;
    // All four tiles in one row: (1000 - 32) / 4 = 242.
    QTest::newRow("1000, four tiles") << 1 << 1000 << 242 << 1;
    // Layout 10's three tiles in one row: (800 - 24) / 3 rounds down to 258.
    QTest::newRow("800, three tiles") << 10 << 800 << 258 << 1;
    // 5 - 8 would be -3; the width stops at 0.
    QTest::newRow("5: never negative") << 1 << 5 << 0 << 4;
}

void TestPanels::tileWidthBands()
{
    QFETCH(int, schematic);
    QFETCH(int, areaWidth);
    QFETCH(int, tileWidth);
    QFETCH(int, rows);
    Panels p;
    p.load(schematic);
    p.view.FlowLayoutSensors->resize(areaWidth, 100);
    // The size is set and the resize handler called directly, with no window shown to send a
    // resize event.
    p.refresh->FlowLayoutSensorsResize();
    QSet<int> tops;
    int previousX = -1;
    int previousTop = -1;
    for (QWidget *tile : p.view.FlowLayoutSensors->findChildren<QWidget *>(Qt::FindDirectChildrenOnly)) {
        QCOMPARE(tile->width(), tileWidth);
        QCOMPARE(tile->height(), 150);
        // Each tile ends inside the area, or within tileWidth + 6 when the area is narrower than a
        // tile, as in the 5 case.
        QVERIFY(tile->geometry().right() < qMax(areaWidth, tileWidth + 6));
        // The list is in child order, so this checks tiles are placed left to right and wrap to a
        // lower row.
        if (tile->y() == previousTop)
            QVERIFY(tile->x() > previousX); // left to right within a row
        else
            QVERIFY(tile->y() > previousTop); // wraps downwards
        previousX = tile->x();
        previousTop = tile->y();
        tops.insert(tile->y());
    }
    QCOMPARE(int(tops.size()), rows);
    // The sensor row is as high as the top of the last row plus one 150-high tile, so it holds
    // every tile.
    QCOMPARE(p.view.ListBoxItemSensors->height(), previousTop + 150);
    // One tile per row of a 1000 area: 1000 - 8 = 992.
    QCOMPARE(sensorTileWidth(1000, 0), 992);
}

void TestPanels::picturesOutsideTheListShowNothing()
{
    QLabel glyph;
    for (int n : {2, 3, 9, 12, 14, 17, 19, 21, 30, 31, 99, -1, INT_MIN, INT_MAX}) {
        // A valid picture first, so a pixmap left over from it would fail the checks below.
        showSchematicPicture(&glyph, 1);
        showSchematicPicture(&glyph, n);
        QCOMPARE(glyph.property("schematicPicture").toInt(), -1);
        QVERIFY(glyph.pixmap().isNull());
    }
    // The numbers that do have a picture, each shown under its own number.
    for (int n : {0, 1, 10, 11, 15, 16, 18, 20}) {
        showSchematicPicture(&glyph, n);
        QCOMPARE(glyph.property("schematicPicture").toInt(), n);
        QVERIFY(!glyph.pixmap().isNull());
    }
    // Building shows the picture of the current schematic number.
    Panels p;
    p.load(2);
    // Building layout 2 sets the schematic glyph to no picture.
    QCOMPARE(p.view.GlyphSchematic->property("schematicPicture").toInt(), -1);
    p.load(0);
    // 0 has its own picture rather than taking layout 1's.
    QCOMPARE(p.view.GlyphSchematic->property("schematicPicture").toInt(), 0);

    // A box with no picture draws nothing at all; one with a picture draws it.
    PictureBox box(PictureList::buttons());
    box.resize(50, 50);
    // Renders the box into a fully transparent image; any pixel with non-zero alpha means
    // something was drawn.
    auto drawsSomething = [&box] {
        QImage image(box.size(), QImage::Format_ARGB32);
        image.fill(Qt::transparent);
        box.render(&image, QPoint(), QRegion(), QWidget::DrawChildren);
        for (int y = 0; y < image.height(); ++y) {
            for (int x = 0; x < image.width(); ++x) {
                if (qAlpha(image.pixel(x, y)) != 0)
                    return true;
            }
        }
        return false;
    };
    for (int n : {-1, INT_MIN, INT_MAX, 100000}) {
        // A valid picture first, so the box is seen to draw before the bad number.
        box.setPicture(34);
        QVERIFY(drawsSomething());
        box.setPicture(n);
        // picture() gives back the number as set even when it has no picture; isShowingPicture
        // tells the two apart.
        QCOMPARE(box.picture(), n);
        QVERIFY(!box.isShowingPicture());
        QVERIFY(!drawsSomething());
    }
}

// ---------------------------------------------------------------- clicks

void TestPanels::sendWantedTemperature_data()
{
    // The typed text and what clicking Send should record. A number is clamped to 10..95 and sent
    // to register 8, followed by a short feedback period and no pending mark.
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QStringList>("calls");
    const QStringList sent42{"write 8=42", "feedback 4000 fast"};
    QTest::newRow("42") << "42" << sent42;
    // A leading plus sign is accepted.
    QTest::newRow("+42") << "+42" << sent42;
    QTest::newRow("above the range") << "120" << QStringList{"write 8=95", "feedback 4000 fast"};
    QTest::newRow("below the range") << "-5" << QStringList{"write 8=10", "feedback 4000 fast"};
    QTest::newRow("limits kept") << "10" << QStringList{"write 8=10", "feedback 4000 fast"};
    // Numbers too large for 64 bits still clamp to the limit on their side instead of failing.
    QTest::newRow("beyond 64 bits") << "99999999999999999999999"
                                    << QStringList{"write 8=95", "feedback 4000 fast"};
    QTest::newRow("beyond 64 bits negative")
        << "-99999999999999999999999" << QStringList{"write 8=10", "feedback 4000 fast"};
    // Anything that is not a whole number of ASCII digits, with an optional sign, sends nothing:
    // empty text, a lone sign, decimals, exponents, hex, spaces at either end and digits of
    // another script.
    for (const char *bad : {"", "-", "abc", "4.5", "4,5", "1e2", "0x20", "$20", " 42", "42 ", "٤٢"})
        QTest::newRow(qPrintable(QStringLiteral("not a number: '%1'").arg(bad))) << bad << QStringList{};
}

void TestPanels::sendWantedTemperature()
{
    QFETCH(QString, typed);
    QFETCH(QStringList, calls);
    Panels p;
    p.load(1);
    TDynamicField &field = *p.builder->TempChangeFields[0];
    // The text is set directly, so the box's own input checks do not filter it first.
    field.item<NumberBox>(TDynamicField::NumberBoxItem)->setEditText(typed);
    field.item<QPushButton>(TDynamicField::SendButton)->click();
    QCOMPARE(p.actions.calls, calls);
}

void TestPanels::typedNumbersOutsideTheRangeAreClampedOnSend()
{
    Panels p;
    p.load(10);
    TDynamicField &field = *p.builder->TempChangeFields[2]; // register 40
    auto *box = field.item<NumberBox>(TDynamicField::NumberBoxItem);
    for (const char *typed : {"120", "-5", "abc7"}) {
        // Select all so each typed string replaces the one before.
        box->selectAll();
        QTest::keyClicks(box, typed);
        field.item<QPushButton>(TDynamicField::SendButton)->click();
    }
    // The box takes any whole number as typed (letters never get in), and
    // the limits apply when the value is sent.
    QCOMPARE(p.actions.calls.filter("write"), (QStringList{"write 40=95", "write 40=10", "write 40=10"}));
}

// Switch clicks record write, pending and a long feedback; choice clicks the same with a fast
// feedback. The second choice writes 0 and the first writes 1.
void TestPanels::switchAndChoiceClicks()
{
    Panels p;
    p.load(1);
    QCheckBox *box = checkBoxOf(*p.builder->CheckBoxFields[2]); // plain switch on register 7
    box->click();
    QVERIFY(box->isChecked());
    box->click();
    QVERIFY(!box->isChecked());
    TDynamicField &choice = *p.builder->RadioButtonFields[0];
    choice.item<QRadioButton>(TDynamicField::SecondChoice)->click();
    QCOMPARE(choice.selectedChoice(), std::optional<int>(0));
    choice.item<QRadioButton>(TDynamicField::FirstChoice)->click();
    QCOMPARE(choice.selectedChoice(), std::optional<int>(1));
    QCOMPARE(p.actions.calls, (QStringList{"write 7=1", "pending 1", "feedback 4000 long",  //
                                           "write 7=0", "pending 1", "feedback 4000 long",  //
                                           "write 32=0", "pending 1", "feedback 4000 fast", //
                                           "write 32=1", "pending 1", "feedback 4000 fast"}));

    // While the command is pending the refresh leaves the clicked switch alone.
    p.state.CommandPending = true;
    // Clicked while pending, then a register value of 0 arrives.
    box->click();
    p.state.HoldingRegs.set(7, 0);
    p.state.HoldingRegsUpdated = true;
    p.refresh->TimerSchematicTimer();
    // The pending command kept the refresh from undoing the click.
    QVERIFY(box->isChecked());
    p.state.CommandPending = false;
    p.state.HoldingRegsUpdated = true;
    p.refresh->TimerSchematicTimer();
    // With nothing pending, the next holding update sets the switch from register 7 again.
    QVERIFY(!box->isChecked());
}

void TestPanels::failedPublishTakesTheClickBack()
{
    Panels p;
    p.load(1);
    p.actions.refusePublish = true;
    const QString error = QStringLiteral("error Нема врска со брокерот");

    // The first switch, a timer switch of layout 1.
    QCheckBox *box = checkBoxOf(*p.builder->CheckBoxFields[0]);
    bool checkedWhenErrorShown = true;
    p.actions.onShowError = [&] { checkedWhenErrorShown = box->isChecked(); };
    box->click();
    // The refused click is undone, and the hook saw it undone already when the error showed.
    QVERIFY(!box->isChecked());
    QVERIFY(!checkedWhenErrorShown);
    // Only the error is recorded: no pending mark and no feedback for a command that was not sent.
    QCOMPARE(p.actions.calls, QStringList{error});

    // A two-choice field showing nothing, then one showing the first choice.
    TDynamicField &choice = *p.builder->RadioButtonFields[0];
    // 5 is no choice, so a hook that never ran would leave it and fail the check.
    std::optional<int> shownWhenErrorShown = 5;
    p.actions.onShowError = [&] { shownWhenErrorShown = choice.selectedChoice(); };
    p.actions.calls.clear();
    choice.item<QRadioButton>(TDynamicField::FirstChoice)->click();
    // With no choice shown before, the refused click leaves none selected.
    QCOMPARE(choice.selectedChoice(), std::nullopt);
    QCOMPARE(shownWhenErrorShown, std::nullopt);
    // Shows the first choice as a register value of 1 would.
    choice.UpdateRadioButtonDevice(true);
    choice.item<QRadioButton>(TDynamicField::SecondChoice)->click();
    // The refused second choice goes back to the first, which was shown before the click.
    QCOMPARE(choice.selectedChoice(), std::optional<int>(1));
    QCOMPARE(shownWhenErrorShown, std::optional<int>(1));
    QCOMPARE(p.actions.calls, (QStringList{error, error}));

    p.actions.onShowError = {};
    p.actions.calls.clear();
    TDynamicField &wanted = *p.builder->TempChangeFields[0];
    wanted.item<NumberBox>(TDynamicField::NumberBoxItem)->setEditText(QStringLiteral("50"));
    wanted.item<QPushButton>(TDynamicField::SendButton)->click();
    QCOMPARE(p.actions.calls, QStringList{error}); // no feedback period for a command never sent
    // The typed number is kept after a refused send.
    QCOMPARE(wanted.item<NumberBox>(TDynamicField::NumberBoxItem)->editText(), QStringLiteral("50"));
}

void TestPanels::twoChoiceFieldsOnDifferentRegistersAreIndependent()
{
    Panels p;
    // Layout 20 has four two-choice fields, on registers 65, 66, 67 and 32.
    p.load(20);
    p.state.HoldingRegs.set(65, 1);
    p.state.HoldingRegs.set(66, 0);
    p.state.HoldingRegs.set(67, 1);
    p.state.HoldingRegs.set(32, 0);
    p.state.HoldingRegsUpdated = true;
    p.refresh->TimerSchematicTimer();
    const auto &choices = p.builder->RadioButtonFields;
    // Each field follows its own register: 1 gives choice 1, 0 gives choice 0.
    QCOMPARE(choices[0]->selectedChoice(), std::optional<int>(1));
    QCOMPARE(choices[1]->selectedChoice(), std::optional<int>(0));
    QCOMPARE(choices[2]->selectedChoice(), std::optional<int>(1));
    QCOMPARE(choices[3]->selectedChoice(), std::optional<int>(0));
    choices[0]->item<QRadioButton>(TDynamicField::SecondChoice)->click();
    // Clicking one field changes only that field; the third field on register 67 keeps its choice.
    QCOMPARE(choices[0]->selectedChoice(), std::optional<int>(0));
    QCOMPARE(choices[2]->selectedChoice(), std::optional<int>(1));
    choices[3]->item<QRadioButton>(TDynamicField::FirstChoice)->click();
    // Each click writes only its own field's register.
    QCOMPARE(p.actions.calls.filter("write"), (QStringList{"write 65=0", "write 32=1"}));
}

void TestPanels::touchAreas_data()
{
    QTest::addColumn<QString>("kind");
    QTest::addColumn<int>("x"); // in the field's panel; -1 for y: the middle
    QTest::addColumn<int>("y");
    QTest::addColumn<QStringList>("calls");

    const QStringList toggled{"write 7=1", "pending 1", "feedback 4000 long"};
    const QStringList first{"write 32=1", "pending 1", "feedback 4000 fast"};
    const QStringList second{"write 32=0", "pending 1", "feedback 4000 fast"};
    const QStringList nothing;
    // The switch: drawn at 15..44, answering from 10 further left.
    QTest::newRow("switch, left of its area") << "switch" << 4 << -1 << nothing;
    // The first answering pixel: 15 - 10 = 5.
    QTest::newRow("switch, left edge of its area") << "switch" << 5 << -1 << toggled;
    QTest::newRow("switch, its right edge") << "switch" << 44 << -1 << toggled;
    QTest::newRow("switch, its caption") << "switch" << 45 << -1 << nothing;
    // Near the top of the row still answers; the button takes the panel's whole height.
    QTest::newRow("switch, top of the row") << "switch" << 20 << 1 << toggled;
    // First choice drawn at 5..124, its picture at 125..174, second choice at
    // 181..300: each answers on its leftmost 30, the second also 10 to its left.
    QTest::newRow("left of the first choice") << "choice" << 4 << -1 << nothing;
    QTest::newRow("first choice, left edge") << "choice" << 5 << -1 << first;
    // The leftmost 30 from 5 end at 5 + 30 - 1 = 34.
    QTest::newRow("first choice, last of its area") << "choice" << 34 << -1 << first;
    QTest::newRow("first choice, its caption") << "choice" << 35 << -1 << nothing;
    QTest::newRow("first choice, end of its caption") << "choice" << 124 << -1 << nothing;
    QTest::newRow("first picture") << "choice" << 170 << -1 << nothing;
    // The widened edge reaches 10 left of 181, into the picture: 171.
    QTest::newRow("second choice, widened edge over the picture") << "choice" << 171 << -1 << second;
    QTest::newRow("second choice, its own left edge") << "choice" << 181 << -1 << second;
    // 181 + 30 - 1 = 210.
    QTest::newRow("second choice, last of its area") << "choice" << 210 << -1 << second;
    QTest::newRow("second choice, its caption") << "choice" << 211 << -1 << nothing;
    QTest::newRow("second choice, far right of its caption") << "choice" << 290 << -1 << nothing;
}

void TestPanels::touchAreas()
{
    QFETCH(QString, kind);
    QFETCH(int, x);
    QFETCH(int, y);
    QFETCH(QStringList, calls);
    TouchFields f;
    QVERIFY(QTest::qWaitForWindowExposed(&f.window));
    QWidget *panel = f.field(kind).Items[1];
    // y -1 in the data means the middle of the panel.
    f.click(kind, x, y < 0 ? panel->height() / 2 : y);
    QCOMPARE(f.actions.calls, calls);
    // The field's state must match the calls: changed when a write was recorded, unchanged
    // otherwise.
    if (kind == u"switch")
        QCOMPARE(checkBoxOf(*f.switchField)->isChecked(), !calls.isEmpty());
    else
        QCOMPARE(f.choiceField->selectedChoice(),
                 calls.isEmpty() ? std::nullopt : std::optional<int>(calls.first().endsWith(u'1') ? 1 : 0));
}

void TestPanels::touchAreasLeaveTheDesignedPlaces()
{
    TouchFields f;
    QVERIFY(QTest::qWaitForWindowExposed(&f.window));
    // What is drawn stays where it was designed; only the areas that answer grow or shrink.
    QCOMPARE(f.switchField->Items[TDynamicField::CheckCaption]->x(), 45);
    QCOMPARE(f.choiceField->Items[TDynamicField::FirstPicture]->x(), 125);
    // The second picture starts right after the second choice drawn at 181..300.
    QCOMPARE(f.choiceField->Items[TDynamicField::SecondPicture]->x(), 301);
    // The rows are 50 high and their panels 44: the buttons take the whole height.
    QCOMPARE(f.switchField->Items[TDynamicField::CheckBoxItemIndex]->height(), 44);
    QCOMPARE(f.choiceField->Items[TDynamicField::SecondChoice]->height(), 44);
}

// ---------------------------------------------------------------- captions from the database

void TestPanels::namesLoader_data()
{
    // The SQL run before the load, the serial looked up, what GetNamesFromSQL should return, and
    // checks of the form Field[slot]=value.
    QTest::addColumn<QString>("setup");
    QTest::addColumn<QString>("serial");
    QTest::addColumn<bool>("result");
    QTest::addColumn<QString>("expected"); // "slot field=value" checks, ';' separated

    QTest::newRow("no row") << ""
                            << "SN1" << true << "TempImages[2]=0;Relays[3]=;Plot[4]=";
    QTest::newRow("NULLs") << namesInsert("SN1", "", "") << "SN1" << true
                           << "TempSensors[1]=;TempImages[5]=0;TimerCheckboxes[1]=;Plot[1]=";
    QTest::newRow("only Relay3") << namesInsert("SN1", "Relay3", "'Пумпа'") << "SN1" << true
                                 << "Relays[3]=Пумпа;Relays[2]=;TempImages[1]=0";
    // Picture numbers come through as stored, 0 and negatives included.
    QTest::newRow("TempImg 0") << namesInsert("SN1", "TempImg2", "0") << "SN1" << true << "TempImages[2]=0";
    QTest::newRow("TempImg negative")
        << namesInsert("SN1", "TempImg2", "-4") << "SN1" << true << "TempImages[2]=-4";
    QTest::newRow("TempImg 7") << namesInsert("SN1", "TempImg2", "7") << "SN1" << true << "TempImages[2]=7";
    QTest::newRow("every column")
        << namesInsert(
               "SN1",
               "TempSensor5, TempImg5, Relay5, WantedTemp1, CheckBoxDevice2, TimerCheckBox4, Plot1, Plot4",
               "'t5', 52, 'r5', 'w1', 'c2', 't4', 'p1', 'p4'")
        << "SN1" << true
        << "TempSensors[5]=t5;TempImages[5]=52;Relays[5]=r5;WantedTemps[1]=w1;CheckBoxDevices[2]=c2;"
           "TimerCheckboxes[4]=t4;Plot[1]=p1;Plot[4]=p4";
    // Rows are matched on DeviceID, so another controller's row gives nothing.
    QTest::newRow("another controller's row")
        << namesInsert("SN2", "Relay1", "'x'") << "SN1" << true << "Relays[1]=";
    // The serial is compared as one whole value; with its quotes it matches no row, so nothing is
    // loaded and the call still succeeds.
    QTest::newRow("serial is a value, not SQL")
        << namesInsert("SN1", "Relay1", "'x'") << "SN1' OR '1'='1" << true << "Relays[1]=";
    // Of two matching rows the first one's values are taken.
    QTest::newRow("first of two rows")
        << namesInsert("SN1", "Relay1", "'first'") + namesInsert("SN1", "Relay1", "'second'") << "SN1" << true
        << "Relays[1]=first";
    // A picture that is not a number fails the whole load: captions are emptied and every picture
    // is -1, not only the bad one.
    QTest::newRow("picture not a number") << namesInsert("SN1", "Relay1, TempImg1", "'x', 'abc'") << "SN1"
                                          << false << "Relays[1]=;TempImages[1]=-1;TempImages[5]=-1";
    // A missing table fails in the same way.
    QTest::newRow("missing Names table") << "DROP TABLE Names;"
                                         << "SN1" << false << "TempImages[1]=-1;TempImages[5]=-1;Plot[1]=";
    // A table lacking one expected column fails even though a row for SN1 is there.
    QTest::newRow("Names without Plot4")
        << "DROP TABLE Names; CREATE TABLE Names (DeviceID TEXT, TempSensor1 TEXT, TempSensor2 TEXT, "
           "TempSensor3 TEXT, TempSensor4 TEXT, TempSensor5 TEXT, TempImg1 INTEGER, TempImg2 INTEGER, "
           "TempImg3 INTEGER, TempImg4 INTEGER, TempImg5 INTEGER, Relay1 TEXT, Relay2 TEXT, Relay3 TEXT, "
           "Relay4 TEXT, Relay5 TEXT, WantedTemp1 TEXT, WantedTemp2 TEXT, WantedTemp3 TEXT, WantedTemp4 "
           "TEXT, "
           "WantedTemp5 TEXT, CheckBoxDevice1 TEXT, CheckBoxDevice2 TEXT, CheckBoxDevice3 TEXT, "
           "CheckBoxDevice4 TEXT, CheckBoxDevice5 TEXT, TimerCheckBox1 TEXT, TimerCheckBox2 TEXT, "
           "TimerCheckBox3 TEXT, TimerCheckBox4 TEXT, TimerCheckBox5 TEXT, Plot1 TEXT, Plot2 TEXT, Plot3 "
           "TEXT);"
           "INSERT INTO Names (DeviceID, TempSensor1, TempImg2, Plot1) VALUES ('SN1', 'a', 7, 'p');"
        << "SN1" << false << "TempSensors[1]=;TempImages[2]=-1;Plot[1]=";
    // A missing column is a failure whatever the table holds, not only when a row matches.
    QTest::newRow("no Plot4 column, no row")
        << "ALTER TABLE Names DROP COLUMN Plot4;"
        << "SN1" << false << "TempImages[1]=-1;TempImages[5]=-1;Plot[4]=";
    QTest::newRow("no TempImg3 column, only another controller's row")
        << namesInsert("SN2", "Relay1", "'x'") + "ALTER TABLE Names DROP COLUMN TempImg3;"
        << "SN1" << false << "TempImages[2]=-1;Relays[1]=";
    QTest::newRow("no Relay5 column, the controller's row")
        << namesInsert("SN1", "Relay1", "'x'") + "ALTER TABLE Names DROP COLUMN Relay5;"
        << "SN1" << false << "Relays[1]=;TempImages[3]=-1";
}

void TestPanels::namesLoader()
{
    QFETCH(QString, setup);
    QFETCH(QString, serial);
    QFETCH(bool, result);
    QFETCH(QString, expected);
    TestDatabase db;
    QVERIFY(db.isValid());
    if (!setup.isEmpty())
        QVERIFY(db.exec(setup));
    SqlConnection connection;
    QVERIFY(connection.ConnectSQL(TDatabaseCredentials::fromConfig(db.config())));

    // Left over from an earlier controller: must not survive the load.
    TDeviceNames names;
    // Stale values in every slot, so a slot the load leaves untouched would still read "old" or
    // 99.
    for (int n = 1; n <= 5; ++n) {
        names.TempSensors[n] = names.Relays[n] = names.WantedTemps[n] = "old";
        names.CheckBoxDevices[n] = names.TimerCheckboxes[n] = "old";
        names.TempImages[n] = 99;
    }
    for (int n = 1; n <= 4; ++n)
        names.Plot[n] = "old";

    // The return value is checked before the slots.
    QCOMPARE(GetNamesFromSQL(connection, serial, names), result);
    // Each check is split at its brackets and equals sign: "Relays[3]=Пумпа" gives field Relays,
    // slot 3 and value Пумпа.
    for (const QString &check : expected.split(u';')) {
        const QString field = check.section(u'[', 0, 0);
        const int slot = check.section(u'[', 1).section(u']', 0, 0).toInt();
        const QString value = check.section(u'=', 1);
        QString actual;
        if (field == "TempImages")
            actual = QString::number(names.TempImages[slot]);
        else if (field == "Plot")
            actual = names.Plot[slot];
        else {
            // These arrays hold six entries and are used from slot 1 to slot 5.
            const std::array<QString, 6> *arrays[] = {&names.TempSensors, &names.Relays, &names.WantedTemps,
                                                      &names.CheckBoxDevices, &names.TimerCheckboxes};
            const char *fieldNames[] = {"TempSensors", "Relays", "WantedTemps", "CheckBoxDevices",
                                        "TimerCheckboxes"};
            for (int i = 0; i < 5; ++i) {
                if (field == fieldNames[i])
                    actual = (*arrays[i])[slot];
            }
        }
        QVERIFY2(actual == value, qPrintable(check + " but got " + actual));
    }
    // Every slot is overwritten whether the load succeeded or not.
    for (int n = 1; n <= 5; ++n)
        QVERIFY(names.TempSensors[n] != "old" && names.Relays[n] != "old" && names.TempImages[n] != 99);

    TDeviceNames withoutConnection;
    // With no connection the load fails and pictures are set to -1.
    QVERIFY(!GetNamesFromSQL(nullptr, serial, withoutConnection));
    QCOMPARE(withoutConnection.TempImages[3], -1);
}

void TestPanels::captionsFromDatabaseReachTheFields()
{
    TestDatabase db;
    QVERIFY(db.isValid());
    QVERIFY(
        db.exec(namesInsert("SN7",
                            "TempSensor2, TempImg2, TempImg4, Relay3, WantedTemp1, TimerCheckBox1, "
                            "CheckBoxDevice3, Plot2",
                            "'Бојлер горе', 7, -2, 'Грејач X', 'Тест', 'Ноќен', 'Надворешна', 'Серија'")));
    SqlConnection connection;
    QVERIFY(connection.ConnectSQL(TDatabaseCredentials::fromConfig(db.config())));
    // The builder reads captions through this connection on every rebuild.
    Panels p(&connection);
    // The active topic is the serial looked up in Names, here the row inserted above.
    p.state.ActiveUser.ActiveTopic = QStringLiteral("SN7");
    p.load(1);
    const PanelBuilder &b = *p.builder;
    QCOMPARE(labelText(*b.SensorFields[1], TDynamicField::TileCaption), QStringLiteral("Бојлер горе"));
    // The second tile takes its picture 7 from TempImg2.
    QCOMPARE(b.SensorFields[1]->item<PictureBox>(TDynamicField::TilePicture)->picture(), 7);
    QCOMPARE(b.SensorFields[1]->DevTip, 34); // still two values: the layout decides
    QCOMPARE(b.SensorFields[1]->Items.size(), 5);
    QCOMPARE(b.SensorFields[2]->item<PictureBox>(TDynamicField::TilePicture)->picture(), 35);
    // A NULL caption leaves the layout's own caption.
    QCOMPARE(labelText(*b.SensorFields[0], TDynamicField::TileCaption), QStringLiteral("СОЛАР (TS)"));
    // Relay3 names the third output; the second output keeps the layout's caption.
    QCOMPARE(labelText(*b.EnableDisableFields[2], TDynamicField::StateCaption), QStringLiteral("Грејач X"));
    QCOMPARE(labelText(*b.EnableDisableFields[1], TDynamicField::StateCaption),
             QStringLiteral("ПУМПА КОТЕЛ"));
    // A wanted temperature's name is set inside the layout's caption text.
    QCOMPARE(labelText(*b.TempChangeFields[0], TDynamicField::OverviewCaption),
             QStringLiteral("ПОСАКУВАНА ТЕМП. НА Тест:"));
    // A timer switch's name is wrapped in the layout's timer text in the same way.
    QCOMPARE(labelText(*b.CheckBoxFields[0], TDynamicField::CheckCaption),
             QStringLiteral("ОВОЗМОЖИ ТАЈМЕРИ НА Ноќен"));
    // The fifth switch of layout 1 is its third plain switch; CheckBoxDevice3 replaces its caption
    // whole.
    QCOMPARE(labelText(*b.CheckBoxFields[4], TDynamicField::CheckCaption), QStringLiteral("Надворешна"));
    // Tab 3 is named from TimerCheckBox1; tab 4 keeps its default name.
    QCOMPARE(p.visibleTabs(), (QStringList{"3=Ноќен", "4=НАДВ. УРЕД"}));
    QCOMPARE(p.activeTab(), QStringLiteral("tabSched3"));
    // One rebuild calls FillArchivePlot once.
    QCOMPARE(p.archiveCalls, 1);
    // Defaults come from the layout and the plot names from the Plot columns, Plot2 in the second
    // place.
    QCOMPARE(p.archiveDefaults, (std::array<QString, 4>{"СОЛАР", "БОЈЛЕР", "КОТЕЛ", ""}));
    QCOMPARE(p.archivePlots, (std::array<QString, 4>{"", "Серија", "", ""}));

    // The database gone: every caption falls back to its default on the next rebuild.
    QVERIFY(db.exec("DROP TABLE Names;"));
    // The rebuild after the table is dropped reads the defaults again.
    p.load(1);
    QCOMPARE(labelText(*p.builder->SensorFields[1], TDynamicField::TileCaption),
             QStringLiteral("БОЈЛЕР (TB,TBS)"));
    // The tile's picture goes back to the layout's 34.
    QCOMPARE(p.builder->SensorFields[1]->item<PictureBox>(TDynamicField::TilePicture)->picture(), 34);
    QCOMPARE(p.visibleTabs(), (QStringList{"3=ГРЕЈАЧ", "4=НАДВ. УРЕД"}));
}

QTEST_MAIN(TestPanels)
#include "test_panels.moc"
