/*
 * Drives the real main window through a list of stops and saves a PNG of each page. run splits
 * consecutive stops by login, and runGroup opens a fresh window for each group with a settings
 * file of its own. It waits for start-up, skips stops whose tab or page is absent, logs in once
 * and visits each stop. A 50 ms timer answers any modal message and records its text in
 * m_messages, which the log-in and visit steps read as errors. Every wait goes through waitFor,
 * which keeps the event loop running until a condition holds or m_waitMs passes.
 */
#include "tools/screenshot-tour/ScreenshotTour.h"

#include "accounts/LoginPage.h"
#include "foundation/SharedState.h"
#include "installer/InstallerPage.h"
#include "installer/ParametersPage.h"
#include "link/DeviceLink.h"
#include "program/TfrmMain.h"
#include "ui/CoverLayer.h"
#include "ui/ListBox.h"
#include "ui/TFrmMessage.h"

#include <QAbstractButton>
#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFrame>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPixmap>
#include <QPushButton>
#include <QTabWidget>
#include <QTextStream>
#include <QToolButton>
#include <QtCore/qtestsupport_core.h>

#include <algorithm>

ScreenshotTour::ScreenshotTour(DeploymentConfig config, QString language, QString outDir, QTextStream &log)
    : m_config(std::move(config)), m_language(std::move(language)), m_outDir(std::move(outDir)), m_log(log),
      m_settingsPath(m_home.filePath(QStringLiteral("Termovia/Termovia.ini")))
{
    // A message window runs a loop of its own: answer it (Cancel where there
    // is a choice, so nothing is done on the tour's behalf) and remember it.
    m_messageWatch.setInterval(50);
    connect(&m_messageWatch, &QTimer::timeout, this, &ScreenshotTour::answerMessage);
    // Runs for the tour's whole life, because a message window blocks the tour's own code inside
    // its loop.
    m_messageWatch.start();
}

ScreenshotTour::~ScreenshotTour() = default;

int ScreenshotTour::run(const QList<TourStop> &stops)
{
    if (!m_home.isValid() || !QDir().mkpath(m_outDir)) {
        m_log << "tour: cannot create " << (m_home.isValid() ? m_outDir : m_home.path()) << Qt::endl;
        // Without an output folder, every stop counts as failed.
        return int(stops.size());
    }
    int failed = 0;
    for (qsizetype i = 0; i < stops.size();) {
        qsizetype end = i;
        // Only neighbouring stops share a group, e.g. logins A, A, B, A give three groups and
        // three windows.
        while (end < stops.size() && stops[end].login == stops[i].login)
            ++end;
        failed += runGroup(stops.mid(i, end - i));
        i = end;
    }
    return failed;
}

int ScreenshotTour::runGroup(const QList<TourStop> &group)
{
    std::unique_ptr<TfrmMain> window = openWindow();
    const TourStop::Login login = group.first().login;
    QString why;
    if (!waitFor([&] { return window->databaseTaskDone() && !window->isLoadingShown(); }, m_waitMs)) {
        m_log << "tour: the window did not finish its start" << Qt::endl;
        closeWindow(window);
        // A window that does not finish starting fails the whole group.
        return int(group.size());
    }

    QList<TourStop> present;
    for (const TourStop &stop : group) {
        const QString reason = missing(*window, stop);
        if (reason.isEmpty())
            present << stop;
        else
            skip(stop, reason);
    }
    // When the installer login switch is hidden, installer stops cannot be reached, so they are
    // skipped, not counted as failed.
    if (login == TourStop::Login::Installer && !present.isEmpty() &&
        window->page<LoginPage>()->LayoutLoginSwitch->isHidden()) {
        for (const TourStop &stop : present)
            skip(stop, QStringLiteral("this build does not show the installer login switch"));
        present.clear();
    }
    // A group whose stops were all skipped counts no failures.
    if (present.isEmpty()) {
        closeWindow(window);
        return 0;
    }

    int failed = 0;
    if (!logIn(*window, login, &why)) {
        m_log << "tour: log-in as " << TourStop::loginName(login) << " failed: " << why << Qt::endl;
        closeWindow(window);
        // A failed log-in fails every stop that was still present.
        return int(present.size());
    }
    for (const TourStop &stop : present) {
        if (visit(*window, stop, &why)) {
            m_written << stop.file;
            m_log << "tour: " << stop.file << ".png" << Qt::endl;
        } else {
            ++failed;
            m_log << "tour: " << stop.file << " failed: " << why << Qt::endl;
        }
    }
    closeWindow(window);
    return failed;
}

std::unique_ptr<TfrmMain> ScreenshotTour::openWindow()
{
    // A settings file of the tour's own: the language, nothing remembered.
    QDir().mkpath(QFileInfo(m_settingsPath).path());
    QFile file(m_settingsPath);
    // Written before the window is built, since TfrmMain reads this path; truncation drops
    // anything remembered by an earlier window.
    if (file.open(QIODevice::WriteOnly | QIODevice::Truncate))
        file.write(QStringLiteral("[User]\nLanguage=%1\n\n[FormPosition]\nLeft=0\nTop=0\n")
                       .arg(m_language)
                       .toUtf8());
    file.close();
    // Cleared for each window, so messages from an earlier group do not fail this one.
    m_messages.clear();
    auto window = std::make_unique<TfrmMain>(m_config, m_settingsPath);
    window->show();
    return window;
}

void ScreenshotTour::closeWindow(std::unique_ptr<TfrmMain> &window)
{
    window->CloseProc();
    window->stopWorkers();
    window.reset();
}

QString ScreenshotTour::missing(TfrmMain &window, const TourStop &stop) const
{
    // Asked without building anything: each page is built when the tour
    // first goes there, as it is when a person does.
    if (window.mainTabOf(stop.mainTab) != stop.mainTab)
        return QStringLiteral("the window has no tab %1").arg(stop.mainTab);
    if (!stop.innerPage.isEmpty() && window.mainTabOf(stop.innerPage) != stop.mainTab)
        return QStringLiteral("the window has no page %1 in %2").arg(stop.innerPage, stop.mainTab);
    return {};
}

bool ScreenshotTour::logIn(TfrmMain &window, TourStop::Login login, QString *why)
{
    switch (login) {
    case TourStop::Login::Nobody:
        return true;
    case TourStop::Login::Installer:
        return installerLogIn(window, why);
    default:
        // Any login other than Nobody and Installer goes through the owner login and then also
        // waits for the first controller answers.
        return ownerLogIn(window, TourStop::userName(login), why) && waitForFirstAnswers(window, why);
    }
}

bool ScreenshotTour::ownerLogIn(TfrmMain &window, const QString &user, QString *why)
{
    // Through the login page, as a person does: both fields, then "Влез".
    LoginPage *login = window.page<LoginPage>();
    window.setMainTab(QStringLiteral("tabLogin"));
    login->editLoginUsernameEnter->setText(user);
    login->editLoginPasswordEnter->setText(QStringLiteral("demo1234"));
    login->btnLogin->click();
    // The wait ends on a log-in or on a message; the second test tells which, and an end on a
    // message fails with the message text.
    if (!waitFor([&] { return window.state().LoginMode == 1 || !m_messages.isEmpty(); }, m_waitMs) ||
        window.state().LoginMode != 1) {
        *why =
            m_messages.isEmpty() ? QStringLiteral("not logged in") : m_messages.join(QStringLiteral(" / "));
        return false;
    }
    return true;
}

bool ScreenshotTour::installerLogIn(TfrmMain &window, QString *why)
{
    LoginPage *login = window.page<LoginPage>();
    window.setMainTab(QStringLiteral("tabLogin"));
    if (login->PanelLoginManager->isHidden())
        login->SpeedButtonChangeLogin->click();
    login->EditLoginManagerUsername->setText(m_config.installerUser);
    login->EditLoginManagerPassword->setText(m_config.installerPassword);
    login->ButtonManagerLogin->click();
    // Here any nonzero LoginMode counts as logged in, while the owner log-in needs exactly 1.
    if (!waitFor([&] { return window.state().LoginMode != 0 || !m_messages.isEmpty(); }, m_waitMs) ||
        window.state().LoginMode == 0) {
        *why =
            m_messages.isEmpty() ? QStringLiteral("not logged in") : m_messages.join(QStringLiteral(" / "));
        return false;
    }
    if (!waitFor([&] { return settled(window); }, m_waitMs)) {
        *why = QStringLiteral("overlay stayed");
        return false;
    }
    // The first controller of the list, with its parameters and their values;
    // the first parameter is the one the editing page shows.
    InstallerPage *installer = window.page<InstallerPage>();
    if (installer->ListBoxManagerDevs->count() == 0) {
        *why = QStringLiteral("the installer has no controllers");
        return false;
    }
    // The first controller is selected and then chosen, as the choose button would do.
    installer->ListBoxManagerDevs->setCurrentRow(0);
    installer->SpeedButtonManagerDeviceChooseClick();
    if (!waitForFirstAnswers(window, why))
        return false;
    ParametersPage *parameters = installer->parametersPage;
    // Waits until the first parameter row exists and shows a value.
    if (!waitFor(
            [&] {
                return parameters->rowCount() > 0 && parameters->Registers[0] &&
                       !parameters->Registers[0]->valueText().isEmpty();
            },
            m_waitMs)) {
        *why = QStringLiteral("no parameters with values");
        return false;
    }
    parameters->ListBoxManagerRegs->setCurrentRow(0);
    parameters->SpeedButtonManagerParametersEditClick();
    // The log-in ends on TabManagerOverview.
    window.slideTo(QStringLiteral("TabManagerOverview"));
    return true;
}

bool ScreenshotTour::waitForFirstAnswers(TfrmMain &window, QString *why)
{
    SharedState &state = window.state();
    if (!waitFor([&] { return window.link().isConnected(); }, m_waitMs)) {
        *why = QStringLiteral("the link did not connect to %1:%2")
                   .arg(m_config.brokerHost)
                   .arg(m_config.brokerPort);
        return false;
    }
    // Holding register 30 carries the schematic: set once the first answer is in.
    if (!waitFor([&] { return state.HoldingRegs[30] != 0; }, m_waitMs)) {
        *why = QStringLiteral("no answer from the controller");
        return false;
    }
    // The next refresh tick shows those answers in the fields.
    if (!waitFor([&] { return !state.HoldingRegsUpdated; }, m_waitMs)) {
        *why = QStringLiteral("the panels did not take the answers");
        return false;
    }
    if (!waitFor([&] { return settled(window); }, m_waitMs)) {
        *why = QStringLiteral("an overlay stayed");
        return false;
    }
    return true;
}

bool ScreenshotTour::visit(TfrmMain &window, const TourStop &stop, QString *why)
{
    Page *tab = window.page(stop.mainTab);
    const int index = window.TabControlMain->indexOf(tab);
    QAbstractButton *opener =
        stop.button.isEmpty() ? nullptr : window.findChild<QAbstractButton *>(stop.button);
    if (!stop.button.isEmpty() && !opener) {
        *why = QStringLiteral("the window has no button ") + stop.button;
        return false;
    }
    // A button opens its page and shows the tabs that page needs.
    if (!opener && !window.TabControlMain->isTabVisible(index)) {
        if (stop.login != TourStop::Login::Nobody) {
            *why = QStringLiteral("%1 is not shown to %2").arg(stop.mainTab, TourStop::loginName(stop.login));
            return false;
        }
        window.showMainTabs(tab->property("tag").toInt());
    }
    // Only messages that come up after this point fail this visit.
    const qsizetype messagesBefore = m_messages.size();
    Page *target = stop.innerPage.isEmpty() ? tab : window.page(stop.innerPage);
    QLabel *ready = stop.readyLabel.isEmpty() ? nullptr : target->findChild<QLabel *>(stop.readyLabel);
    if (!stop.readyLabel.isEmpty() && !ready) {
        *why = QStringLiteral("the page has no label ") + stop.readyLabel;
        return false;
    }
    // The label's text is taken before navigating; the visit later waits for it to change as a
    // sign that fresh data arrived.
    const QString textBefore = ready ? ready->text() : QString();
    if (opener) {
        // First the main tab the button sits on, as a person would go there.
        for (QWidget *w = opener; w; w = w->parentWidget()) {
            const int at = window.TabControlMain->indexOf(w);
            if (at >= 0) {
                if (window.TabControlMain->isTabVisible(at))
                    window.setMainTab(w->objectName());
                break;
            }
        }
        opener->click();
    } else {
        window.setMainTab(stop.mainTab);
        if (!stop.innerPage.isEmpty())
            window.slideTo(stop.innerPage);
    }
    // Checked at once, without waiting: the current tab must be the stop's tab and the target page
    // must be visible.
    if (window.currentMainTab() != stop.mainTab || !target->isVisible()) {
        *why = QStringLiteral("the page did not show");
        return false;
    }
    if (!waitFor([&] { return settled(window); }, m_waitMs)) {
        *why = QStringLiteral("an overlay stayed");
        return false;
    }
    if (ready && !waitFor([&] { return ready->text() != textBefore; }, m_waitMs)) {
        *why = QStringLiteral("%1 kept its text \"%2\"").arg(stop.readyLabel, textBefore);
        return false;
    }
    // A row counts once it is shown: rows are laid out and shown from the
    // event loop after they are added.
    const auto rowShown = [&] {
        const QList<ListBox *> lists = target->findChildren<ListBox *>();
        return std::any_of(lists.begin(), lists.end(), [](const ListBox *list) {
            for (int i = 0; i < list->count(); ++i)
                if (list->item(i)->isVisibleTo(list))
                    return true;
            return false;
        });
    };
    if (stop.waitForRows && !waitFor(rowShown, m_waitMs)) {
        *why = QStringLiteral("no list of the page got a row");
        return false;
    }
    // A message raised during the visit fails it, even though the page showed.
    if (m_messages.size() > messagesBefore) {
        *why = QStringLiteral("a message came up: ") +
               m_messages.mid(messagesBefore).join(QStringLiteral(" / "));
        return false;
    }
    const QString path = QDir(m_outDir).filePath(stop.file + QStringLiteral(".png"));
    // grab() captures the whole window, not just the target page.
    if (!window.grab().save(path, "PNG")) {
        *why = QStringLiteral("cannot write ") + path;
        return false;
    }
    return true;
}

bool ScreenshotTour::settled(TfrmMain &window) const
{
    // Settled means no loading indicator, no pending command and no CoverLayer named "Rect" left
    // in the window.
    return !window.isLoadingShown() && !window.state().CommandPending &&
           window.findChildren<CoverLayer *>(QStringLiteral("Rect")).isEmpty();
}

bool ScreenshotTour::waitFor(const std::function<bool()> &condition, int ms)
{
    // qWaitFor keeps processing events while it polls; it returns true as soon as the condition
    // holds and false once ms have passed.
    return QTest::qWaitFor(condition, ms);
}

void ScreenshotTour::answerMessage()
{
    auto *dialog = qobject_cast<TFrmMessage *>(QApplication::activeModalWidget());
    // The property marks a dialog as answered, so the 50 ms timer records and clicks each message
    // only once, even if it is still up at the next tick.
    if (!dialog || dialog->property("tourAnswered").toBool())
        return;
    dialog->setProperty("tourAnswered", true);
    m_messages << dialog->LabelMessage->text().simplified();
    // Cancel is chosen whenever it is shown, so that nothing is confirmed on the tour's behalf.
    if (dialog->ButtonCancel->isVisible())
        dialog->ButtonCancel->click();
    else
        dialog->ButtonOk->click();
}

void ScreenshotTour::skip(const TourStop &stop, const QString &why)
{
    // Skipped stops are listed in m_skipped and are not counted as failures.
    m_skipped << stop.file;
    m_log << "tour: skipped " << stop.file << ": " << why << Qt::endl;
}
