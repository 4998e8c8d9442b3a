#pragma once

#include "ui/Page.h"

#include <QList>
#include <QPointer>
#include <functional>

// A named tab or inner page whose own class comes later: it holds the
// controls the window already shows there, hides the ones meant only for the
// account's administrator from a further user, and may carry what Escape does
// on it. Replacing it with the real page is one line where the window
// assembles its pages.
class StandInPage : public Page {
    Q_OBJECT
public:
    StandInPage(PageContext &context, const QString &pageName, QWidget *parent = nullptr);

    // control shows only while ActiveUser.AccessLvl is not 1.
    void addAdminOnly(QWidget *control);
    // Escape on this page: true when it went back itself. Empty: nothing.
    std::function<bool()> back;

    void applyAccess() override;
    bool goBack() override;

private:
    QList<QPointer<QWidget>> m_adminOnly;
};
