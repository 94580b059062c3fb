#include "app/Common/Operations/QNFile.h"

#include "platform/core/Types.h"
#include "platform/gui/FileIcons.h"

#include <QFileInfo>
#include <QMimeDatabase>
#include <array>

namespace {

constexpr std::array<std::pair<QNFileActionStatus, const char*>, 10> statusNames{{
    {QNFileActionStatus::new_, "new"},
    {QNFileActionStatus::pending, "pending"},
    {QNFileActionStatus::extractionParsing, "extractionParsing"},
    {QNFileActionStatus::extracting, "extracting"},
    {QNFileActionStatus::compressing, "compressing"},
    {QNFileActionStatus::readyToPreview, "readyToPreview"},
    {QNFileActionStatus::extractingDone, "extractingDone"},
    {QNFileActionStatus::compressingDone, "compressingDone"},
    {QNFileActionStatus::cancelled, "cancelled"},
    {QNFileActionStatus::error, "error"},
}};

// The type of an existing file; none when the file is gone, as its values cannot be read.
std::optional<QMimeType> mimeTypeOf(const QNFile& file) {
    if (!file.fileObject || !QFileInfo::exists(file.fileObject->path()))
        return std::nullopt;
    const QMimeType type = QMimeDatabase().mimeTypeForFile(file.fileObject->path());
    if (!type.isValid())
        return std::nullopt;
    return type;
}

} // namespace

QString rawValue(QNFileActionStatus status) {
    for (const auto& [value, name] : statusNames) {
        if (value == status)
            return QString::fromLatin1(name);
    }
    return {};
}

std::optional<QNFileActionStatus> fileActionStatusFromRawValue(const QString& raw) {
    for (const auto& [value, name] : statusNames) {
        if (raw == QLatin1String(name))
            return value;
    }
    return std::nullopt;
}

QIcon QNFile::icon() const {
    const auto type = mimeTypeOf(*this);
    if (!type)
        return QIcon();
    return platform::FileIcons::forMimeType(*type);
}

QString QNFile::typeDescription() const {
    const auto type = mimeTypeOf(*this);
    return type ? platform::Types::typeDescription(*type) : QString();
}

bool operator==(const QNFile& a, const QNFile& b) {
    if (a.tmpArchiveObject && b.tmpArchiveObject)
        return a.tmpArchiveObject->path == b.tmpArchiveObject->path;
    if (!a.tmpArchiveObject && !b.tmpArchiveObject) {
        if (!a.fileObject || !b.fileObject)
            return a.fileObject == b.fileObject;
        return *a.fileObject == *b.fileObject;
    }
    return false;
}
