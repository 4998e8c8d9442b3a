#include "tools/screenshot-tour/TourStop.h"

QList<TourStop> TourStop::all()
{
    using L = Login;
    // A page the window does not have yet (or only holds the place of) is
    // skipped by the tour with a line saying so, so this list may run ahead.
    // File, login, main tab, inner page, label that shows the page is ready,
    // button that opens the page, whether to wait for a list row.
    return {
        {"login", L::Nobody, "tabLogin", "", ""},
        {"register-device", L::Nobody, "tabRegister", "", "", "btnNewUser"},
        {"overview-schematic-1", L::Owner, "tabOverview", "TabOverviewMain", ""},
        {"archive", L::Owner, "tabOverview", "TabOverviewArchive", ""},
        {"schedule", L::Owner, "tabOverview", "TabOverviewSchedule", "", "SpeedButtonOverviewSchedule", true},
        {"clock", L::Owner, "tabOverview", "TabOverviewSynchronize", "lblSyDateController"},
        {"schematic-1", L::Owner, "tabOverview", "TabOverviewSchematic", ""},
        {"settings-schematic-1", L::Owner, "tabSettings", "", ""},
        {"devices", L::Owner, "tabDevices", "", ""},
        {"profile", L::Owner, "TabUser", "TabUserMain", ""},
        {"users", L::Owner, "TabUser", "TabUserUsers", ""},
        {"controllers", L::Owner, "TabUser", "TabUserDevices", ""},
        {"change-name", L::Owner, "TabUser", "TabUserChangeName", ""},
        {"change-password", L::Owner, "TabUser", "TabUserChangePassword", ""},
        {"report-problem", L::Owner, "TabUser", "TabUserReportProblem", ""},
        {"version", L::Owner, "TabUser", "TabUserVersion", "LabelUserVersionInfo",
         "SpeedButtonUserCheckVersion"},
        {"exit", L::Owner, "tabExit", "", ""},
        // Last of the owner's pages: it leaves only the registration tab shown.
        {"register-user", L::Owner, "tabRegister", "", "", "btnPCreateNewUser"},
        {"overview-further-user", L::FurtherUser, "tabOverview", "TabOverviewMain", ""},
        {"profile-further-user", L::FurtherUser, "TabUser", "TabUserMain", ""},
        {"overview-schematic-20", L::SecondOwner, "tabOverview", "TabOverviewMain", ""},
        {"schematic-20", L::SecondOwner, "tabOverview", "TabOverviewSchematic", ""},
        {"settings-schematic-20", L::SecondOwner, "tabSettings", "", ""},
        {"installer-overview", L::Installer, "tabManagers", "TabManagerOverview", ""},
        {"installer-devices", L::Installer, "tabManagers", "TabManagerDevices", ""},
        {"installer-parameters", L::Installer, "tabManagers", "TabManagerParameters", ""},
        {"installer-schematics", L::Installer, "tabManagers", "TabManagerSchematics", ""},
        {"installer-device-name", L::Installer, "tabManagers", "TabManagerDeviceName", ""},
    };
}

QString TourStop::userName(Login login)
{
    switch (login) {
    case Login::Owner:
        return QStringLiteral("demo");
    case Login::FurtherUser:
        return QStringLiteral("marija");
    case Login::SecondOwner:
        return QStringLiteral("petar");
    case Login::Nobody:
    case Login::Installer:
        break;
    }
    return {};
}

QString TourStop::loginName(Login login)
{
    switch (login) {
    case Login::Nobody:
        return QStringLiteral("nobody");
    case Login::Installer:
        return QStringLiteral("the installer");
    default:
        return userName(login);
    }
}
