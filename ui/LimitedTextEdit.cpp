/*
 * Keeps a plain text edit within a maximum count of UTF-16 units. Keys, input method commits,
 * pastes and drops are first shortened by fitting(), which counts the room left once the current
 * selection is replaced, and only then reach the base class. Text that still pushes the document
 * past the limit, such as text set by code, is trimmed in contentsChanged after it arrives.
 * m_trimming marks the removals this class makes itself, so contentsChanged does not react to
 * them. A negative limit turns every check off.
 */
#include "ui/LimitedTextEdit.h"

#include <QInputMethodEvent>
#include <QKeyEvent>
#include <QMimeData>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>

LimitedTextEdit::LimitedTextEdit(QWidget *parent) : QPlainTextEdit(parent)
{
    // contentsChange reports the position, removed and added counts of every edit; contentsChanged
    // uses them to find the text that arrived past the limit.
    connect(document(), &QTextDocument::contentsChange, this, &LimitedTextEdit::contentsChanged);
}

void LimitedTextEdit::setMaxLength(int length)
{
    m_maxLength = length;
    // Example: with 10 characters and length 6, excess is 4, and the cursor from 6 to End removes
    // the last four. A negative length cuts nothing.
    const int excess = int(toPlainText().size()) - length;
    if (length >= 0 && excess > 0) {
        QTextCursor cursor(document());
        cursor.setPosition(length);
        cursor.movePosition(QTextCursor::End, QTextCursor::KeepAnchor);
        // Set around the removal so that contentsChanged ignores the change this removal reports.
        m_trimming = true;
        cursor.removeSelectedText();
        m_trimming = false;
    }
}

QString LimitedTextEdit::fitting(const QString &text) const
{
    if (m_maxLength < 0)
        return text;
    const QTextCursor cursor = textCursor();
    // kept is what stays after the selection is replaced. Example: limit 10, 8 characters, 2
    // selected gives kept 6 and room 4, so typing "abcdef" returns "abcd".
    const int kept = int(toPlainText().size()) - (cursor.selectionEnd() - cursor.selectionStart());
    const int room = qMax(0, m_maxLength - kept);
    if (text.size() <= room)
        return text;
    int n = room;
    // If the last unit that fits opens a surrogate pair, it goes too, so a room of 1 for a
    // two-unit character yields an empty string.
    if (n > 0 && text.at(n - 1).isHighSurrogate())
        --n; // keep a surrogate pair together
    return text.left(n);
}

void LimitedTextEdit::keyPressEvent(QKeyEvent *event)
{
    // Keys that put text in: characters, and the line break and tab, which
    // count one character each. Shortcuts and editing keys pass unchanged.
    const bool lineBreak = event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter;
    // Printable text with Ctrl or Meta held is a shortcut, not input, so it is not limited.
    const bool inserts = lineBreak || event->key() == Qt::Key_Tab ||
                         (!event->text().isEmpty() && event->text().front().isPrint() &&
                          !(event->modifiers() & (Qt::ControlModifier | Qt::MetaModifier)));
    if (m_maxLength >= 0 && inserts) {
        // Return and Enter are counted as the single "\n" they put in the document.
        const QString typed = lineBreak ? QStringLiteral("\n") : event->text();
        const QString fits = fitting(typed);
        // Nothing fits: the key is accepted so that it goes nowhere else, and it is dropped.
        if (fits.isEmpty()) {
            event->accept();
            return;
        }
        if (fits.size() < typed.size()) {
            // A key carrying more text than the room: a copy with the shortened text goes to the
            // base class, and its accepted state is passed back to the original event.
            QKeyEvent cut(event->type(), event->key(), event->modifiers(), fits, event->isAutoRepeat());
            QPlainTextEdit::keyPressEvent(&cut);
            event->setAccepted(cut.isAccepted());
            return;
        }
    }
    QPlainTextEdit::keyPressEvent(event);
}

void LimitedTextEdit::inputMethodEvent(QInputMethodEvent *event)
{
    const QString fits = fitting(event->commitString());
    // The whole commit fits, or there is no limit because fitting() then returns it unchanged, so
    // the event passes as it is.
    if (fits.size() == event->commitString().size()) {
        QPlainTextEdit::inputMethodEvent(event);
        return;
    }
    // Rebuilt with the same preedit and attributes and the same replacement range, but with the
    // shortened commit.
    QInputMethodEvent cut(event->preeditString(), event->attributes());
    cut.setCommitString(fits, event->replacementStart(), event->replacementLength());
    QPlainTextEdit::inputMethodEvent(&cut);
}

void LimitedTextEdit::insertFromMimeData(const QMimeData *source)
{
    if (m_maxLength < 0 || !source->hasText()) {
        QPlainTextEdit::insertFromMimeData(source);
        return;
    }
    // Only the source's text, cut to fit, goes into the new mime data that is inserted.
    QMimeData cut;
    cut.setText(fitting(source->text()));
    QPlainTextEdit::insertFromMimeData(&cut);
}

// Text set by code (insertPlainText, setPlainText) is cut after it arrived.
void LimitedTextEdit::contentsChanged(int position, int, int added)
{
    // Skips this class's own removals, an unlimited edit, and edits that only deleted.
    if (m_trimming || m_maxLength < 0 || added <= 0)
        return;
    // The document counts a character for each block break, like the plain text does.
    const QString text = toPlainText();
    const int excess = int(text.size()) - m_maxLength;
    if (excess <= 0)
        return;
    // The cut is taken from the end of the inserted span, at most excess units and never before
    // position. Example: limit 10, 8 characters, 5 inserted at 3 gives 13 characters, excess 3,
    // end 8 and start 5, so the last three inserted go.
    int end = qMin(position + added, int(text.size()));
    int start = qMax(position, end - excess);
    // Keep a surrogate pair together: cut its first half too.
    if (start > position && start < text.size() && text.at(start).isLowSurrogate())
        --start;
    QTextCursor cursor(document());
    cursor.setPosition(start);
    cursor.setPosition(end, QTextCursor::KeepAnchor);
    m_trimming = true;
    cursor.removeSelectedText();
    m_trimming = false;
    // Leaves the caret where the cut was made, right after the part of the insertion that was
    // kept.
    setTextCursor(cursor);
}
