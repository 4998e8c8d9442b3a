/*
 * Turns the simulator's command line into a SimulatorOptions and reports the first problem as
 * text. parse registers the options on a QCommandLineParser, handles help and stray positional
 * arguments first, then reads and checks each value in turn. intInRange checks whole numbers
 * against inclusive bounds, and isUsableSerial checks that a serial can start an MQTT topic.
 * schematicFor is used after parsing to give each serial its schematic.
 */
#include "tools/controller-sim/SimulatorOptions.h"

#include <QCommandLineParser>

namespace {

std::optional<int> intInRange(const QString &text, int low, int high)
{
    bool ok = false;
    const int value = text.toInt(&ok);
    if (!ok || value < low || value > high)
        return std::nullopt;
    return value;
}

bool isUsableSerial(const QString &serial)
{
    // The serial number is the root of the controller's topics: no wildcards, no level separators.
    return !serial.isEmpty() && !serial.contains(QLatin1Char('/')) && !serial.contains(QLatin1Char('+')) &&
           !serial.contains(QLatin1Char('#'));
}

} // namespace

int SimulatorOptions::schematicFor(int serialIndex) const
{
    // Indices past the list get the last schematic, e.g. {3, 5} serves three serials as 3, 5, 5.
    // The list is not empty here: it keeps its default {1} unless --schematic is set, and a set
    // option adds at least one value.
    return schematics.value(serialIndex, schematics.constLast());
}

std::optional<SimulatorOptions> SimulatorOptions::parse(const QStringList &arguments, QString *error,
                                                        QString *help)
{
    QCommandLineParser parser;
    parser.setApplicationDescription(QStringLiteral(
        "Emulates heating controllers on an MQTT broker: answers register reads, stores writes, "
        "keeps schedules and a clock, and runs a heat model of the installation."));
    const QCommandLineOption helpOption = parser.addHelpOption();
    const QCommandLineOption host(QStringLiteral("host"), QStringLiteral("Broker host (default 127.0.0.1)."),
                                  QStringLiteral("H"), QStringLiteral("127.0.0.1"));
    const QCommandLineOption port(QStringLiteral("port"), QStringLiteral("Broker port (default 1883)."),
                                  QStringLiteral("P"), QStringLiteral("1883"));
    const QCommandLineOption user(QStringLiteral("user"), QStringLiteral("Broker user name."),
                                  QStringLiteral("U"));
    const QCommandLineOption password(QStringLiteral("password"), QStringLiteral("Broker password."),
                                      QStringLiteral("W"));
    const QCommandLineOption serial(
        QStringLiteral("serial"),
        QStringLiteral("Serial number of a controller to emulate; repeat for more."), QStringLiteral("S"));
    const QCommandLineOption schematic(
        QStringLiteral("schematic"),
        QStringLiteral("Schematic number (holding register 30) the controllers start with; repeated, one per "
                       "serial in order. Default 1."),
        QStringLiteral("N"));
    const QCommandLineOption drop(QStringLiteral("drop-answers"),
                                  QStringLiteral("Drop this percentage of answers."),
                                  QStringLiteral("PERCENT"), QStringLiteral("0"));
    const QCommandLineOption malformed(QStringLiteral("malformed"),
                                       QStringLiteral("Send some malformed answers among the good ones."));
    const QCommandLineOption delay(QStringLiteral("delay"), QStringLiteral("Send each answer this late."),
                                   QStringLiteral("MS"), QStringLiteral("0"));
    const QCommandLineOption seed(QStringLiteral("seed"),
                                  QStringLiteral("Seed of the random choices (heat model, faults)."),
                                  QStringLiteral("N"));
    const QCommandLineOption schedule(
        QStringLiteral("schedule"),
        QStringLiteral("A schedule entry every controller starts with: weekday mask (Monday 64 .. Sunday 1), hour, "
                       "minute, output 1-4, state (1 on), temperature, comma-separated; repeat for more."),
        QStringLiteral("MASK,H,M,OUT,STATE,TEMP"));
    parser.addOptions({host, port, user, password, serial, schematic, drop, malformed, delay, seed, schedule});

    // Every failure path leaves error non-empty; main relies on this to tell a failure from a help
    // request.
    auto failWith = [error](const QString &text) {
        *error = text;
        return std::optional<SimulatorOptions>();
    };
    if (!parser.parse(arguments))
        return failWith(parser.errorText());
    if (parser.isSet(helpOption)) {
        *help = parser.helpText();
        // An empty error together with no result is how the caller learns that help was asked for.
        error->clear();
        return std::nullopt;
    }
    if (!parser.positionalArguments().isEmpty())
        return failWith(QStringLiteral("unexpected argument: %1").arg(parser.positionalArguments().first()));

    SimulatorOptions options;
    options.host = parser.value(host);
    options.user = parser.value(user);
    options.password = parser.value(password);
    options.malformed = parser.isSet(malformed);

    const auto portValue = intInRange(parser.value(port), 1, 65535);
    if (!portValue)
        return failWith(QStringLiteral("--port must be 1 to 65535"));
    options.port = *portValue;

    options.serials = parser.values(serial);
    if (options.serials.isEmpty())
        return failWith(QStringLiteral("at least one --serial is needed"));
    for (const QString &s : std::as_const(options.serials)) {
        if (!isUsableSerial(s))
            return failWith(QStringLiteral("unusable serial number: '%1'").arg(s));
    }
    // removeDuplicates returns how many entries it removed; the comparison is exact, so "A1" and
    // "a1" count as two serials.
    if (options.serials.removeDuplicates() > 0)
        return failWith(QStringLiteral("a serial number is given twice"));

    // Given values replace the default {1} entirely, in the order of the serials.
    if (parser.isSet(schematic)) {
        options.schematics.clear();
        for (const QString &text : parser.values(schematic)) {
            // The range is the whole int range, so this only checks that the text is a whole
            // number.
            const auto value =
                intInRange(text, std::numeric_limits<int>::min(), std::numeric_limits<int>::max());
            if (!value)
                return failWith(QStringLiteral("--schematic must be a whole number"));
            options.schematics.append(*value);
        }
    }

    const auto dropValue = intInRange(parser.value(drop), 0, 100);
    if (!dropValue)
        return failWith(QStringLiteral("--drop-answers must be 0 to 100"));
    options.dropPercent = *dropValue;

    const auto delayValue = intInRange(parser.value(delay), 0, 600000);
    if (!delayValue)
        return failWith(QStringLiteral("--delay must be 0 to 600000 ms"));
    options.delayMs = *delayValue;

    if (parser.isSet(seed)) {
        bool ok = false;
        // toUInt fails on negative text and on values above the quint32 range.
        const quint32 value = parser.value(seed).toUInt(&ok);
        if (!ok)
            return failWith(QStringLiteral("--seed must be a whole number from 0 to 4294967295"));
        options.seed = value;
    }

    // Each --schedule is six comma-separated fields, checked in order against the limits rows:
    // mask 1-127, hour, minute, output 1-4, state 0 or 1, and temperature -99 to 999.
    for (const QString &text : parser.values(schedule)) {
        const QStringList parts = text.split(QLatin1Char(','));
        const int limits[6][2] = {{1, 127}, {0, 23}, {0, 59}, {1, 4}, {0, 1}, {-99, 999}};
        QList<int> values;
        // Stops at the first field out of range, leaving fewer than six values, e.g.
        // "64,7,60,1,1,21" stops at the minute.
        for (int i = 0; i < parts.size() && i < 6; ++i) {
            const auto value = intInRange(parts[i], limits[i][0], limits[i][1]);
            if (!value)
                break;
            values.append(*value);
        }
        // Both counts are checked: seven fields still give six good values, but they fail on the
        // parts count.
        if (parts.size() != 6 || values.size() != 6)
            return failWith(QStringLiteral("--schedule needs MASK,H,M,OUT,STATE,TEMP within their ranges: '%1'").arg(text));
        options.schedules.append({values[0], values[1], values[2], values[3], values[4], values[5]});
    }
    return options;
}
