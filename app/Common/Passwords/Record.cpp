/*
 * Keeps a record's attributes to one thread: reads and writes go through perform(), which waits,
 * so the references the lambdas capture stay valid.
 */
#include "app/Common/Passwords/Record.h"

#include "app/Common/Passwords/BookContext.h"

namespace passwords {

Record::Record(Entity entity, BookContext* context, const std::shared_ptr<SerialThread>& thread)
    : m_entity(entity)
    , m_context(context)
    , m_thread(thread) {}

void Record::perform(const std::function<void()>& work) const {
    if (const std::shared_ptr<SerialThread> thread = m_thread.lock())
        thread->performAndWait(work);
    else
        work();
}

Record::~Record() = default;

RecordID Record::recordID() const {
    RecordID id;
    // An unsaved record with temporary number 7 gives row 0, temporary 7; a saved one in row 12
    // gives row 12, temporary 0.
    perform([&] { id = {m_entity, m_inserted ? 0 : m_row, m_inserted ? m_temporary : 0}; });
    return id;
}

std::optional<QString> Record::password() const {
    return get(m_password);
}

void Record::setPassword(std::optional<QString> password) {
    perform([&] {
        m_password = std::move(password);
        m_changed = true;
        m_passwordChanged = true;
    });
}

} // namespace passwords
