#pragma once

#include <QPlainTextEdit>

// A multi-line edit that holds at most maxLength characters: what is typed,
// pasted, dropped or composed beyond that is cut from the inserted text before
// it enters the document, so undo and redo keep working; the text already
// there stays. Text set by code is cut after it arrived. A character made of
// two UTF-16 units is never split.
class LimitedTextEdit : public QPlainTextEdit {
    Q_OBJECT
public:
    explicit LimitedTextEdit(QWidget *parent = nullptr);

    void setMaxLength(int length);
    int maxLength() const { return m_maxLength; }

protected:
    void keyPressEvent(QKeyEvent *event) override;
    void inputMethodEvent(QInputMethodEvent *event) override;
    void insertFromMimeData(const QMimeData *source) override;

private:
    // The part of text that fits in place of the selection.
    QString fitting(const QString &text) const;
    void contentsChanged(int position, int removed, int added);
    int m_maxLength = -1;
    bool m_trimming = false;
};
