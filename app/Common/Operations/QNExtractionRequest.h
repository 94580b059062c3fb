#pragma once

#include "app/Common/Operations/QNFile.h"
#include "archive/QNLAWrapper.h"

#include <QHash>
#include <QList>
#include <QPair>
#include <QString>
#include <QStringList>
#include <QUrl>
#include <functional>
#include <optional>

/// One extraction of one archive, as the main page's action queue and the archive preview both
/// ask for it: what the library is asked (the folder, the passwords to try, whether the archive
/// goes afterwards), what the outcome means for the password book, and the reveal of what was
/// written. A setting read here reaches every extraction at once.
struct QNExtractionRequest {
    /// Whether the request reads and writes the password book; a preview outside the
    /// application keeps nothing.
    enum class Book { use, none };

    QNFile qnFile;
    /// The folder to extract into.
    QString desDir;
    /// The password the password book remembers for this archive, if any; tried first.
    std::optional<QString> matchedPassword;
    /// The password that opened the archive before, in a preview window; tried before all.
    std::optional<QString> openedPassword;
    /// Every password of the password book, tried after the known one.
    QStringList allSavedPasswords;
    /// "DeleteArchiveFile": the archive is deleted after a success.
    bool unlinkOnSuccess = false;
    Book book = Book::use;

    /// What the password book holds for a run of extractions: its passwords, and the password
    /// remembered for each archive. Read once for the run, so that a password saved while its
    /// jobs wait is not tried by them. Reading may wait for a keyring prompt: never on the main
    /// thread.
    struct BookReading {
        QStringList passwords;
        QHash<QPair<QString, qint64>, QString> remembered;

        static BookReading read(const QList<QNFile>& archives);
        std::optional<QString> rememberedFor(const QNFile& archive) const;
    };
    /// The request for an archive, with the settings as they are now; `book` is what the
    /// password book held (nothing of it is used with Book::none).
    static QNExtractionRequest make(const QNFile& archive, const QString& destination,
                                    const BookReading& book, Book use = Book::use,
                                    std::optional<QString> opened = std::nullopt);

    QNLAUnarchiveRequest libraryRequest() const;

    /// What the end of the job writes into the password book: with "kRememberUnarchivePassword"
    /// on, the password that opened the archive is remembered for it and added to the book; a
    /// remembered password that no longer opens it is forgotten. The work waits for the disk, so
    /// the caller picks the thread; none when there is nothing to write.
    std::function<void()> passwordBookkeeping(bool succeeded, const QNLABaseWrapper& wrapper) const;

    /// Remembers the password that opened the archive for it, and adds it to the password book
    /// when the book lacks it. Waits for the disk.
    static void rememberPassword(const QNFile& archive, const QString& password);
    /// Forgets the password remembered for the archive, if any. Waits for the disk.
    static void forgetRememberedPassword(const QNFile& archive);

    /// Shows what an extraction wrote, selected in one file-manager window, when
    /// "OpenTargetExtractFolder" is on.
    static void reveal(const QList<QUrl>& written);
};
