#pragma once

#include <QIcon>
#include <QMimeType>
#include <QString>
#include <QStringList>

namespace platform {

/// The broad class of a file type, which picks the bundled icon when the theme has none.
enum class FileKind { Folder, Archive, Image, Audio, Video, Text, Document, Executable, Generic };

/// The one source of file and folder icons: the desktop theme's icon when the theme has it, else a
/// bundled drawing for the type's broad class, so that a desktop without an icon theme still shows
/// an icon for every file.
class FileIcons {
public:
    FileIcons() = delete;

    /// The broad class of a type, by its name, its ancestors and its generic icon.
    static FileKind kindOf(const QMimeType& type);
    /// The bundled drawing of a class (a resource path below ":/images/filetypes/").
    static QString fallbackResource(FileKind kind);
    static QIcon fallbackIcon(FileKind kind);

    /// The theme's icon of the type (its icon name, then its generic one), else the bundled one.
    static QIcon forMimeType(const QMimeType& type);
    /// The icon of the type a file name's extension suggests; nothing on disk is read.
    static QIcon forFileName(const QString& name);
    static QIcon folder();
    /// The first of the theme's icons by these names that the theme has, else the bundled one.
    static QIcon themed(const QStringList& names, FileKind fallback);
};

} // namespace platform
