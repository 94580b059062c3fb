#pragma once

#include "app/Common/Passwords/Record.h"

#include <QDateTime>

/// The password that opened one archive, found again by the archive's file name and size.
class PasswordItem : public passwords::Record {
public:
    std::optional<QString> fileName() const;
    void setFileName(std::optional<QString> value);
    /// The archive's path extension, "" when it has none.
    std::optional<QString> type() const;
    void setType(std::optional<QString> value);
    std::optional<qint64> size() const;
    void setSize(std::optional<qint64> value);
    /// MD5 of the file name's UTF-8 bytes in lower-case hex.
    std::optional<QString> md5() const;
    void setMd5(std::optional<QString> value);
    /// When the item was made; a new password leaves it as it is.
    std::optional<QDateTime> lastUpdateDate() const;
    void setLastUpdateDate(std::optional<QDateTime> value);

private:
    friend class passwords::BookContext;
    PasswordItem(passwords::BookContext* context, const std::shared_ptr<passwords::SerialThread>& thread)
        : Record(passwords::Entity::PasswordItem, context, thread) {}

    std::optional<QString> m_fileName;
    std::optional<QString> m_type;
    std::optional<qint64> m_size;
    std::optional<QString> m_md5;
    std::optional<QDateTime> m_lastUpdateDate;
};
