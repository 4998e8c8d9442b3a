// The overview's pages without a main window: the schematic picture page.
#include "app/SharedState.h"
#include "panels/PanelBuilder.h"
#include "panels/PanelEngine.h"
#include "panels/SchematicPage.h"
#include "support/PageHarness.h"

#include <QLabel>
#include <QScrollArea>
#include <QTest>
#include <QToolButton>

class TestOverview : public QObject {
    Q_OBJECT
private slots:
    void schematicPicturePage_data();
    void schematicPicturePage();
};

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
