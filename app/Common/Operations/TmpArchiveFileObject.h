#pragma once

#include <QIcon>
#include <QString>

/// The archive a compression is creating, as its row shows it before the archive exists.
struct TmpArchiveFileObject {
    QIcon icon;
    /// The archive's file name.
    QString name;
    /// Full path of the archive to be created.
    QString path;
    /// The type in words.
    QString type;
    QString size;

    /// Describes the archive at that path; nothing on disk is read.
    static TmpArchiveFileObject make(const QString& path);

    friend bool operator==(const TmpArchiveFileObject& a, const TmpArchiveFileObject& b) {
        return a.path == b.path;
    }
};
