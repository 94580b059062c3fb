/*
 * Turns the application's lookups into fetches on one lazily made background context. Records stay
 * tied to that context, so inserts and changes from different callers gather in the same pending
 * state, and saveContext writes whatever is there. A caller whose lookup and insert must not be
 * separated wraps both in performAndWait; the methods here can be called inside such a block.
 */
#include "app/Common/Passwords/QNCoreDataStack.h"

#include <algorithm>
#include <cstdio>

namespace {

// The one place where the password book reports anything; it writes to standard output until it
// is switched to the application's log. It only ever carries errors of the store, no password.
void reportDiagnostic(const QString& line) {
    std::fprintf(stdout, "%s\n", line.toUtf8().constData());
    std::fflush(stdout);
}

} // namespace

QNCoreDataStack::QNCoreDataStack(std::shared_ptr<passwords::PasswordStore> persistentContainer)
    : m_container(std::move(persistentContainer)) {}

passwords::BookContext& QNCoreDataStack::backgroundContext() {
    // Concurrent first callers wait here for one context. Should newContext throw, the flag stays
    // unset and the next call tries again.
    std::call_once(m_contextMade, [this] { m_context = m_container->newContext(); });
    return *m_context;
}

std::shared_ptr<PasswordItem> QNCoreDataStack::insertPasswordItem() {
    std::shared_ptr<PasswordItem> item;
    // Insert and date form one step, so other work on the context, such as a save, never meets the
    // new item undated.
    backgroundContext().performAndWait([&] {
        item = backgroundContext().insert<PasswordItem>();
        item->setLastUpdateDate(QDateTime::currentDateTimeUtc());
    });
    return item;
}

std::shared_ptr<PasswordItem> QNCoreDataStack::fetchPasswordItem(const QString& fileName, qint64 size) {
    // The attributes are optionals compared with plain values: an item without a name or size
    // matches nothing, not even an empty name or size 0.
    const auto found = backgroundContext().fetch<PasswordItem>(
        [&](const PasswordItem& item) { return item.fileName() == fileName && item.size() == size; });
    return found.empty() ? nullptr : found.front();
}

bool QNCoreDataStack::saveContext() {
    passwords::BookContext& context = backgroundContext();
    if (!context.hasChanges())
        return true;
    const std::optional<QString> error = context.save();
    if (error)
        reportDiagnostic(QStringLiteral("Save error ") + *error);
    return !error;
}

std::vector<std::shared_ptr<PasswordItem>> QNCoreDataStack::fetchAllPasswordItems() {
    std::vector<std::shared_ptr<PasswordItem>> items;
    // Fetch and sort share one block so that no date can change during the sort, which needs a
    // consistent order. Items with equal dates keep the order the fetch gave them.
    backgroundContext().performAndWait([&] {
        items = backgroundContext().fetch<PasswordItem>();
        // Undated items sort first, as an absent value sorts before any date.
        std::stable_sort(items.begin(), items.end(), [](const auto& a, const auto& b) {
            return a->lastUpdateDate() < b->lastUpdateDate();
        });
    });
    return items;
}

std::shared_ptr<PassowrdNote> QNCoreDataStack::fetchPasswordNote(const QString& password) {
    const auto found = backgroundContext().fetch<PassowrdNote>(
        [&](const PassowrdNote& note) { return note.password() == password; });
    return found.empty() ? nullptr : found.front();
}

std::vector<std::shared_ptr<CompressPassword>> QNCoreDataStack::fetchRecentCompressPasswords() {
    std::vector<std::shared_ptr<CompressPassword>> all = backgroundContext().fetch<CompressPassword>();
    // Of seven records 1 to 7 this returns 7, 6, 5, 4, 3; of two it returns 2, 1.
    const std::size_t kept = std::min<std::size_t>(all.size(), 5);
    return {all.rbegin(), all.rbegin() + std::ptrdiff_t(kept)};
}

std::shared_ptr<CompressPassword> QNCoreDataStack::fetchCompressPassword(const QString& password) {
    const auto found = backgroundContext().fetch<CompressPassword>(
        [&](const CompressPassword& each) { return each.password() == password; });
    return found.empty() ? nullptr : found.front();
}

namespace passwords {

std::shared_ptr<QNCoreDataStack> applicationDataStack() {
    static std::once_flag made;
    static std::shared_ptr<QNCoreDataStack> stack;
    // A store that cannot be loaded ends the process inside this call, so callers need not check
    // for a null stack.
    std::call_once(made, [] { stack = std::make_shared<QNCoreDataStack>(PasswordStore::loadOrStop()); });
    return stack;
}

} // namespace passwords
