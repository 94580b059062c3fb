#include "app/Common/Passwords/ManagedObject.h"

#include "app/Common/Passwords/ManagedObjectContext.h"

namespace passwords {

ManagedObject::ManagedObject(Entity entity, ManagedObjectContext* context,
                             const std::shared_ptr<SerialThread>& thread)
    : m_entity(entity)
    , m_context(context)
    , m_thread(thread) {}

void ManagedObject::perform(const std::function<void()>& work) const {
    if (const std::shared_ptr<SerialThread> thread = m_thread.lock())
        thread->performAndWait(work);
    else
        work();
}

ManagedObject::~ManagedObject() = default;

ObjectID ManagedObject::objectID() const {
    ObjectID id;
    perform([&] { id = {m_entity, m_inserted ? 0 : m_row, m_inserted ? m_temporary : 0}; });
    return id;
}

std::optional<QString> ManagedObject::password() const {
    return get(m_password);
}

void ManagedObject::setPassword(std::optional<QString> password) {
    perform([&] {
        m_password = std::move(password);
        m_changed = true;
        m_passwordChanged = true;
    });
}

} // namespace passwords
