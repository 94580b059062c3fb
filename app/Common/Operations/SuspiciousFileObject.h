#pragma once

#include "platform/core/LocalFile.h"

#include <QString>
#include <memory>

/// Why a freshly extracted file is suspicious.
enum class SuspiciousRiskType { webLink, executableBinary };

/// How dangerous a suspicious file is.
enum class SuspiciousRiskLevel { low, high };

/// One suspicious file found in the folder an archive was extracted into.
struct SuspiciousFileObject {
    SuspiciousRiskLevel riskLevel = SuspiciousRiskLevel::low;
    SuspiciousRiskType suspiciousType = SuspiciousRiskType::webLink;
    /// The file's path relative to that folder.
    QString archivePath;
    std::shared_ptr<const platform::LocalFile> fileObject;
};
