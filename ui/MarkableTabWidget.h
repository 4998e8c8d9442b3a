#pragma once

#include <QTabBar>
#include <QTabWidget>

// A tab bar whose tabs can be marked: a marked tab shows its caption in bold
// (the colour is the bar's per-tab text colour), and assistive technology
// reads the caption followed by the mark text ("Пон, има аларми").
class MarkableTabBar : public QTabBar {
    Q_OBJECT
public:
    using QTabBar::QTabBar;

    void setTabMarked(int index, bool marked);
    bool isTabMarked(int index) const;
    // What a mark means, in words; empty: the mark is not read out.
    void setMarkText(const QString &text) { m_markText = text; }

protected:
    QSize tabSizeHint(int index) const override;
    void paintEvent(QPaintEvent *event) override;

private:
    QString m_markText;
};

class MarkableTabWidget : public QTabWidget {
    Q_OBJECT
public:
    explicit MarkableTabWidget(QWidget *parent = nullptr);
    MarkableTabBar *markableTabBar() const { return m_bar; }

private:
    MarkableTabBar *m_bar;
};
