#include "platform/gui/FileIcons.h"

#include "resources/types/ArchiveTypes.h"

#include <QMimeDatabase>
#include <array>

// Q_INIT_RESOURCE names a global function, so it is used outside any namespace.
static void initBundledImages() {
    Q_INIT_RESOURCE(braxen);
}

namespace platform {

namespace {

void loadBundledImages() {
    // The images sit in an object library inside static ones; naming the initialiser here keeps
    // them in every program that asks for an icon.
    static const bool loaded = (initBundledImages(), true);
    (void)loaded;
}

bool inheritsAny(const QMimeType& type, std::initializer_list<const char*> names) {
    for (const char* name : names)
        if (type.inherits(QLatin1String(name)))
            return true;
    return false;
}

} // namespace

FileKind FileIcons::kindOf(const QMimeType& type) {
    if (!type.isValid() || type.isDefault())
        return FileKind::Generic;
    if (type.inherits(QStringLiteral("inode/directory")))
        return FileKind::Folder;
    const QString name = type.name();
    if (name.startsWith(QLatin1String("image/")))
        return FileKind::Image;
    if (name.startsWith(QLatin1String("audio/")))
        return FileKind::Audio;
    if (name.startsWith(QLatin1String("video/")))
        return FileKind::Video;
    const QString generic = type.genericIconName();
    // Office and e-book files are zip archives underneath: they read as documents before the
    // archive test sees their ancestor.
    if (generic.startsWith(QLatin1String("x-office-")) ||
        inheritsAny(type,
                    {"application/pdf", "application/postscript", "application/rtf", "application/epub+zip",
                     "application/msword", "application/vnd.oasis.opendocument.text"}))
        return FileKind::Document;
    if (inheritsAny(type, {"application/x-executable", "application/x-pie-executable",
                           "application/x-ms-dos-executable", "application/x-msdownload", "application/x-msi",
                           "application/x-sharedlib"}))
        return FileKind::Executable;
    if (generic == QLatin1String("package-x-generic"))
        return FileKind::Archive;
    // The types offered to the desktop as archives, from the table of archive types.
    for (std::string_view archive : archivetypes::desktopMimeTypes)
        if (type.inherits(QLatin1String(archive.data(), qsizetype(archive.size()))))
            return FileKind::Archive;
    if (name.startsWith(QLatin1String("text/")) || type.inherits(QStringLiteral("text/plain")))
        return FileKind::Text;
    return FileKind::Generic;
}

QString FileIcons::fallbackResource(FileKind kind) {
    static const std::array<const char*, 9> names = {"folder", "archive",  "image",      "audio",  "video",
                                                     "text",   "document", "executable", "generic"};
    return QStringLiteral(":/images/filetypes/") + QLatin1String(names[size_t(kind)]) +
           QStringLiteral(".svg");
}

QIcon FileIcons::fallbackIcon(FileKind kind) {
    loadBundledImages();
    return QIcon(fallbackResource(kind));
}

QIcon FileIcons::themed(const QStringList& names, FileKind fallback) {
    for (const QString& name : names)
        if (!name.isEmpty() && QIcon::hasThemeIcon(name))
            return QIcon::fromTheme(name);
    return fallbackIcon(fallback);
}

QIcon FileIcons::forMimeType(const QMimeType& type) {
    if (!type.isValid())
        return fallbackIcon(FileKind::Generic);
    return themed({type.iconName(), type.genericIconName()}, kindOf(type));
}

QIcon FileIcons::forFileName(const QString& name) {
    return forMimeType(QMimeDatabase().mimeTypeForFile(name, QMimeDatabase::MatchExtension));
}

QIcon FileIcons::folder() {
    return themed({QStringLiteral("folder"), QStringLiteral("inode-directory")}, FileKind::Folder);
}

} // namespace platform
