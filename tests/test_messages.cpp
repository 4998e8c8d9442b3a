// The message routines, the dialog window and the covering layers.
#include "support/DialogWatcher.h"
#include "ui/CoverLayer.h"
#include "ui/Messages.h"
#include "ui/TFrmMessage.h"

#include <QLabel>
#include <QMainWindow>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QSignalSpy>
#include <QTest>
#include <QTimer>
#include <QWindow>

// Each private slot is a test function; a slot with a _data suffix supplies the rows for the slot
// of the same name.
class TestMessages : public QObject {
    Q_OBJECT
private slots:
    void confirmAnswers_data();
    void confirmAnswers();
    void confirmProcRunsOnlyAfterOk();
    void okOnlyRoutinesCentreOk_data();
    void okOnlyRoutinesCentreOk();
    void longTextScrollsInFixedSize();
    void textIsPlain();
    void nestedDialogsCloseInReverseOrder();
    void coverSwallowsClicks();
    void coverMovesWindowOnlyWhileButtonHeld();
    void dialogSurfaceIsItsDragHandle_data();
    void dialogSurfaceIsItsDragHandle();
};

void TestMessages::confirmAnswers_data()
{
    QTest::addColumn<int>("answer");
    QTest::addColumn<bool>("expected");
    QTest::newRow("OK button") << int(DialogWatcher::Answer::Ok) << true;
    QTest::newRow("Enter") << int(DialogWatcher::Answer::Enter) << true;
    QTest::newRow("Cancel button") << int(DialogWatcher::Answer::Cancel) << false;
    QTest::newRow("Escape") << int(DialogWatcher::Answer::Escape) << false;
}

// The answer column holds the enum as an int and is cast back, so row values must stay valid
// DialogWatcher::Answer values.
void TestMessages::confirmAnswers()
{
    QFETCH(int, answer);
    QFETCH(bool, expected);
    DialogWatcher watcher;
    watcher.script({DialogWatcher::Answer(answer)});
    QCOMPARE(Messages::MsgConfirm(nullptr, QStringLiteral("Дали?")), expected);
    // The watcher records each dialog text it saw, which proves exactly one dialog opened with the
    // given question.
    QCOMPARE(watcher.texts(), QStringList{QStringLiteral("Дали?")});
}

void TestMessages::confirmProcRunsOnlyAfterOk()
{
    DialogWatcher watcher;
    int runs = 0;
    // The three scripted answers are consumed in order, one per call below: Cancel for "a", OK for
    // "b" and OK for "c".
    watcher.script({DialogWatcher::Answer::Cancel, DialogWatcher::Answer::Ok, DialogWatcher::Answer::Ok});
    Messages::MsgConfirmProc(nullptr, QStringLiteral("a"), [&] { ++runs; });
    QCOMPARE(runs, 0);
    Messages::MsgConfirmProc(nullptr, QStringLiteral("b"), [&] { ++runs; });
    QCOMPARE(runs, 1);
    // An absent procedure: the question is shown and nothing happens after OK.
    Messages::MsgConfirmProc(nullptr, QStringLiteral("c"), {});
    QCOMPARE(watcher.texts().size(), 3);
}

void TestMessages::okOnlyRoutinesCentreOk_data()
{
    QTest::addColumn<int>("routine");
    for (int r = 0; r < 4; ++r)
        QTest::newRow(QByteArray::number(r)) << r;
}

void TestMessages::okOnlyRoutinesCentreOk()
{
    QFETCH(int, routine);
    bool checked = false;
    // The timer fires only once the routine below has entered its modal loop; if a check inside
    // fails, the lambda returns early, checked stays false and the check after the call fails the
    // test.
    QTimer::singleShot(0, [&] {
        QTRY_VERIFY(qobject_cast<TFrmMessage *>(QApplication::activeModalWidget()));
        auto *d = qobject_cast<TFrmMessage *>(QApplication::activeModalWidget());
        QVERIFY(d->ButtonCancel->isHidden());
        // The OK button must sit at the horizontal centre of the design width; for example, a
        // design width of 510 and a button width of 90 give x = 210.
        QCOMPARE(d->ButtonOk->x(), (TFrmMessage::designWidth - d->ButtonOk->width()) / 2);
        // Every OK-only routine must show a glyph.
        QVERIFY(!d->GlyphMessage->pixmap().isNull());
        checked = true;
        QTest::keyClick(d, Qt::Key_Escape); // Escape closes an OK-only dialog as well
    });
    using Routine = void (*)(QWidget *, const QString &);
    // The array order must match the rows 0 to 3 of the data function, so row 0 is the warning and
    // row 3 is the info.
    const Routine routines[] = {Messages::MsgWarning, Messages::MsgError, Messages::MsgSuccess,
                                Messages::MsgInfo};
    routines[routine](nullptr, QStringLiteral("x"));
    QVERIFY(checked);
}

void TestMessages::longTextScrollsInFixedSize()
{
    QStringList lines;
    for (int i = 1; i <= 10; ++i)
        lines << QStringLiteral("Ред број %1 од една подолга порака за корисникот").arg(i);
    bool checked = false;
    QTimer::singleShot(0, [&] {
        QTRY_VERIFY(qobject_cast<TFrmMessage *>(QApplication::activeModalWidget()));
        auto *d = qobject_cast<TFrmMessage *>(QApplication::activeModalWidget());
        // The dialog keeps its fixed size however long the text is.
        QCOMPARE(d->size(), QSize(510, 200));
        // The overflow shows up as a scroll range; QTRY retries because the layout may settle
        // after the dialog is shown.
        QTRY_VERIFY(d->ScrollBox1->verticalScrollBar()->maximum() > 0);
        checked = true;
        d->ButtonOk->click();
    });
    // The lines are joined with CR LF, so ten long lines must overflow the fixed box.
    Messages::MsgInfo(nullptr, lines.join(QStringLiteral("\r\n")));
    QVERIFY(checked);
}

void TestMessages::textIsPlain()
{
    TFrmMessage d;
    d.setText(QStringLiteral("<b>Марко</b>"));
    // Plain text format means the markup is shown literally, as the next check confirms.
    QCOMPARE(d.LabelMessage->textFormat(), Qt::PlainText);
    QCOMPARE(d.LabelMessage->text(), QStringLiteral("<b>Марко</b>"));
}

void TestMessages::nestedDialogsCloseInReverseOrder()
{
    // A timer opens a second dialog while the first waits; each call destroys
    // exactly its own window, innermost first.
    QStringList order;
    DialogWatcher watcher;
    QTimer::singleShot(0, [&] {
        QTRY_VERIFY(QApplication::activeModalWidget());
        QPointer<QWidget> outer = QApplication::activeModalWidget();
        // This call blocks inside the outer dialog's modal loop, so it returns before the outer
        // routine does.
        Messages::MsgWarning(nullptr, QStringLiteral("inner"));
        order << QStringLiteral("inner closed");
        QVERIFY(outer); // the outer dialog survived the inner one
    });
    Messages::MsgInfo(nullptr, QStringLiteral("outer"));
    order << QStringLiteral("outer closed");
    QCOMPARE(order, (QStringList{QStringLiteral("inner closed"), QStringLiteral("outer closed")}));
    // No TFrmMessage may remain among the top-level widgets, so each routine removed its window
    // rather than leaving it hidden.
    const QWidgetList left = QApplication::topLevelWidgets();
    QVERIFY(
        std::none_of(left.cbegin(), left.cend(), [](QWidget *w) { return qobject_cast<TFrmMessage *>(w); }));
}

void TestMessages::coverSwallowsClicks()
{
    QMainWindow window;
    window.resize(1000, 700);
    auto *below = new QPushButton(QStringLiteral("below"), &window);
    below->setGeometry(100, 100, 200, 50);
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    QSignalSpy clicked(below, &QPushButton::clicked);

    auto *cover = new CoverLayer(&window);
    cover->show();
    cover->raise();
    // The cover must fill the whole client area of its parent window.
    QCOMPARE(cover->geometry(), window.rect());
    // The click goes to whatever widget lies on top at that point, which with the cover raised is
    // the cover and not the button.
    QTest::mouseClick(window.childAt(150, 125), Qt::LeftButton, {}, QPoint(5, 5));
    QCOMPARE(clicked.count(), 0);
    // The widget at the point belongs to the cover: the cover itself, or its own child there.
    QCOMPARE(window.childAt(150, 125), cover->childAt(150, 125) ? cover->childAt(150, 125) : cover);

    cover->hide();
    // Once the cover is hidden, the same button receives the click.
    QTest::mouseClick(below, Qt::LeftButton);
    QCOMPARE(clicked.count(), 1);
}

void TestMessages::coverMovesWindowOnlyWhileButtonHeld()
{
    QMainWindow window;
    // A frameless window, so its position is the widget position with no frame offset.
    window.setWindowFlags(Qt::Window | Qt::FramelessWindowHint);
    window.resize(400, 300);
    window.move(100, 100);
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    auto *cover = new CoverLayer(&window);
    cover->show();
    const QPoint start = window.pos();

    // Hovering without a button moves nothing.
    QTest::mouseMove(cover, QPoint(50, 50));
    QTest::mouseMove(cover, QPoint(150, 120));
    QCOMPARE(window.pos(), start);

    // Pressing the left button and dragging moves the window with the mouse.
    QTest::mousePress(cover, Qt::LeftButton, {}, QPoint(50, 50));
    // The move event is built by hand so that its held buttons include the left button, which
    // marks it as a drag while the button is down.
    QMouseEvent drag(QEvent::MouseMove, QPointF(90, 80), cover->mapToGlobal(QPointF(90, 80)), Qt::NoButton,
                     Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(cover, &drag);
    QTest::mouseRelease(cover, Qt::LeftButton, {}, QPoint(90, 80));
    // Only a change of position is checked, not the exact offset.
    QVERIFY(window.pos() != start);
}

void TestMessages::dialogSurfaceIsItsDragHandle_data()
{
    QTest::addColumn<QString>("surface");
    QTest::addColumn<int>("lines");
    QTest::addColumn<bool>("moves");
    QTest::newRow("message text") << "LabelMessage" << 1 << true;
    // Twelve lines make the text scroll, which checks that the label still drags the dialog inside
    // the scroll box.
    QTest::newRow("long message text, scrolling") << "LabelMessage" << 12 << true;
    QTest::newRow("between picture and text") << "Layout1" << 1 << true;
    QTest::newRow("picture") << "GlyphMessage" << 1 << true;
    QTest::newRow("frame") << "RectangleMessage" << 1 << true;
    // Pressing and dragging on the button must neither move the dialog nor close it.
    QTest::newRow("OK button") << "ButtonOk" << 1 << false;
}

void TestMessages::dialogSurfaceIsItsDragHandle()
{
    QFETCH(QString, surface);
    QFETCH(int, lines);
    QFETCH(bool, moves);
    TFrmMessage d;
    QStringList text;
    for (int i = 1; i <= lines; ++i)
        text << QStringLiteral("Ред %1: Неуспешно поврзување со базата.").arg(i);
    d.setText(text.join(u'\n'));
    d.move(200, 150);
    d.show();
    QVERIFY(QTest::qWaitForWindowExposed(&d));
    auto *target = d.findChild<QWidget *>(surface);
    QVERIFY(target);
    // A point inside the target (in the gap between picture and text for Layout1), in the dialog.
    const QPoint at = target->mapTo(&d, surface == u"Layout1" ? QPoint(86, 40) : QPoint(20, 8));
    // The point must really hit the named widget; otherwise the row would test some other surface.
    QCOMPARE(d.childAt(at), target);
    const QPoint start = d.pos();

    // Through the window, as the mouse does: the press goes to what lies under it.
    QWindow *window = d.windowHandle();
    QTest::mouseMove(window, at);
    QCOMPARE(d.pos(), start); // no button: nothing moves
    const QPoint drag(40, 40);
    QTest::mousePress(window, Qt::LeftButton, {}, at);
    QTest::mouseMove(window, at + drag);
    // Released where the mouse is: relative to the window, that is less what it moved.
    QTest::mouseRelease(window, Qt::LeftButton, {}, at + drag - (d.pos() - start));
    // A dragging surface moves the dialog by exactly the drag of 40 by 40, for example from
    // 200,150 to 240,190; the button leaves it where it was.
    QCOMPARE(d.pos(), moves ? start + drag : start);
    QVERIFY(d.isVisible()); // neither a drag nor a press dragged off the button closes the dialog
}

// QTEST_MAIN creates the application object that the widgets need, and the moc include is required
// because the Q_OBJECT class is declared in this .cpp file.
QTEST_MAIN(TestMessages)
#include "test_messages.moc"
