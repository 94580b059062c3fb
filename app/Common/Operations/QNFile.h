#pragma once

#include "app/Common/Operations/TmpArchiveFileObject.h"
#include "platform/core/LocalFile.h"

#include <QIcon>
#include <QString>
#include <memory>
#include <optional>

/// The state of a file-list row in the extraction and compression workflow.
enum class QNFileActionStatus {
    new_,
    pending,
    extractionParsing,
    extracting,
    compressing,
    readyToPreview,
    extractingDone,
    compressingDone,
    cancelled,
    error,
};

/// The case's name, which is also its stored form.
QString rawValue(QNFileActionStatus status);
std::optional<QNFileActionStatus> fileActionStatusFromRawValue(const QString& raw);

/// One row of the file list, a value copied whole when handed to an operation. Copies
/// share one read-only file object, whose hash is the key by which a row is found again.
struct QNFile {
    QNFileActionStatus actionStatus = QNFileActionStatus::new_;
    std::shared_ptr<const platform::LocalFile> fileObject;
    /// Only on the row of the archive that a compression is creating.
    std::optional<TmpArchiveFileObject> tmpArchiveObject;
    /// Fractions from 0 to 1; a compression reports -1 while it cannot tell.
    double progress = 0;
    std::optional<QString> resultPath;
    std::optional<QString> secondaryProgressText;
    /// A hint for the archive library; rows start with false and only copy it.
    bool isPartOfVolume = false;

    /// The file's icon from the desktop's icon theme; an empty icon when it cannot be told.
    QIcon icon() const;
    /// The file's type in words; empty when it cannot be told.
    QString typeDescription() const;

    /// Rows of archives being created are the same row when they create the same path;
    /// other rows when their file objects are equal. Status and progress take no part.
    friend bool operator==(const QNFile& a, const QNFile& b);
};
