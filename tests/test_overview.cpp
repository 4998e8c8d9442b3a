// The overview's pages without a main window: its first page with the
// panels' overview list, and the schematic picture page.
#include "foundation/SharedState.h"
#include "panels/OverviewPage.h"
#include "panels/PanelBuilder.h"
#include "panels/PanelEngine.h"
#include "panels/PanelRefresh.h"
#include "panels/SchematicPage.h"
#include "panels/TDynamicField.h"
#include "schedules/SchedulePage.h"
#include "support/PageHarness.h"
#include "support/TestDatabase.h"
#include "ui/ListBox.h"

#include <QAccessible>
#include <QKeySequence>
#include <QLabel>
#include <QPointer>
#include <QScrollArea>
#include <QScrollBar>
#include <QTabBar>
#include <QTabWidget>
#include <QTest>
#include <QToolButton>

class TestOverview : public QObject {
    Q_OBJECT
private slots:
    void initTestCase_data() { TestDatabase::addEditionRows(); }

    void loginShowsTheControllerAndRebuildsThePanels();
    void hostileCaptionsShowAsText_data();
    void hostileCaptionsShowAsText();
    void buttonsOpenTheOverviewsPages();
    void schematicPicturePage_data();
    void schematicPicturePage();
};

void TestOverview::loginShowsTheControllerAndRebuildsThePanels()
{
    TestDatabase db(TestDatabase::Content::DemoSeed);
    QVERIFY(db.isValid());
    QVERIFY(db.exec(
        QStringLiteral("UPDATE Names SET TempSensor1 = '<b>Колектор</b>' WHERE DeviceID = 'TV0001';")));
    PageHarness h(db.config());
    QVERIFY(h.connectDatabase());
    PanelEngine panels(h.context);
    OverviewPage page(h.context, panels);
    TUser &user = h.state.ActiveUser;
    user.ActiveTopic = QStringLiteral("TV0001");
    user.ActiveDeviceName = QStringLiteral("<i>Куќа</i>");
    h.state.SchematicNumber = 1;

    page.onLogin();
    // Texts from the database show as they are, never as markup.
    QCOMPARE(page.lblPDeviceName->text(), QStringLiteral("<i>Куќа</i>"));
    QCOMPARE(page.lblPDeviceName->textFormat(), Qt::PlainText);
    QCOMPARE(panels.refresh().tag(), 1);
    const TDynamicField &tile = *panels.builder().SensorFields.front();
    QCOMPARE(tile.item<QLabel>(TDynamicField::TileCaption)->text(), QStringLiteral("<b>Колектор</b>"));
    QCOMPARE(tile.item<QLabel>(TDynamicField::TileCaption)->textFormat(), Qt::PlainText);
    QVERIFY(!h.state.ForceSchematicReload);

    // The same schematic again: a new login still rebuilds, with new fields.
    QPointer<QWidget> firstTile = tile.Items[0].data();
    page.onLogin();
    QVERIFY(firstTile.isNull());
    QCOMPARE(int(panels.builder().SensorFields.size()), 4);

    // Another controller (one without captions of its own): its name, and
    // the fields rebuilt with the layout's captions.
    user.ActiveTopic = QStringLiteral("TV0002");
    user.ActiveDeviceName = QStringLiteral("Викендица");
    firstTile = panels.builder().SensorFields.front()->Items[0].data();
    page.onControllerChanged();
    QCOMPARE(page.lblPDeviceName->text(), QStringLiteral("Викендица"));
    QVERIFY(firstTile.isNull());
    QCOMPARE(panels.builder().SensorFields.front()->item<QLabel>(TDynamicField::TileCaption)->text(),
             QStringLiteral("СОЛАР (TS)"));
}

void TestOverview::hostileCaptionsShowAsText_data()
{
    QTest::addColumn<QString>("caption");
    QTest::newRow("and") << QStringLiteral("Пумпа & грејач");
    QTest::newRow("ampersand alone") << QStringLiteral("&");
    QTest::newRow("doubled") << QStringLiteral("a&&b");
    QTest::newRow("bold") << QStringLiteral("<b>x</b>");
    QTest::newRow("endless file") << QStringLiteral("<img src=\"/dev/zero\">");
    QTest::newRow("lone less-than") << QStringLiteral("a<b");
    QTest::newRow("formula") << QStringLiteral("=1+1");
}

void TestOverview::hostileCaptionsShowAsText()
{
    // A timer caption of the Names row names the schedule page's output tab
    // after a login: the tab shows it as it stands, "&" included, and makes
    // no shortcut of it.
    QFETCH(QString, caption);
    TestDatabase db;
    QVERIFY(db.isValid());
    QString literal = caption;
    literal.replace(QLatin1Char('\''), QStringLiteral("''"));
    QVERIFY(db.exec(
        QStringLiteral("INSERT INTO Names (DeviceID, TimerCheckBox1) VALUES ('SN7', '%1');").arg(literal)));
    PageHarness h(db.config());
    QVERIFY(h.connectDatabase());
    PanelEngine panels(h.context);
    OverviewPage page(h.context, panels);
    SchedulePage schedule(h.context, panels.view().TabControlExit);
    schedule.resize(900, 500);
    schedule.show();
    QVERIFY(QTest::qWaitForWindowExposed(&schedule));
    h.state.ActiveUser.ActiveTopic = QStringLiteral("SN7");
    h.state.SchematicNumber = 1;
    page.onLogin();

    QTabWidget *tabs = schedule.TabControlExit;
    const int index = tabs->indexOf(panels.view().scheduleTab(3));
    QVERIFY(tabs->isTabVisible(index));
    // What the tab shows and what a screen reader reads: the caption, with
    // the shortcut marks taken out.
    QAccessibleInterface *bar = QAccessible::queryAccessibleInterface(tabs->tabBar());
    QVERIFY(bar && bar->child(index));
    QCOMPARE(bar->child(index)->text(QAccessible::Name), caption);
    QCOMPARE(QKeySequence::mnemonic(tabs->tabText(index)), QKeySequence());
}

void TestOverview::buttonsOpenTheOverviewsPages()
{
    PageHarness h;
    PanelEngine panels(h.context);
    OverviewPage page(h.context, panels);
    page.resize(900, 300);
    page.show();
    QVERIFY(QTest::qWaitForWindowExposed(&page));
    QTest::mouseClick(page.SpeedButtonOverviewSynchronize, Qt::LeftButton);
    QTest::mouseClick(page.sBtnOScheme, Qt::LeftButton);
    QCOMPARE(h.window.calls, (QStringList{"slide TabOverviewSynchronize", "slide TabOverviewSchematic"}));

    // A press on the overview's tab: this page, scrolled back to the top.
    h.state.SchematicNumber = 20;
    panels.builder().LoadSchematic(20);
    QScrollBar *bar = page.listBoxOverview->verticalScrollBar();
    QTRY_VERIFY(bar->maximum() > 0);
    bar->setValue(bar->maximum());
    h.window.calls.clear();
    page.tabOverviewMouseDown();
    QCOMPARE(bar->value(), 0);
    QCOMPARE(h.window.calls, QStringList{"slide TabOverviewMain"});
}

void TestOverview::schematicPicturePage_data()
{
    QTest::addColumn<int>("schematic");
    QTest::addColumn<int>("shown");
    QTest::newRow("1") << 1 << 1;
    QTest::newRow("20") << 20 << 20;
    QTest::newRow("2 has no picture") << 2 << -1;
    QTest::newRow("99 has no picture") << 99 << -1;
}

void TestOverview::schematicPicturePage()
{
    QFETCH(int, schematic);
    QFETCH(int, shown);
    PageHarness h;
    PanelEngine panels(h.context);
    SchematicPage page(h.context, panels);
    page.resize(900, 560);
    page.show();
    QVERIFY(QTest::qWaitForWindowExposed(&page));
    h.state.SchematicNumber = schematic;
    panels.builder().LoadSchematic(schematic);
    QCOMPARE(page.GlyphSchematic->property("schematicPicture").toInt(), shown);
    QCOMPARE(page.GlyphSchematic->pixmap().isNull(), shown < 0);

    // Opened, the picture fills its box; the resize button toggles between
    // that and a free size one and a half times as wide as high, scrolled sideways.
    page.opened();
    QWidget *box = page.HorzScrollBoxSchematic->viewport();
    QTRY_COMPARE(page.GlyphSchematic->size(), box->size());
    QTest::mouseClick(page.sBtnSchemeResize, Qt::LeftButton);
    QVERIFY(page.isFreeSize());
    const int h0 = page.GlyphSchematic->height();
    QCOMPARE(page.GlyphSchematic->width(), h0 * 3 / 2);
    QCOMPARE(page.GlyphSchematic->pos(), QPoint(0, 0));

    // The window grows and shrinks (as when it is maximised and restored):
    // the free-size picture keeps its width and stays on the box's bottom edge.
    const int w0 = page.GlyphSchematic->width();
    for (int height : {760, 420}) {
        page.resize(900, height);
        QTRY_COMPARE(page.GlyphSchematic->height(), box->height());
        QCOMPARE(page.GlyphSchematic->width(), w0);
        QCOMPARE(page.GlyphSchematic->geometry().bottom(), box->rect().bottom());
    }

    QTest::mouseClick(page.sBtnSchemeResize, Qt::LeftButton);
    QVERIFY(!page.isFreeSize());
    QTRY_COMPARE(page.GlyphSchematic->size(), box->size());

    // Opening the page again after the free size fills the box again.
    QTest::mouseClick(page.sBtnSchemeResize, Qt::LeftButton);
    page.opened();
    QVERIFY(!page.isFreeSize());
    QTRY_COMPARE(page.GlyphSchematic->size(), box->size());

    QTest::mouseClick(page.SpeedButtonOverviewSchematicBack, Qt::LeftButton);
    QCOMPARE(h.window.calls, QStringList{QStringLiteral("slide TabOverviewMain")});
}

QTEST_MAIN(TestOverview)
#include "test_overview.moc"
