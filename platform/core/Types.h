#pragma once

#include <QMimeType>
#include <QString>

/// What kind of file a path or a name is, by shared-mime-info, and how its size reads to a person.
namespace platform::Types {

/// The type of an existing file, from its name and, where the name says nothing, its content.
QMimeType mimeTypeForFile(const QString& path);
/// The type that a file name's extension suggests, without looking at any file.
QMimeType mimeTypeForName(const QString& name);
/// The preferred type for a bare extension ("jpg", no point); the default type when none fits.
QMimeType mimeTypeForExtension(const QString& extension);

/// Whether a type is, or derives from, one given by name: "image/*" style families included.
bool conforms(const QMimeType& type, const QString& ancestor);

// Conformance of what a name's extension suggests; nothing on disk is read.
bool isImage(const QString& name);
/// Audio or video.
bool isAudiovisual(const QString& name);
bool isHtml(const QString& name);
bool isWindowsExecutable(const QString& name);

/// The type's human-readable description in the interface language ("PNG image").
QString typeDescription(const QMimeType& type);
/// The description of an existing file's type; "Folder" style text for folders.
QString typeDescriptionForFile(const QString& path);

/// A byte count in decimal units, one decimal from a kilobyte on: "1 byte", "532 bytes", "12.3 MB".
QString formatByteCount(qint64 bytes);

} // namespace platform::Types
