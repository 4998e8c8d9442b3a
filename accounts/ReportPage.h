#pragma once

#include "accounts/ReportWorker.h"
#include "ui/Page.h"

class BackTitle;
class LimitedTextEdit;
class QLabel;
class QPushButton;

// "TabUserReportProblem": the owner describes a problem and sends it to the
// vendor by e-mail through every account of MailSenders. The sending runs on
// the report worker under the busy overlay; the window keeps painting.
class ReportPage : public Page {
    Q_OBJECT
public:
    explicit ReportPage(PageContext &context, QWidget *parent = nullptr);
    ~ReportPage() override;

    // The profile's "Пријави проблем": an empty memo, then this page.
    void SpeedButtonUserReportProblemClick();
    // "Прати": checks the text and starts the worker.
    void SpeedButtonUserErrorSendClick();

    bool goBack() override;
    // Typing goes straight into the memo.
    void opened() override;

    // A report is on its way (from the click until its result was shown).
    bool isSending() const { return m_worker.isBusy(); }
    // Ends a report being sent without showing its result and waits for the
    // worker (closing the window). Safe when nothing is being sent.
    void stopSending();

    static constexpr int memoMaxLength = 200;

    BackTitle *title = nullptr;
    QLabel *LabelUserReportInstruction = nullptr;
    LimitedTextEdit *MemoUserProblemReport = nullptr;
    QPushButton *SpeedButtonUserErrorSend = nullptr;

private:
    void reportDone(bool sent);
    ReportWorker m_worker;
};
