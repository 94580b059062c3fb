/*
 * Tells a missing settings file from one that is there but yields no dictionary, and leaves the
 * parsing to PropertyList and the renaming and replacing to AtomicFile.
 */
#include "platform/core/PropertyListFile.h"

#include "platform/core/AtomicFile.h"
#include "platform/core/PropertyList.h"

#include <QFile>
#include <QFileInfo>
#include <cerrno>
#include <cstdio>

namespace platform::PropertyListFile {

Contents read(const QString& path) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        // A link whose target is missing does not exist for QFileInfo, yet something is there, so
        // it counts as damaged and not as empty settings.
        if (!QFileInfo::exists(path) && !QFileInfo(path).isSymLink())
            return {};
        return {Status::Damaged, {}};
    }
    if (file.size() > maximumSize)
        return {Status::Damaged, {}};
    const QByteArray bytes = file.readAll();
    if (file.error() != QFileDevice::NoError)
        return {Status::Damaged, {}};
    const auto value = PropertyList::parse(bytes);
    if (!value || value->typeId() != QMetaType::QVariantMap)
        return {Status::Damaged, {}};
    return {Status::Read, value->toMap()};
}

bool setAside(const QString& path) {
    return AtomicFile::setAside(path).has_value();
}

std::optional<QString> write(const QString& path, const QVariantMap& values) {
    // Serialising comes first, so values that cannot be written leave the file on disk untouched.
    const auto bytes = PropertyList::serialize(values, PropertyList::Format::Binary);
    if (!bytes)
        return QStringLiteral("the values hold a kind that a property list cannot hold");
    return AtomicFile::replace(path, *bytes);
}

} // namespace platform::PropertyListFile
