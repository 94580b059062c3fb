/*
 * Answers questions about the desktop, installed applications, file kinds and target folders, and
 * edits masked passwords. Where a question may have no answer, the result is an empty optional,
 * and callers such as isDarkMode() and installedMediaPlayerURL() go on to their next source. The
 * file kind test first translates the asked kind into MIME names, then compares them with the type
 * guessed from the file name. The one state kept here is the compression tag counter, guarded by
 * its own mutex.
 */
#include "app/Common/Support/QNUtil.h"

#include "app/Common/Settings/QNDefaults.h"
#include "app/Common/Support/Addresses.h"
#include "platform/core/Paths.h"

#include <QCoreApplication>
#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusReply>
#include <QDBusVariant>
#include <QDir>
#include <QFileInfo>
#include <QGuiApplication>
#include <QMimeDatabase>
#include <QPalette>
#include <QStandardPaths>
#include <mutex>

namespace {

// The portal's "color-scheme": 1 prefers dark, 2 prefers light, 0 says nothing.
std::optional<bool> portalPrefersDark() {
    QDBusConnection bus = QDBusConnection::sessionBus();
    if (!bus.isConnected())
        return std::nullopt;
    QDBusMessage call = QDBusMessage::createMethodCall(
        QStringLiteral("org.freedesktop.portal.Desktop"), QStringLiteral("/org/freedesktop/portal/desktop"),
        QStringLiteral("org.freedesktop.portal.Settings"), QStringLiteral("Read"));
    call << QStringLiteral("org.freedesktop.appearance") << QStringLiteral("color-scheme");
    // Blocks the calling thread for at most 1000 ms. A missing portal or a timeout comes back as
    // an error message, which the type test below turns into no answer.
    const QDBusMessage reply = bus.call(call, QDBus::Block, 1000);
    if (reply.type() != QDBusMessage::ReplyMessage || reply.arguments().isEmpty())
        return std::nullopt;
    QVariant value = reply.arguments().constFirst();
    // The value arrives wrapped once or twice in a variant.
    while (value.canConvert<QDBusVariant>() && value.userType() == qMetaTypeId<QDBusVariant>())
        value = value.value<QDBusVariant>().variant();
    bool ok = false;
    const uint scheme = value.toUInt(&ok);
    // No preference is not the same as light: it returns none, so isDarkMode() goes on to the
    // palette. Of the remaining values 1 means dark, and 2 or any other number counts as not dark.
    if (!ok || scheme == 0)
        return std::nullopt;
    return scheme == 1;
}

// Abstract kinds that callers ask about, as the MIME types that stand for them.
QStringList mimeTypesOfKind(const QString& kind) {
    if (kind == QLatin1String("public.audiovisual-content"))
        return {QStringLiteral("video/"), QStringLiteral("audio/")};
    if (kind == QLatin1String("public.image"))
        return {QStringLiteral("image/")};
    if (kind == QLatin1String("public.html"))
        return {QStringLiteral("text/html")};
    if (kind == QLatin1String("com.microsoft.windows-executable"))
        return {QStringLiteral("application/x-ms-dos-executable"), QStringLiteral("application/x-msdownload"),
                QStringLiteral("application/x-msdos-program"),
                QStringLiteral("application/vnd.microsoft.portable-executable")};
    // Any other kind is taken as a MIME name and compared exactly.
    return {kind};
}

// Checks the type's own name, its ancestors and its aliases, so a file matches a more general type
// or an older name as well.
bool conformsToAny(const QMimeType& type, const QStringList& wanted) {
    QStringList names{type.name()};
    names += type.allAncestors();
    names += type.aliases();
    for (const QString& name : names) {
        for (const QString& want : wanted) {
            // A wanted name ending in a slash is a prefix: "video/" accepts video/mp4. Without the
            // slash the whole name must be equal.
            if (want.endsWith(QLatin1Char('/')) ? name.startsWith(want) : name == want)
                return true;
        }
    }
    return false;
}

QStringList components(const QString& path) {
    // Skipping empty parts drops the one before the leading slash, so /home/a gives "home" and
    // "a", and the root gives an empty list.
    return QDir::cleanPath(path).split(QLatin1Char('/'), Qt::SkipEmptyParts);
}

std::mutex compressionTagMutex;
qint64 compressionTagCounter = 0;

} // namespace

bool QNUtil::isDarkMode() {
    if (const auto portal = portalPrefersDark())
        return *portal;
    if (qobject_cast<QGuiApplication*>(QCoreApplication::instance())) {
        const QPalette palette = QGuiApplication::palette();
        // Without an answer from the portal, a window background darker than its text counts as
        // dark, say lightness 40 against 230.
        return palette.color(QPalette::Window).lightness() < palette.color(QPalette::WindowText).lightness();
    }
    return false;
}

std::optional<QUrl> QNUtil::applicationURL(const QString& bundleIdentifier) {
    // The identifier becomes a file name below, and a slash would make it a path into another
    // folder.
    if (bundleIdentifier.isEmpty() || bundleIdentifier.contains(QLatin1Char('/')))
        return std::nullopt;
    const QString entry = QStandardPaths::locate(QStandardPaths::ApplicationsLocation,
                                                 bundleIdentifier + QStringLiteral(".desktop"));
    if (entry.isEmpty())
        return std::nullopt;
    // The URL is that of the desktop entry, not of the program it starts.
    return QUrl::fromLocalFile(entry);
}

QNUtil::MediaPlayer QNUtil::installedMediaPlayerURL() {
    // The order is the preference: the second edition is looked up only when the first is not
    // installed.
    for (const QString& entry :
         {braxen::Addresses::mediaPlayerAppId, braxen::Addresses::mediaPlayerSecondEditionAppId}) {
        if (auto url = applicationURL(braxen::Addresses::value(entry)))
            return {true, url};
    }
    return {false, std::nullopt};
}

std::optional<QString> QNUtil::appShortVersion() {
    const QString version = QCoreApplication::applicationVersion();
    if (version.isEmpty())
        return std::nullopt;
    return version;
}

std::optional<QString> QNUtil::appDisplayName() {
    const QString name = qobject_cast<QGuiApplication*>(QCoreApplication::instance())
                             ? QGuiApplication::applicationDisplayName()
                             : QCoreApplication::applicationName();
    if (name.isEmpty())
        return std::nullopt;
    return name;
}

std::optional<QString> QNUtil::userDownloadsPath() {
    const QString path = platform::Paths::downloads();
    if (path.isEmpty())
        return std::nullopt;
    return path;
}

bool QNUtil::file(const QUrl& url, const QString& conformsTo) {
    const QString name = url.isLocalFile() ? QFileInfo(url.toLocalFile()).fileName() : url.fileName();
    // Goes by the name alone: the file is not opened and need not exist. A name that matches no
    // pattern gives an empty list; of several matches just the first is tested.
    const QList<QMimeType> types = QMimeDatabase().mimeTypesForFileName(name);
    if (types.isEmpty())
        return false;
    return conformsToAny(types.constFirst(), mimeTypesOfKind(conformsTo));
}

QString QNUtil::compressTargetFolder(std::span<const QNFile> files) {
    const QVariant stored = QNDefaults::object(QStringLiteral("FilesCompressFolder"));
    if (stored.typeId() == QMetaType::QString) {
        const QString folder = stored.toString();
        // A remembered folder that has since been deleted is passed over, and the files' common
        // folder is used instead.
        if (!folder.isEmpty() && QFileInfo::exists(folder))
            return folder;
    }
    QStringList paths;
    for (const QNFile& file : files) {
        if (file.fileObject)
            paths << file.fileObject->path();
    }
    return commonParentFolder(paths);
}

// Finds the deepest folder that holds all the paths. For /home/a/x.txt and /home/a/b/y.txt the
// parents are home, a and home, a, b; two parts agree, so the result is /home/a. Comparing whole
// parts keeps /home/ab and /home/abc from sharing more than /home.
QString QNUtil::commonParentFolder(const QStringList& paths) {
    if (paths.isEmpty())
        return QStringLiteral("/");
    auto parentOf = [](const QString& path) {
        QStringList parts = components(path);
        if (!parts.isEmpty())
            parts.removeLast();
        return parts;
    };
    QStringList common = parentOf(paths.constFirst());
    for (qsizetype i = 1; i < paths.size(); ++i) {
        const QStringList parts = parentOf(paths.at(i));
        qsizetype same = 0;
        while (same < common.size() && same < parts.size() && common.at(same) == parts.at(same))
            ++same;
        // The common part can only shrink; once it is empty, the result is the root.
        common.resize(same);
    }
    return QLatin1Char('/') + common.join(QLatin1Char('/'));
}

// Works out the real password after an edit in a field that shows mask characters. Characters that
// are not the mask are the typed ones, taken to end at the caret. With password "abc", selecting
// the middle mark and typing x shows mark, x, mark with the caret at 2: t is 1, position is 2 - 1
// = 1, removed is 3 + 1 - 3 = 1, so b goes, x comes in, and the result is "axc".
QNUtil::MaskedEdit QNUtil::updateMaskedPassword(bool isMasked, const QString&, const QString& newText,
                                                const QString& password, int caretOffset) {
    if (!isMasked)
        return {newText, newText};

    // Work in characters, so a character outside the basic plane is masked, removed and kept
    // whole; the caret arrives in UTF-16 units of the new text.
    const qsizetype caretUnits = std::clamp<qsizetype>(caretOffset, 0, newText.size());
    const qsizetype caret = newText.left(caretUnits).toUcs4().size();
    QList<uint> plain = password.toUcs4();
    QList<uint> typed;
    const QList<uint> shown = newText.toUcs4();
    for (const uint character : shown) {
        if (character != maskCharacter.unicode())
            typed.append(character);
    }
    const qsizetype t = typed.size();
    const qsizetype position = std::clamp<qsizetype>(caret - t, 0, plain.size());
    // Old length plus typed minus shown is how many old characters vanished. Backspace on a mark
    // of "abc" leaves two marks, so 3 + 0 - 2 = 1; a plain insertion gives 0.
    const qsizetype removed = plain.size() + t - shown.size();
    // The minimum keeps the removal inside the password when the caret stands near its end.
    if (removed > 0)
        plain.remove(position, std::min(removed, plain.size() - position));
    for (qsizetype i = 0; i < t; ++i)
        plain.insert(position + i, typed.at(i));

    MaskedEdit result;
    result.password = QString::fromUcs4(reinterpret_cast<const char32_t*>(plain.constData()), plain.size());
    // One mask per character, not per UTF-16 unit, so the next edit can compare the lengths
    // directly.
    result.displayText = QString(plain.size(), maskCharacter);
    return result;
}

qint64 QNUtil::nextCompressionTag() {
    std::lock_guard lock(compressionTagMutex);
    // Incremented before it is returned, so the first tag is 1 and no two threads get the same
    // one.
    return ++compressionTagCounter;
}

QUrl uniqueFileURL(const QUrl& url) {
    const QString path = url.toLocalFile();
    // exists() follows links and reports a dangling one as absent, so the link test is needed to
    // see that the name is taken.
    if (!QFileInfo::exists(path) && !QFileInfo(path).isSymLink())
        return url;
    const QFileInfo info(path);
    const QString name = info.fileName();
    // A leading point starts a hidden name, not an extension.
    const qsizetype dot = name.lastIndexOf(QLatin1Char('.'));
    // The point must have text on both sides. So report.pdf becomes "report 2.pdf" and a.tar.gz
    // becomes "a.tar 2.gz", while .profile becomes ".profile 2".
    const bool hasExtension = dot > 0 && dot < name.size() - 1;
    const QString base = hasExtension ? name.left(dot) : name;
    const QString extension = hasExtension ? name.mid(dot) : QString();
    const QString folder = info.path();
    // Numbering starts at 2, the existing file counting as the first. Nothing is created here; the
    // caller gets a name that was free when tested.
    for (qint64 n = 2;; ++n) {
        const QString candidate =
            folder + QLatin1Char('/') + base + QLatin1Char(' ') + QString::number(n) + extension;
        if (!QFileInfo::exists(candidate) && !QFileInfo(candidate).isSymLink())
            return QUrl::fromLocalFile(candidate);
    }
}

bool isDirectoryEntry(const QNLAArchiveFileItem* item) {
    if (!item)
        return false;
    const QVariant value = item->fileEntry().value(QStringLiteral("IsDirectory"));
    // Only booleans and these number types count, non-zero meaning a folder. A missing entry or a
    // text, even "1", gives false.
    switch (value.typeId()) {
    case QMetaType::Bool:
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
    case QMetaType::Double:
        return value.toBool();
    default:
        return false;
    }
}

qint64 versionNumber(qint64 major, qint64 minor, qint64 patch) {
    // Writes the digits side by side: 2, 5 and 1 give 251. A result too large for 64 bits, or a
    // minus sign in the middle, does not parse and gives 0.
    const QString joined = QString::number(major) + QString::number(minor) + QString::number(patch);
    bool ok = false;
    const qint64 value = joined.toLongLong(&ok);
    return ok ? value : 0;
}
