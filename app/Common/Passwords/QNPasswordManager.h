#pragma once

#include "app/Common/Passwords/QNCoreDataStack.h"

#include <QByteArray>
#include <QStringList>
#include <QUrl>
#include <memory>
#include <mutex>
#include <optional>

/// The password book in plain text for the rest of the application: remembered archive
/// passwords, the book's own passwords and the recent compression passwords, and the import of
/// the books that earlier versions kept in folders of their own. Synchronous; any thread.
class QNPasswordManager {
public:
    /// The process's manager over the application's data stack, taken at its first use.
    static QNPasswordManager& shared();
    /// A manager over the given stack.
    explicit QNPasswordManager(std::shared_ptr<QNCoreDataStack> stack);

    QNCoreDataStack& stack();

    /// The password of every remembered archive, oldest first, duplicates included.
    QStringList retrievePasswords();
    /// Remembers `password` as the one that opened the archive of that name and size.
    void updatePasswordWithUrl(const QUrl& url, const QString& name, qint64 size, const QString& password);
    /// The passwords of the book in the store's order.
    QStringList retrievePasswordNotes();
    /// At most five compression passwords, the last stored first.
    QStringList retrieveCompressPassword();
    /// Keeps a compression's password once.
    void insertCompressPasswordWithPassword(const QString& password);
    /// Moves the books of the folders "Dorvel" and "Braxen" of Application Support into this one.
    /// A folder goes once all its passwords are in the book, or when it holds no book; one whose
    /// book could not be read or saved stays for the next launch.
    void migratePasswordNote();
    /// The import as a launch makes it: passed over while the keychain failed to give the book's
    /// key within the last day, so that a dismissed prompt is not shown again at every start. A
    /// write of the book asks again at any time.
    void migratePasswordNoteAtLaunch();
    /// The password remembered for that archive, or none.
    std::optional<QString> retrievePasswordMatching(const QString& fileName, qint64 size);

private:
    QNPasswordManager() = default;

    std::once_flag m_stackTaken;
    std::shared_ptr<QNCoreDataStack> m_stack;
};

/// The 16-byte MD5 digest of `bytes`. Only for finding names again, never for secrets.
QByteArray md5Digest(const QByteArray& bytes);
/// Each byte as two lower-case hexadecimal digits, without separators.
QString hexEncodedString(const QByteArray& bytes);
/// Whether `url` lies strictly inside `ancestor`, after "." and ".." and symbolic links are resolved;
/// whole path components are compared.
bool isDescendant(const QUrl& url, const QUrl& ancestor);
