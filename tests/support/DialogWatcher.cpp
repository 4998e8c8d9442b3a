/*
 * Polls every 20 ms for the active modal message dialog, records its label text, and closes it
 * with the next scripted answer. waitForCount lets a test block until enough dialogs have been
 * seen.
 */
#include "support/DialogWatcher.h"

#include "ui/TFrmMessage.h"

#include <QApplication>
#include <QLabel>
#include <QPushButton>
#include <QTest>

DialogWatcher::DialogWatcher()
{
    m_timer.setInterval(20);
    connect(&m_timer, &QTimer::timeout, this, &DialogWatcher::poll);
    m_timer.start();
}

void DialogWatcher::poll()
{
    auto *dialog = qobject_cast<TFrmMessage *>(QApplication::activeModalWidget());
    if (!dialog || dialog->property("watched").toBool())
        return;
    // The property marks a dialog as handled. A dialog still open at the next tick, before the
    // click has closed it, is then neither recorded nor answered twice.
    dialog->setProperty("watched", true);
    m_texts.append(dialog->LabelMessage->text());
    if (onDialog)
        onDialog(m_texts.last());
    // With script({Cancel}), the first dialog gets Cancel and every later one gets OK.
    const Answer answer = m_answers.isEmpty() ? Answer::Ok : m_answers.takeFirst();
    switch (answer) {
    case Answer::Ok: // clicked as a person does, on the button itself
        QTest::mouseClick(dialog->ButtonOk, Qt::LeftButton);
        break;
    case Answer::Cancel:
        QTest::mouseClick(dialog->ButtonCancel, Qt::LeftButton);
        break;
    case Answer::Escape:
        QTest::keyClick(dialog, Qt::Key_Escape);
        break;
    case Answer::Enter:
        QTest::keyClick(dialog, Qt::Key_Return);
        break;
    }
}

bool DialogWatcher::waitForCount(int n, int ms)
{
    return QTest::qWaitFor([&] { return m_texts.size() >= n; }, ms);
}
