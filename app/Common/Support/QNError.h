#pragma once

#include <QString>
#include <optional>

/// The application's error codes. Each has a fixed code and a text the user reads; errors
/// are values that callers pick and present, never thrown.
enum class QNError : int {
    extractError = 1001,
    archiveError = 1002,
    emptyFolder = 1003,
    emptySelection = 1004,
    noValidArchiveFiles = 1005,
    extractPasswordError = 1006,
    copyFileError = 1007,
    inValidEXEFiles = 1008,
    inValidDMSFiles = 1009,
    inValidVolumeFiles = 1010,
    archiveZipError = 1011,
    noreadpermission = 1012,
    stillInProcessing = 3001,
    noEmailSupport = 4001,
    openAppError = 5001,
};

/// Every case, in declaration order.
inline constexpr QNError allQNErrors[] = {
    QNError::extractError,       QNError::archiveError,        QNError::emptyFolder,
    QNError::emptySelection,     QNError::noValidArchiveFiles, QNError::extractPasswordError,
    QNError::copyFileError,      QNError::inValidEXEFiles,     QNError::inValidDMSFiles,
    QNError::inValidVolumeFiles, QNError::archiveZipError,     QNError::noreadpermission,
    QNError::stillInProcessing,  QNError::noEmailSupport,      QNError::openAppError,
};

/// The case whose code this is; none for any other integer.
std::optional<QNError> qnErrorFromCode(int code);

inline int code(QNError error) {
    return static_cast<int>(error);
}

/// The key of the error's text in the interface tables.
QString localizationKey(QNError error);

/// The error's text in the current interface language, looked up afresh each time.
QString localizedDescription(QNError error);
