#pragma once

#include <QString>
#include <functional>
#include <memory>
#include <optional>

namespace passwords {

class BookContext;
class SerialThread;

/// The three kinds of record of the password book.
enum class Entity { PasswordItem, PassowrdNote, CompressPassword };

/// Names one record for as long as the book holds it: its row once saved, a number of the
/// context's own before.
struct RecordID {
    Entity entity = Entity::PassowrdNote;
    qint64 row = 0;
    qint64 temporary = 0;
    friend bool operator==(const RecordID&, const RecordID&) = default;
};

/// One record of the password book as its context holds it. Changes stay pending in the context
/// until it is saved. The attributes may be read and written from any thread: every access runs
/// on the context's own thread, so the record needs no lock of its own. A record that outlives
/// its context keeps its values but belongs to no book any more.
class Record {
public:
    virtual ~Record();
    Record(const Record&) = delete;
    Record& operator=(const Record&) = delete;

    Entity entity() const { return m_entity; }
    RecordID recordID() const;
    /// The password in plain; none when the record has none.
    std::optional<QString> password() const;
    void setPassword(std::optional<QString> password);

protected:
    Record(Entity entity, BookContext* context, const std::shared_ptr<SerialThread>& thread);

    /// Runs `work` on the context's thread; a record that outlived its context has no one to
    /// share it with, and runs it in place.
    void perform(const std::function<void()>& work) const;

    template <class T>
    T get(const T& field) const;
    template <class T>
    void set(T& field, T value);

private:
    friend class BookContext;

    const Entity m_entity;
    BookContext* const m_context;
    const std::weak_ptr<SerialThread> m_thread;
    qint64 m_row = 0;
    qint64 m_temporary = 0;
    bool m_inserted = false;
    bool m_changed = false;
    bool m_passwordChanged = false;
    bool m_deleted = false;
    std::optional<QString> m_password;
};

} // namespace passwords
