/*
 * Builds the profile's controllers page as two stacked pages: a list page with a button into the
 * add form, and the add form with serial number and name fields. Adding a controller runs four
 * checks first: the controllers page's slot count, whether the serial exists in avtomatika, and
 * whether any user row already holds it in its main or slot columns. It then writes the serial
 * into the lowest free slot of every user row that shares the active user's main device, and asks
 * the controllers page to rebuild its tiles. The list box is filled by the controllers page, which
 * receives it at the end of construction.
 */
#include "accounts/UserDevicesPage.h"

#include "accounts/ControllersPage.h"
#include "accounts/FormParts.h"
#include "database/SqlConnection.h"
#include "database/SqlError.h"
#include "foundation/SharedState.h"
#include "ui/FormControls.h"
#include "ui/ListBox.h"
#include "ui/WindowServices.h"

#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QStackedWidget>
#include <QToolButton>
#include <QVBoxLayout>

namespace {
// Shown for any SqlError raised during the two lookups that run before a slot is chosen.
const QString databaseFailedText = QStringLiteral("Грешка при поврзување со базата!");
// Shown when no free slot is found, when the update throws, and when the update changes no row.
const QString addFailedText = QStringLiteral("Се појави грешка!");
} // namespace

UserDevicesPage::UserDevicesPage(PageContext &context, ControllersPage &controllers, QWidget *parent)
    : Page(context, parent), m_controllers(controllers)
{
    setObjectName(QStringLiteral("TabUserDevices"));
    auto *outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    TabControlDevices = new QStackedWidget(this);
    TabControlDevices->setObjectName(QStringLiteral("TabControlDevices"));
    outer->addWidget(TabControlDevices);

    // Created without a parent; addWidget on the stacked widget takes ownership of it, as it does
    // for TabDevicesNew below.
    TabDevicesMain = new QWidget;
    TabDevicesMain->setObjectName(QStringLiteral("TabDevicesMain"));
    auto *mainCol = new QVBoxLayout(TabDevicesMain);
    SpeedButtonUserDevicesBack =
        FormParts::backButton(QStringLiteral("SpeedButtonUserDevicesBack"), TabDevicesMain);
    mainCol->addLayout(FormParts::header(SpeedButtonUserDevicesBack,
                                         plainLabel(QStringLiteral("LabelUserDevicesTitle"),
                                                    QStringLiteral("Уреди"), TabDevicesMain, 16, true),
                                         nullptr));
    // The add button sits in its own widget so that applyAccess can hide it as a unit.
    LayoutDevicesAddNew = new QWidget(TabDevicesMain);
    LayoutDevicesAddNew->setObjectName(QStringLiteral("LayoutDevicesAddNew"));
    auto *addRow = new QVBoxLayout(LayoutDevicesAddNew);
    addRow->setContentsMargins(0, 0, 0, 0);
    SpeedButtonDevicesAddNew = textButton(QStringLiteral("SpeedButtonDevicesAddNew"),
                                          QStringLiteral("Внеси нов уред"), LayoutDevicesAddNew);
    addRow->addWidget(SpeedButtonDevicesAddNew);
    mainCol->addWidget(LayoutDevicesAddNew);
    mainCol->addWidget(plainLabel(QStringLiteral("LabelUserDevicesListHeader"),
                                  QStringLiteral("Постоечки уреди"), TabDevicesMain, 14, true));
    ListBoxUserDevices = new ListBox(TabDevicesMain);
    ListBoxUserDevices->setObjectName(QStringLiteral("ListBoxUserDevices"));
    ListBoxUserDevices->setAccessibleName(QStringLiteral("Листа на уреди"));
    // A stretch of 1 gives the list all the spare height of the column.
    mainCol->addWidget(ListBoxUserDevices, 1);
    TabControlDevices->addWidget(TabDevicesMain);

    TabDevicesNew = new QWidget;
    TabDevicesNew->setObjectName(QStringLiteral("TabDevicesNew"));
    auto *newCol = new QVBoxLayout(TabDevicesNew);
    SpeedButtonDevicesNewBack =
        FormParts::backButton(QStringLiteral("SpeedButtonDevicesNewBack"), TabDevicesNew);
    newCol->addLayout(FormParts::header(SpeedButtonDevicesNewBack,
                                        plainLabel(QStringLiteral("LabelDevicesNewTitle"),
                                                   QStringLiteral("Внеси нов уред"), TabDevicesNew, 16, true),
                                        nullptr));
    QLabel *idCaption =
        plainLabel(QStringLiteral("LabelDeviceID"), QStringLiteral("Сериски број на уред"), TabDevicesNew);
    newCol->addWidget(idCaption);
    EditDeviceID = lineEdit(QStringLiteral("EditDeviceID"), QString(), TabDevicesNew);
    labelFor(idCaption, EditDeviceID);
    newCol->addWidget(EditDeviceID);
    QLabel *nameCaption =
        plainLabel(QStringLiteral("LabelDeviceName"), QStringLiteral("Име на уред"), TabDevicesNew);
    newCol->addWidget(nameCaption);
    EditDeviceName = lineEdit(QStringLiteral("EditDeviceName"), QString(), TabDevicesNew);
    labelFor(nameCaption, EditDeviceName);
    newCol->addWidget(EditDeviceName);
    ButtonDeviceAdd = textButton(QStringLiteral("ButtonDeviceAdd"), QStringLiteral("Внеси"), TabDevicesNew);
    newCol->addWidget(ButtonDeviceAdd);
    newCol->addStretch(1);
    TabControlDevices->addWidget(TabDevicesNew);

    connect(SpeedButtonUserDevicesBack, &QToolButton::clicked, this,
            [this] { m_ctx.window.slideTo(QStringLiteral("TabUserMain")); });
    connect(SpeedButtonDevicesAddNew, &QPushButton::clicked, this,
            [this] { SpeedButtonDevicesAddNewClick(); });
    connect(SpeedButtonDevicesNewBack, &QToolButton::clicked, this,
            [this] { SpeedButtonDevicesNewBackClick(); });
    // Only the add goes through the window's guarded call; the other buttons call their handlers
    // directly.
    connect(ButtonDeviceAdd, &QPushButton::clicked, this,
            [this] { m_ctx.window.guarded([this] { ButtonDeviceAddClick(); }); });

    // The controllers page fills and owns the tiles of this list; this page never adds rows to it
    // itself.
    controllers.setUserDevicesList(ListBoxUserDevices);
}

void UserDevicesPage::opened()
{
    // Each opening starts on the list, even if the add form was left open last time.
    TabControlDevices->setCurrentWidget(TabDevicesMain);
}

void UserDevicesPage::SpeedButtonDevicesAddNewClick()
{
    // Both fields are emptied on the way in, so a form left half filled earlier is not shown
    // again.
    EditDeviceName->clear();
    EditDeviceID->clear();
    TabControlDevices->setCurrentWidget(TabDevicesNew);
}

void UserDevicesPage::SpeedButtonDevicesNewBackClick()
{
    TabControlDevices->setCurrentWidget(TabDevicesMain);
}

// The checks run in a fixed order: the slot count from the tiles, then whether the serial exists,
// then whether a user already holds it. Each failed check shows one message and returns without
// writing anything.
void UserDevicesPage::ButtonDeviceAddClick()
{
    WindowServices &window = m_ctx.window;
    // Each account has five slots (k_avtomatika_1 to k_avtomatika_5), so with five filled the
    // database is not asked at all.
    if (m_controllers.filledSlots() >= 5) {
        window.MsgInfo(QStringLiteral("Го имате достигнато лимитот на вметнати уреди!"));
        return;
    }
    // A blank at either end would pass the database's comparison and then
    // break every topic of the controller; the name stays as typed.
    const QString serial = EditDeviceID->text().trimmed();
    const QString name = EditDeviceName->text();
    try {
        const SqlResult known = m_ctx.database.query(
            SqlStatement(
                QStringLiteral("SELECT ID_avtomatika FROM avtomatika WHERE ID_avtomatika=:avtomatika "))
                .bind(QStringLiteral("avtomatika"), serial));
        // An unknown serial stops here, before the broader lookup over all user rows.
        if (known.rowCount() == 0) {
            window.MsgInfo(QStringLiteral("Внесовте непостоечки сериски број. Обидете се повторно."));
            return;
        }
        // One statement tests the serial against the main column and each of the five slot
        // columns, with the single bound value reused six times. Any matching row means some user
        // row already uses this controller.
        QStringList lines{QStringLiteral("SELECT * FROM korisnici WHERE k_avtomatika=:avtomatika")};
        for (int i = 1; i <= 5; ++i)
            lines << QStringLiteral("OR k_avtomatika_%1 = :avtomatika ").arg(i);
        const SqlResult taken =
            m_ctx.database.query(SqlStatement::fromLines(lines).bind(QStringLiteral("avtomatika"), serial));
        if (taken.rowCount() > 0) {
            window.MsgInfo(QStringLiteral("Веќе постои корисник со овој ИД на АВТОМАТИКА!"));
            return;
        }
    } catch (const SqlError &) {
        window.MsgInfo(databaseFailedText);
        return;
    }

    // A result of 0 is taken to mean that no free slot was found.
    const int slot = m_controllers.lowestFreeSlot();
    if (slot == 0) {
        window.MsgInfo(addFailedText);
        return;
    }
    // MsgInfo and FillDevices run before the page is touched again. If the page was destroyed
    // meanwhile, this pointer turns null and the code stops without using m_controllers or the
    // fields.
    QPointer<UserDevicesPage> self(this);
    // Example: with slot 3, the statement sets k_avtomatika_3 and k_avtomatika_3_ime for every row
    // whose k_avtomatika equals the active main device topic, but only where k_avtomatika_3 is
    // NULL or empty.
    try {
        // Only into a slot that is still empty in the database: another user of
        // the account may have filled it since the tiles were built.
        const int changed = m_ctx.database.execute(
            SqlStatement(
                QStringLiteral(
                    "UPDATE korisnici SET k_avtomatika_%1 = :DevID, k_avtomatika_%1_ime = :DevName "
                    "WHERE k_avtomatika = :MainDev AND (k_avtomatika_%1 IS NULL OR k_avtomatika_%1 = '')")
                    .arg(slot))
                .bind(QStringLiteral("DevID"), serial)
                .bind(QStringLiteral("DevName"), name)
                .bind(QStringLiteral("MainDev"), m_ctx.state.ActiveUser.MainDeviceTopic));
        // changed counts the user rows that were updated; zero means no row of the account still
        // had this slot free.
        if (changed <= 0) {
            // Filled meanwhile by another session: the tiles are stale. Show
            // the slots as they are now, so that a retry picks a free one.
            window.MsgInfo(addFailedText);
            if (self)
                m_controllers.FillDevices(m_ctx.state.ActiveUser);
            return;
        }
    } catch (const SqlError &) {
        window.MsgInfo(addFailedText);
        return;
    }
    // Rebuilds the tiles so that the new controller appears, and so that filledSlots and
    // lowestFreeSlot count it on the next add.
    m_controllers.FillDevices(m_ctx.state.ActiveUser);
    if (!self)
        return;
    window.MsgInfo(QStringLiteral("Успешно е додаден уредот!"));
    if (!self)
        return;
    // The form is emptied and the list page shown again only on success; the failure paths above
    // keep the typed values for a retry.
    EditDeviceName->clear();
    EditDeviceID->clear();
    SpeedButtonDevicesNewBackClick();
}

void UserDevicesPage::applyAccess()
{
    // Any access level other than 1 shows the add button again, so the call can repeat after each
    // change of user.
    LayoutDevicesAddNew->setVisible(m_ctx.state.ActiveUser.AccessLvl != 1);
}

bool UserDevicesPage::goBack()
{
    // From the add form, Back returns to the list; from the list it leaves to the profile's start
    // page. Both cases return true.
    if (TabControlDevices->currentWidget() != TabDevicesMain)
        SpeedButtonDevicesNewBackClick();
    else
        m_ctx.window.slideTo(QStringLiteral("TabUserMain"));
    return true;
}
