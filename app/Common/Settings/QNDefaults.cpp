/*
 * Reads and writes the user's settings, with conversions that fall back to a default instead of
 * bending a value of another type. The interface language is built on these: a stored string wins,
 * otherwise the system's preference is matched against the bundled folders, with English last. The
 * opened file URLs go through AppGroupDefaults instead.
 */
#include "app/Common/Settings/QNDefaults.h"

#include "app/Common/Settings/Bundle.h"
#include "app/Common/Shared/AppGroupDefaults.h"
#include "platform/core/PreferredLocalization.h"
#include "platform/core/UserDefaults.h"

#include <QLocale>
#include <cmath>
#include <limits>

namespace {

const QString languageKey = QStringLiteral("QNLanguage");
const QString openedFilesKey = QStringLiteral("applicationOpenFromFileUrls");

// The conversion that fails unless the stored value represents an integer exactly.
std::optional<qint64> exactInteger(const QVariant& value) {
    // A string such as "5" is not parsed and gives none. A double must be whole: 3.0 gives 3, 3.5
    // gives none.
    switch (value.typeId()) {
    case QMetaType::LongLong:
        return value.toLongLong();
    case QMetaType::Bool:
        return value.toBool() ? 1 : 0;
    case QMetaType::Double: {
        const double number = value.toDouble();
        // 2^63 itself is out of range; every double below it in magnitude converts exactly.
        if (!std::isfinite(number) || std::trunc(number) != number || number < -9223372036854775808.0 ||
            number >= 9223372036854775808.0)
            return std::nullopt;
        return qint64(number);
    }
    default:
        return std::nullopt;
    }
}

} // namespace

QVariant QNDefaults::object(const QString& key) {
    return platform::UserDefaults::standard().object(key);
}

qint64 QNDefaults::integer(const QString& key, qint64 defaultValue) {
    return exactInteger(object(key)).value_or(defaultValue);
}

bool QNDefaults::boolean(const QString& key, bool defaultValue) {
    const QVariant stored = object(key);
    if (stored.typeId() == QMetaType::Bool)
        return stored.toBool();
    const auto number = exactInteger(stored);
    // An empty optional equals neither number, so a stored 2 or a text ends at the default, while
    // 1.0 counts as true.
    if (number == 0 || number == 1)
        return *number == 1;
    return defaultValue;
}

void QNDefaults::set(const QVariant& value, const QString& key) {
    auto& defaults = platform::UserDefaults::standard();
    defaults.set(key, value);
    // Each single write is synchronized at once.
    defaults.synchronize();
}

QStringList QNDefaults::interfaceLanguages() {
    QStringList languages = braxen::Bundle::localizations();
    languages.removeOne(QStringLiteral("Base"));
    return languages;
}

QString QNDefaults::systemLanguage() {
    const auto preferred =
        platform::preferredLocalization(braxen::Bundle::localizations(), platform::userLanguages());
    // The match ran over all folders, "Base" among them, which is no language to offer.
    if (preferred && interfaceLanguages().contains(*preferred))
        return *preferred;
    return QStringLiteral("en");
}

QString QNDefaults::language() {
    const QVariant stored = object(languageKey);
    // Returned without a look at the bundled folders, so callers must cope with a name that has
    // none.
    if (stored.typeId() == QMetaType::QString)
        return stored.toString();
    return systemLanguage();
}

void QNDefaults::setLanguage(const QString& name) {
    // An unknown name falls back to the system's language. A choice equal to the present language
    // is not stored: with nothing stored and "de" from the system, choosing "de" leaves the
    // setting empty.
    const QString chosen = interfaceLanguages().contains(name) ? name : systemLanguage();
    if (chosen == language())
        return;
    set(chosen, languageKey);
}

void QNDefaults::adoptLanguageAsDefaultLocale() {
    // A copy, since replace() changes it in place: "pt-BR" becomes "pt_BR".
    QString name = language();
    const QLocale chosen(name.replace(QLatin1Char('-'), QLatin1Char('_')));
    // QLocale turns a name it does not know into the C locale; the default then stays as it was.
    if (chosen.language() == QLocale::C || chosen.language() == QLocale::AnyLanguage)
        return;
    const QLocale system = QLocale::system();
    // The territory is left out on purpose of the comparison: with "en" chosen on an en_GB system,
    // the system's locale and its formats are kept.
    const bool systemSpeaksIt = system.language() == chosen.language() && system.script() == chosen.script();
    QLocale::setDefault(systemSpeaksIt ? system : chosen);
}

std::optional<QList<QUrl>> QNDefaults::openedFileURLs() {
    return AppGroupDefaults::urlList(openedFilesKey);
}

void QNDefaults::setOpenedFileURLs(const std::optional<QList<QUrl>>& urls) {
    AppGroupDefaults::setUrlList(openedFilesKey, urls);
}
