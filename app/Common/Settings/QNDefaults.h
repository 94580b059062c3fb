#pragma once

#include <QList>
#include <QString>
#include <QStringList>
#include <QUrl>
#include <QVariant>
#include <optional>

/// Typed access to the application's settings (the standard user defaults), with the default
/// named at each call: a key that holds nothing, or a value of another kind, yields the call's
/// default, and a read never writes. A value registered at run time answers before the call's
/// default. Also the interface language ("QNLanguage") and the files waiting to be opened.
/// Safe from any thread.
class QNDefaults {
public:
    QNDefaults() = delete;

    /// The stored or registered value, or an invalid QVariant.
    static QVariant object(const QString& key);
    /// A number that is exactly an integer (5 and 5.0, not 5.5 nor "5"), else the default.
    static qint64 integer(const QString& key, qint64 defaultValue);
    /// A Boolean, or a number equal to 0 or 1 (not 2 nor "YES"), else the default.
    static bool boolean(const QString& key, bool defaultValue);
    /// Stores a property-list value (an invalid QVariant removes the key) and writes the
    /// settings at once.
    static void set(const QVariant& value, const QString& key);

    /// The interface languages: the bundled localisations but "Base", in the bundle's order.
    static QStringList interfaceLanguages();
    /// The interface language the system's preferences give us, or "en".
    static QString systemLanguage();
    /// "QNLanguage" when it holds a string, else systemLanguage().
    static QString language();
    /// Stores an interface language (any other name stands for systemLanguage()), but only
    /// when it changes the language in effect; following the system stores nothing.
    static void setLanguage(const QString& name);
    /// Makes language() the process's default locale, so that type descriptions and number and
    /// date formats follow the interface; called once at launch. Where the system's own locale
    /// speaks that language it stays, keeping the user's region; a name that is no language
    /// changes nothing.
    static void adoptLanguageAsDefaultLocale();

    /// The items the system asked us to open that wait for the main page
    /// ("applicationOpenFromFileUrls" in the app-group suite); nothing when absent or unusable.
    static std::optional<QList<QUrl>> openedFileURLs();
    /// Stores the items' absolute strings in the app-group suite; nothing removes the key.
    static void setOpenedFileURLs(const std::optional<QList<QUrl>>& urls);
};
