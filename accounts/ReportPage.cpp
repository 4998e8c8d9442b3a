/*
 * Builds the problem-report page: a back title, an instruction label, a length-limited memo and a
 * send button. A click checks that the memo holds more than blanks. It then copies the active
 * user's details and the clock's time into a report body on the UI thread, shows the loading
 * overlay and hands subject and body to the worker. reportDone later shows the result and hides
 * the overlay. The destructor and stopSending both stop the worker, and stopSending also hides the
 * overlay if a report was running.
 */
#include "accounts/ReportPage.h"

#include "accounts/ReportMailer.h"
#include "foundation/Clock.h"
#include "foundation/DeploymentConfig.h"
#include "foundation/SharedState.h"
#include "ui/BackTitle.h"
#include "ui/FormControls.h"
#include "ui/LimitedTextEdit.h"
#include "ui/WindowServices.h"

#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

const QString unavailableText = QStringLiteral("Оваа опција е привремено недостапна. Обидете се подоцна!");

// Spaces and control characters count as blank at either end.
bool blankAtEdge(QChar ch)
{
    // The <= 0x20 test also treats a space and every ASCII control character as blank, whatever
    // category Qt gives them.
    return ch.isSpace() || ch.category() == QChar::Other_Control || ch.unicode() <= 0x20;
}

QString trimmedText(const QString &text)
{
    // A memo made only of spaces, tabs, line breaks or control characters trims to empty here and
    // is refused.
    qsizetype start = 0;
    qsizetype end = text.size();
    while (start < end && blankAtEdge(text.at(start)))
        ++start;
    while (end > start && blankAtEdge(text.at(end - 1)))
        --end;
    // For a space, a tab, then "abc" and a line feed, start stops at 2 and end at 5, which gives
    // "abc".
    return text.mid(start, end - start);
}

} // namespace

ReportPage::ReportPage(PageContext &context, QWidget *parent)
    : Page(context, parent), m_worker(context.database, SmtpOptions::fromConfig(context.config))
{
    setObjectName(QStringLiteral("TabUserReportProblem"));
    auto *column = new QVBoxLayout(this);

    title = new BackTitle(QStringLiteral("Пријави проблем"), this);
    title->setObjectName(QStringLiteral("ReportProblemTitle"));
    connect(title, &BackTitle::backClicked, this,
            [this] { m_ctx.window.slideTo(QStringLiteral("TabUserMain")); });
    column->addWidget(title);

    LabelUserReportInstruction = plainLabel(
        QStringLiteral("LabelUserReportInstruction"),
        QStringLiteral(
            "Во кратки црти опишете го проблемот, од кога првпат се соочивте со него и неговата честота."),
        this);
    LabelUserReportInstruction->setWordWrap(true);
    column->addWidget(LabelUserReportInstruction);

    MemoUserProblemReport = new LimitedTextEdit(this);
    MemoUserProblemReport->setObjectName(QStringLiteral("MemoUserProblemReport"));
    MemoUserProblemReport->setMaxLength(memoMaxLength);
    MemoUserProblemReport->setAccessibleName(QStringLiteral("Опис на проблемот"));
    MemoUserProblemReport->setTabChangesFocus(true);
    // With stretch 1, the memo takes whatever height the title, label and button leave.
    column->addWidget(MemoUserProblemReport, 1);

    SpeedButtonUserErrorSend =
        textButton(QStringLiteral("SpeedButtonUserErrorSend"), QStringLiteral("Прати"), this);
    connect(SpeedButtonUserErrorSend, &QPushButton::clicked, this,
            [this] { SpeedButtonUserErrorSendClick(); });
    column->addWidget(SpeedButtonUserErrorSend);
}

ReportPage::~ReportPage()
{
    // The window may be half gone already: only the worker is stopped here.
    m_worker.stop();
}

void ReportPage::SpeedButtonUserReportProblemClick()
{
    MemoUserProblemReport->clear();
    m_ctx.window.slideTo(QStringLiteral("TabUserReportProblem"));
}

void ReportPage::opened()
{
    MemoUserProblemReport->setFocus();
}

bool ReportPage::goBack()
{
    m_ctx.window.slideTo(QStringLiteral("TabUserMain"));
    return true;
}

void ReportPage::SpeedButtonUserErrorSendClick()
{
    // A second click while a report is being sent is ignored; it does not queue another report.
    if (m_worker.isBusy())
        return;
    // The memo is sent as typed; the trimmed copy is used only for the emptiness check.
    const QString memo = MemoUserProblemReport->toPlainText();
    if (trimmedText(memo).isEmpty()) {
        m_ctx.window.MsgWarning(QStringLiteral("Опишете го проблемот во полето погоре"));
        return;
    }
    // Everything the worker sends is copied here, on the UI thread.
    const TUser &user = m_ctx.state.ActiveUser;
    const QString body = ReportMailer::reportBody(user.Name, user.MainDeviceName, user.MainDeviceTopic,
                                                  m_ctx.clock.now(), memo);
    // The overlay stays up until reportDone or stopSending hides it.
    m_ctx.window.LoadingShow();
    // Not busy (see above): the worker starts.
    m_worker.start(QStringLiteral("Termovia"), body, this, [this](bool sent) { reportDone(sent); });
}

void ReportPage::reportDone(bool sent)
{
    // The message is modal: the page may be gone when it returns.
    QPointer<ReportPage> self(this);
    // On success the page returns to TabUserMain after the message. On failure it stays open with
    // the memo kept, so the same text can be sent again.
    if (sent) {
        m_ctx.window.MsgSuccess(QStringLiteral("Успешно е пријавен проблемот!"));
        if (!self)
            return;
        m_ctx.window.slideTo(QStringLiteral("TabUserMain"));
    } else {
        m_ctx.window.MsgError(unavailableText);
        if (!self)
            return;
    }
    // This runs only while the page still exists.
    m_ctx.window.LoadingHide();
}

void ReportPage::stopSending()
{
    // Busy is read before stop(), which clears it. Only a run that was really underway had shown
    // the overlay that needs hiding.
    const bool wasSending = m_worker.isBusy();
    m_worker.stop();
    if (wasSending)
        m_ctx.window.LoadingHide();
}
