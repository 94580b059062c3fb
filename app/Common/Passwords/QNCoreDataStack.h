#pragma once

#include "app/Common/Passwords/BookContext.h"
#include "app/Common/Passwords/CompressPassword.h"
#include "app/Common/Passwords/PassowrdNote.h"
#include "app/Common/Passwords/PasswordItem.h"
#include "app/Common/Passwords/PasswordStore.h"

#include <memory>
#include <mutex>
#include <vector>

/// The one way into the password book: it owns the single background context on which every
/// fetch, insert, delete and save happens, and offers the lookups the application needs. Each
/// operation runs on that context's thread and returns when done, so any thread may call it.
class QNCoreDataStack {
public:
    explicit QNCoreDataStack(std::shared_ptr<passwords::PasswordStore> persistentContainer);

    std::shared_ptr<passwords::PasswordStore> persistentContainer() const { return m_container; }
    /// Made on first use, then the same one; callers that work on it directly use its
    /// performAndWait for anything that belongs together.
    passwords::BookContext& backgroundContext();

    /// A new item dated now, not saved.
    std::shared_ptr<PasswordItem> insertPasswordItem();
    /// The first item with that file name and size, or none.
    std::shared_ptr<PasswordItem> fetchPasswordItem(const QString& fileName, qint64 size);
    /// Saves pending changes; a failure is reported on standard output and leaves them pending.
    /// True when nothing is left pending.
    bool saveContext();
    /// Every item, oldest first.
    std::vector<std::shared_ptr<PasswordItem>> fetchAllPasswordItems();
    /// The first note whose password is exactly `password`, or none.
    std::shared_ptr<PassowrdNote> fetchPasswordNote(const QString& password);
    /// The last five compression passwords in store order, the last one first.
    std::vector<std::shared_ptr<CompressPassword>> fetchRecentCompressPasswords();
    /// The first compression password that is exactly `password`, or none.
    std::shared_ptr<CompressPassword> fetchCompressPassword(const QString& password);

private:
    std::shared_ptr<passwords::PasswordStore> m_container;
    std::once_flag m_contextMade;
    std::unique_ptr<passwords::BookContext> m_context;
};

namespace passwords {

/// The process's stack over the user's store, made on first use from any thread; a store that
/// cannot be loaded stops the application.
std::shared_ptr<QNCoreDataStack> applicationDataStack();

} // namespace passwords
