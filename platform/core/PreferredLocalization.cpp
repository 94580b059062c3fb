/*
 * Each wanted language is tried in turn against the whole list of offers, so a loose match for an
 * earlier language beats an exact match for a later one.
 */
#include "platform/core/PreferredLocalization.h"

#include <QLocale>

namespace platform {
namespace {

// "zh_TW.UTF-8@radical" becomes "zh-TW".
QString cleanName(QString name) {
    if (const qsizetype at = name.indexOf(QLatin1Char('@')); at >= 0)
        name.truncate(at);
    if (const qsizetype dot = name.indexOf(QLatin1Char('.')); dot >= 0)
        name.truncate(dot);
    name.replace(QLatin1Char('_'), QLatin1Char('-'));
    return name;
}

} // namespace

std::optional<QString> preferredLocalization(const QStringList& available, const QStringList& languages) {
    for (const QString& raw : languages) {
        const QString wanted = cleanName(raw);
        // A name such as "C.UTF-8" has been cleaned to "C" by now, which names no language to
        // serve.
        if (wanted.isEmpty() || wanted == QLatin1String("C") || wanted == QLatin1String("POSIX"))
            continue;
        for (const QString& candidate : available) {
            if (candidate.compare(wanted, Qt::CaseInsensitive) == 0)
                return candidate;
        }
        const QLocale wantedLocale(wanted);
        // QLocale falls back to the C locale for a name it does not know; such a name must not
        // match an offer that is just as unknown.
        if (wantedLocale.language() == QLocale::C || wantedLocale.language() == QLocale::AnyLanguage)
            continue;
        std::optional<QString> sameLanguage;
        for (const QString& candidate : available) {
            const QLocale offered(candidate);
            if (offered.language() != wantedLocale.language())
                continue;
            if (offered.script() == wantedLocale.script())
                return candidate;
            // Keeps the first offer in another script but goes on looking: "zh-TW" with only
            // "zh-Hans" on offer ends up with "zh-Hans".
            if (!sameLanguage)
                sameLanguage = candidate;
        }
        if (sameLanguage)
            return sameLanguage;
    }
    return std::nullopt;
}

QStringList userLanguages() {
    return QLocale::system().uiLanguages();
}

} // namespace platform
