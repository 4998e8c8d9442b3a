#pragma once

class Clock;
class DeviceLink;
class SettingsFile;
class SqlConnection;
class TranslationTable;
class WindowServices;
struct DeploymentConfig;
struct SharedState;

// Everything a page shares with the rest of the program. The window owns each
// of these for its whole life; a page keeps the context by reference.
struct PageContext {
    SharedState &state;          // ActiveUser, LoginMode, HoldingRegs ...
    const DeploymentConfig &config;
    SqlConnection &database;     // statements run on its own thread
    DeviceLink &link;            // broker connection and command builders
    SettingsFile &settings;
    TranslationTable &lang;
    WindowServices &window;      // messages, overlay, tab sets, feedback
    const Clock &clock;          // "now"
};
