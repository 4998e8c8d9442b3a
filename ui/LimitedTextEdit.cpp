#include "ui/LimitedTextEdit.h"

#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>

LimitedTextEdit::LimitedTextEdit(QWidget *parent) : QPlainTextEdit(parent)
{
    connect(document(), &QTextDocument::contentsChange, this, &LimitedTextEdit::contentsChanged);
}

void LimitedTextEdit::setMaxLength(int length)
{
    m_maxLength = length;
    const int excess = int(toPlainText().size()) - length;
    if (length >= 0 && excess > 0) {
        QTextCursor cursor(document());
        cursor.setPosition(length);
        cursor.movePosition(QTextCursor::End, QTextCursor::KeepAnchor);
        m_trimming = true;
        cursor.removeSelectedText();
        m_trimming = false;
    }
}

void LimitedTextEdit::contentsChanged(int position, int, int added)
{
    if (m_trimming || m_maxLength < 0 || added <= 0)
        return;
    // The document counts a character for each block break, like the plain text does.
    const QString text = toPlainText();
    const int excess = int(text.size()) - m_maxLength;
    if (excess <= 0)
        return;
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
    setTextCursor(cursor);
}
