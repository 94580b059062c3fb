#pragma once

#include <QString>
#include <functional>
#include <memory>
#include <optional>

namespace passwords {

class ManagedObjectContext;
class SerialThread;

/// The three kinds of record of the password book.
enum class Entity { PasswordItem, PassowrdNote, CompressPassword };

/// Names one record for as long as the book holds it: its row once saved, a number of the
/// context's own before.
struct ObjectID {
    Entity entity = Entity::PassowrdNote;
    qint64 row = 0;
    qint64 temporary = 0;
    friend bool operator==(const ObjectID&, const ObjectID&) = default;
};

/// One record of the password book as its context holds it. Changes stay pending in the context
/// until it is saved. The attributes may be read and written from any thread: every access runs
/// on the context's own thread, so the record needs no lock of its own. A record is only ever
/// used while its context lives.
class ManagedObject {
public:
    virtual ~ManagedObject();
    ManagedObject(const ManagedObject&) = delete;
    ManagedObject& operator=(const ManagedObject&) = delete;

    Entity entity() const { return m_entity; }
    ObjectID objectID() const;
    /// The password in plain; none when the record has none.
    std::optional<QString> password() const;
    void setPassword(std::optional<QString> password);

protected:
    ManagedObject(Entity entity, ManagedObjectContext* context, const std::shared_ptr<SerialThread>& thread);

    /// Runs `work` on the context's thread; a record that outlived its context has no one to
    /// share it with, and runs it in place.
    void perform(const std::function<void()>& work) const;

    template <class T>
    T get(const T& field) const;
    template <class T>
    void set(T& field, T value);

private:
    friend class ManagedObjectContext;

    const Entity m_entity;
    ManagedObjectContext* const m_context;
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
