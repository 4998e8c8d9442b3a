/*
 * A Qt translator that serves Macedonian-to-English texts from one fixed table. Qt hands each
 * source text to translate, which converts it from UTF-8 and passes it to lookup. Lookup answers
 * only while the language is exactly "en", from a hash built once out of englishEntries. Every
 * other code, and every text missing from the table, yields an empty string, which Qt takes as "no
 * translation". The context, disambiguation and count arguments are ignored, so a given Macedonian
 * text gets the same English text wherever it appears.
 */
#include "foundation/TranslationTable.h"

#include <QHash>

TranslationTable::TranslationTable(QObject *parent) : QTranslator(parent) {}

const QList<QPair<QString, QString>> &TranslationTable::englishEntries()
{
    // Built once, on the first call, and returned by reference on every call after that. Keys
    // match by exact text, so "РЕЖИМ" and "РЕЖИМ:" are separate entries.
    static const QList<QPair<QString, QString>> entries = {
        {QStringLiteral("КОРИСНИЧКО ИМЕ:"), QStringLiteral("USERNAME:")},
        {QStringLiteral("ЛОЗИНКА:"), QStringLiteral("PASSWORD:")},
        {QStringLiteral("НАЈАВА"), QStringLiteral("LOGIN")},
        {QStringLiteral("РЕГИСТРАЦИЈА"), QStringLiteral("REGISTER")},
        {QStringLiteral("ПОГРЕШНИ ПОДАТОЦИ!"), QStringLiteral("WRONG CREDENTIALS")},
        {QStringLiteral("АВТОМАТИКА"), QStringLiteral("DEVICE")},
        {QStringLiteral("ИМЕ:"), QStringLiteral("NAME:")},
        {QStringLiteral("ИД:"), QStringLiteral("ID:")},
        {QStringLiteral("КОРИСНИК"), QStringLiteral("USER")},
        {QStringLiteral("ПОВТОРИ ЛОЗИНКА:"), QStringLiteral("CONFIRM PASSWORD:")},
        {QStringLiteral("ЕМАИЛ:"), QStringLiteral("EMAIL:")},
        {QStringLiteral("НАЗАД"), QStringLiteral("BACK")},
        {QStringLiteral("КРЕИРАЈ"), QStringLiteral("CREATE")},
        {QStringLiteral("УРЕД:"), QStringLiteral("DEVICE:")},
        {QStringLiteral("КОРИСНИК:"), QStringLiteral("USER:")},
        {QStringLiteral("РЕЖИМ:"), QStringLiteral("MODE:")},
        {QStringLiteral("ТЕМПЕРАТУРИ"), QStringLiteral("TEMPERATURES")},
        {QStringLiteral("ПОСАКУВАНА ТЕМПЕРАТУРА:"), QStringLiteral("WANTED TEMPERATURE:")},
        {QStringLiteral("СОСТОЈБИ НА УРЕДИ"), QStringLiteral("DEVICE STATES")},
        {QStringLiteral("ПУМПА КОТЕЛ"), QStringLiteral("WATER HEATER PUMP")},
        {QStringLiteral("ЕЛЕКТРИЧЕН ГРЕАЧ"), QStringLiteral("ELECTRIC HEATER")},
        {QStringLiteral("ПУМПА СОЛАР"), QStringLiteral("SOLAR PUMP")},
        {QStringLiteral("ИСУКЛУЧИ"), QStringLiteral("TURN OFF")},
        {QStringLiteral("Пон"), QStringLiteral("Mon")},
        {QStringLiteral("Вт"), QStringLiteral("Tue")},
        {QStringLiteral("Сре"), QStringLiteral("Wed")},
        {QStringLiteral("Чет"), QStringLiteral("Thr")},
        {QStringLiteral("Пет"), QStringLiteral("Fri")},
        {QStringLiteral("Саб"), QStringLiteral("Sat")},
        {QStringLiteral("Нед"), QStringLiteral("Sun")},
        {QStringLiteral("БРИШИ СИТЕ"), QStringLiteral("CLEAR ALL")},
        {QStringLiteral("ВНЕСИ"), QStringLiteral("ADD")},
        {QStringLiteral("СТАВЕТЕ АВТОМАТКИ РЕЖИМ ЗА ТАЈМЕРИТЕ ДА СЕ ВО ФУНКЦИЈА!"), QStringLiteral("RUN IN AUTOMATIC MODE AND ENABLE SCHEDULING FOR TIMERS TO WORK")},
        {QStringLiteral("ГРЕАЧ"), QStringLiteral("HEATER")},
        {QStringLiteral("НАДВОРЕШЕН УРЕД"), QStringLiteral("OTHER DEVICE")},
        {QStringLiteral("ПОДЕСУВАЊА"), QStringLiteral("SETTINGS")},
        {QStringLiteral("РЕЖИМ"), QStringLiteral("MODE")},
        {QStringLiteral("АВТОМАТСКИ"), QStringLiteral("AUTOMATIC")},
        {QStringLiteral("ОДМОР"), QStringLiteral("VACATION")},
        {QStringLiteral("ОВОЗМОЖИ ТАЈМЕРИ НА ГРЕАЧ"), QStringLiteral("TIMER MODE ON HEATER")},
        {QStringLiteral("ОВОЗМОЖИ ТАЈМЕРИ НА НАДВ. УРЕД"), QStringLiteral("TIMER MODE ON OTHER DEVICE")},
        {QStringLiteral("КОНТРОЛА"), QStringLiteral("CONTROL")},
        {QStringLiteral("ЕЛ. ГРЕАЧ НА БОЈЛЕР"), QStringLiteral("BOILER ELECTRIC HEATER ")},
        {QStringLiteral("ВРЕМЕ НА МОБИЛЕН:"), QStringLiteral("SYSTEM TIME")},
        {QStringLiteral("ВРЕМЕ НА КОНТРОЛЕР:"), QStringLiteral("DEVICE TIME")},
        {QStringLiteral("СИНХРОНИЗИРАЈ"), QStringLiteral("SYNCHRONIZE")},
        {QStringLiteral("ВНЕСИ НОВ КОНТРОЛЕР"), QStringLiteral("ADD NEW DEVICE")},
        {QStringLiteral("КОНТРОЛЕР"), QStringLiteral("DEVICE")},
        {QStringLiteral("ОДЈАВА"), QStringLiteral("LOGOUT")},
        {QStringLiteral("СТАТУС:"), QStringLiteral("STATUS:")},
        {QStringLiteral("КРЕИРАЈ НОВ КОРИСНИК"), QStringLiteral("CREATE NEW USER")},
        {QStringLiteral("ДАЛИ САКАТЕ ДА ЈА ЗАТВОРИТЕ АПЛИКАЦИЈАТА?"), QStringLiteral("DO YOU WANT TO CLOSE THE APP?")},
        {QStringLiteral("ИЗЛЕЗ"), QStringLiteral("EXIT")},
        {QStringLiteral("ЈАЗИК:"), QStringLiteral("LANGUAGE:")},
    };
    return entries;
}

void TranslationTable::setLanguage(const QString &code)
{
    // The code is not checked: "EN" or "en_US" counts as a non-English code, so every lookup
    // returns empty.
    m_language = code;
}

bool TranslationTable::isEmpty() const
{
    // An exact comparison with "en". Any other value means the table has nothing to give.
    return m_language != QLatin1String("en");
}

QString TranslationTable::lookup(const QString &text) const
{
    if (isEmpty())
        return {};
    // Filled on the first lookup made while "en" is active and kept for the rest of the process.
    // The table does not depend on the language, so later setLanguage calls never need to rebuild
    // it. With a duplicate Macedonian text, insert keeps the later entry.
    static const QHash<QString, QString> english = [] {
        QHash<QString, QString> h;
        for (const auto &[mk, en] : englishEntries())
            h.insert(mk, en);
        return h;
    }();
    // A missing key gives a default-constructed, empty QString. For example, "РЕЖИМ:" gives
    // "MODE:", but "Режим:" gives an empty string.
    return english.value(text);
}

QString TranslationTable::translate(const char *, const char *sourceText, const char *, int) const
{
    // Only the source text is used, so the other arguments have no effect on the result.
    return lookup(QString::fromUtf8(sourceText));
}
