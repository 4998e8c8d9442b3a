#pragma once

#include <QAbstractButton>

// A weekday choice drawn as a circle with the day's letter. Its "tag" is 1
// while the day is chosen (gradient fill) and 0 when not (no fill). A click
// does not change it by itself: the page's handler does, through setChosen.
// Assistive technology sees a check box named by the weekday's full name.
class DayCircle : public QAbstractButton {
    Q_OBJECT
public:
    DayCircle(int weekday, const QString &letter, const QString &fullName, QWidget *parent = nullptr);

    int weekday() const { return m_weekday; }
    bool isChosen() const { return property("tag").toInt() != 0; }
    void setChosen(bool chosen);

    QSize sizeHint() const override { return {36, 36}; }

protected:
    void paintEvent(QPaintEvent *event) override;
    void nextCheckState() override {} // the click handler decides

private:
    int m_weekday;
};
