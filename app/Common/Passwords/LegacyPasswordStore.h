#pragma once

#include <QString>
#include <QStringList>

namespace passwords {

/// What a folder of an earlier version held in its "PasswordItems.sqlite".
struct LegacyPasswordStore {
    enum class Outcome {
        /// No store file in the folder.
        NoStore,
        /// A store without the password book's table: nothing to import.
        NoTable,
        /// Every row was read.
        Read,
        /// The store could not be opened or read to its end; `passwords` holds the rows read before.
        Unreadable,
    };
    Outcome outcome = Outcome::NoStore;
    /// The text values of column ZPASSWORD of table ZPASSOWRDNOTE, in row order; others skipped.
    QStringList passwords;

    static LegacyPasswordStore read(const QString& folder);
};

} // namespace passwords
