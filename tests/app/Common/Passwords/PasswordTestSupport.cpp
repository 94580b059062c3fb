/*
 * Gives password tests direct access to the store on disk, beside the regular way of loading it.
 * Raw bytes and row counts are read straight from the SQLite files, without going through the
 * store's own classes. Stores in an older table layout are built by hand with plain SQL.
 */
#include "tests/app/Common/Passwords/PasswordTestSupport.h"

#include "platform/core/Paths.h"

#include <QDBusInterface>
#include <QDBusObjectPath>
#include <QDBusReply>
#include <QDir>
#include <QFile>
#include <gtest/gtest.h>
#include <sqlite3.h>

namespace passwordtests {

QString storePath() {
    return platform::Paths::applicationData() + QStringLiteral("/PasswordItems.sqlite");
}

// A failed load is recorded as a test failure and gives a null pointer, so callers have to check
// the result before using it.
std::shared_ptr<QNCoreDataStack> openStack(std::shared_ptr<const platform::Keychain> keychain) {
    passwords::LoadError error;
    auto container = passwords::PasswordStore::load({{}, std::move(keychain)}, error);
    if (!container) {
        ADD_FAILURE() << "store not loaded: " << error.description.toStdString();
        return {};
    }
    return std::make_shared<QNCoreDataStack>(container);
}

QByteArray storeBytes() {
    QByteArray bytes;
    // SQLite can keep recent changes in side files until they reach the main one, so all four are
    // joined. Those that do not exist add nothing.
    for (const char* suffix : {"", "-journal", "-wal", "-shm"}) {
        QFile file(storePath() + QLatin1String(suffix));
        if (file.open(QIODevice::ReadOnly))
            bytes += file.readAll();
    }
    return bytes;
}

int rowCount(const char* table) {
    sqlite3* db = nullptr;
    sqlite3_open_v2(QFile::encodeName(storePath()).constData(), &db, SQLITE_OPEN_READONLY, nullptr);
    sqlite3_stmt* statement = nullptr;
    const QByteArray sql = QByteArray("SELECT count(*) FROM ") + table;
    // Stays -1 when the file or table cannot be read, which keeps a failure apart from an empty
    // table's 0.
    int count = -1;
    if (sqlite3_prepare_v2(db, sql.constData(), -1, &statement, nullptr) == SQLITE_OK &&
        sqlite3_step(statement) == SQLITE_ROW)
        count = sqlite3_column_int(statement, 0);
    sqlite3_finalize(statement);
    sqlite3_close(db);
    return count;
}

// The rows go into ZPASSOWRDNOTE, which exists only when withTable is true, so a call without it
// must pass no passwords. A failed ASSERT leaves only this function; the caller carries on.
void makeLegacyStore(const QString& folder, const std::vector<std::optional<QString>>& passwords,
                     bool withTable) {
    QDir().mkpath(folder);
    sqlite3* db = nullptr;
    ASSERT_EQ(
        sqlite3_open(QFile::encodeName(folder + QStringLiteral("/PasswordItems.sqlite")).constData(), &db),
        SQLITE_OK);
    const char* schema = withTable
                             ? "CREATE TABLE ZPASSOWRDNOTE (Z_PK INTEGER PRIMARY KEY, Z_ENT INTEGER, Z_OPT "
                               "INTEGER, ZPASSWORD VARCHAR)"
                             : "CREATE TABLE ZPASSWORDITEM (Z_PK INTEGER PRIMARY KEY, ZPASSWORD VARCHAR)";
    ASSERT_EQ(sqlite3_exec(db, schema, nullptr, nullptr, nullptr), SQLITE_OK);
    for (const auto& password : passwords) {
        sqlite3_stmt* insert = nullptr;
        ASSERT_EQ(sqlite3_prepare_v2(db,
                                     "INSERT INTO ZPASSOWRDNOTE (Z_ENT, Z_OPT, ZPASSWORD) VALUES (2, 1, ?1)",
                                     -1, &insert, nullptr),
                  SQLITE_OK);
        const QByteArray utf8 = password.value_or(QString()).toUtf8();
        // A missing password leaves the parameter unbound, which SQLite stores as NULL, whereas an
        // empty string is bound as empty text.
        if (password)
            sqlite3_bind_text(insert, 1, utf8.constData(), int(utf8.size()), SQLITE_TRANSIENT);
        EXPECT_EQ(sqlite3_step(insert), SQLITE_DONE);
        sqlite3_finalize(insert);
    }
    sqlite3_close(db);
}

void writeFile(const QString& path, const QByteArray& bytes) {
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(bytes);
}

} // namespace passwordtests
