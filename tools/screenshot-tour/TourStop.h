#pragma once

#include <QList>
#include <QString>

// One page of the screenshot tour: who is logged in, the main tab, the inner
// page (empty: the main tab itself) and the file name without ".png". A page
// that fills itself from the controller after it opens names a label whose
// text changes when the answer is in, or waits until one of its lists has a
// row; the grab waits for that. A page that a button of another page opens
// (and fills: the schedule list request, the version check, the registration
// steps) names that button; the tour clicks it instead of switching tabs.
struct TourStop {
    enum class Login { Nobody, Owner, FurtherUser, SecondOwner, Installer };

    QString file;
    Login login = Login::Nobody;
    QString mainTab;
    QString innerPage;
    QString readyLabel;
    QString button{};
    bool waitForRows = false;

    // Every page the tour visits, grouped by login in the order the tour runs.
    static QList<TourStop> all();
    // The demo account of a login ("demo", "marija", "petar"); empty for the
    // installer and for nobody.
    static QString userName(Login login);
    static QString loginName(Login login);
};
