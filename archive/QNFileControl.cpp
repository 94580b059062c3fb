/*
 * Answers questions about files for the archive views: what kind a name suggests, which icon and
 * type text go with it, whether a path is a folder, and how to remove it. The name tests reduce
 * their input to a lower-case last path component and compare endings, so they work for entries
 * that exist only inside an archive. Icons and descriptions come from the platform layer and Qt's
 * MIME database, while the folder tests and the deletion touch the disk.
 */
#include "archive/QNFileControl.h"

#include "archive/read/Fd.h"
#include "archive/read/SafeWriter.h"
#include "platform/core/Types.h"
#include "platform/gui/FileIcons.h"
#include "resources/types/ArchiveTypes.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QMimeDatabase>
#include <QRegularExpression>
#include <fcntl.h>
#include <sys/stat.h>

namespace {

// "/tmp/Photo.ZIP" becomes "photo.zip". A path that ends in a slash gives an empty name, which
// fails every name test here.
QString lowerName(const QString& pathOrName) {
    return pathOrName.section(QLatin1Char('/'), -1).toLower();
}

// The suffixes must be given in lower case and without the dot. The length test asks for at least
// one character before the dot: "a.exe" has 5 characters and passes 5 > 4, while ".exe" has 4 and
// does not.
bool hasSuffix(const QString& name, std::initializer_list<const char*> suffixes) {
    for (const char* suffix : suffixes)
        if (name.endsWith(QLatin1Char('.') + QLatin1String(suffix)) && name.size() > int(qstrlen(suffix)) + 1)
            return true;
    return false;
}

} // namespace

QNFileControl& QNFileControl::sharedInstance() {
    static QNFileControl instance;
    return instance;
}

bool QNFileControl::checkNameTypeForArchive(const QString& pathOrName) {
    // The extensions come from the table of archive types, with the volumes of a set (.z01,
    // .r00, .001); a name that is only an extension (".zip") is none.
    static const QRegularExpression archive(
        QRegularExpression::anchoredPattern(
            QStringLiteral(".+\\.(") +
            QLatin1String(archivetypes::nameExtensionPattern.data(),
                          qsizetype(archivetypes::nameExtensionPattern.size())) +
            QStringLiteral(")")),
        QRegularExpression::DotMatchesEverythingOption);
    // The expression is built once, on the first call, and sees the lower-case name, so the
    // table's extensions have to be in lower case to match.
    return archive.match(lowerName(pathOrName)).hasMatch();
}

bool QNFileControl::checkNameTypeForEXE(const QString& name) {
    return hasSuffix(lowerName(name), {"exe", "msi", "com", "bat", "cmd", "scr", "pif", "cpl"});
}

bool QNFileControl::checkNameTypeForDMS(const QString& name) {
    return hasSuffix(lowerName(name), {"dmg", "sparseimage", "sparsebundle", "smi", "img"});
}

QIcon QNFileControl::folderIcon() {
    return platform::FileIcons::folder();
}

QIcon QNFileControl::iconForFilePath(const QString& path) {
    return platform::FileIcons::forFileName(path);
}

QString QNFileControl::humanReadableFileTypeForFileName(const QString& name) {
    // MatchExtension goes by the name alone, so no file of that name needs to exist. An unknown
    // extension yields the database's default type, which is reported as empty below.
    const QMimeType type = QMimeDatabase().mimeTypeForFile(name, QMimeDatabase::MatchExtension);
    if (!type.isValid() || type.isDefault())
        return {};
    return platform::Types::typeDescription(type);
}

QString QNFileControl::typeDescriptionFor(const QString& typeIdentifier) {
    // Any identifier not translated below is looked up as a MIME name as it stands.
    QString mime = typeIdentifier;
    if (typeIdentifier == QLatin1String("public.folder") ||
        typeIdentifier == QLatin1String("public.directory"))
        mime = QStringLiteral("inode/directory");
    else if (typeIdentifier == QLatin1String("public.item") || typeIdentifier == QLatin1String("public.data"))
        mime = QStringLiteral("application/octet-stream");
    return platform::Types::typeDescription(QMimeDatabase().mimeTypeForName(mime));
}

bool QNFileControl::checkIsDir(const QString& path) const {
    return QFileInfo(path).isDir();
}

bool QNFileControl::checkIsEmptyDir(const QString& path) const {
    // The folder test comes first because a path that is missing or is a file has no entries to
    // list either, and would otherwise pass as empty. Hidden and System make dot files and broken
    // links count as content.
    return QFileInfo(path).isDir() &&
           QDir(path).isEmpty(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
}

// The removal works by name relative to an open parent folder. When that parent cannot be opened,
// nothing is removed and the result is false.
bool QNFileControl::deleteFile(const QString& path) const {
    const QFileInfo info(path);
    const QByteArray parent = QFile::encodeName(info.absolutePath());
    qnla::UniqueFd dir(::open(parent.constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    if (!dir.valid())
        return false;
    const QByteArray name = QFile::encodeName(info.fileName());
    return qnla::removeTree(dir.get(), name.constData());
}
