#include "installer/BuiltInInstaller.h"

#include "foundation/DeploymentConfig.h"

#include <algorithm>

namespace BuiltInInstaller {

bool exists(const DeploymentConfig &config)
{
    return config.hasBuiltInInstaller();
}

bool constantTimeEquals(QByteArrayView a, QByteArrayView b)
{
    // Every byte of the longer text is looked at; a length difference counts
    // as a difference without ending the loop early.
    const qsizetype n = std::max(a.size(), b.size());
    unsigned diff = a.size() == b.size() ? 0u : 1u;
    for (qsizetype i = 0; i < n; ++i) {
        const unsigned char x = i < a.size() ? static_cast<unsigned char>(a[i]) : 0;
        const unsigned char y = i < b.size() ? static_cast<unsigned char>(b[i]) : 0;
        diff |= unsigned(x ^ y);
    }
    return diff == 0;
}

bool matches(const DeploymentConfig &config, const QString &username, const QString &password)
{
    if (!exists(config))
        return false;
    // Both are compared in every case, so the time does not tell which one was wrong.
    const bool user = constantTimeEquals(username.toUtf8(), config.installerUser.toUtf8());
    const bool pass = constantTimeEquals(password.toUtf8(), config.installerPassword.toUtf8());
    return user & pass;
}

TManager record(const DeploymentConfig &config)
{
    TManager m;
    m.ID = 0;
    m.Name = QStringLiteral("Super User");
    m.Username = config.installerUser;
    m.Password = config.installerPassword;
    return m;
}

} // namespace BuiltInInstaller
