#pragma once

#include "app/Common/Operations/QNFile.h"
#include "archive/QNLAArchiveFileItem.h"

#include <QString>
#include <QUrl>
#include <optional>
#include <span>

/// Small shared services that belong to no single feature: appearance, application lookup,
/// bundle information, folders, type tests, the default folder of a new archive, the
/// masked-password edit and the process-wide compression counter. Never instantiated.
class QNUtil {
public:
    QNUtil() = delete;

    /// The character that stands for each character of a masked password.
    static constexpr QChar maskCharacter = QChar(0x25CF);

    /// Whether the desktop prefers a dark appearance: the portal's colour scheme, else the
    /// application palette.
    static bool isDarkMode();

    /// The desktop entry of the application with that id, when it is installed.
    static std::optional<QUrl> applicationURL(const QString& bundleIdentifier);

    struct MediaPlayer {
        bool installed = false;
        std::optional<QUrl> url;
    };
    /// The maker's media player, first edition looked up before the second.
    static MediaPlayer installedMediaPlayerURL();

    static std::optional<QString> appShortVersion();
    static std::optional<QString> appDisplayName();
    /// The user's own download folder.
    static std::optional<QString> userDownloadsPath();

    /// Whether the type that the file's name extension gives conforms to the type; types are
    /// MIME names or the abstract kinds "public.audiovisual-content", "public.image",
    /// "public.html" and "com.microsoft.windows-executable".
    static bool file(const QUrl& url, const QString& conformsTo);

    /// The default folder of a new archive of these items (at least one): the stored
    /// "FilesCompressFolder" when it exists, else the deepest folder that holds them all.
    static QString compressTargetFolder(std::span<const QNFile> files);
    /// The deepest folder that holds every one of the paths (at least one), compared by
    /// whole path components.
    static QString commonParentFolder(const QStringList& paths);

    struct MaskedEdit {
        QString password;
        QString displayText;
    };
    /// Reconciles one edit of a password field that may show its content masked: the field
    /// showed oldText, now shows newText with the caret at caretOffset (UTF-16 units of
    /// newText), and password is the plain password before the edit. Typing inserts at the
    /// caret, deleting takes out the characters where the caret now stands, typing over a
    /// selection replaces it. Positions outside the password are clamped.
    static MaskedEdit updateMaskedPassword(bool isMasked, const QString& oldText, const QString& newText,
                                           const QString& password, int caretOffset);

    /// The next tag of a compression: 1 for the first of the run, never the same twice.
    static qint64 nextCompressionTag();
};

/// The URL itself when nothing exists at its path, else the first free "name N.ext" beside
/// it, N = 2, 3, …; only the last extension counts.
QUrl uniqueFileURL(const QUrl& url);

/// Whether an archive entry is a folder, by its "IsDirectory" attribute; no entry, or an
/// attribute that is no number, counts as a file.
bool isDirectoryEntry(const QNLAArchiveFileItem* item);

/// Writes the three numbers one after the other and reads them back as one; 0 when that
/// does not read as a number.
qint64 versionNumber(qint64 major, qint64 minor, qint64 patch);
