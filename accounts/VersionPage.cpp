/*
 * Shows the running version beside the release flagged latest in the Versions table, with a
 * coloured verdict and the release's title and description in a scroll area. CheckLatestVersion
 * runs the query and fills the labels; layOutDescription then hides the empty labels and resizes
 * the content. It has two callers: the profile's entry slides to this page afterwards even when
 * the check failed, while the page's own button starts a feedback cover first and stays where it
 * is.
 */
#include "accounts/VersionPage.h"

#include "database/SqlConnection.h"
#include "database/SqlError.h"
#include "ui/BackTitle.h"
#include "ui/FormControls.h"
#include "ui/WindowServices.h"

#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QScrollArea>
#include <QVBoxLayout>

namespace {

const QString errorText = QStringLiteral("Се појави грешка. Обидете се повторно!");
const QString latestText = QStringLiteral("Ја имате најновата верзија на софтверот");
const QString newerText = QStringLiteral("Има нова верзија на софтверот ");

// A box with a caption on the left and a value label on the right.
QGroupBox *valueBox(const QString &caption, QLabel *value, QWidget *parent)
{
    auto *box = new QGroupBox(parent);
    auto *row = new QHBoxLayout(box);
    row->addWidget(plainLabel(QString(), caption, box));
    row->addWidget(value, 1);
    // The value label moves into the box, whatever parent it was made with, so the box owns it and
    // lays it out.
    value->setParent(box);
    return box;
}

} // namespace

VersionPage::VersionPage(PageContext &context, std::function<QString()> runningVersion, QWidget *parent)
    : Page(context, parent), m_runningVersion(std::move(runningVersion))
{
    setObjectName(QStringLiteral("TabUserVersion"));
    auto *column = new QVBoxLayout(this);

    title = new BackTitle(QStringLiteral("Верзија на софтвер"), this);
    title->setObjectName(QStringLiteral("VersionTitle"));
    connect(title, &BackTitle::backClicked, this,
            [this] { m_ctx.window.slideTo(QStringLiteral("TabUserMain")); });
    column->addWidget(title);

    // Shows a slash until the first check replaces it with the running version.
    LabelUserVersionCurrent =
        plainLabel(QStringLiteral("LabelUserVersionCurrent"), QStringLiteral("/"), this);
    column->addWidget(valueBox(QStringLiteral("Постоечка верзија:"), LabelUserVersionCurrent, this));
    LabelUserVersionLatest = plainLabel(QStringLiteral("LabelUserVersionLatest"), QString(), this);
    column->addWidget(valueBox(QStringLiteral("Најнова верзија:"), LabelUserVersionLatest, this));

    SpeedButtonUserVersionCheck = textButton(QStringLiteral("SpeedButtonUserVersionCheck"),
                                             QStringLiteral("Провери последна верзија"), this);
    connect(SpeedButtonUserVersionCheck, &QPushButton::clicked, this,
            [this] { SpeedButtonUserVersionCheckClick(); });
    column->addWidget(SpeedButtonUserVersionCheck);

    auto *description = new QGroupBox(QStringLiteral("Опис"), this);
    description->setObjectName(QStringLiteral("GroupBoxUserVersionDescription"));
    auto *dl = new QVBoxLayout(description);
    ScrollBoxUserVersionDescription = new QScrollArea(description);
    ScrollBoxUserVersionDescription->setObjectName(QStringLiteral("ScrollBoxUserVersionDescription"));
    ScrollBoxUserVersionDescription->setAccessibleName(QStringLiteral("Опис на верзијата"));
    // With a resizable widget the content follows the scroll area's width, so the word-wrapped
    // labels wrap to it.
    ScrollBoxUserVersionDescription->setWidgetResizable(true);
    ScrollBoxUserVersionDescription->setFrameShape(QFrame::NoFrame);
    // Created without a parent; setWidget on the scroll area takes ownership of it.
    auto *content = new QWidget;
    auto *stack = new QVBoxLayout(content);
    stack->setContentsMargins(4, 4, 4, 4);
    LabelUserVersionInfo = plainLabel(QStringLiteral("LabelUserVersionInfo"), QString(), content);
    LabelUserVersionDescriptionTitle =
        plainLabel(QStringLiteral("LabelUserVersionDescriptionTitle"), QString(), content, 0, true);
    LabelUserVersionDescriptionBody =
        plainLabel(QStringLiteral("LabelUserVersionDescriptionBody"), QString(), content);
    for (QLabel *label :
         {LabelUserVersionInfo, LabelUserVersionDescriptionTitle, LabelUserVersionDescriptionBody}) {
        label->setWordWrap(true);
        label->setTextInteractionFlags(Qt::TextSelectableByMouse); // the link can be copied
        label->setAlignment(Qt::AlignLeft | Qt::AlignTop);
        stack->addWidget(label);
    }
    stack->addStretch(1);
    ScrollBoxUserVersionDescription->setWidget(content);
    dl->addWidget(ScrollBoxUserVersionDescription);
    column->addWidget(description, 1);
    // Sets the info label's colour before any check is made; its text starts empty.
    setVerdict(QString(), latestColour);
}

bool VersionPage::goBack()
{
    m_ctx.window.slideTo(QStringLiteral("TabUserMain"));
    return true;
}

void VersionPage::SpeedButtonUserCheckVersionClick()
{
    try {
        CheckLatestVersion();
    } catch (const SqlError &) {
        // The message may outlast the window.
        QPointer<VersionPage> self(this);
        m_ctx.window.MsgError(errorText);
        if (!self)
            return;
    }
    // Also reached after a failure, so the page opens with the running version filled in and the
    // other labels left as they were.
    m_ctx.window.slideTo(QStringLiteral("TabUserVersion"));
}

void VersionPage::SpeedButtonUserVersionCheckClick()
{
    m_ctx.window.startFeedback(2000, QString(), false);
    try {
        CheckLatestVersion();
    } catch (const SqlError &) {
        // Here a failure only shows the message, because the page is already on screen.
        m_ctx.window.MsgError(errorText);
    }
}

void VersionPage::setVerdict(const QString &text, QRgb colour)
{
    QPalette pal = LabelUserVersionInfo->palette();
    // QLabel draws its text in the palette's WindowText role; the 0xFF top byte of both colour
    // constants keeps the colour opaque.
    pal.setColor(QPalette::WindowText, QColor::fromRgba(colour));
    LabelUserVersionInfo->setPalette(pal);
    LabelUserVersionInfo->setText(text);
}

void VersionPage::CheckLatestVersion()
{
    // Without a callback the running version is empty, so any non-empty latest version counts as
    // newer.
    const QString running = m_runningVersion ? m_runningVersion() : QString();
    LabelUserVersionCurrent->setText(running);
    try {
        const SqlResult rows = m_ctx.database.query(
            SqlStatement(QStringLiteral("SELECT * FROM Versions WHERE VersionIsLatest = 1")));
        // Rows are counted: exactly one latest release, or none is trusted.
        if (rows.rowCount() != 1) {
            // Whether no row or several rows are flagged, the running version is reported as the
            // latest and the release notes are cleared.
            setVerdict(latestText, latestColour);
            LabelUserVersionLatest->setText(running);
            LabelUserVersionDescriptionTitle->clear();
            LabelUserVersionDescriptionBody->clear();
        } else {
            const QString latest = rows.text(0, QStringLiteral("VersionNumber"));
            // The comparison is plain text: running 1.2 against a latest 1.2.0 gives the newer
            // verdict.
            if (latest != running) {
                const QString link = rows.text(0, QStringLiteral("VersionLink"));
                QString text = newerText;
                if (!link.isEmpty())
                    text += QStringLiteral("која може да ја најдете на ") + QStringLiteral("\r\n") + link;
                setVerdict(text, newerColour);
            } else {
                setVerdict(latestText, latestColour);
            }
            // The latest number and the notes are shown whether or not they differ from the
            // running version.
            LabelUserVersionLatest->setText(latest);
            LabelUserVersionDescriptionTitle->setText(rows.text(0, QStringLiteral("VersionTitle")));
            LabelUserVersionDescriptionBody->setText(rows.text(0, QStringLiteral("VersionDescription")));
        }
    } catch (...) {
        // Labels changed before the error are laid out too, and then the same exception goes on to
        // the caller.
        layOutDescription();
        throw;
    }
    layOutDescription();
}

void VersionPage::layOutDescription()
{
    // Each label takes the height of its text; they stack from the top.
    for (QLabel *label :
         {LabelUserVersionInfo, LabelUserVersionDescriptionTitle, LabelUserVersionDescriptionBody})
        label->setVisible(!label->text().isEmpty());
    // After labels are hidden or shown, the content is resized to its new size hint so that the
    // scroll range matches.
    if (QWidget *content = ScrollBoxUserVersionDescription->widget())
        content->adjustSize();
}
