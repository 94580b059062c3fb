/*
 * Works out what the file list and main page should do, leaving the doing to the caller. RowIndex
 * maps hashes and paths to rows; planAddition() looks incoming records up in it and sorts them
 * into new, replacing and already listed. removalRows() matches by a different key, built from the
 * archive path or from URL and size. The remaining functions pick folders, a free archive path,
 * and texts and sizes for display.
 */
#include "app/ViewControllers/MainPage/FileListRules.h"

#include "app/Common/Passwords/QNPasswordManager.h"
#include "app/Common/Support/Addresses.h"
#include "platform/core/Types.h"

#include <QHash>
#include <algorithm>
#include <cmath>

namespace mainpage {

namespace {

// Equality of records (see QNFile) as one key: the created archive's path, or the file's URL
// and size.
QString identityKey(const QNFile& file) {
    // The prefixes keep the two kinds apart, so an archive never equals a file. The same URL with
    // another size gives another key.
    if (file.tmpArchiveObject)
        return QLatin1String("t:") + file.tmpArchiveObject->path;
    if (!file.fileObject)
        return QString();
    return QLatin1String("f:") + QString::number(file.fileObject->size()) + QLatin1Char(':') +
           file.fileObject->url().toString();
}

} // namespace

RowIndex RowIndex::of(const QList<QNFile>& listed) {
    RowIndex index;
    index.firstByHash.reserve(listed.size());
    index.firstByPath.reserve(listed.size());
    for (int row = 0; row < listed.size(); ++row)
        index.append(row, listed[row]);
    return index;
}

void RowIndex::append(int row, const QNFile& file) {
    // Rows without a file object are not indexed, so additions never match them.
    if (!file.fileObject)
        return;
    // Only the first row of a key counts.
    if (!firstByHash.contains(file.fileObject->hash()))
        firstByHash.insert(file.fileObject->hash(), row);
    if (!firstByPath.contains(file.fileObject->path()))
        firstByPath.insert(file.fileObject->path(), row);
}

AdditionPlan planAddition(const RowIndex& listed, const QList<QNFile>& incoming) {
    const auto& firstByHash = listed.firstByHash;
    const auto& firstByPath = listed.firstByPath;
    AdditionPlan plan;
    for (int i = 0; i < incoming.size(); ++i) {
        const auto& object = incoming[i].fileObject;
        if (!object)
            continue;
        // The path is looked up first: if a record has the path of row 2 and the hash of row 0,
        // row 2 is replaced and row 0 is left alone. Records without a file object end up in none
        // of the three lists.
        if (const auto byPath = firstByPath.constFind(object->path()); byPath != firstByPath.cend())
            plan.replaced.push_back({*byPath, i});
        else if (const auto byHash = firstByHash.constFind(object->hash()); byHash != firstByHash.cend())
            plan.alreadyListed.push_back(*byHash);
        else
            plan.appended.push_back(i);
    }
    return plan;
}

std::vector<int> removalRows(const QList<QNFile>& listed, const QList<QNFile>& records) {
    QHash<QString, int> firstRow;
    firstRow.reserve(listed.size());
    // Walks upwards from the last row because insert() overwrites: with equal rows 1 and 4, 4 is
    // stored first and then replaced by 1.
    for (int row = int(listed.size()) - 1; row >= 0; --row)
        firstRow.insert(identityKey(listed[row]), row);
    std::vector<int> rows;
    rows.reserve(records.size());
    for (const QNFile& record : records) {
        if (const auto found = firstRow.constFind(identityKey(record)); found != firstRow.cend())
            rows.push_back(*found);
    }
    std::sort(rows.begin(), rows.end(), std::greater<>());
    // A record given twice must not remove the row that slid into its place.
    rows.erase(std::unique(rows.begin(), rows.end()), rows.end());
    return rows;
}

std::optional<QUrl> proposedAccessFolder(const QList<QUrl>& unreadable) {
    if (unreadable.isEmpty())
        return std::nullopt;
    QList<QUrl> parents;
    for (const QUrl& url : unreadable)
        parents.append(url.adjusted(QUrl::RemoveFilename | QUrl::StripTrailingSlash));
    QUrl proposed = parents.first();
    for (const QUrl& parent : parents) {
        // Parents that do not hold the proposed folder are passed over. With parents /a/b, /c and
        // /a, the proposal goes from /a/b to /a, and /c is not covered by it.
        if (isDescendant(proposed, parent))
            proposed = parent;
    }
    return proposed;
}

std::optional<QUrl> resolveDestination(const QList<QUrl>& candidates) {
    if (candidates.isEmpty())
        return std::nullopt;
    QUrl destination = candidates.first();
    for (const QUrl& folder : candidates) {
        // Candidates with no common holder among them leave the first in place: /a/b and /c give
        // /a/b.
        if (isDescendant(destination, folder))
            destination = folder;
    }
    return destination;
}

int toolbarButtonWidth(qreal titleWidth) {
    // Rounded up so that a fraction is not cut off: 50.2 gives 51 + 20 = 71, while 40 gives 60 and
    // is raised to 68.
    return std::max(int(std::ceil(titleWidth)) + 20, 68);
}

QString supportPageEntry(const QString& regionCode) {
    return regionCode.toLower() == QLatin1String("cn") ? braxen::Addresses::supportPageChina
                                                       : braxen::Addresses::supportPage;
}

QString sizeText(qint64 size, bool isDirectory) {
    // Tested before the size, so a folder of unknown size still shows the dashes.
    if (isDirectory)
        return QStringLiteral("--");
    if (size < 0)
        return QString();
    return platform::Types::formatByteCount(size);
}

QString uniqueArchivePath(const QString& proposed, const std::function<bool(const QString&)>& isTaken) {
    if (!isTaken(proposed))
        return proposed;
    // Without a slash lastIndexOf() gives -1, so the folder is empty and the name is the whole
    // path.
    const qsizetype slash = proposed.lastIndexOf(QLatin1Char('/'));
    const QString folder = proposed.left(slash + 1);
    const QString name = proposed.mid(slash + 1);
    // A leading point starts a hidden name, not an extension.
    const qsizetype dot = name.lastIndexOf(QLatin1Char('.'));
    // A trailing point does not count either. A taken "x.tar.gz" becomes "x.tar 2.gz", and a taken
    // ".zip" becomes ".zip 2".
    const bool hasExtension = dot > 0 && dot < name.size() - 1;
    const QString base = hasExtension ? name.left(dot) : name;
    const QString extension = hasExtension ? name.mid(dot) : QString();
    // Ends only when isTaken answers false, so the callback must leave some number free.
    for (qint64 n = 2;; ++n) {
        const QString candidate = folder + base + QLatin1Char(' ') + QString::number(n) + extension;
        if (!isTaken(candidate))
            return candidate;
    }
}

} // namespace mainpage
