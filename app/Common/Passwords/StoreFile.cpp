/*
 * Keeps the password book's rows in an SQLite file. open() checks the file in steps, from its
 * first bytes to the columns of its tables, before it creates anything in the database, and hands
 * out a store only when all of them pass. rows() and apply() then share that one connection under
 * a mutex and turn StoredRow values into columns and back through the bind and column helpers.
 * Errors are read from the connection itself, so their text must be taken before the next call on
 * it.
 */
#include "app/Common/Passwords/StoreFile.h"

#include <QFile>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sqlite3.h>
#include <sys/stat.h>
#include <unistd.h>

namespace passwords {
namespace {

// Finalizes the statement on every way out of a scope; unique_ptr skips the call for the null that
// a failed prepare() leaves.
struct StatementFinalize {
    void operator()(sqlite3_stmt* statement) const { sqlite3_finalize(statement); }
};
using Statement = std::unique_ptr<sqlite3_stmt, StatementFinalize>;

// SQL cannot bind a table name as a parameter, so names are joined into the statement text; they
// come from these constants alone.
const char* tableName(Entity entity) {
    switch (entity) {
    case Entity::PasswordItem:
        return "ZPASSWORDITEM";
    case Entity::PassowrdNote:
        return "ZPASSOWRDNOTE";
    case Entity::CompressPassword:
        return "ZCOMPRESSPASSWORD";
    }
    return "ZPASSOWRDNOTE";
}

// The entity numbers that the Z_ENT column carries.
int entityNumber(Entity entity) {
    // The numbers do not follow the order of the enum: PasswordItem comes first there but is 3
    // here. They are written at insert, and rows() does not read them back.
    switch (entity) {
    case Entity::CompressPassword:
        return 1;
    case Entity::PassowrdNote:
        return 2;
    case Entity::PasswordItem:
        return 3;
    }
    return 2;
}

// Z_PK is an INTEGER PRIMARY KEY and so the rowid itself: inserts leave it out, SQLite picks it,
// and sqlite3_last_insert_rowid() returns it. IF NOT EXISTS leaves a table that is already there
// untouched, so a column added here does not reach existing files.
constexpr const char* schema =
    "CREATE TABLE IF NOT EXISTS ZPASSWORDITEM (Z_PK INTEGER PRIMARY KEY, Z_ENT INTEGER, "
    "Z_OPT INTEGER, ZSIZE INTEGER, ZLASTUPDATEDATE TIMESTAMP, ZFILENAME VARCHAR, "
    "ZMD5 VARCHAR, ZPASSWORD VARCHAR, ZTYPE VARCHAR);"
    "CREATE TABLE IF NOT EXISTS ZPASSOWRDNOTE (Z_PK INTEGER PRIMARY KEY, Z_ENT INTEGER, "
    "Z_OPT INTEGER, ZPASSWORD VARCHAR);"
    "CREATE TABLE IF NOT EXISTS ZCOMPRESSPASSWORD (Z_PK INTEGER PRIMARY KEY, Z_ENT "
    "INTEGER, Z_OPT INTEGER, ZPASSWORD VARCHAR);";

QString lastError(sqlite3* db) {
    return QString::fromUtf8(sqlite3_errmsg(db));
}

// On an error the result is empty and the reason stays on the connection, where lastError() finds
// it.
Statement prepare(sqlite3* db, const QByteArray& sql) {
    sqlite3_stmt* statement = nullptr;
    if (sqlite3_prepare_v2(db, sql.constData(), int(sql.size()), &statement, nullptr) != SQLITE_OK)
        return {};
    return Statement(statement);
}

void bindText(sqlite3_stmt* statement, int index, const std::optional<QString>& value) {
    if (!value) {
        sqlite3_bind_null(statement, index);
        return;
    }
    const QByteArray utf8 = value->toUtf8();
    // SQLITE_TRANSIENT makes SQLite copy the bytes at once; utf8 is gone when this function
    // returns, before the statement is stepped.
    sqlite3_bind_text(statement, index, utf8.constData(), int(utf8.size()), SQLITE_TRANSIENT);
}

// The kind decides the storage class: plain goes in as text, sealed as a blob. columnPassword()
// has nothing else to tell them apart by.
void bindPassword(sqlite3_stmt* statement, int index, const StoredPassword& password) {
    switch (password.kind) {
    case StoredPassword::Kind::Absent:
        sqlite3_bind_null(statement, index);
        break;
    case StoredPassword::Kind::Plain:
        bindText(statement, index, password.plain);
        break;
    case StoredPassword::Kind::Sealed:
        sqlite3_bind_blob(statement, index, password.sealed.constData(), int(password.sealed.size()),
                          SQLITE_TRANSIENT);
        break;
    }
}

std::optional<QString> columnText(sqlite3_stmt* statement, int column) {
    // The type is asked before the text, since SQLite leaves it undefined once a value has been
    // converted. The byte count comes after the text, so that it counts UTF-8.
    if (sqlite3_column_type(statement, column) == SQLITE_NULL)
        return std::nullopt;
    const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(statement, column));
    return QString::fromUtf8(text, sqlite3_column_bytes(statement, column));
}

StoredPassword columnPassword(sqlite3_stmt* statement, int column) {
    StoredPassword password;
    // The VARCHAR column has text affinity, which stores a blob unchanged, so a sealed password
    // comes back as the blob that was bound. NULL keeps the default kind, Absent.
    switch (sqlite3_column_type(statement, column)) {
    case SQLITE_NULL:
        break;
    case SQLITE_BLOB: {
        const auto* bytes = static_cast<const char*>(sqlite3_column_blob(statement, column));
        password.kind = StoredPassword::Kind::Sealed;
        password.sealed = QByteArray(bytes, sqlite3_column_bytes(statement, column));
        break;
    }
    default:
        password.kind = StoredPassword::Kind::Plain;
        password.plain = columnText(statement, column).value_or(QString());
        break;
    }
    return password;
}

// The message is not collected here; callers take it from the connection.
bool execute(sqlite3* db, const char* sql) {
    return sqlite3_exec(db, sql, nullptr, nullptr, nullptr) == SQLITE_OK;
}

// Every column that reading and writing use, by table; a table of ours that lacks one cannot be
// read.
struct ColumnsInUse {
    const char* table;
    // Preparing this is enough to test the columns, because SQLite resolves the names then; LIMIT
    // 0 means that no row is wanted.
    const char* select;
};
// Keep this in step with the SQL in rows() and apply(): a column used there but not listed here
// would pass open() and fail only at the first read or save.
constexpr ColumnsInUse columnsInUse[] = {
    {"ZPASSWORDITEM", "SELECT Z_PK, Z_ENT, Z_OPT, ZPASSWORD, ZFILENAME, ZTYPE, ZSIZE, ZMD5, ZLASTUPDATEDATE "
                      "FROM ZPASSWORDITEM LIMIT 0"},
    {"ZPASSOWRDNOTE", "SELECT Z_PK, Z_ENT, Z_OPT, ZPASSWORD FROM ZPASSOWRDNOTE LIMIT 0"},
    {"ZCOMPRESSPASSWORD", "SELECT Z_PK, Z_ENT, Z_OPT, ZPASSWORD FROM ZCOMPRESSPASSWORD LIMIT 0"},
};

// A file that SQLite would take for a database begins so; an empty one is a new store.
bool hasDatabaseHeader(int fd) {
    static constexpr char header[] = "SQLite format 3";
    // The array counts the closing zero, which belongs to the format's header: 16 bytes in all. A
    // file of 1 to 15 bytes is therefore refused, while one of 0 bytes, such as open() has just
    // made, passes.
    char bytes[sizeof header] = {};
    const ssize_t read = ::pread(fd, bytes, sizeof bytes, 0);
    return read == 0 || (read == ssize_t(sizeof bytes) && std::memcmp(bytes, header, sizeof header) == 0);
}

// What SQLite says of a file that is no sound database, as opposed to one it may not reach now.
bool isDamage(int code) {
    // The low byte of an extended code is the primary one: SQLITE_CORRUPT_VTAB is 267, and 267 &
    // 0xff is 11, SQLITE_CORRUPT.
    const int primary = code & 0xff;
    return primary == SQLITE_NOTADB || primary == SQLITE_CORRUPT;
}

} // namespace

std::unique_ptr<StoreFile> StoreFile::open(const QString& path, LoadError& error) {
    const QByteArray native = QFile::encodeName(path);
    const auto fail = [&](const QString& reason, int code, bool damaged = false) {
        // Every failure of open() leaves through here, so a null result comes with the text, the
        // path and the code filled in.
        error.description = QStringLiteral("The password store could not be opened: ") + reason;
        error.userInfo = {{QStringLiteral("path"), path}, {QStringLiteral("sqliteCode"), code}};
        error.damaged = damaged;
        return std::unique_ptr<StoreFile>();
    };
    // The file is made private before SQLite writes a byte; its journals take the file's mode.
    const int fd = ::open(native.constData(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0600);
    // O_NOFOLLOW also brings a path whose last part is a symbolic link here, as a failure to open
    // and not as damage.
    if (fd < 0)
        return fail(QString::fromLocal8Bit(strerror(errno)), SQLITE_CANTOPEN);
    // The mode given to open() counts only for a file it creates; one that was already there may
    // still let group or others in.
    struct stat info {};
    if (::fstat(fd, &info) == 0 && (info.st_mode & 077) != 0)
        ::fchmod(fd, 0600);
    // Found before SQLite opens it, so that a journal beside it is not played into it or dropped.
    const bool header = hasDatabaseHeader(fd);
    ::close(fd);
    if (!header)
        return fail(QStringLiteral("file is not a database"), SQLITE_NOTADB, true);

    sqlite3* raw = nullptr;
    const int opened =
        sqlite3_open_v2(native.constData(), &raw, SQLITE_OPEN_READWRITE | SQLITE_OPEN_FULLMUTEX, nullptr);
    // Takes the handle before the result is checked: SQLite usually gives one even when opening
    // fails, and it has to be closed then too.
    std::unique_ptr<StoreFile> store(new StoreFile(raw, path));
    if (opened != SQLITE_OK)
        return fail(raw ? lastError(raw) : QStringLiteral("out of memory"), opened);
    // Waits up to 5000 ms for another connection's lock before a statement fails as busy.
    sqlite3_busy_timeout(raw, 5000);
    // Freed space is overwritten, so that nothing of an earlier value stays in the file; a
    // rollback journal keeps no copy of a page once its transaction has ended.
    const auto failHere = [&](bool damaged) {
        // Read at the moment of failure. A damaged file is recognised by its code even where the
        // caller passes false.
        const int code = sqlite3_extended_errcode(raw);
        return fail(lastError(raw), code, damaged || isDamage(code));
    };
    // SQLite reads the file only when a statement needs it, so damage behind a good header can
    // first show here and not in sqlite3_open_v2().
    if (!execute(raw, "PRAGMA secure_delete = ON; PRAGMA journal_mode = DELETE; PRAGMA synchronous = FULL;"))
        return failHere(false);
    // Looked at before the missing tables are made, so that a file that is not ours stays as it was.
    for (const ColumnsInUse& columns : columnsInUse) {
        const Statement exists =
            prepare(raw, QByteArray("SELECT 1 FROM sqlite_master WHERE type = 'table' AND "
                                    "name = '") +
                             columns.table + "'");
        if (!exists)
            return failHere(false);
        // A row means that the table exists and must have our columns; no row means that the
        // schema below will make it. When the columns are then tested, a plain SQLITE_ERROR, as
        // for an unknown column, counts as damage, while a lock or a failed read does not.
        const int found = sqlite3_step(exists.get());
        if (found != SQLITE_ROW && found != SQLITE_DONE)
            return failHere(false);
        // A table of that name without our columns is no table of ours.
        if (found == SQLITE_ROW && !prepare(raw, columns.select))
            return failHere((sqlite3_errcode(raw) & 0xff) == SQLITE_ERROR);
    }
    if (!execute(raw, schema))
        return failHere(false);
    return store;
}

StoreFile::StoreFile(sqlite3* db, QString path)
    : m_db(db)
    , m_path(std::move(path)) {}

StoreFile::~StoreFile() {
    // Does nothing for the null handle left when SQLite had no memory to open one.
    sqlite3_close_v2(m_db);
}

std::optional<std::vector<StoredRow>> StoreFile::rows(Entity entity) const {
    std::lock_guard lock(m_mutex);
    const bool item = entity == Entity::PasswordItem;
    // The places of the columns in this list are the indexes used below: 0 and 1 for every entity,
    // 2 to 6 for a PasswordItem alone.
    const QByteArray sql =
        item ? QByteArray("SELECT Z_PK, ZPASSWORD, ZFILENAME, ZTYPE, ZSIZE, ZMD5, ZLASTUPDATEDATE "
                          "FROM ZPASSWORDITEM ORDER BY Z_PK")
             : QByteArray(QByteArray("SELECT Z_PK, ZPASSWORD FROM ") + tableName(entity) + " ORDER BY Z_PK");
    // The statement is declared after the lock and so finalized before the mutex is released.
    const Statement statement = prepare(m_db, sql);
    if (!statement)
        return std::nullopt;
    std::vector<StoredRow> rows;
    int step = SQLITE_ROW;
    while ((step = sqlite3_step(statement.get())) == SQLITE_ROW) {
        StoredRow row;
        row.row = sqlite3_column_int64(statement.get(), 0);
        row.password = columnPassword(statement.get(), 1);
        if (item) {
            row.fileName = columnText(statement.get(), 2);
            row.type = columnText(statement.get(), 3);
            // SQLite reads NULL as 0, so the type is asked first: a stored 0 gives a size of 0,
            // NULL gives none.
            if (sqlite3_column_type(statement.get(), 4) != SQLITE_NULL)
                row.size = sqlite3_column_int64(statement.get(), 4);
            row.md5 = columnText(statement.get(), 5);
            if (sqlite3_column_type(statement.get(), 6) != SQLITE_NULL)
                row.lastUpdate = sqlite3_column_double(statement.get(), 6);
        }
        rows.push_back(std::move(row));
    }
    // The loop also ends on an error. The rows read so far are then dropped, so that a partial
    // list is not taken for the whole table.
    if (step != SQLITE_DONE)
        return std::nullopt;
    return rows;
}

std::variant<std::vector<qint64>, QString> StoreFile::apply(const std::vector<RowChange>& changes) {
    std::lock_guard lock(m_mutex);
    // IMMEDIATE takes the write lock now, so another writer is met before any change is made. If
    // this fails no transaction is open, and there is nothing to roll back.
    if (!execute(m_db, "BEGIN IMMEDIATE"))
        return lastError(m_db);
    std::vector<qint64> inserted;
    const auto failed = [&]() -> std::variant<std::vector<qint64>, QString> {
        // Taken before the ROLLBACK, which would replace the message.
        const QString message = lastError(m_db);
        execute(m_db, "ROLLBACK");
        return message;
    };
    // The parameter numbers mean the same in every statement: 1 entity number, 2 password, 3 file
    // name, 4 type, 5 size, 6 MD5, 7 last update, 8 row. A statement names only those it needs.
    for (const RowChange& change : changes) {
        const QByteArray table = tableName(change.entity);
        const bool item = change.entity == Entity::PasswordItem;
        QByteArray sql;
        switch (change.kind) {
        case RowChange::Kind::Insert:
            sql = item ? QByteArray(
                             "INSERT INTO ZPASSWORDITEM (Z_ENT, Z_OPT, ZPASSWORD, ZFILENAME, ZTYPE, ZSIZE, "
                             "ZMD5, ZLASTUPDATEDATE) VALUES (?1, 1, ?2, ?3, ?4, ?5, ?6, ?7)")
                       : QByteArray("INSERT INTO " + table + " (Z_ENT, Z_OPT, ZPASSWORD) VALUES (?1, 1, ?2)");
            break;
        case RowChange::Kind::Update:
            // Z_OPT starts at 1 and grows with each update, so a row updated twice holds 3.
            // Without writePassword the password column is not named at all, and its stored value
            // stays.
            if (item)
                sql = change.writePassword
                          ? QByteArray(
                                "UPDATE ZPASSWORDITEM SET Z_OPT = Z_OPT + 1, ZPASSWORD = ?2, ZFILENAME = ?3, "
                                "ZTYPE = ?4, ZSIZE = ?5, ZMD5 = ?6, ZLASTUPDATEDATE = ?7 WHERE Z_PK = ?8")
                          : QByteArray(
                                "UPDATE ZPASSWORDITEM SET Z_OPT = Z_OPT + 1, ZFILENAME = ?3, ZTYPE = ?4, "
                                "ZSIZE = ?5, ZMD5 = ?6, ZLASTUPDATEDATE = ?7 WHERE Z_PK = ?8");
            else
                sql = "UPDATE " + table +
                      (change.writePassword
                           ? QByteArray(" SET Z_OPT = Z_OPT + 1, ZPASSWORD = ?2 WHERE Z_PK = ?8")
                           : QByteArray(" SET Z_OPT = Z_OPT + 1 WHERE Z_PK = ?8"));
            break;
        case RowChange::Kind::Delete:
            sql = "DELETE FROM " + table + " WHERE Z_PK = ?8";
            break;
        }
        const Statement statement = prepare(m_db, sql);
        if (!statement)
            return failed();
        sqlite3_stmt* s = statement.get();
        // SQLite answers 0 for a parameter that the statement does not name. A delete names only
        // ?8, so only the row is bound.
        const auto has = [&](const char* name) { return sqlite3_bind_parameter_index(s, name) > 0; };
        if (has("?1"))
            sqlite3_bind_int(s, 1, entityNumber(change.entity));
        if (has("?2"))
            bindPassword(s, 2, change.values.password);
        if (has("?3"))
            bindText(s, 3, change.values.fileName);
        if (has("?4"))
            bindText(s, 4, change.values.type);
        if (has("?5")) {
            if (change.values.size)
                sqlite3_bind_int64(s, 5, *change.values.size);
            else
                sqlite3_bind_null(s, 5);
        }
        if (has("?6"))
            bindText(s, 6, change.values.md5);
        if (has("?7")) {
            if (change.values.lastUpdate)
                sqlite3_bind_double(s, 7, *change.values.lastUpdate);
            else
                sqlite3_bind_null(s, 7);
        }
        if (has("?8"))
            sqlite3_bind_int64(s, 8, change.values.row);
        // An update or delete that matches no row also ends with SQLITE_DONE and does not stop the
        // others.
        if (sqlite3_step(s) != SQLITE_DONE)
            return failed();
        // Must be read before the next insert replaces it. For insert, delete, insert the answer
        // holds two rows, in that order.
        if (change.kind == RowChange::Kind::Insert)
            inserted.push_back(sqlite3_last_insert_rowid(m_db));
    }
    // A commit that fails can leave the transaction open; failed() ends it, so that the next BEGIN
    // can succeed.
    if (!execute(m_db, "COMMIT"))
        return failed();
    return inserted;
}

} // namespace passwords
