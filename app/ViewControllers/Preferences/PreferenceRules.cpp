/*
 * Checks typed numbers, shortens folder paths and names languages for display. The functions are
 * independent of each other, and the only thing kept between calls is one compiled pattern.
 */
#include "app/ViewControllers/Preferences/PreferenceRules.h"

#include <QDir>
#include <QLocale>
#include <QRegularExpression>

namespace preferences {

std::optional<qint64> boundedInteger(const QString& text, qint64 minimum, qint64 maximum) {
    // toLongLong skips surrounding spaces, so this pattern is what turns " 12" away.
    static const QRegularExpression decimal(QStringLiteral("^[+-]?[0-9]+$"));
    if (!decimal.match(text).hasMatch())
        return std::nullopt;
    bool ok = false;
    const qint64 value = text.toLongLong(&ok, 10);
    // ok is false when the digits overflow qint64. Both bounds are themselves accepted.
    if (!ok || value < minimum || value > maximum)
        return std::nullopt;
    return value;
}

QString abbreviatedPath(const QString& path, const QString& home) {
    const QString cleanHome = QDir::cleanPath(home);
    if (cleanHome.isEmpty() || cleanHome == QStringLiteral("/"))
        return path;
    if (path == cleanHome)
        return QStringLiteral("~");
    // The added slash keeps "/home/media" whole when home is "/home/me", while "/home/me/Docs"
    // becomes "~/Docs".
    if (path.startsWith(cleanHome + QLatin1Char('/')))
        return QStringLiteral("~") + path.mid(cleanHome.size());
    return path;
}

QString languageDisplayName(const QString& identifier) {
    const QLocale locale(identifier);
    // QLocale falls back to C for an identifier it does not know, and the result is then empty.
    if (locale.language() == QLocale::C)
        return {};
    // A bare language ("en") names the language itself, not the variant of its main country.
    QString name = locale.nativeLanguageName();
    if (!identifier.contains(QLatin1Char('_')) && !identifier.contains(QLatin1Char('-'))) {
        const QLocale world(locale.language(), QLocale::World);
        // QLocale may settle on another locale when it lacks the requested pairing, so the
        // language is compared before the name is replaced.
        if (world.language() == locale.language() && !world.nativeLanguageName().isEmpty())
            name = world.nativeLanguageName();
    }
    // Both Chinese tables name their script: the language alone would read the same twice.
    if (locale.language() == QLocale::Chinese) {
        name = locale.script() == QLocale::TraditionalChineseScript ? QStringLiteral("繁體中文")
                                                                    : QStringLiteral("简体中文");
    }
    QStringList words = name.split(QLatin1Char(' '));
    for (QString& word : words) {
        if (!word.isEmpty())
            word = word.left(1).toUpper() + word.mid(1).toLower();
    }
    return words.join(QLatin1Char(' '));
}

} // namespace preferences
