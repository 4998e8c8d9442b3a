#pragma once

#include <QPlainTextEdit>

// A multi-line edit that holds at most maxLength characters: what is typed or
// pasted beyond that is cut from the inserted text, the text already there
// stays. A character made of two UTF-16 units is never split.
class LimitedTextEdit : public QPlainTextEdit {
    Q_OBJECT
public:
    explicit LimitedTextEdit(QWidget *parent = nullptr);

    void setMaxLength(int length);
    int maxLength() const { return m_maxLength; }

private:
    void contentsChanged(int position, int removed, int added);
    int m_maxLength = -1;
    bool m_trimming = false;
};
