#pragma once

#include <QWidget>

class QLabel;
class QToolButton;

// The title strip of an inner page: a back button on the left and the page's
// title. The button has the back arrow picture and the accessible name "Назад".
class BackTitle : public QWidget {
    Q_OBJECT
public:
    BackTitle(const QString &title, QWidget *parent = nullptr);

    QToolButton *backButton() const { return m_back; }
    QLabel *titleLabel() const { return m_title; }

signals:
    void backClicked();

private:
    QToolButton *m_back;
    QLabel *m_title;
};
