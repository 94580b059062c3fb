/*
 * Reads and writes an archive record's attributes through the base class's get and set, so a call
 * from another thread is carried out on the context's thread. Each call is a step of its own: a
 * caller that changes several attributes together, as updatePasswordWithUrl does, wraps them in
 * the context's performAndWait.
 */
#include "app/Common/Passwords/PasswordItem.h"

#include "app/Common/Passwords/BookContext.h"

std::optional<QString> PasswordItem::fileName() const {
    return get(m_fileName);
}
void PasswordItem::setFileName(std::optional<QString> value) {
    set(m_fileName, std::move(value));
}
std::optional<QString> PasswordItem::type() const {
    return get(m_type);
}
void PasswordItem::setType(std::optional<QString> value) {
    set(m_type, std::move(value));
}
std::optional<qint64> PasswordItem::size() const {
    return get(m_size);
}
void PasswordItem::setSize(std::optional<qint64> value) {
    set(m_size, value);
}
std::optional<QString> PasswordItem::md5() const {
    return get(m_md5);
}
void PasswordItem::setMd5(std::optional<QString> value) {
    set(m_md5, std::move(value));
}
std::optional<QDateTime> PasswordItem::lastUpdateDate() const {
    return get(m_lastUpdateDate);
}
void PasswordItem::setLastUpdateDate(std::optional<QDateTime> value) {
    set(m_lastUpdateDate, std::move(value));
}
