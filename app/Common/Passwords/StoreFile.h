#pragma once

#include "app/Common/Passwords/Record.h"

#include <QByteArray>
#include <QString>
#include <QVariantMap>
#include <memory>
#include <mutex>
#include <optional>
#include <variant>
#include <vector>

struct sqlite3;

namespace passwords {

/// Why the password store could not be loaded.
struct LoadError {
    QString description;
    QVariantMap userInfo;
    /// The file is there but is no store of ours: not a database, a damaged one, or one whose
    /// tables lack our columns. Another failure (no access, no space, a lock) leaves it as it is.
    bool damaged = false;
};

/// A password column as it lies in the file: absent, plain (as earlier versions wrote it) or sealed.
struct StoredPassword {
    enum class Kind { Absent, Plain, Sealed };
    Kind kind = Kind::Absent;
    QString plain;
    QByteArray sealed;
};

/// One row of any of the three tables; the columns an entity lacks stay empty.
struct StoredRow {
    qint64 row = 0;
    std::optional<QString> fileName;
    std::optional<QString> type;
    std::optional<qint64> size;
    std::optional<QString> md5;
    /// Seconds since 2001-01-01 00:00 UTC.
    std::optional<double> lastUpdate;
    StoredPassword password;
};

struct RowChange {
    enum class Kind { Insert, Update, Delete };
    Kind kind = Kind::Insert;
    Entity entity = Entity::PassowrdNote;
    StoredRow values;
    /// Updates leave the password column alone unless this is set.
    bool writePassword = false;
};

/// The SQLite file of the password book: tables ZPASSWORDITEM, ZPASSOWRDNOTE and ZCOMPRESSPASSWORD,
/// readable by the user alone, every change made in one transaction. It knows nothing of sealing.
class StoreFile {
public:
    /// Opens or makes the file and its tables, and checks that every column it reads and writes is
    /// there; none with `error` filled when it cannot.
    static std::unique_ptr<StoreFile> open(const QString& path, LoadError& error);
    ~StoreFile();
    StoreFile(const StoreFile&) = delete;
    StoreFile& operator=(const StoreFile&) = delete;

    QString path() const { return m_path; }
    /// Every row of the entity's table in row order; none when the table cannot be read.
    std::optional<std::vector<StoredRow>> rows(Entity entity) const;
    /// Applies the changes in one transaction: all of them or, on an error, none. Answers the
    /// rows given to the inserts, in order, or the error's text.
    std::variant<std::vector<qint64>, QString> apply(const std::vector<RowChange>& changes);

private:
    StoreFile(sqlite3* db, QString path);
    // One connection serves every context; a transaction must not interleave with another's.
    mutable std::mutex m_mutex;
    sqlite3* m_db;
    QString m_path;
};

} // namespace passwords
