#pragma once

#include "support/BrokerProcess.h"
#include "support/PageHarness.h"
#include "support/TestDatabase.h"
#include "support/Typing.h"

#include <QString>
#include <QStringList>
#include <QTest>
#include <memory>

// The demo database, on the edition of the test's global data row, and a page
// harness on it, with a way to be logged in as one of its owners (ActiveUser
// filled as a login fills it) and to take the database away and bring it back.
struct AccountSession {
    TestDatabase db{TestDatabase::Content::DemoSeed};
    std::unique_ptr<PageHarness> h = std::make_unique<PageHarness>(db.config());

    bool open() { return db.isValid() && h->connectDatabase(); }

    // A harness whose device link talks to this broker (before open()).
    void useBroker(const BrokerProcess &broker)
    {
        DeploymentConfig c = db.config();
        broker.fillIn(c);
        h = std::make_unique<PageHarness>(c);
    }

    bool loginAs(const QString &user, const QString &password = QStringLiteral("demo1234"))
    {
        const QStringList f =
            db.query(
                  QStringLiteral("SELECT k_id, k_tip, k_avtomatika, k_avtomatika_ime, k_user FROM korisnici "
                                 "WHERE k_user = '%1'")
                      .arg(QString(user).replace(u'\'', QStringLiteral("''"))))
                .split(u'|');
        if (f.size() != 5)
            return false;
        TUser &u = h->state.ActiveUser;
        u.UserID = f[0].toInt();
        u.AccessLvl = f[1].toInt();
        u.MainDeviceTopic = u.ActiveTopic = f[2];
        u.MainDeviceName = u.ActiveDeviceName = f[3];
        u.Name = f[4];
        u.Password = password;
        h->state.LoginMode = 1;
        return true;
    }

    // SQL text literal.
    static QString q(const QString &text)
    {
        return u'\'' + QString(text).replace(u'\'', QStringLiteral("''")) + u'\'';
    }

    // The file moves away, or the server stops; and back.
    bool takeDatabaseAway() { return db.takeAway(); }
    bool bringDatabaseBack() { return db.bringBack(); }

    FakeWindow &window() { return h->window; }

    // Types text into a field key by key, Cyrillic included.
    static void type(QWidget *field, const QString &text) { typeText(field, text); }
};
