#include "panels/SettingsPage.h"

#include "foundation/SharedState.h"
#include "link/DeviceLink.h"
#include "link/PublishError.h"
#include "panels/PanelEngine.h"
#include "ui/ListBox.h"
#include "ui/PopupComboBox.h"
#include "ui/WindowServices.h"

#include <QLabel>
#include <QVBoxLayout>

SettingsPage::SettingsPage(PageContext &context, PanelEngine &panels, QWidget *parent) : Page(context, parent)
{
    setObjectName(QStringLiteral("tabSettings"));
    auto *outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    listBoxSettings = panels.view().listBoxSettings;
    outer->addWidget(listBoxSettings);
    cmbBoxMode = qobject_cast<PopupComboBox *>(panels.view().cmbBoxMode);
    cmbBoxMode->setAccessibleName(QStringLiteral("Режим"));
    // On Linux a combo box is read by its entry; its label comes from a
    // label whose buddy it is, among its siblings. The visible caption sits
    // in the header row above, so the row of the box gets a hidden one.
    auto *modeLabel = new QLabel(QStringLiteral("Режим"), cmbBoxMode->parentWidget());
    modeLabel->setObjectName(QStringLiteral("LabelSMode"));
    modeLabel->setBuddy(cmbBoxMode);
    modeLabel->hide();
    cmbBoxMode->setMinimumHeight(35);
    connect(cmbBoxMode, &PopupComboBox::popupOpened, this, &SettingsPage::cmbBoxModeClick);
    connect(cmbBoxMode, &PopupComboBox::popupClosed, this, &SettingsPage::cmbBoxModeClosePopup);
}

void SettingsPage::cmbBoxModeClick()
{
    cmbBoxMode->setProperty("tag", cmbBoxMode->currentIndex());
}

void SettingsPage::cmbBoxModeClosePopup()
{
    const int index = cmbBoxMode->currentIndex();
    const int before = cmbBoxMode->property("tag").toInt();
    // Closed on the entry it had (or emptied by a rebuild meanwhile): nothing to send.
    if (index == before || index < 0)
        return;
    try {
        m_ctx.link.WriteHREG(1, index + 1);
    } catch (const PublishError &e) {
        // Not sent: show the mode the controller still has, then the error.
        cmbBoxMode->setCurrentIndex(before);
        m_ctx.window.MsgError(e.text());
        return;
    }
    m_ctx.state.CommandPending = true;
    m_ctx.window.startFeedback(6000, QString(), true);
}

void SettingsPage::tabSettingsMouseDown()
{
    listBoxSettings->scrollToTop();
}

void SettingsPage::applyAccess()
{
    m_ctx.window.setMainTabTag(objectName(), m_ctx.state.ActiveUser.AccessLvl == 1 ? 100 : 2);
}
