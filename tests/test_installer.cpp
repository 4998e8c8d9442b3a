// Installer mode as pages on the page harness: a real SQLite database from the
// shipped schema and demo seed, a real broker, and the controller simulator
// where the controller has to answer.
#include "database/SqlError.h"
#include "installer/DeviceNamePage.h"
#include "installer/InstallerPage.h"
#include "installer/InstallerQueries.h"
#include "installer/ManagerOptionsPanel.h"
#include "installer/ParametersPage.h"
#include "installer/SchematicChoicePage.h"
#include "panels/NumberBox.h"
#include "panels/PanelBuilder.h"
#include "panels/PanelRefresh.h"
#include "panels/PanelView.h"
#include "panels/PictureBox.h"
#include "panels/RoundedPanel.h"
#include "support/BrokerProcess.h"
#include "support/PageHarness.h"
#include "support/SimulatorProcess.h"
#include "support/TestDatabase.h"
#include "support/TopicRecorder.h"
#include "support/Typing.h"

#include <QApplication>
#include <QEasingCurve>
#include <QFrame>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPropertyAnimation>
#include <QPushButton>
#include <QScrollArea>
#include <QStackedWidget>
#include <QTest>
#include <QToolButton>
#include <memory>

namespace {

// The installer account the deployment config carries when Installer is built with builtIn.
// Logging in with it reaches mode 3 and needs no database, as loginDatabaseFailure shows.
const QString builtInUser = QStringLiteral("servis");
const QString builtInPassword = QStringLiteral("servis1234");

// The installer page with a real panel refresh over panels of its own, as the
// window wires them.
struct Installer {
    // A database built from the shipped schema and the demo seed.
    TestDatabase db{TestDatabase::Content::DemoSeed};
    // Created in the constructor, after the deployment config has been completed.
    std::unique_ptr<PageHarness> h;
    // Hosts the panel view that the builder fills; it is not shown.
    QWidget panelWindow;
    std::unique_ptr<PanelBuilder> builder;
    std::unique_ptr<PanelRefresh> refresh;
    std::unique_ptr<InstallerPage> page;
    // Counts calls of page->runPanelRefresh, that is, how often the page asked for an immediate
    // refresh.
    int refreshRuns = 0;

    // Without a broker the config keeps no broker settings. Without builtIn it carries no
    // installer account, so only database installers can log in. Members are destroyed in reverse
    // order, so page, refresh and builder go before the panel window, the harness and the database
    // they refer to.
    explicit Installer(const BrokerProcess *broker, bool builtIn = true)
    {
        DeploymentConfig c = db.config();
        if (broker) {
            broker->fillIn(c);
        }
        if (builtIn) {
            c.installerUser = builtInUser;
            c.installerPassword = builtInPassword;
        }
        h = std::make_unique<PageHarness>(c);
        // A lost connection is retried after 1 s, which keeps the link tests short.
        h->link->setReconnectDelaySeconds(1);
        builder =
            std::make_unique<PanelBuilder>(buildPanelView(&panelWindow), h->state, &h->database, nullptr);
        refresh =
            std::make_unique<PanelRefresh>(h->state, *builder, [this] { return h->database.isConnected(); });
        page = std::make_unique<InstallerPage>(h->context);
        // These callbacks are wired the way the window wires them. The refresh asks the page
        // whether a controller has been chosen, reports schematic changes to it, and hands the
        // holding-register cache to the parameters page.
        refresh->installerDeviceChosen = [this] { return page->deviceChosen(); };
        refresh->installerSchematicChanged = [this](int n) { page->schematicChanged(n); };
        refresh->updateInstallerRows = [this](const RegisterCache<100> &regs) {
            page->parametersPage->updateFromHoldingRegs(regs);
        };
        // Runs one schematic-timer tick synchronously, so the effect of a refresh is visible as
        // soon as the call returns.
        page->runPanelRefresh = [this] {
            ++refreshRuns;
            refresh->TimerSchematicTimer();
        };
        page->resize(1000, 620);
        page->show();
    }

    bool connect() { return h->connectDatabase(); }
    FakeWindow &window() { return h->window; }
    ParametersPage &params() { return *page->parametersPage; }
    QListWidget *regs() { return page->parametersPage->ListBoxManagerRegs; }

    // What the window does with a slide: the named page becomes current.
    void followSlide()
    {
        const QStringList slides = window().callsStartingWith(QStringLiteral("slide "));
        if (slides.isEmpty())
            return;
        const QString name = slides.last().mid(6);
        if (QWidget *target = page->TabControlManager->findChild<QWidget *>(name))
            page->TabControlManager->setCurrentWidget(target);
    }

    // Gives one "SerialNum=Name" string for each list row, in list order, read from the row
    // widget's two labels. Every row is expected to carry a widget with both labels.
    QStringList deviceRows()
    {
        QStringList rows;
        QListWidget *list = page->ListBoxManagerDevs;
        for (int i = 0; i < list->count(); ++i) {
            QWidget *row = list->itemWidget(list->item(i));
            rows << row->findChild<QLabel *>(QStringLiteral("SerialNum"))->text() + u'=' +
                        row->findChild<QLabel *>(QStringLiteral("Name"))->text();
        }
        return rows;
    }

    // "name=value" per parameter row, "name(red)=" for a hidden register.
    QStringList paramRows()
    {
        QStringList rows;
        for (const auto &r : params().Registers) {
            if (!r) {
                rows << QStringLiteral("<empty>");
                continue;
            }
            const bool red = r->textColour() == QColor(Qt::red);
            rows << r->text() + (red ? QStringLiteral("(red)") : QString()) + u'=' + r->valueText();
        }
        return rows;
    }

    // Points the link at a controller and waits for the broker connection.
    bool linkTo(const QString &serial)
    {
        h->state.ActiveUser.ActiveTopic = serial;
        h->link->ConnectMQTT();
        return QTest::qWaitFor([this] { return h->link->isConnected(); }, 5000);
    }
};

// doItemsLayout makes visualItemRect valid before the list has been painted, and scrolling keeps
// the row's centre inside the viewport. With twice set, a double click follows the single click at
// the same point.
void clickRow(QListWidget *list, int row, bool twice = false)
{
    list->doItemsLayout();
    QListWidgetItem *item = list->item(row);
    list->scrollToItem(item);
    const QPoint at = list->visualItemRect(item).center();
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, at);
    if (twice)
        QTest::mouseDClick(list->viewport(), Qt::LeftButton, {}, at);
}

// Types text as key presses (QTest::keyClicks takes ASCII only).
// A holding-register answer for registers start .. start + 49 whose register r
// carries value(r).
QString holdingAnswer(int start, const std::function<QString(int)> &value)
{
    QString text = QStringLiteral("53;4;%1;50;").arg(start);
    for (int r = start; r < start + 50; ++r)
        text += value(r) + u';';
    return text;
}

// name is pasted between single quotes, so it must not contain one. hidden is written to
// sch_visible as given, and sch_regtype is always 0.
QString catalogueRow(int schematic, int reg, const QString &name, int value, int min, int max, int hidden = 0)
{
    return QStringLiteral(
               "INSERT INTO schematics (sch_schematic, sch_regnum, sch_regname, sch_regval, sch_minval, "
               "sch_maxval, sch_visible, sch_regtype) VALUES (%1, %2, '%3', %4, %5, %6, %7, 0);")
        .arg(schematic)
        .arg(reg)
        .arg(name)
        .arg(value)
        .arg(min)
        .arg(max)
        .arg(hidden);
}

} // namespace

class TestInstaller : public QObject {
    Q_OBJECT
private slots:
    // Global data rows: Qt runs every test once for each database edition that is added.
    void initTestCase_data() { TestDatabase::addEditionRows(); }
    void initTestCase();
    void cleanupTestCase();

    void login_data();
    void login();
    void loginDatabaseFailure();
    void catalogueWithAnUnreadableRow();
    void chooseController();
    void optionsPanel();
    void catalogueStatement_data();
    void catalogueStatement();
    void editorLimits_data();
    void editorLimits();
    void reset();
    void resetAfterFailedLoad();
    void rowsFromTheCache();
    void rowsFromTheDispatch_data();
    void rowsFromTheDispatch();
    void schematicChoice_data();
    void schematicChoice();
    void tilesSwitchPictureAndDescription();
    void rename_data();
    void rename();
    void renameOfAVanishedRow();
    void renameKeepsALongerStoredName();
    void parametersFollowTheController();

private:
    // One broker serves all tests; it is started in initTestCase and stopped in cleanupTestCase.
    std::unique_ptr<BrokerProcess> m_broker;
};

void TestInstaller::initTestCase()
{
    m_broker = std::make_unique<BrokerProcess>(QStringLiteral("dem"), QStringLiteral("demo2024"));
    QVERIFY(m_broker->start());
}

void TestInstaller::cleanupTestCase()
{
    m_broker.reset();
}

void TestInstaller::login_data()
{
    // mode is the expected LoginMode: 0 for a refused login, 2 for a database installer, 3 for the
    // built-in account. devices are the expected list rows.
    QTest::addColumn<bool>("builtIn");     // the deployment has the built-in account
    QTest::addColumn<QString>("extraSql"); // rows added to the seed
    QTest::addColumn<QString>("user");
    QTest::addColumn<QString>("password");
    QTest::addColumn<int>("mode");
    QTest::addColumn<QStringList>("devices");

    // The database installer sees only his own controllers, under the names he gave them. The
    // built-in account sees all six, under the other name column.
    const QStringList own{QStringLiteral("TV0001=Трајковски - куќа"),
                          QStringLiteral("TV0002=Трајковски - викендица"),
                          QStringLiteral("TV0003=Петровски - стан")};
    const QStringList all{
        QStringLiteral("TV0001=Куќа Трајковски"),  QStringLiteral("TV0002=Викендица Трајковски"),
        QStringLiteral("TV0003=Стан Петровски"),   QStringLiteral("TV0004=Нерегистрирана 4"),
        QStringLiteral("TV0005=Нерегистрирана 5"), QStringLiteral("TV0006=Нерегистрирана 6")};
    QTest::newRow("database installer, his three controllers by his names") << true << QString() << "majstor"
                                                                            << "majstor1234" << 2 << own;
    QTest::newRow("built-in account, every controller by the vendor's names")
        << true << QString() << builtInUser << builtInPassword << 3 << all;
    QTest::newRow("wrong password") << true << QString() << "majstor"
                                    << "majstor12345" << 0 << QStringList();
    // The password comparison is case-sensitive.
    QTest::newRow("password in other case") << true << QString() << "majstor"
                                            << "MAJSTOR1234" << 0 << QStringList();
    // A database row with the built-in name is checked first and wins. The login becomes mode 2
    // and sees only the controller assigned to that row.
    QTest::newRow("built-in name, wrong password: the database decides")
        << true
        << "INSERT INTO majstori (ma_id, ma_username, ma_pass) VALUES (7, 'servis', 'drugo');"
           "UPDATE avtomatika SET majstor = 7 WHERE ID_avtomatika = 'TV0005';"
        << builtInUser << "drugo" << 2 << QStringList{QStringLiteral("TV0005=Резерва 2")};
    QTest::newRow("built-in name, wrong password, no row")
        << true << QString() << builtInUser << "servis123" << 0 << QStringList();
    QTest::newRow("built-in account not configured")
        << false << QString() << builtInUser << builtInPassword << 0 << QStringList();
    QTest::newRow("empty texts with no built-in account") << false << QString() << ""
                                                          << "" << 0 << QStringList();
    // A second row with the same name and password makes the login fail.
    QTest::newRow("two identical installer rows")
        << true << "INSERT INTO majstori (ma_username, ma_pass) VALUES ('majstor', 'majstor1234');"
        << "majstor"
        << "majstor1234" << 0 << QStringList();
}

void TestInstaller::login()
{
    QFETCH(bool, builtIn);
    QFETCH(QString, extraSql);
    QFETCH(QString, user);
    QFETCH(QString, password);
    QFETCH(int, mode);
    QFETCH(QStringList, devices);

    // No broker is needed: login only reads the database.
    Installer in(nullptr, builtIn);
    QVERIFY(in.db.isValid());
    if (!extraSql.isEmpty())
        QVERIFY(in.db.exec(extraSql));
    QVERIFY(in.connect());
    // Starts on the devices tab so the check below can show that the login moves to the overview.
    in.page->TabControlManager->setCurrentWidget(in.page->TabManagerDevices);

    // ButtonManagerLoginClick returns true exactly when a mode was granted.
    QCOMPARE(in.page->ButtonManagerLoginClick(user, password), mode != 0);
    QCOMPARE(in.h->state.LoginMode, mode);
    QCOMPARE(in.deviceRows(), devices);
    if (mode == 0) {
        QVERIFY(in.window().calls.isEmpty()); // no dialog, no tab change: the panel shows its error label
        QCOMPARE(in.refreshRuns, 0);
        return;
    }
    QCOMPARE(in.window().calls, (QStringList{QStringLiteral("tabs 67"), QStringLiteral("tab tabManagers")}));
    QCOMPARE(in.page->TabControlManager->currentWidget(), in.page->TabManagerOverview);
    QVERIFY(!in.page->SpeedButtonManagerSettings->isEnabled());
    QVERIFY(in.page->RectangleManagerOptions->isHidden());
    QCOMPARE(in.refreshRuns, 1);
    // The manager ID is pinned only in mode 3, where it must be 0.
    QCOMPARE(in.page->session.ActiveManager.ID, mode == 3 ? 0 : in.page->session.ActiveManager.ID);
    if (mode == 3)
        QCOMPARE(in.page->session.ActiveManager.Name, QStringLiteral("Super User"));
    // The catalogue tiles, in number order.
    QList<int> numbers;
    for (const auto &tile : in.page->schematicPage->SchematicTiles)
        numbers << tile->Schematic.Number;
    QCOMPARE(numbers, (QList<int>{1, 2, 10, 11, 12, 13, 15, 16, 18, 20, 21}));
}

void TestInstaller::loginDatabaseFailure()
{
    Installer in(nullptr);
    QVERIFY(in.connect());
    // With the database closed, the database installer's login shows an error dialog and leaves
    // LoginMode at 0.
    in.h->database.close();
    QVERIFY(!in.page->ButtonManagerLoginClick(QStringLiteral("majstor"), QStringLiteral("majstor1234")));
    QCOMPARE(in.h->state.LoginMode, 0);
    QCOMPARE(in.window().calls, QStringList{QStringLiteral("error Се појави грешка!")});
    // The built-in account needs no database.
    QVERIFY(in.page->ButtonManagerLoginClick(builtInUser, builtInPassword));
    QCOMPARE(in.h->state.LoginMode, 3);
}

void TestInstaller::catalogueWithAnUnreadableRow()
{
    Installer in(nullptr);
    QVERIFY(in.db.isValid());
    // Schematic 12 becomes 12.5, which no tile can carry as its number.
    const QString widen =
        in.db.edition() == TestDatabase::Edition::PostgreSQL
            ? QStringLiteral("ALTER TABLE Schematic ALTER COLUMN SchematicNumber TYPE NUMERIC(6,1);")
            : QString();
    QVERIFY(in.db.exec(
        widen + QStringLiteral("UPDATE Schematic SET SchematicNumber = 12.5 WHERE SchematicNumber = 12;")));
    QVERIFY(in.connect());
    QVERIFY(in.page->ButtonManagerLoginClick(builtInUser, builtInPassword));
    // Every other row is a tile, and the login goes on to the installer's tab.
    QList<int> numbers;
    for (const auto &tile : in.page->schematicPage->SchematicTiles)
        numbers << tile->Schematic.Number;
    QCOMPARE(numbers, (QList<int>{1, 2, 10, 11, 13, 15, 16, 18, 20, 21}));
    QCOMPARE(in.window().calls, (QStringList{QStringLiteral("tabs 67"), QStringLiteral("tab tabManagers")}));
    QCOMPARE(in.refreshRuns, 1);
}

void TestInstaller::chooseController()
{
    Installer in(m_broker.get());
    QVERIFY(in.connect());
    QVERIFY(in.page->ButtonManagerLoginClick(QStringLiteral("majstor"), QStringLiteral("majstor1234")));
    // Schematic 1 is set so the refresh that choosing triggers builds schematic 1's parameter
    // list.
    in.h->state.SchematicNumber = 1;
    in.window().calls.clear();

    // "Избери Уред" slides to the list; choosing with nothing selected only warns.
    QTest::mouseClick(in.page->SpeedButtonManagerSelectDevice, Qt::LeftButton);
    QCOMPARE(in.window().calls, QStringList{QStringLiteral("slide TabManagerDevices")});
    in.followSlide();
    QTest::mouseClick(in.page->SpeedButtonManagerDeviceChoose, Qt::LeftButton);
    // Choosing with no selected row only warns and leaves the topic empty.
    QCOMPARE(in.window().calls.last(), QStringLiteral("warning Немате избрано автоматика!"));
    QCOMPARE(in.h->state.ActiveUser.ActiveTopic, QString());
    QVERIFY(!in.page->deviceChosen());

    // The owner's record is turned over to the second controller.
    in.h->state.ActiveUser.Name = QStringLiteral("demo");
    in.h->state.ActiveUser.AccessLvl = 1;
    // A stale editor state (register tag 7 and a name) that choosing must clear.
    in.params().NumberBoxManagerSelRegValue->setProperty("tag", 7);
    in.params().LabelManagerSelRegName->setText(QStringLiteral("старо"));
    in.window().calls.clear();
    // Row 1 is TV0002 in the installer's list.
    clickRow(in.page->ListBoxManagerDevs, 1);
    QTest::mouseClick(in.page->SpeedButtonManagerDeviceChoose, Qt::LeftButton);
    const TUser &user = in.h->state.ActiveUser;
    QCOMPARE(user.ActiveTopic, QStringLiteral("TV0002"));
    QCOMPARE(user.MainDeviceTopic, QStringLiteral("TV0002"));
    QCOMPARE(user.Name, QString());
    QCOMPARE(user.UserID, -1);
    QCOMPARE(user.AccessLvl, 0);
    // The order matters: tab changes, the access look update, the slide to the overview, then the
    // controller-change notice.
    QCOMPARE(in.window().calls,
             (QStringList{QStringLiteral("tabs 267"), QStringLiteral("tab tabManagers"),
                          QStringLiteral("AccessChangeLook"), QStringLiteral("slide TabManagerOverview"),
                          QStringLiteral("controllerChanged")}));
    QVERIFY(in.page->SpeedButtonManagerSettings->isEnabled());
    QVERIFY(in.page->deviceChosen());
    QCOMPARE(in.page->session.ManagerDeviceIndex, 1);
    QCOMPARE(in.page->LabelManagerOverviewDevice->text(), QStringLiteral("TV0002"));
    QCOMPARE(in.page->LabelManagerOverviewDeviceName->text(), QStringLiteral("Трајковски - викендица"));
    // The refresh ran at once: the parameter list is the one of the current schematic.
    QCOMPARE(in.refreshRuns, 2);
    QCOMPARE(in.page->LabelManagerSchematic->text(), QStringLiteral("1"));
    QCOMPARE(in.paramRows().size(), 4); // the visible registers of schematic 1
    // The editor forgets the former register.
    QCOMPARE(in.params().LabelManagerSelRegName->text(), QString());
    QCOMPARE(in.params().NumberBoxManagerSelRegValue->property("tag").toInt(), 0);
    QCOMPARE(in.params().NumberBoxManagerSelRegValue->maximum(), 100);
    // The link follows the controller.
    TopicRecorder out(*m_broker, QStringLiteral("TV0002/Out"));
    QTRY_VERIFY(in.h->link->isConnected());

    // Without a selection the choice in force stays.
    in.page->ListBoxManagerDevs->clearSelection();
    QTest::mouseClick(in.page->SpeedButtonManagerDeviceChoose, Qt::LeftButton);
    QCOMPARE(in.window().calls.last(), QStringLiteral("warning Немате избрано автоматика!"));
    QCOMPARE(user.ActiveTopic, QStringLiteral("TV0002"));
    QVERIFY(in.page->deviceChosen());
}

void TestInstaller::optionsPanel()
{
    Installer in(nullptr);
    ManagerOptionsPanel *options = in.page->RectangleManagerOptions;
    // The options panel slides over 300 ms with an InOutExpo curve; the waits below are sized
    // against that.
    QCOMPARE(options->FloatAnimationPanelRightHover->duration(), 300);
    QCOMPARE(options->FloatAnimationPanelRightHover->easingCurve().type(), QEasingCurve::InOutExpo);

    // No controller in use: a message, no panel.
    in.page->SpeedButtonManagerSettingsClick();
    QCOMPARE(in.window().calls, QStringList{QStringLiteral("info Немате избрано уред!")});
    QVERIFY(options->isHidden());

    // Set by hand because this test does not log in or choose a controller.
    in.h->state.ActiveUser.ActiveTopic = QStringLiteral("TV0001");
    in.page->SpeedButtonManagerSettings->setEnabled(true);
    QTest::mouseClick(in.page->SpeedButtonManagerSettings, Qt::LeftButton);
    QVERIFY(options->isVisible());
    QCOMPARE(options->geometry(), in.page->TabManagerOverview->rect());
    // tag 1 marks the panel as open. It widens to 250 and stays aligned to the right edge.
    QCOMPARE(options->PanelRightHover->property("tag").toInt(), 1);
    QTRY_COMPARE(options->PanelRightHover->width(), 250);
    QCOMPARE(options->PanelRightHover->geometry().right(), options->rect().right());

    // A click on the panel itself and its buttons keep it open.
    QTest::mouseClick(options->PanelRightHover, Qt::LeftButton, {}, QPoint(125, options->height() - 10));
    // The reset button asks for confirmation; a refusal keeps this click from sending anything.
    in.window().confirmAnswer = false;
    QTest::mouseClick(options->SpeedButtonManagerResetParams, Qt::LeftButton);
    // 350 ms is longer than the 300 ms slide, so any closing slide would have finished by now.
    QTest::qWait(350);
    QCOMPARE(options->PanelRightHover->width(), 250);
    QVERIFY(options->isVisible());

    // A click on the dark area slides it out; the area hides when the slide ends.
    QTest::mouseClick(options, Qt::LeftButton, {}, QPoint(20, 20));
    // tag switches to 0 at once, but the dark area stays visible until the closing slide has
    // finished.
    QCOMPARE(options->PanelRightHover->property("tag").toInt(), 0);
    QVERIFY(options->isVisible());
    QTRY_VERIFY(options->isHidden());
    QCOMPARE(qRound(options->hoverWidth()), 0);

    // Reopened in the middle of a closing slide: it widens from where it is and stays.
    QTest::mouseClick(in.page->SpeedButtonManagerSettings, Qt::LeftButton);
    QTRY_COMPARE(options->PanelRightHover->width(), 250);
    options->RectangleManagerOptionsClick();
    // 150 ms is half of the 300 ms slide, so the width is caught part-way.
    QTest::qWait(150);
    const qreal midway = options->hoverWidth();
    QVERIFY(midway > 0 && midway < 250);
    in.page->ShowManagerOptions();
    // The opening animation starts from the current width rather than from 0, so the panel does
    // not jump.
    QCOMPARE(options->FloatAnimationPanelRightHover->startValue().toReal(), midway);
    QTest::qWait(400);
    QVERIFY(options->isVisible());
    QCOMPARE(options->PanelRightHover->width(), 250);
}

void TestInstaller::catalogueStatement_data()
{
    QTest::addColumn<int>("mode");
    QTest::addColumn<QStringList>("rows");
    // The values are empty because no holding registers have been read yet.
    QTest::newRow("database installer: visible rows only")
        << 2
        << QStringList{"Вклучување пумпа солар (ΔT)=", "Максимална температура бојлер=",
                       "Исклучување пумпа солар (ΔT)=", "Вклучување пумпа котел="};
    QTest::newRow("built-in account: every row, hidden ones in red")
        << 3 << QStringList{"Вклучување пумпа солар (ΔT)=",  "Максимална температура бојлер=",
                            "Исклучување пумпа солар (ΔT)=", "Вклучување пумпа котел=",
                            "Хистерезис пумпа котел(red)=",  "Заштита од замрзнување колектор(red)="};
}

void TestInstaller::catalogueStatement()
{
    QFETCH(int, mode);
    QFETCH(QStringList, rows);
    Installer in(nullptr);
    QVERIFY(in.connect());
    in.h->state.LoginMode = mode;
    // Builds schematic 1's rows for the LoginMode set just above.
    in.params().CreateHREGSSQL(1);
    QCOMPARE(in.paramRows(), rows);
    QCOMPARE(in.regs()->count(), rows.size());
    QVERIFY(in.regs()->alternatingRowColors());
    // Rows have the fixed height TRegister::rowHeight.
    QCOMPARE(in.regs()->visualItemRect(in.regs()->item(0)).height(), TRegister::rowHeight);

    // The number is bound, never written into the text, so SQLite takes
    // schematic 12 too; a row of type 1 is never listed.
    QVERIFY(in.db.exec(catalogueRow(12, 40, QStringLiteral("Дванаесет"), 5, 0, 9) +
                       "INSERT INTO schematics (sch_schematic, sch_regnum, sch_regname, sch_regtype) VALUES "
                       "(12, 41, 'Друг тип', 1);"));
    // The statement is built for the same mode the page uses.
    const SqlStatement s = InstallerQueries::parameters(mode, 12);
    QVERIFY(!s.text.contains(QStringLiteral("12")));
    in.params().CreateHREGSSQL(12);
    // Only the row of type 0 appears; the type-1 row for register 41 is left out.
    QCOMPARE(in.paramRows(), QStringList{QStringLiteral("Дванаесет=")});
    QCOMPARE(in.regs()->count(), 1);
}

void TestInstaller::editorLimits_data()
{
    QTest::addColumn<QString>("entry");
    QTest::addColumn<QString>("sent");
    // The register added in editorLimits allows 5 to 40, so the entry is clamped: 55 is sent as 40
    // and 2 as 5. The register number, 7, sits in the third field of the sent text.
    QTest::newRow("above the highest") << "55"
                                       << "3;6;7;40;";
    QTest::newRow("below the lowest") << "2"
                                      << "3;6;7;5;";
    QTest::newRow("within") << "17"
                            << "3;6;7;17;";
    QTest::newRow("the limits themselves") << "40"
                                           << "3;6;7;40;";
}

void TestInstaller::editorLimits()
{
    QFETCH(QString, entry);
    QFETCH(QString, sent);
    Installer in(m_broker.get());
    // Register 7 of schematic 1, with default 20 and limits 5 to 40.
    QVERIFY(in.db.exec(catalogueRow(1, 7, QStringLiteral("Граница на котел"), 20, 5, 40)));
    QVERIFY(in.connect());
    QVERIFY(in.linkTo(QStringLiteral("TV0001")));
    in.h->state.LoginMode = 2;
    in.params().CreateHREGSSQL(1);
    // The added register 7 is the first row of schematic 1's list.
    QCOMPARE(in.params().Registers.front()->Reg.Num, 7);
    // Sets row 0's value to 33, which the editor then shows.
    in.params().updateVal(0, 33);

    // The edit button does nothing without a selected row; the limits still
    // read "MIN" and "MAX", which are no numbers: nothing is sent.
    QTest::mouseClick(in.params().SpeedButtonManagerParametersEdit, Qt::LeftButton);
    QVERIFY(in.window().calls.isEmpty());
    in.params().SpeedButtonManagerParametersChangeClick();
    QCOMPARE(in.window().calls, QStringList{QStringLiteral("info Се појави грешка. Обидете се повторно!")});
    in.window().calls.clear();

    // A double click on the row opens the editor with its name, limits and value.
    clickRow(in.regs(), 0, true);
    // The double click only asks the window to slide; followSlide makes the page current.
    QCOMPARE(in.window().calls, QStringList{QStringLiteral("slide TabManagerParameters")});
    in.followSlide();
    ParametersPage &p = in.params();
    QCOMPARE(p.LabelManagerSelRegName->text(), QStringLiteral("Граница на котел"));
    QCOMPARE(p.LabelManagerParametersMin->text(), QStringLiteral("5"));
    QCOMPARE(p.LabelManagerParametersMax->text(), QStringLiteral("40"));
    QCOMPARE(p.NumberBoxManagerSelRegValue->value(), 33);
    QCOMPARE(p.NumberBoxManagerSelRegValue->minimum(), 5);
    QCOMPARE(p.NumberBoxManagerSelRegValue->maximum(), 40);
    // The box's tag carries the register number that a change is sent for.
    QCOMPARE(p.NumberBoxManagerSelRegValue->property("tag").toInt(), 7);

    // A click in the box selects its whole text, so typing replaces it.
    auto *line = p.NumberBoxManagerSelRegValue->findChild<QLineEdit *>();
    // Clicking near the left edge of the line edit selects its whole text.
    QTest::mouseClick(line, Qt::LeftButton, {}, QPoint(3, line->height() / 2));
    QTRY_COMPARE(line->selectedText(), QStringLiteral("33"));
    QTest::keyClicks(line, entry);
    QCOMPARE(p.NumberBoxManagerSelRegValue->editText(), entry);

    TopicRecorder out(*m_broker, QStringLiteral("TV0001/Out"));
    in.window().calls.clear();
    QTest::mouseClick(p.SpeedButtonManagerParametersChange, Qt::LeftButton);
    // The sent value is the clamped one, and a successful send slides back to the overview.
    QVERIFY(out.waitFor(QStringLiteral("TV0001/Out ") + sent));
    QCOMPARE(in.window().calls, QStringList{QStringLiteral("slide TabManagerOverview")});
}

void TestInstaller::reset()
{
    Installer in(m_broker.get());
    // Schematic 99 gets registers 31, 29 and 30, with defaults 6, 4 and 12.
    QVERIFY(in.db.exec(catalogueRow(99, 31, "Трет", 6, 0, 10) + catalogueRow(99, 29, "Прв", 4, 0, 10) +
                       catalogueRow(99, 30, "Шема", 12, 0, 30)));
    QVERIFY(in.connect());
    QVERIFY(in.linkTo(QStringLiteral("TV0001")));
    in.h->state.LoginMode = 2;
    in.params().CreateHREGSSQL(99);
    TopicRecorder out(*m_broker, QStringLiteral("TV0001/Out"));
    const QString question =
        QStringLiteral("confirm Дали сте сигурни дека сакате да ги ресетирате параметрите на автоматиката?");

    // Cancelled: nothing is sent.
    in.window().confirmAnswer = false;
    in.params().SpeedButtonManagerResetParamsClick();
    QCOMPARE(in.window().calls, QStringList{question});

    in.window().confirmAnswer = true;
    in.window().calls.clear();
    in.params().SpeedButtonManagerResetParamsClick();
    // Waits for register 31's write, which comes last, then leaves 200 ms for anything extra.
    QVERIFY(out.waitFor(QStringLiteral("TV0001/Out 3;6;31;6;")));
    QTest::qWait(200);
    // Reset writes each register's default in ascending register order, 29 then 31; register 30 is
    // not written.
    QCOMPARE(out.messages(), (QStringList{"TV0001/Out 3;6;29;4;", "TV0001/Out 3;6;31;6;"}));
    QCOMPARE(in.window().calls,
             (QStringList{question,
                          "success Барањето за ажурирање на параметрите е пратено до уредот. Доколку не се "
                          "променат за кратко, обидете се повторно!"}));

    // Without a broker connection the first write fails and nothing else is sent.
    in.h->link->Disconnect();
    QTRY_VERIFY(!in.h->link->isConnected());
    in.window().calls.clear();
    in.params().SpeedButtonManagerResetParamsClick();
    QCOMPARE(in.window().calls, (QStringList{question, "error Се појави грешка. Обидете се повторно."}));
}

void TestInstaller::resetAfterFailedLoad()
{
    Installer in(m_broker.get());
    QVERIFY(in.connect());
    QVERIFY(in.linkTo(QStringLiteral("TV0001")));
    in.h->state.LoginMode = 3;
    in.params().CreateHREGSSQL(1);
    // Mode 3 lists all six of schematic 1's rows, hidden ones included.
    QCOMPARE(in.params().rowCount(), 6);

    // The catalogue cannot be read: the old rows are gone, their entries empty.
    in.h->database.close();
    // A closed database makes building the list throw SqlError, after the list widget has been
    // cleared.
    QVERIFY_THROWS_EXCEPTION(SqlError, in.params().CreateHREGSSQL(10));
    QCOMPARE(in.regs()->count(), 0);
    QCOMPARE(in.params().rowCount(), 6);
    // The six entries remain, but each now has register number 0.
    QCOMPARE(in.params().rowNum(5), 0);

    // Neither the reset, the refresh nor an answer touches them.
    TopicRecorder out(*m_broker, QStringLiteral("TV0001/Out"));
    in.params().SpeedButtonManagerResetParamsClick();
    in.params().updateFromHoldingRegs(in.h->state.HoldingRegs);
    in.params().updateVal(3, 5);
    QTest::qWait(300);
    QCOMPARE(out.messages(), QStringList());
    // The reset still ends with its success message, although nothing was sent.
    QCOMPARE(in.window().calls.last().left(8), QStringLiteral("success "));
}

void TestInstaller::rowsFromTheCache()
{
    Installer in(nullptr);
    QVERIFY(in.db.exec(catalogueRow(97, 0, "Нула", 0, 0, 9) + catalogueRow(97, 5, "Пет", 0, 0, 9) +
                       catalogueRow(97, 30, "Шема", 0, 0, 30) + catalogueRow(97, 150, "Надвор", 0, 0, 9)));
    QVERIFY(in.connect());
    in.h->state.LoginMode = 2;
    in.params().CreateHREGSSQL(97);
    QCOMPARE(in.paramRows(), (QStringList{"Нула=", "Пет=", "Шема=", "Надвор="}));
    in.h->state.HoldingRegs.set(5, 42);
    // The cache holds -1 where the answer had no number, and the row shows it as it is.
    in.h->state.HoldingRegs.set(30, -1); // not a number in the answer
    in.params().updateFromHoldingRegs(in.h->state.HoldingRegs);
    // Registers outside 1 to 100 never read the cache; their rows stay empty.
    QCOMPARE(in.paramRows(), (QStringList{"Нула=", "Пет=42", "Шема=-1", "Надвор="}));
    // The row's stored Value is updated along with its text.
    QCOMPARE(in.params().Registers[1]->Value, 42);
}

void TestInstaller::rowsFromTheDispatch_data()
{
    QTest::addColumn<int>("rows");
    // An answer starting at 51 fills registers 51 to 100. With 60 rows, rows 51 to 60 pick up
    // values; with 40 rows, none lie in that range.
    QTest::newRow("60 rows: rows 51 to 60 from the answer") << 60;
    QTest::newRow("40 rows: none of them") << 40;
}

void TestInstaller::rowsFromTheDispatch()
{
    QFETCH(int, rows);
    Installer in(m_broker.get());
    // Registers 1 .. rows, one catalogue row each.
    QString sql = QStringLiteral("BEGIN;");
    for (int r = 1; r <= rows; ++r)
        sql += catalogueRow(96, r, QStringLiteral("Р%1").arg(r), 0, 0, 999);
    QVERIFY(in.db.exec(sql + "COMMIT;"));
    QVERIFY(in.connect());
    QVERIFY(in.linkTo(QStringLiteral("TV0001")));
    in.h->state.LoginMode = 2;
    in.params().CreateHREGSSQL(96);
    QCOMPARE(in.params().rowCount(), rows);

    // Register r carries 10 r, register 55 a letter.
    QVERIFY(m_broker->publish(QStringLiteral("TV0001/Ret"), holdingAnswer(51, [](int r) {
                                  return r == 55 ? QStringLiteral("x") : QString::number(10 * r);
                              })));
    // The link sets HoldingRegsUpdated once it has decoded the answer into the cache.
    QTRY_VERIFY(in.h->state.HoldingRegsUpdated);
    QCOMPARE(in.h->state.HoldingRegs[56], 560);
    // The letter in register 55's slot is stored as -1.
    QCOMPARE(in.h->state.HoldingRegs[55], -1);
    // Row k holds register k + 1. For example, k = 55 is register 56 and shows 560, and k = 54 is
    // register 55 and shows -1.
    for (int k = 0; k < rows; ++k) {
        const QString shown = in.params().Registers[k]->valueText();
        if (k < 50)
            QCOMPARE(shown, QString()); // the refresh's rows
        else
            QCOMPARE(shown, k + 1 == 55 ? QStringLiteral("-1") : QString::number(10 * (k + 1)));
    }
}

void TestInstaller::schematicChoice_data()
{
    QTest::addColumn<bool>("ok");
    QTest::newRow("OK") << true;
    QTest::newRow("Cancel") << false;
}

void TestInstaller::schematicChoice()
{
    QFETCH(bool, ok);
    Installer in(m_broker.get());
    QVERIFY(in.connect());
    QVERIFY(in.page->ButtonManagerLoginClick(QStringLiteral("majstor"), QStringLiteral("majstor1234")));
    QVERIFY(in.linkTo(QStringLiteral("TV0001")));
    in.window().calls.clear();

    // The schematic button on the options panel only asks for a slide to the catalogue tab.
    QTest::mouseClick(in.page->RectangleManagerOptions->SpeedButtonManagerSchematic, Qt::LeftButton);
    QCOMPARE(in.window().calls, QStringList{QStringLiteral("slide TabManagerSchematics")});
    in.followSlide();

    TopicRecorder out(*m_broker, QStringLiteral("TV0001/Out"));
    in.window().confirmAnswer = ok;
    in.window().calls.clear();
    const auto &tiles = in.page->schematicPage->SchematicTiles;
    // Picks the tile for schematic 15 from the seed's catalogue.
    const auto tile =
        std::find_if(tiles.begin(), tiles.end(), [](const auto &t) { return t->Schematic.Number == 15; });
    QVERIFY(tile != tiles.end());
    // Scrolls the tile into view so the click lands on its Apply button.
    in.page->schematicPage->ScrollBoxManagerSchematic->ensureWidgetVisible((*tile)->Border);
    QTest::mouseClick((*tile)->Apply, Qt::LeftButton);
    // The confirmation shows the schematic number, then "\r\n", then its description.
    const QString question = QStringLiteral(
        "confirm Ја избирате шемата: 15\r\nДва соларни колектори на еден бојлер, со надворешен уред");
    // On cancel, only the question is recorded, and 300 ms pass with nothing published.
    if (!ok) {
        QCOMPARE(in.window().calls, QStringList{question});
        QTest::qWait(300);
        QCOMPARE(out.messages(), QStringList());
        return;
    }
    // The new number is written to register 30, the same register the reset test leaves unwritten.
    QVERIFY(out.waitFor(QStringLiteral("TV0001/Out 3;6;30;15;")));
    QCOMPARE(in.window().calls,
             (QStringList{question, "tabs 267", "tab tabManagers", "feedback 6000  long"}));
    // The program waits for the controller to report the new number.
    QCOMPARE(in.h->state.SchematicNumber, 0);
}

void TestInstaller::tilesSwitchPictureAndDescription()
{
    Installer in(nullptr);
    // Two tiles: the first has a description and picture 10; the second has picture 3, which shows
    // no picture.
    in.page->schematicPage->setCatalogue(
        {TSchem{1, 10, "Два резервоари", "Колектор\nи два бојлери", ""}, TSchem{2, 3, "", "Без слика", ""}});
    in.page->TabControlManager->setCurrentWidget(in.page->schematicPage);
    TSchematic &tile = *in.page->schematicPage->SchematicTiles.front();
    // The tile's title shows the schematic number, not the name.
    QCOMPARE(tile.Title->text(), QStringLiteral("10"));
    QCOMPARE(tile.Border->height(), TSchematic::tileHeight);
    QCOMPARE(tile.Image->picture(), 10);
    QVERIFY(in.page->schematicPage->SchematicTiles.back()->Image->picture() == 3 &&
            !in.page->schematicPage->SchematicTiles.back()->Image->isShowingPicture());
    // A tile starts on its description. SwitchContext toggles between the description and the
    // picture.
    QVERIFY(tile.Description->isVisible() && tile.Image->isHidden());
    QTest::mouseClick(tile.SwitchContext, Qt::LeftButton);
    QVERIFY(tile.Image->isVisible() && tile.Description->isHidden());
    QVERIFY(tile.Image->isShowingPicture());
    QTest::mouseClick(tile.SwitchContext, Qt::LeftButton);
    QVERIFY(tile.Description->isVisible() && tile.Image->isHidden());
    // The tiles stack from the top, one under the other.
    TSchematic &second = *in.page->schematicPage->SchematicTiles.back();
    QVERIFY(second.Border->y() >= tile.Border->y() + tile.Border->height());
}

void TestInstaller::rename_data()
{
    QTest::addColumn<QString>("user");
    QTest::addColumn<QString>("password");
    QTest::addColumn<QString>("column");
    QTest::addColumn<QString>("other");
    // column is the name column the login writes; other is the column that must stay as it was.
    // The database installer writes majstor_ime, and the built-in account writes ime.
    QTest::newRow("database installer: his own name") << "majstor"
                                                      << "majstor1234"
                                                      << "majstor_ime"
                                                      << "ime";
    QTest::newRow("built-in account: the vendor's name") << builtInUser << builtInPassword << "ime"
                                                         << "majstor_ime";
}

void TestInstaller::rename()
{
    QFETCH(QString, user);
    QFETCH(QString, password);
    QFETCH(QString, column);
    QFETCH(QString, other);
    Installer in(m_broker.get());
    QVERIFY(in.connect());
    QVERIFY(in.page->ButtonManagerLoginClick(user, password));
    // Records the untouched column first, to compare after the rename.
    const QString before = in.db.query("SELECT " + other + " FROM avtomatika WHERE ID_avtomatika = 'TV0002'");
    in.followSlide();
    // Row 1 is TV0002, and the device-name page edits the chosen controller.
    clickRow(in.page->ListBoxManagerDevs, 1);
    in.page->SpeedButtonManagerDeviceChooseClick();
    in.window().calls.clear();

    QTest::mouseClick(in.page->RectangleManagerOptions->SpeedButtonManagerDeviceName, Qt::LeftButton);
    DeviceNamePage &page = *in.page->deviceNamePage;
    // The stored name shows whole, also when longer than what may be typed.
    QCOMPARE(page.EditManagerDeviceName->text(), in.page->session.ManagerDevices[1].Name);
    QCOMPARE(in.window().calls, QStringList{QStringLiteral("slide TabManagerDeviceName")});
    in.followSlide();

    // At most 20 characters.
    page.EditManagerDeviceName->selectAll();
    // The typed text is cut at 20 characters.
    typeText(page.EditManagerDeviceName, QStringLiteral("Викендица на езеро Дојран"));
    QCOMPARE(page.EditManagerDeviceName->text(), QStringLiteral("Викендица на езеро Д"));
    in.window().calls.clear();
    QTest::mouseClick(page.SpeedButtonManagerDeviceNameChange, Qt::LeftButton);

    QCOMPARE(in.db.query("SELECT " + column + " FROM avtomatika WHERE ID_avtomatika = 'TV0002'"),
             QStringLiteral("Викендица на езеро Д"));
    QCOMPARE(in.db.query("SELECT " + other + " FROM avtomatika WHERE ID_avtomatika = 'TV0002'"), before);
    // Only the one row with this serial number received the new name.
    QCOMPARE(in.db.query("SELECT count(*) FROM avtomatika WHERE " + column + " = 'Викендица на езеро Д'"),
             QStringLiteral("1"));
    QCOMPARE(in.window().calls,
             (QStringList{"success Успешно променато името на уредот!", "slide TabManagerOverview"}));
    QCOMPARE(in.page->LabelManagerOverviewDeviceName->text(), QStringLiteral("Викендица на езеро Д"));
    // Both the overview label and the device list show the new name without a reload.
    QVERIFY(in.deviceRows().at(1).endsWith(QStringLiteral("=Викендица на езеро Д")));
}

void TestInstaller::renameOfAVanishedRow()
{
    Installer in(nullptr);
    QVERIFY(in.connect());
    QVERIFY(in.page->ButtonManagerLoginClick(QStringLiteral("majstor"), QStringLiteral("majstor1234")));
    DeviceNamePage &page = *in.page->deviceNamePage;

    // No controller index in range: nothing at all.
    in.page->session.ManagerDeviceIndex = 7;
    in.window().calls.clear();
    page.SpeedButtonManagerDeviceNameChangeClick();
    QVERIFY(in.window().calls.isEmpty());
    page.SpeedButtonManagerDeviceNameClick();
    QCOMPARE(in.window().calls, QStringList{QStringLiteral("info Се појави грешка!")});

    // The row went away meanwhile: no row changed is an error, and the old name stays.
    in.page->session.ManagerDeviceIndex = 0;
    // Deleting the row means the update changes no row, which is reported as an error, and the
    // cached name is kept.
    QVERIFY(in.db.exec("DELETE FROM avtomatika WHERE ID_avtomatika = 'TV0001';"));
    page.EditManagerDeviceName->setText(QStringLiteral("Ново"));
    in.window().calls.clear();
    page.SpeedButtonManagerDeviceNameChangeClick();
    QCOMPARE(in.window().calls, QStringList{QStringLiteral("info Се појави грешка. Обидете се повторно!")});
    QCOMPARE(in.page->session.ManagerDevices[0].Name, QStringLiteral("Трајковски - куќа"));
    QVERIFY(in.deviceRows().at(0).endsWith(QStringLiteral("=Трајковски - куќа")));
}

void TestInstaller::renameKeepsALongerStoredName()
{
    // The seed's own name for TV0002 has 22 characters.
    Installer in(m_broker.get());
    QVERIFY(in.connect());
    QVERIFY(in.page->ButtonManagerLoginClick(QStringLiteral("majstor"), QStringLiteral("majstor1234")));
    in.followSlide();
    clickRow(in.page->ListBoxManagerDevs, 1);
    in.page->SpeedButtonManagerDeviceChooseClick();
    QTest::mouseClick(in.page->RectangleManagerOptions->SpeedButtonManagerDeviceName, Qt::LeftButton);
    in.followSlide();
    DeviceNamePage &page = *in.page->deviceNamePage;
    const QString stored = QStringLiteral("Трајковски - викендица");
    QCOMPARE(page.EditManagerDeviceName->text(), stored);

    // Typing does not make it longer.
    page.EditManagerDeviceName->setFocus();
    QTest::keyClick(page.EditManagerDeviceName, Qt::Key_End);
    typeText(page.EditManagerDeviceName, QStringLiteral(" 2"));
    // Neither typed character is taken while the text is already 22 characters long.
    QCOMPARE(page.EditManagerDeviceName->text(), stored);
    in.window().calls.clear();
    QTest::mouseClick(page.SpeedButtonManagerDeviceNameChange, Qt::LeftButton);
    QCOMPARE(in.window().calls,
             (QStringList{"success Успешно променато името на уредот!", "slide TabManagerOverview"}));
    // Saving unchanged text stores the whole 22-character name again.
    QCOMPARE(in.db.query("SELECT majstor_ime FROM avtomatika WHERE ID_avtomatika = 'TV0002'"), stored);
    QCOMPARE(in.page->LabelManagerOverviewDeviceName->text(), stored);

    // Shortened by one, it cannot grow again past what it was.
    QTest::mouseClick(in.page->RectangleManagerOptions->SpeedButtonManagerDeviceName, Qt::LeftButton);
    in.followSlide();
    page.EditManagerDeviceName->setFocus();
    QTest::keyClick(page.EditManagerDeviceName, Qt::Key_End);
    QTest::keyClick(page.EditManagerDeviceName, Qt::Key_Backspace);
    typeText(page.EditManagerDeviceName, QStringLiteral("аа"));
    // After the Backspace the text has 21 characters, and neither of the two typed letters is
    // taken.
    QCOMPARE(page.EditManagerDeviceName->text(), stored.chopped(1));
}

void TestInstaller::parametersFollowTheController()
{
    // The simulator answers for TV0001 on schematic 1; the page polls and refreshes as the window does.
    SimulatorProcess sim(*m_broker, {QStringLiteral("TV0001")}, {1});
    QVERIFY(sim.start());
    Installer in(m_broker.get());
    QVERIFY(in.connect());
    // Polling and the periodic refresh are started as the window starts them, so values arrive
    // without direct calls.
    in.h->link->startPolling();
    in.refresh->start();
    QVERIFY(in.page->ButtonManagerLoginClick(builtInUser, builtInPassword));
    clickRow(in.page->ListBoxManagerDevs, 0);
    QTest::mouseClick(in.page->SpeedButtonManagerDeviceChoose, Qt::LeftButton);
    QCOMPARE(in.h->state.ActiveUser.ActiveTopic, QStringLiteral("TV0001"));
    // The generous 8 s timeouts cover the poll and refresh cycles between the simulator and the
    // page.
    QTRY_VERIFY_WITH_TIMEOUT(
        in.h->state.SchematicNumber == 1 && in.page->LabelManagerSchematic->text() == "1", 8000);
    QTRY_VERIFY_WITH_TIMEOUT(
        !in.params().Registers.empty() && !in.params().Registers.front()->valueText().isEmpty(), 8000);
    QCOMPARE(in.params().rowCount(), 6);

    // A parameter changed within its limits comes back from the controller.
    const TRegister &row = *in.params().Registers.front(); // register 31, 2 to 20
    QCOMPARE(row.Reg.Num, 31);
    in.params().ListBoxManagerRegs->setCurrentRow(0);
    in.params().SpeedButtonManagerParametersEditClick();
    // 13 is within register 31's limits, so it is sent unclamped and must come back in the
    // controller's answer.
    in.params().NumberBoxManagerSelRegValue->setEditText(QStringLiteral("13"));
    in.params().SpeedButtonManagerParametersChangeClick();
    QTRY_COMPARE_WITH_TIMEOUT(in.params().Registers.front()->valueText(), QStringLiteral("13"), 8000);

    // Another schematic: the controller reports it and the list is rebuilt for it.
    in.window().confirmAnswer = true;
    in.page->schematicPage->SelectSchematic(TSchem{0, 10, {}, QStringLiteral("Два бојлери"), {}});
    QTRY_COMPARE_WITH_TIMEOUT(in.page->LabelManagerSchematic->text(), QStringLiteral("10"), 8000);
    // The refresh's tag follows the schematic the controller reported.
    QCOMPARE(in.refresh->tag(), 10);
    QCOMPARE(in.params().Registers.front()->Reg.Name, QStringLiteral("Вклучување вентил бојлер 1 (ΔT)"));
    // Schematic 10's list is rebuilt with 5 rows, starting from its own first register.
    QCOMPARE(in.params().rowCount(), 5);

    sim.stop();
}

QTEST_MAIN(TestInstaller)
#include "test_installer.moc"
