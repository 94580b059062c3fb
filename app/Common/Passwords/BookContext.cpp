#include "app/Common/Passwords/BookContext.h"

#include "app/Common/Passwords/SealingKey.h"
#include "app/Common/Passwords/StoreFile.h"
#include "platform/core/SecretBox.h"

#include <QTimeZone>
#include <algorithm>
#include <cmath>

namespace passwords {

namespace {

// Dates are stored as seconds since the first moment of 2001 in UTC.
const QDateTime& referenceDate() {
    static const QDateTime value(QDate(2001, 1, 1), QTime(0, 0), Qt::UTC);
    return value;
}

double toStored(const QDateTime& date) {
    return double(referenceDate().msecsTo(date)) / 1000.0;
}

QDateTime fromStored(double seconds) {
    return referenceDate().addMSecs(qint64(std::llround(seconds * 1000.0)));
}

} // namespace

BookContext::BookContext(std::shared_ptr<StoreFile> store, std::shared_ptr<SealingKey> key)
    : m_store(std::move(store))
    , m_key(std::move(key))
    , m_thread(std::make_shared<SerialThread>()) {}

BookContext::~BookContext() {
    m_thread.reset();
}

void BookContext::performAndWait(const std::function<void()>& work) {
    m_thread->performAndWait(work);
}

std::shared_ptr<Record> BookContext::make(Entity entity) {
    switch (entity) {
    case Entity::PasswordItem:
        return std::shared_ptr<Record>(new PasswordItem(this, m_thread));
    case Entity::CompressPassword:
        return std::shared_ptr<Record>(new CompressPassword(this, m_thread));
    case Entity::PassowrdNote:
        break;
    }
    return std::shared_ptr<Record>(new PassowrdNote(this, m_thread));
}

std::vector<std::shared_ptr<Record>> BookContext::fetch(Entity entity,
                                                        const std::function<bool(const Record&)>& where) {
    std::vector<std::shared_ptr<Record>> result;
    performAndWait([&] {
        const std::optional<std::vector<StoredRow>> rows = m_store->rows(entity);
        if (!rows)
            return;
        std::optional<QByteArray> key;
        if (std::any_of(rows->begin(), rows->end(), [](const StoredRow& row) {
                return row.password.kind == StoredPassword::Kind::Sealed;
            }))
            key = m_key->get(SealingKey::Need::Read);
        std::vector<std::shared_ptr<Record>> found;
        for (const StoredRow& row : *rows) {
            const auto registered = m_registered.find({int(entity), row.row});
            if (registered != m_registered.end()) {
                if (!registered->second->m_deleted)
                    found.push_back(registered->second);
                continue;
            }
            std::optional<QString> password;
            switch (row.password.kind) {
            case StoredPassword::Kind::Absent:
                break;
            case StoredPassword::Kind::Plain:
                password = row.password.plain;
                break;
            case StoredPassword::Kind::Sealed: {
                std::optional<QByteArray> plain =
                    key ? platform::SecretBox::open(*key, row.password.sealed) : std::nullopt;
                if (!plain)
                    continue; // kept in the file untouched until it can be read again
                password = QString::fromUtf8(*plain);
                platform::SecretBox::wipe(*plain);
                break;
            }
            }
            std::shared_ptr<Record> object = make(entity);
            object->m_row = row.row;
            object->m_password = std::move(password);
            if (entity == Entity::PasswordItem) {
                auto& item = static_cast<PasswordItem&>(*object);
                item.m_fileName = row.fileName;
                item.m_type = row.type;
                item.m_size = row.size;
                item.m_md5 = row.md5;
                if (row.lastUpdate)
                    item.m_lastUpdateDate = fromStored(*row.lastUpdate);
            }
            m_registered.emplace(std::pair{int(entity), row.row}, object);
            found.push_back(std::move(object));
        }
        for (const auto& object : m_inserted)
            if (object->m_entity == entity)
                found.push_back(object);
        for (auto& object : found)
            if (!where || where(*object))
                result.push_back(std::move(object));
    });
    return result;
}

std::shared_ptr<Record> BookContext::insert(Entity entity) {
    std::shared_ptr<Record> object;
    performAndWait([&] {
        object = make(entity);
        object->m_inserted = true;
        object->m_temporary = m_nextTemporary++;
        m_inserted.push_back(object);
    });
    return object;
}

void BookContext::remove(const std::shared_ptr<Record>& object) {
    if (!object || object->m_context != this)
        return;
    performAndWait([&] {
        if (object->m_deleted)
            return;
        if (object->m_inserted) {
            std::erase(m_inserted, object);
            object->m_deleted = true;
            return;
        }
        object->m_deleted = true;
        m_deleted.push_back(object);
    });
}

std::shared_ptr<Record> BookContext::find(const RecordID& id) {
    for (auto& object : fetch(id.entity))
        if (object->recordID() == id)
            return object;
    return {};
}

bool BookContext::changedHere() const {
    return !m_inserted.empty() || !m_deleted.empty() ||
           std::any_of(m_registered.begin(), m_registered.end(),
                       [](const auto& each) { return each.second->m_changed && !each.second->m_deleted; });
}

bool BookContext::hasChanges() {
    bool changed = false;
    performAndWait([&] { changed = changedHere(); });
    return changed;
}

std::optional<QString> BookContext::save() {
    std::optional<QString> error;
    performAndWait([&] { error = saveHere(); });
    return error;
}

std::optional<QString> BookContext::saveHere() {
    if (!changedHere())
        return std::nullopt;
    std::vector<std::shared_ptr<Record>> changed;
    for (const auto& [row, object] : m_registered)
        if (object->m_changed && !object->m_deleted)
            changed.push_back(object);

    const auto needsSealing = [](const std::shared_ptr<Record>& object) {
        return object->m_password && (object->m_inserted || object->m_passwordChanged);
    };
    std::optional<QByteArray> key;
    if (std::any_of(m_inserted.begin(), m_inserted.end(), needsSealing) ||
        std::any_of(changed.begin(), changed.end(), needsSealing)) {
        key = m_key->get(SealingKey::Need::Write);
        // Never written in plain: without the key the changes wait for a later save.
        if (!key)
            return QStringLiteral("the keychain holds no usable key for the password book now");
    }

    // Without a new password an update leaves the old column as it is, so it needs no key.
    const auto values = [&](const Record& object, bool withPassword) {
        StoredRow row;
        row.row = object.m_row;
        if (withPassword && object.m_password) {
            row.password.kind = StoredPassword::Kind::Sealed;
            row.password.sealed = platform::SecretBox::seal(*key, object.m_password->toUtf8());
        }
        if (object.m_entity == Entity::PasswordItem) {
            const auto& item = static_cast<const PasswordItem&>(object);
            row.fileName = item.m_fileName;
            row.type = item.m_type;
            row.size = item.m_size;
            row.md5 = item.m_md5;
            if (item.m_lastUpdateDate)
                row.lastUpdate = toStored(*item.m_lastUpdateDate);
        }
        return row;
    };
    std::vector<RowChange> changes;
    for (const auto& object : m_inserted)
        changes.push_back({RowChange::Kind::Insert, object->m_entity, values(*object, true), true});
    for (const auto& object : changed)
        changes.push_back({RowChange::Kind::Update, object->m_entity,
                           values(*object, object->m_passwordChanged), object->m_passwordChanged});
    for (const auto& object : m_deleted) {
        StoredRow row;
        row.row = object->m_row;
        changes.push_back({RowChange::Kind::Delete, object->m_entity, row, false});
    }

    auto applied = m_store->apply(changes);
    if (const QString* error = std::get_if<QString>(&applied))
        return *error;
    const std::vector<qint64>& rows = std::get<std::vector<qint64>>(applied);
    for (std::size_t i = 0; i < m_inserted.size() && i < rows.size(); ++i) {
        const auto& object = m_inserted[i];
        object->m_row = rows[i];
        object->m_inserted = false;
        m_registered.emplace(std::pair{int(object->m_entity), object->m_row}, object);
    }
    for (const auto& object : m_inserted) {
        object->m_changed = false;
        object->m_passwordChanged = false;
    }
    for (const auto& object : changed) {
        object->m_changed = false;
        object->m_passwordChanged = false;
    }
    for (const auto& object : m_deleted)
        m_registered.erase({int(object->m_entity), object->m_row});
    m_inserted.clear();
    m_deleted.clear();
    return std::nullopt;
}

} // namespace passwords
