#pragma once

#include "app/Common/Passwords/QNCoreDataStack.h"
#include "platform/core/Keychain.h"

#include <QByteArray>
#include <QString>
#include <memory>
#include <optional>
#include <vector>

namespace passwordtests {

/// The user's store in the test's home, over the given keychain (by default the user's).
std::shared_ptr<QNCoreDataStack> openStack(std::shared_ptr<const platform::Keychain> keychain = {});
QString storePath();
/// The bytes of the store and of every journal beside it.
QByteArray storeBytes();
/// The number of rows in a table of the store, read with SQLite directly.
int rowCount(const char* table);
/// A store of an earlier version in `folder`: table ZPASSOWRDNOTE with these ZPASSWORD values
/// (none is NULL), or without that table.
void makeLegacyStore(const QString& folder, const std::vector<std::optional<QString>>& passwords,
                     bool withTable = true);
void writeFile(const QString& path, const QByteArray& bytes);

} // namespace passwordtests
