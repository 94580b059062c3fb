#pragma once

// Small looks at files and folders that tests of several folders take.

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QStringList>

/// Everything in the folder, hidden entries too (so that a left-over staging folder shows), sorted.
inline QStringList entriesOf(const QString& folder) {
    QStringList names =
        QDir(folder).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
    names.sort();
    return names;
}

/// The SHA-256 of a file's content; empty when it cannot be read.
inline QByteArray digest(const QString& path) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    QCryptographicHash hash(QCryptographicHash::Sha256);
    hash.addData(&file);
    return hash.result();
}
