#include "support/PageHarness.h"

#include "database/TDatabaseCredentials.h"
#include "ui/ButtonAccessible.h"

PageHarness::PageHarness(DeploymentConfig deployment)
    : config(std::move(deployment)), link(std::make_unique<DeviceLink>(state, config)),
      settings(dir.filePath(QStringLiteral("Termovia.ini"))), context{state,    config, database, *link,
                                                                      settings, lang,   window,   clock}
{
    // As the window does when it is made: every button's accessible action is a click.
    ButtonAccessible::install();
}

PageHarness::~PageHarness()
{
    link->stop();
}

bool PageHarness::connectDatabase()
{
    return database.ConnectSQL(TDatabaseCredentials::fromConfig(config));
}
