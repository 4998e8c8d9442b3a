#include "schedules/TSchedule.h"

#include "foundation/SharedState.h"
#include "link/Command.h"
#include "link/DeviceLink.h"
#include "panels/RoundedPanel.h"
#include "schedules/ScheduleAnswer.h"
#include "schedules/SchedulePage.h"
#include "ui/FormControls.h"
#include "ui/ListBox.h"
#include "ui/PageContext.h"
#include "ui/PictureList.h"
#include "ui/WindowServices.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QToolButton>

namespace {

QLabel *symbol(const PictureList &pictures, int number, QWidget *parent)
{
    auto *image = new QLabel(parent);
    image->setFixedWidth(36);
    image->setContentsMargins(3, 0, 3, 0);
    image->setAlignment(Qt::AlignCenter);
    image->setPixmap(pictures.pixmap(number, QSize(28, 28)));
    return image;
}

QLabel *valueLabel(const QString &text, int width, QWidget *parent)
{
    auto *label = new QLabel(parent);
    label->setTextFormat(Qt::PlainText); // answer text shows as it is, never as markup
    label->setText(text);
    label->setFixedWidth(width);
    label->setAlignment(Qt::AlignCenter);
    QFont f = label->font();
    f.setPixelSize(16);
    f.setBold(true);
    label->setFont(f);
    QPalette pal = label->palette();
    pal.setColor(QPalette::WindowText, Qt::black);
    label->setPalette(pal);
    return label;
}

} // namespace

TSchedule::TSchedule(PageContext &context, ListBox *AListBox, const QString &ATime, const QString &ATemp,
                     const QString &ACallStr, int AState, const PictureList &AImageList, bool AAllowDelete)
    : QWidget(nullptr), FCallStr(ACallStr), m_ctx(context)
{
    setFixedHeight(50);
    auto *outer = new QHBoxLayout(this);
    outer->setContentsMargins(1 + 3, 1 + 1, 1 + 3, 1 + 1);
    outer->setSpacing(0);

    FPanelBorder = new RoundedPanel(this, QColor::fromRgba(ScheduleColours::RowFrame), 4);
    outer->addWidget(FPanelBorder);
    auto *inside = new QHBoxLayout(FPanelBorder);
    inside->setContentsMargins(0, 0, 0, 0);
    inside->setSpacing(0);

    const bool on = AState == 1;
    FPanelState = new RoundedPanel(
        FPanelBorder, QColor::fromRgba(on ? ScheduleColours::StripOn : ScheduleColours::StripOff), 0);
    FPanelState->setFixedWidth(10);
    auto *strip = new QHBoxLayout;
    strip->setContentsMargins(3, 3, 3, 3);
    strip->addWidget(FPanelState);
    inside->addLayout(strip);

    FImgTime = symbol(AImageList, 0, FPanelBorder);
    inside->addWidget(FImgTime);
    FLabelTime = valueLabel(ATime, 60, FPanelBorder);
    inside->addWidget(FLabelTime);
    FImgTemperature = symbol(AImageList, 1, FPanelBorder);
    inside->addWidget(FImgTemperature);
    const QString temperature = ATemp + QStringLiteral("°C");
    FLabelTemp = valueLabel(temperature, 55, FPanelBorder);
    inside->addWidget(FLabelTemp);
    inside->addStretch(1);

    FBtnDelete = new QToolButton(FPanelBorder);
    FBtnDelete->setIcon(AImageList.icon(2));
    FBtnDelete->setIconSize(QSize(24, 24));
    FBtnDelete->setAutoRaise(true);
    FBtnDelete->setFixedSize(40, 40);
    FBtnDelete->setAccessibleName(QStringLiteral("Избриши го алармот %1").arg(ATime));
    FBtnDelete->setToolTip(QStringLiteral("Избриши"));
    markDestructive(FBtnDelete);
    auto *button = new QHBoxLayout;
    button->setContentsMargins(1, 2, 2, 2);
    button->addWidget(FBtnDelete);
    inside->addLayout(button);
    FBtnDelete->setVisible(AAllowDelete);
    connect(FBtnDelete, &QToolButton::clicked, this, &TSchedule::Delete);

    // An off entry shows only its time.
    FLabelTemp->setVisible(on);
    FImgTemperature->setVisible(on);

    // What assistive technology reads for the row: time, temperature, state.
    setAccessibleName(on ? QStringLiteral("%1, %2, вклучи уред").arg(ATime, temperature)
                         : QStringLiteral("%1, исклучи уред").arg(ATime));
    setFocusPolicy(Qt::NoFocus);

    AListBox->addItem(this);
}

void TSchedule::Delete()
{
    // The entry number and the answer are taken now: the answers that arrive
    // while the question is open may replace the list and free this row.
    const std::optional<int> entry = deletableEntryNumber(FCallStr);
    if (!entry)
        return; // no usable entry number in the answer: nothing to send
    const QString callStr = FCallStr;
    const QPointer<SchedulePage> listing = page;
    PageContext &ctx = m_ctx;
    const QString controller = ctx.state.ActiveUser.ActiveTopic;
    ctx.window.MsgConfirmProc(
        QStringLiteral("Дали сакате да го избришете алармот?"), [&ctx, entry, callStr, listing, controller] {
            if (!listing)
                return; // the page went with the window
            // Entry numbers are positions in the controller's list: once a new
            // list arrived, this number may name another entry. Only the entry
            // the user confirmed is deleted, on the controller it belongs to.
            if (ctx.state.ActiveUser.ActiveTopic != controller || !listing->isListed(*entry, callStr)) {
                ctx.window.MsgError(QStringLiteral("Не може да се воспостави врска со избраниот уред!"));
                return;
            }
            ctx.window.guarded([&ctx, entry] {
                ctx.link.Publish(Command::DeleteSchedule(QString::number(*entry)));
                ctx.window.startFeedback(6000, Command::ListSchedules(), false);
            });
        });
    // `this` may be gone here.
}
