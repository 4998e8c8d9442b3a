#pragma once

#include <QByteArrayView>
#include <QString>

#include "installer/TManager.h"

struct DeploymentConfig;

// The vendor's built-in installer account, given by the deployment values.
namespace BuiltInInstaller {

// Whether the deployment has the account: both its user name and its
// password are set. Without them nobody logs in as it.
bool exists(const DeploymentConfig &config);

// Whether the typed pair is the account's, case included. The comparison
// takes the same time wherever the texts differ.
bool matches(const DeploymentConfig &config, const QString &username, const QString &password);

// The installer record of the account: ID 0, "Super User".
TManager record(const DeploymentConfig &config);

// Equal bytes, compared without stopping at the first difference.
bool constantTimeEquals(QByteArrayView a, QByteArrayView b);

} // namespace BuiltInInstaller
