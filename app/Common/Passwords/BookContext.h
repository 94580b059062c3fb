#pragma once

#include "app/Common/Passwords/CompressPassword.h"
#include "app/Common/Passwords/PassowrdNote.h"
#include "app/Common/Passwords/PasswordItem.h"
#include "app/Common/Passwords/Record.h"
#include "app/Common/Passwords/SerialThread.h"

#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <type_traits>
#include <vector>

namespace passwords {

class SealingKey;
class StoreFile;

/// The working copy of the password book: fetched records, and the inserts, changes and deletions
/// that wait for the next save. Everything it holds lives on its own thread; each call runs there
/// and returns when done, so it may be called from any thread. A save writes all pending changes
/// in one transaction: after a crash the file holds the state before it or after it.
///
/// Passwords are sealed when saved and unsealed when fetched. A record whose sealed password
/// cannot be opened now (keychain locked, key missing) is left out of every fetch, so it can be
/// neither changed nor deleted, and it stays in the file as it is.
class BookContext {
public:
    ~BookContext();
    BookContext(const BookContext&) = delete;
    BookContext& operator=(const BookContext&) = delete;

    /// Runs `work` on the context's thread and waits for it; runs it at once when already there.
    void performAndWait(const std::function<void()>& work);

    /// The records of an entity in the store's order, pending inserts last, that `where` accepts.
    /// Empty when the store cannot be read.
    std::vector<std::shared_ptr<Record>> fetch(Entity entity,
                                               const std::function<bool(const Record&)>& where = {});
    template <class T>
    std::vector<std::shared_ptr<T>> fetch(const std::function<bool(const T&)>& where = {});

    /// A new record, pending until the next save.
    std::shared_ptr<Record> insert(Entity entity);
    template <class T>
    std::shared_ptr<T> insert() {
        return std::static_pointer_cast<T>(insert(entityOf<T>()));
    }
    /// Marks the record for deletion at the next save; a pending insert is simply dropped.
    void remove(const std::shared_ptr<Record>& object);
    /// The record with that identifier, none when it is gone or cannot be read now.
    std::shared_ptr<Record> find(const RecordID& id);

    bool hasChanges();
    /// Writes the pending changes; none on success, else the error's text, and the changes stay
    /// pending.
    std::optional<QString> save();

    template <class T>
    static constexpr Entity entityOf() {
        if constexpr (std::is_same_v<T, PasswordItem>)
            return Entity::PasswordItem;
        else if constexpr (std::is_same_v<T, CompressPassword>)
            return Entity::CompressPassword;
        else
            return Entity::PassowrdNote;
    }

private:
    friend class PasswordStore;
    BookContext(std::shared_ptr<StoreFile> store, std::shared_ptr<SealingKey> key);

    std::shared_ptr<Record> make(Entity entity);
    bool changedHere() const;
    std::optional<QString> saveHere();

    std::shared_ptr<StoreFile> m_store;
    std::shared_ptr<SealingKey> m_key;
    std::map<std::pair<int, qint64>, std::shared_ptr<Record>> m_registered;
    std::vector<std::shared_ptr<Record>> m_inserted;
    std::vector<std::shared_ptr<Record>> m_deleted;
    qint64 m_nextTemporary = 1;
    std::shared_ptr<SerialThread> m_thread;
};

template <class T>
std::vector<std::shared_ptr<T>> BookContext::fetch(const std::function<bool(const T&)>& where) {
    std::vector<std::shared_ptr<T>> typed;
    for (const auto& object : fetch(
             entityOf<T>(), [&](const Record& each) { return !where || where(static_cast<const T&>(each)); }))
        typed.push_back(std::static_pointer_cast<T>(object));
    return typed;
}

template <class T>
T Record::get(const T& field) const {
    T copy{};
    perform([&] { copy = field; });
    return copy;
}

template <class T>
void Record::set(T& field, T value) {
    perform([&] {
        field = std::move(value);
        m_changed = true;
    });
}

} // namespace passwords
