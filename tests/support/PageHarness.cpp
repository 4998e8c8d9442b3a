#include "support/PageHarness.h"

#include "database/TDatabaseCredentials.h"

PageHarness::PageHarness(DeploymentConfig deployment)
    : config(std::move(deployment)), link(std::make_unique<DeviceLink>(state, config)),
      settings(dir.filePath(QStringLiteral("Termovia.ini"))), context{state,    config, database, *link,
                                                                      settings, lang,   window,   clock}
{
}

PageHarness::~PageHarness()
{
    link->stop();
}

bool PageHarness::connectDatabase()
{
    return database.ConnectSQL(TDatabaseCredentials::fromConfig(config));
}
