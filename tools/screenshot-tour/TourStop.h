#pragma once

#include <QList>
#include <QString>

// One page of the screenshot tour: who is logged in, the main tab, the inner
// page (empty: the main tab itself) and the file name without ".png". A page
// that fills itself from the controller after it opens names a label whose
// text changes when the answer is in; the grab waits for that.
struct TourStop {
    enum class Login { Nobody, Owner, FurtherUser, SecondOwner, Installer };

    QString file;
    Login login = Login::Nobody;
    QString mainTab;
    QString innerPage;
    QString readyLabel;

    // Every page the tour visits, grouped by login in the order the tour runs.
    static QList<TourStop> all();
    // The demo account of a login ("demo", "marija", "petar"); empty for the
    // installer and for nobody.
    static QString userName(Login login);
    static QString loginName(Login login);
};
