#include "panels/OverviewPage.h"

#include "foundation/SharedState.h"
#include "panels/PanelEngine.h"
#include "ui/FormControls.h"
#include "ui/ListBox.h"
#include "ui/PictureButton.h"
#include "ui/PictureList.h"
#include "ui/WindowServices.h"

#include <QBoxLayout>
#include <QLabel>
#include <QToolButton>

namespace {

// The caption in front of a value in one of the fixed overview rows.
void addCaption(QWidget *row, const QString &name, const QString &text)
{
    QLabel *caption = plainLabel(name, text, row, 14);
    caption->setContentsMargins(15, 0, 0, 0);
    if (auto *box = qobject_cast<QBoxLayout *>(row->layout())) {
        box->insertWidget(0, caption);
        box->setStretch(0, 0);
        box->setStretch(1, 1);
    }
}

} // namespace

OverviewPage::OverviewPage(PageContext &context, PanelEngine &panels, QWidget *parent)
    : Page(context, parent), m_panels(panels)
{
    setObjectName(QStringLiteral("TabOverviewMain"));
    PanelView &view = panels.view();
    listBoxOverview = view.listBoxOverview;
    // The list comes first in the keyboard order: after a login the keys
    // scroll it at once.
    listBoxOverview->setParent(this);
    lblOMode = view.lblOMode;
    lblOMode->setTextFormat(Qt::PlainText);
    lblPDeviceName = view.lblODevName;
    lblPDeviceName->setObjectName(QStringLiteral("lblPDeviceName"));
    lblPDeviceName->setTextFormat(Qt::PlainText);
    for (QLabel *value : {lblPDeviceName, lblOMode}) {
        QFont f = value->font();
        f.setPointSize(14);
        f.setBold(true);
        value->setFont(f);
        value->setContentsMargins(4, 0, 0, 0);
    }
    addCaption(view.ListBoxItemOverviewDevName, QStringLiteral("LabelODevice"), QStringLiteral("Уред:"));
    addCaption(view.ListBoxItem31, QStringLiteral("LabelOModeTitle"), QStringLiteral("Режим:"));

    auto *main = new QVBoxLayout(this);
    main->setContentsMargins(0, 0, 0, 0);
    auto *header = new QHBoxLayout;
    header->setContentsMargins(8, 4, 8, 4);
    header->addStretch(1);
    SpeedButtonOverviewArchive = pictureButton(QStringLiteral("SpeedButtonOverviewArchive"),
                                               QStringLiteral("archive"), QStringLiteral("Архива"), this);
    SpeedButtonOverviewSynchronize =
        pictureButton(QStringLiteral("SpeedButtonOverviewSynchronize"), QStringLiteral("clock"),
                      QStringLiteral("Време на контролер"), this);
    sBtnOScheme = pictureButton(QStringLiteral("sBtnOScheme"), QStringLiteral("schematic"),
                                QStringLiteral("Шема на поврзување"), this);
    // The schedule button comes with the panel rows (the panels enable it).
    SpeedButtonOverviewSchedule = view.SpeedButtonOverviewSchedule;
    SpeedButtonOverviewSchedule->setIcon(PictureList::namedIcon(QStringLiteral("schedule")));
    SpeedButtonOverviewSchedule->setIconSize(QSize(32, 32));
    SpeedButtonOverviewSchedule->setToolTip(QStringLiteral("Распоред"));
    SpeedButtonOverviewSchedule->setAccessibleName(QStringLiteral("Распоред"));
    if (auto *tool = qobject_cast<QToolButton *>(SpeedButtonOverviewSchedule))
        tool->setAutoRaise(true);
    for (QAbstractButton *b :
         std::initializer_list<QAbstractButton *>{SpeedButtonOverviewArchive, SpeedButtonOverviewSchedule,
                                                  SpeedButtonOverviewSynchronize, sBtnOScheme})
        header->addWidget(b);
    connect(SpeedButtonOverviewSynchronize, &QAbstractButton::clicked, this,
            &OverviewPage::SpeedButtonOverviewSynchronizeClick);
    connect(sBtnOScheme, &QAbstractButton::clicked, this, &OverviewPage::sBtnOSchemeClick);
    main->addLayout(header);
    main->addWidget(listBoxOverview);
    // The schedule button joins the page after the others: in the keyboard
    // order it goes where it is shown, second.
    QWidget::setTabOrder(SpeedButtonOverviewArchive, SpeedButtonOverviewSchedule);
    QWidget::setTabOrder(SpeedButtonOverviewSchedule, SpeedButtonOverviewSynchronize);
    QWidget::setTabOrder(SpeedButtonOverviewSynchronize, sBtnOScheme);
}

void OverviewPage::SpeedButtonOverviewSynchronizeClick()
{
    m_ctx.window.slideTo(QStringLiteral("TabOverviewSynchronize"));
}

void OverviewPage::sBtnOSchemeClick()
{
    m_ctx.window.slideTo(QStringLiteral("TabOverviewSchematic"));
}

void OverviewPage::tabOverviewMouseDown()
{
    listBoxOverview->scrollToTop();
    m_ctx.window.slideTo(objectName());
}

void OverviewPage::onLogin()
{
    lblPDeviceName->setText(m_ctx.state.ActiveUser.ActiveDeviceName);
    m_panels.view().ListBoxItemOverviewDevName->show();
    // Rebuilt even when the schematic number did not change: the captions are
    // the new controller's.
    m_panels.rebuildNow();
}

void OverviewPage::onControllerChanged()
{
    lblPDeviceName->setText(m_ctx.state.ActiveUser.ActiveDeviceName);
    // A controller chosen by an installer has no owner's name to show.
    m_panels.view().ListBoxItemOverviewDevName->setVisible(m_ctx.state.LoginMode < 2);
    // The panels again, with the new controller's captions; its own schematic
    // number arrives with its first answer and rebuilds them once more if it differs.
    m_panels.rebuildNow();
}
