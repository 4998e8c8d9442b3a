#pragma once

#include "database/SqlConnection.h"
#include "foundation/Clock.h"
#include "foundation/DeploymentConfig.h"
#include "foundation/SettingsFile.h"
#include "foundation/SharedState.h"
#include "foundation/TranslationTable.h"
#include "link/DeviceLink.h"
#include "support/FakeWindow.h"
#include "ui/PageContext.h"

#include <QTemporaryDir>
#include <memory>

// Everything a page needs, without a main window: shared state, a database
// connection (opened by connect()), a device link (connected by the test when
// it starts a broker), a settings file in a temporary folder, the language
// table, a fake window and a clock the test sets.
struct PageHarness {
    explicit PageHarness(DeploymentConfig deployment = {});
    ~PageHarness();

    // Connects the database to the SQLite file of deployment (true on success).
    bool connectDatabase();

    QTemporaryDir dir;
    SharedState state;
    DeploymentConfig config;
    SqlConnection database;
    std::unique_ptr<DeviceLink> link;
    SettingsFile settings;
    TranslationTable lang;
    FakeWindow window;
    ManualClock clock;
    PageContext context;
};
