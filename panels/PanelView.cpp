/*
 * Creates the fixed panel widgets and hands their pointers back in a PanelView. The overview list
 * gets a device-name row, a mode row, a temperature header, the sensor tile area and a state
 * header. The settings list gets headers, the mode combo box and an empty spacer row. The two
 * lists, the schematic picture label, the four-tab schedule widget and the schedule button are
 * parented to the given widget, while the inner rows go into the lists. Each schedule tab page is
 * named "tabSched" plus its number, which is what scheduleTab searches for.
 */
#include "panels/PanelView.h"

#include "ui/ListBox.h"
#include "ui/MarkableTabWidget.h"
#include "ui/PopupComboBox.h"
#include "ui/TabSets.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QTabBar>
#include <QTabWidget>
#include <QToolButton>

namespace {

constexpr int headerHeight = 40;

// With content, the row has no margins and the content fills it. Without content, the row stays
// empty and has a left margin of 15.
QWidget *makeRow(const char *name, int height, QWidget *content = nullptr)
{
    auto *row = new QWidget;
    row->setObjectName(QString::fromLatin1(name));
    row->setFixedHeight(height);
    auto *layout = new QHBoxLayout(row);
    layout->setContentsMargins(content ? 0 : 15, 0, 0, 0);
    if (content)
        layout->addWidget(content);
    return row;
}

QWidget *makeHeader(const char *name, const QString &text)
{
    auto *label = new QLabel;
    label->setTextFormat(Qt::PlainText);
    label->setText(text);
    QFont font = label->font();
    font.setPixelSize(16);
    font.setBold(true);
    label->setFont(font);
    label->setContentsMargins(15, 0, 0, 0);
    // The label carries the 15 left inset itself, because makeRow gives a row with content no
    // margins.
    return makeRow(name, headerHeight, label);
}

} // namespace

QWidget *PanelView::scheduleTab(int d) const
{
    // A missing tab widget or a d outside 1 to 4 gives null; for example, d = 2 searches for the
    // child named "tabSched2".
    if (!TabControlExit || d < 1 || d > 4)
        return nullptr;
    return TabControlExit->findChild<QWidget *>(QStringLiteral("tabSched") + QString::number(d));
}

PanelView buildPanelView(QWidget *parent)
{
    PanelView v;

    v.listBoxOverview = new ListBox(parent);
    v.listBoxOverview->setObjectName(QStringLiteral("listBoxOverview"));
    v.listBoxOverview->setAccessibleName(QStringLiteral("Преглед на уредот"));
    v.lblODevName = new QLabel;
    v.lblODevName->setTextFormat(Qt::PlainText);
    v.lblODevName->setContentsMargins(15, 0, 0, 0);
    // The name label starts empty.
    v.ListBoxItemOverviewDevName = makeRow("ListBoxItemOverviewDevName", headerHeight, v.lblODevName);
    v.lblOMode = new QLabel;
    v.lblOMode->setTextFormat(Qt::PlainText);
    v.lblOMode->setObjectName(QStringLiteral("lblOMode"));
    v.lblOMode->setContentsMargins(15, 0, 0, 0);
    v.ListBoxItem31 = makeRow("ListBoxItem31", headerHeight, v.lblOMode);
    v.ListBoxItemOTemp = makeHeader("ListBoxItemOTemp", QStringLiteral("Температура"));
    v.FlowLayoutSensors = new QWidget;
    v.FlowLayoutSensors->setObjectName(QStringLiteral("FlowLayoutSensors"));
    // The sensor row starts 100 high; the refresh passes this row together with the tile area to
    // the tile re-flow.
    v.ListBoxItemSensors = makeRow("ListBoxItemSensors", 100, v.FlowLayoutSensors);
    v.ListBoxItemOState = makeHeader("ListBoxItemOState", QStringLiteral("Состојба"));
    for (QWidget *row : {v.ListBoxItemOverviewDevName, v.ListBoxItem31, v.ListBoxItemOTemp,
                         v.ListBoxItemSensors, v.ListBoxItemOState})
        v.listBoxOverview->addItem(row);

    v.listBoxSettings = new ListBox(parent);
    v.listBoxSettings->setObjectName(QStringLiteral("listBoxSettings"));
    v.listBoxSettings->setAccessibleName(QStringLiteral("Подесувања на уредот"));
    v.ListBoxItemSTemp = makeHeader("ListBoxItemSTemp", QStringLiteral("Температура"));
    v.ListBoxItemSMode = makeHeader("ListBoxItemSMode", QStringLiteral("Режим"));
    // The combo box holds two entries, so the mode numbers 1 and 2 map to indices 0 and 1 in the
    // refresh's showMode.
    v.cmbBoxMode = new PopupComboBox;
    v.cmbBoxMode->setObjectName(QStringLiteral("cmbBoxMode"));
    v.cmbBoxMode->addItems({QStringLiteral("АВТОМАТСКИ"), QStringLiteral("ОДМОР")});
    v.ListBoxItemSModeBox = makeRow("ListBoxItemSModeBox", 50, v.cmbBoxMode);
    // This replaces the zero margins that makeRow gives a row with content.
    v.ListBoxItemSModeBox->layout()->setContentsMargins(15, 5, 15, 5);
    v.ListBoxItemSControl = makeHeader("ListBoxItemSControl", QStringLiteral("Контрола"));
    // With no content, this is an empty row 16 high with a left margin of 15.
    v.ListBoxItemSOtherDev = makeRow("ListBoxItemSOtherDev", 16);
    for (QWidget *row : {v.ListBoxItemSTemp, v.ListBoxItemSMode, v.ListBoxItemSModeBox, v.ListBoxItemSControl,
                         v.ListBoxItemSOtherDev})
        v.listBoxSettings->addItem(row);

    v.GlyphSchematic = new QLabel(parent);
    v.GlyphSchematic->setObjectName(QStringLiteral("GlyphSchematic"));
    v.GlyphSchematic->setScaledContents(true);

    // The tab widget is parented at once, because TabKeepToSet below works on it before any page
    // takes it.
    v.TabControlExit = new MarkableTabWidget(parent);
    v.TabControlExit->setObjectName(QStringLiteral("TabControlExit"));
    // A hidden output's tab is never made current, whatever asks for it.
    TabKeepToSet(v.TabControlExit);
    // The two colours alternate by tab number: d = 1 and 3 give (d - 1) % 2 = 0 and take the first
    // colour, while d = 2 and 4 take the second.
    const QColor tabColours[] = {QColor(0x69, 0xDB, 0x01), QColor(0x1E, 0x90, 0xFF)};
    for (int d = 1; d <= 4; ++d) {
        auto *page = new QWidget;
        page->setObjectName(QStringLiteral("tabSched") + QString::number(d));
        // addTab returns the new tab's index, which is what the colour call needs.
        const int index = v.TabControlExit->addTab(page, QStringLiteral("УРЕД ") + QString::number(d));
        v.TabControlExit->tabBar()->setTabTextColor(index, tabColours[(d - 1) % 2]);
    }

    auto *scheduleButton = new QToolButton(parent);
    scheduleButton->setObjectName(QStringLiteral("SpeedButtonOverviewSchedule"));
    v.SpeedButtonOverviewSchedule = scheduleButton;
    // The returned value holds only pointers; the widgets stay with their Qt parents.
    return v;
}
