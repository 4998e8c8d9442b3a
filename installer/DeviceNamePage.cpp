/*
 * A page where the installer renames the controller chosen in the session.
 * SpeedButtonManagerDeviceNameClick checks the session index, loads the stored name into the edit
 * and slides to this page. The Change button, or Enter in the edit, sends the rename for that
 * controller's ID together with the login mode. Only when the database reports a changed row are
 * the session's copy of the name and the deviceRenamed listeners updated, before the page returns
 * to the overview. The back button returns without storing anything.
 */
#include "installer/DeviceNamePage.h"

#include "database/SqlConnection.h"
#include "foundation/SharedState.h"
#include "installer/InstallerQueries.h"
#include "installer/InstallerSession.h"
#include "ui/PictureButton.h"
#include "ui/WindowServices.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QToolButton>
#include <QVBoxLayout>

#include <algorithm>

DeviceNamePage::DeviceNamePage(PageContext &context, InstallerSession &session, QWidget *parent)
    : Page(context, parent), m_session(session)
{
    // The object name is also the slide target the page uses to open itself.
    setObjectName(QStringLiteral("TabManagerDeviceName"));
    auto *page = new QVBoxLayout(this);
    auto *header = new QHBoxLayout;
    SpeedButton11 =
        pictureButton(QStringLiteral("SpeedButton11"), QStringLiteral("back"), QStringLiteral("Назад"), this);
    header->addWidget(SpeedButton11);
    auto *title = new QLabel(QStringLiteral("Промени име на уред"), this);
    title->setObjectName(QStringLiteral("LabelManagerDeviceNameTitle"));
    QFont f = title->font();
    f.setPointSize(16);
    f.setBold(true);
    title->setFont(f);
    header->addWidget(title, 1);
    page->addLayout(header);
    page->addStretch(1);

    auto *form = new QVBoxLayout;
    form->setSpacing(10);
    form->addWidget(new QLabel(QStringLiteral("Ново име"), this));
    EditManagerDeviceName = new QLineEdit(this);
    EditManagerDeviceName->setObjectName(QStringLiteral("EditManagerDeviceName"));
    EditManagerDeviceName->setAccessibleName(QStringLiteral("Ново име"));
    EditManagerDeviceName->setMaxLength(maxNameLength);
    EditManagerDeviceName->setMinimumHeight(35);
    form->addWidget(EditManagerDeviceName);
    SpeedButtonManagerDeviceNameChange = new QPushButton(QStringLiteral("Промени"), this);
    SpeedButtonManagerDeviceNameChange->setObjectName(QStringLiteral("SpeedButtonManagerDeviceNameChange"));
    SpeedButtonManagerDeviceNameChange->setAccessibleName(QStringLiteral("Промени"));
    SpeedButtonManagerDeviceNameChange->setMinimumHeight(35);
    form->addWidget(SpeedButtonManagerDeviceNameChange);
    auto *centre = new QHBoxLayout;
    centre->addStretch(1);
    centre->addLayout(form, 2);
    centre->addStretch(1);
    page->addLayout(centre);
    page->addStretch(2);

    connect(SpeedButtonManagerDeviceNameChange, &QPushButton::clicked, this,
            [this] { SpeedButtonManagerDeviceNameChangeClick(); });
    // Enter clicks the Change button, so both paths run the same handler.
    connect(EditManagerDeviceName, &QLineEdit::returnPressed, SpeedButtonManagerDeviceNameChange,
            &QPushButton::click);
    // A stored name longer than the limit is shown whole and may be kept or
    // shortened; what is typed never makes it longer, nor a name longer than
    // the limit.
    connect(EditManagerDeviceName, &QLineEdit::textEdited, this, [this](const QString &text) {
        // Example: a stored name 5 characters over the limit. Deleting 2 characters lowers the
        // maximum to the limit plus 3, so the removed room cannot be typed back. Once the text is
        // under the limit, the maximum returns to the limit.
        EditManagerDeviceName->setMaxLength(std::max(maxNameLength, int(text.size())));
    });
    connect(SpeedButton11, &QToolButton::clicked, this,
            [this] { m_ctx.window.slideTo(QStringLiteral("TabManagerOverview")); });
}

void DeviceNamePage::SpeedButtonManagerDeviceNameClick()
{
    if (!m_session.indexInRange()) {
        m_ctx.window.MsgInfo(QStringLiteral("Се појави грешка!"));
        return;
    }
    const QString &stored = m_session.ManagerDevices[m_session.ManagerDeviceIndex].Name;
    // Raised before setText, because QLineEdit cuts off any text longer than its maximum length.
    EditManagerDeviceName->setMaxLength(std::max(maxNameLength, int(stored.size())));
    EditManagerDeviceName->setText(stored);
    m_ctx.window.slideTo(objectName());
}

void DeviceNamePage::SpeedButtonManagerDeviceNameChangeClick()
{
    // An out-of-range index ends the click silently.
    if (!m_session.indexInRange())
        return;
    const int index = m_session.ManagerDeviceIndex;
    // An empty name is not rejected here; it goes to the database as it is.
    const QString name = EditManagerDeviceName->text(); // as typed, also when empty
    try {
        const int changed = m_ctx.database.execute(
            InstallerQueries::rename(m_ctx.state.LoginMode, name, m_session.ManagerDevices[index].ID));
        // No row changed: the controller's row is gone, and nothing was stored.
        if (changed < 1) {
            m_ctx.window.MsgInfo(QStringLiteral("Се појави грешка. Обидете се повторно!"));
            return;
        }
    } catch (const std::exception &) {
        // Any std::exception from the database gets the same message, and the session stays
        // unchanged.
        m_ctx.window.MsgInfo(QStringLiteral("Се појави грешка. Обидете се повторно!"));
        return;
    }
    // The session copy changes only after the database has confirmed the rename, so the list and
    // the database agree.
    m_session.ManagerDevices[index].Name = name;
    emit deviceRenamed(index, name);
    m_ctx.window.MsgSuccess(QStringLiteral("Успешно променато името на уредот!"));
    // Back to the overview, whose listeners already have the new name from deviceRenamed.
    m_ctx.window.slideTo(QStringLiteral("TabManagerOverview"));
}
