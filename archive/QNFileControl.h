#pragma once

#include <QIcon>
#include <QString>

/// Tests of names and paths, icons and type texts for archive entries and files, and the
/// deletion of the preview's copies. The name tests look at names only, never at contents.
class QNFileControl {
public:
    static QNFileControl& sharedInstance();

    /// Whether the name is that of an archive the library opens (a volume of a set too).
    static bool checkNameTypeForArchive(const QString& pathOrName);
    /// Whether the name is that of a Windows executable.
    static bool checkNameTypeForEXE(const QString& name);
    /// Whether the name is that of a disk image.
    static bool checkNameTypeForDMS(const QString& name);

    static QIcon folderIcon();
    /// The icon of the file's type, from its name; the generic file icon when none is known.
    static QIcon iconForFilePath(const QString& path);
    /// The type's description for the name's extension ("PNG image"); empty when unknown.
    static QString humanReadableFileTypeForFileName(const QString& name);
    /// The description of a type identifier ("public.folder", "public.item") or MIME type.
    static QString typeDescriptionFor(const QString& typeIdentifier);

    bool checkIsDir(const QString& path) const;
    bool checkIsEmptyDir(const QString& path) const;
    /// Removes a file, a link or a whole folder, never following a link. True when it is gone.
    bool deleteFile(const QString& path) const;

private:
    QNFileControl() = default;
};
