/*
 * Builds the controller clock page, with the PC's time labels, a synchronize button and the
 * controller's time labels in a scroll area. A one-second timer refreshes the PC labels from the
 * context's clock and, while the link is connected, sends a read whose answer comes back through
 * the link's clockAnswer hook into showControllerClock. The constructor installs that hook and the
 * destructor clears it, so the link holds no call into a destroyed page. The timer stops itself
 * once the main tab is not the overview, and opened starts it again.
 */
#include "schedules/ClockPage.h"

#include "foundation/Clock.h"
#include "foundation/SharedState.h"
#include "link/ClockText.h"
#include "link/Command.h"
#include "link/DeviceLink.h"
#include "ui/FormControls.h"
#include "ui/PictureButton.h"
#include "ui/WindowServices.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QScrollArea>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

QLabel *clockLabel(const QString &name, const QString &text, QWidget *parent, int pointSize,
                   bool bold = false)
{
    // Every label on this page is centred in the column.
    QLabel *label = plainLabel(name, text, parent, pointSize, bold);
    label->setAlignment(Qt::AlignCenter);
    return label;
}

} // namespace

ClockPage::ClockPage(PageContext &context, QWidget *parent) : Page(context, parent)
{
    setObjectName(QStringLiteral("TabOverviewSynchronize"));
    auto *outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    auto *header = new QHBoxLayout;
    SpeedButton13 = pictureButton(QStringLiteral("SpeedButton13"), QStringLiteral("back"),
                                  QStringLiteral("Назад кон прегледот"), this);
    connect(SpeedButton13, &QToolButton::clicked, this, &ClockPage::SpeedButtonOverviewBackClick);
    header->addWidget(SpeedButton13);
    header->addStretch(1);
    outer->addLayout(header);

    auto *scroll = new QScrollArea(this);
    scroll->setObjectName(QStringLiteral("ScrollBoxSynchronize"));
    scroll->setAccessibleName(QStringLiteral("Време на контролер"));
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    auto *content = new QWidget;
    content->setAutoFillBackground(false);
    auto *col = new QVBoxLayout(content);
    col->setSpacing(6);

    col->addWidget(clockLabel(QStringLiteral("LabelPhoneTimeTitle"), QStringLiteral("Системско Време"),
                              content, 16, true));
    // "00:00" and the empty date and day are the same placeholders that onLogout puts back on the
    // controller's side.
    lblSyTime = clockLabel(QStringLiteral("lblSyTime"), QStringLiteral("00:00"), content, 28, true);
    lblSyDate = clockLabel(QStringLiteral("lblSyDate"), QString(), content, 14);
    lblSyDay = clockLabel(QStringLiteral("lblSyDay"), QString(), content, 14);
    for (QWidget *w : std::initializer_list<QWidget *>{lblSyTime, lblSyDate, lblSyDay})
        col->addWidget(w);

    PanelSynchronize = new QWidget(content);
    PanelSynchronize->setObjectName(QStringLiteral("PanelSynchronize"));
    auto *sync = new QHBoxLayout(PanelSynchronize);
    btnSySynchronize = new QPushButton(QStringLiteral("СИНХРОНИЗИРАЈ"), PanelSynchronize);
    btnSySynchronize->setObjectName(QStringLiteral("btnSySynchronize"));
    btnSySynchronize->setAccessibleName(btnSySynchronize->text());
    btnSySynchronize->setMinimumSize(220, 40);
    connect(btnSySynchronize, &QPushButton::clicked, this, &ClockPage::btnSySynchronizeClick);
    sync->addStretch(1);
    sync->addWidget(btnSySynchronize);
    sync->addStretch(1);
    col->addWidget(PanelSynchronize);

    col->addWidget(clockLabel(QStringLiteral("LabelControllerTimeTitle"),
                              QStringLiteral("Време на Контролер"), content, 16, true));
    lblSyTimeCOntroller =
        clockLabel(QStringLiteral("lblSyTimeCOntroller"), QStringLiteral("00:00"), content, 28, true);
    lblSyDateController = clockLabel(QStringLiteral("lblSyDateController"), QString(), content, 14);
    lblSyDayController = clockLabel(QStringLiteral("lblSyDayController"), QString(), content, 14);
    for (QWidget *w :
         std::initializer_list<QWidget *>{lblSyTimeCOntroller, lblSyDateController, lblSyDayController})
        col->addWidget(w);
    col->addStretch(1);
    scroll->setWidget(content);
    outer->addWidget(scroll, 1);

    timerClock.setObjectName(QStringLiteral("timerClock"));
    // 1000 ms gives the once-a-second tick.
    timerClock.setInterval(1000);
    connect(&timerClock, &QTimer::timeout, this, &ClockPage::timerClockTimer);
    // The hook routes the link's clock answers to this page. Only one handler is held, so setting
    // it replaces any earlier one.
    m_ctx.link.hooks().clockAnswer = [this](const QStringList &fields) { showControllerClock(fields); };
}

ClockPage::~ClockPage()
{
    // Cleared before the labels go, so an answer arriving later does not reach this page.
    m_ctx.link.hooks().clockAnswer = nullptr;
}

void ClockPage::opened()
{
    try {
        // The tick runs once at once so the labels are filled before the first second passes. If
        // it throws, start is skipped and the timer stays off until the page is opened again.
        timerClockTimer();
        timerClock.start();
    } catch (const std::exception &) {
        m_ctx.window.MsgError(QStringLiteral("Се појави грешка, обидете се повторно!"));
    }
}

void ClockPage::timerClockTimer()
{
    if (m_ctx.window.currentMainTab() != QLatin1String("tabOverview")) {
        // Polling stops once the overview is left; opening the page starts it again.
        timerClock.stop();
        return;
    }
    // The PC's labels come from the context's clock, the same source that the set-clock command
    // uses.
    const ClockLabels pc = pcClockLabels(m_ctx.clock.now());
    lblSyTime->setText(pc.time);
    lblSyDate->setText(pc.date);
    lblSyDay->setText(pc.day);
    if (m_ctx.link.isConnected()) {
        try {
            // The answer is not awaited here; it arrives later through clockAnswer.
            m_ctx.link.ReadBatchAREG(30, 7);
        } catch (const std::exception &) {
            // The connection went between the check and the send: the next tick tries again.
        }
    }
}

void ClockPage::btnSySynchronizeClick()
{
    // The controller is set to the context clock's time at the moment of the click, not to the
    // time shown in the labels.
    m_ctx.window.guarded([this] { m_ctx.link.Publish(Command::SetClock(m_ctx.clock.now())); });
}

void ClockPage::showControllerClock(const QStringList &fields)
{
    // applyClockAnswer edits these current texts in place, and all three are then written back.
    ClockLabels labels{lblSyDateController->text(), lblSyDayController->text(), lblSyTimeCOntroller->text()};
    applyClockAnswer(fields, labels);
    lblSyDateController->setText(labels.date);
    lblSyDayController->setText(labels.day);
    lblSyTimeCOntroller->setText(labels.time);
}

void ClockPage::SpeedButtonOverviewBackClick()
{
    m_ctx.window.slideTo(QStringLiteral("TabOverviewMain"));
}

void ClockPage::onLogout()
{
    // Only the controller's side is reset; the PC's labels are rewritten by the next tick anyway.
    lblSyTimeCOntroller->setText(QStringLiteral("00:00"));
    lblSyDateController->clear();
    lblSyDayController->clear();
}

void ClockPage::applyAccess()
{
    // Access level 1 hides the synchronize button together with its panel; every other level shows
    // it.
    PanelSynchronize->setVisible(m_ctx.state.ActiveUser.AccessLvl != 1);
}
