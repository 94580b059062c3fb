#include "app/Common/Passwords/LegacyPasswordStore.h"

#include <QFile>
#include <cerrno>
#include <memory>
#include <sqlite3.h>
#include <sys/stat.h>

namespace passwords {
namespace {

struct DatabaseClose {
    void operator()(sqlite3* db) const { sqlite3_close_v2(db); }
};
struct StatementFinalize {
    void operator()(sqlite3_stmt* statement) const { sqlite3_finalize(statement); }
};

} // namespace

LegacyPasswordStore LegacyPasswordStore::read(const QString& folder) {
    LegacyPasswordStore store;
    const QString path = folder + QStringLiteral("/PasswordItems.sqlite");
    // Opening with the create flag would leave an empty database behind in a folder without one.
    struct stat info {};
    if (::stat(QFile::encodeName(path).constData(), &info) != 0) {
        if (errno != ENOENT)
            store.outcome = Outcome::Unreadable;
        return store;
    }
    store.outcome = Outcome::Unreadable;
    sqlite3* raw = nullptr;
    const int opened =
        sqlite3_open_v2(QFile::encodeName(path).constData(), &raw,
                        SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_FULLMUTEX, nullptr);
    const std::unique_ptr<sqlite3, DatabaseClose> db(raw);
    if (opened != SQLITE_OK)
        return store;

    const auto prepare = [&](const char* sql) {
        sqlite3_stmt* statement = nullptr;
        sqlite3_prepare_v2(db.get(), sql, -1, &statement, nullptr);
        return std::unique_ptr<sqlite3_stmt, StatementFinalize>(statement);
    };
    // A store without the table is told apart from one that cannot be read at all.
    {
        const auto table =
            prepare("SELECT 1 FROM sqlite_master WHERE type = 'table' AND name = 'ZPASSOWRDNOTE'");
        if (!table)
            return store;
        const int step = sqlite3_step(table.get());
        if (step == SQLITE_DONE) {
            store.outcome = Outcome::NoTable;
            return store;
        }
        if (step != SQLITE_ROW)
            return store;
    }
    const auto query = prepare("SELECT ZPASSWORD FROM ZPASSOWRDNOTE");
    if (!query)
        return store;
    int step = SQLITE_ROW;
    while ((step = sqlite3_step(query.get())) == SQLITE_ROW) {
        if (sqlite3_column_type(query.get(), 0) != SQLITE_TEXT)
            continue;
        const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(query.get(), 0));
        store.passwords.append(QString::fromUtf8(text, sqlite3_column_bytes(query.get(), 0)));
    }
    if (step == SQLITE_DONE)
        store.outcome = Outcome::Read;
    return store;
}

} // namespace passwords
