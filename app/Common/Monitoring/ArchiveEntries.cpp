/*
 * Turns folder listings into sets of archive names and compares two such sets, with plain
 * functions that keep no state. A parsed type list supplies the extensions, matching keeps the
 * names that carry one of them, and comparing the result with an earlier set yields the arrivals.
 */
#include "app/Common/Monitoring/ArchiveEntries.h"

#include "platform/core/PropertyList.h"

namespace braxen::ArchiveEntries {

QString pathExtension(const QString& name) {
    const qsizetype point = name.lastIndexOf(QLatin1Char('.'));
    if (point < 0)
        return {};
    // "a.tar.gz" gives "gz" and ".zip" gives "zip"; "a." gives empty text, just as a name without
    // a point does.
    return name.mid(point + 1);
}

QStringList parseTypeList(QByteArrayView bytes) {
    const auto parsed = platform::PropertyList::parse(bytes);
    if (!parsed || parsed->typeId() != QMetaType::QVariantList)
        return {};
    QStringList extensions;
    for (const QVariant& item : parsed->toList()) {
        if (item.typeId() != QMetaType::QString)
            return {};
        extensions.append(item.toString());
    }
    return extensions;
}

QSet<QString> archiveNames(const QStringList& names, const QStringList& extensions) {
    QSet<QString> archives;
    if (extensions.isEmpty())
        return archives;
    for (const QString& name : names) {
        const QString extension = pathExtension(name);
        if (!extension.isEmpty() && extensions.contains(extension))
            archives.insert(name);
    }
    return archives;
}

QStringList newArchives(const QSet<QString>& previous, const QSet<QString>& current) {
    // Sizes decide first: from {a.zip} to {b.zip} gives nothing, while from {a.zip} to {b.zip,
    // c.zip} gives both.
    if (previous.size() >= current.size())
        return {};
    QStringList added;
    for (const QString& name : current) {
        if (!previous.contains(name))
            added.append(name);
    }
    return added;
}

QString pathInFolder(const QString& folder, const QString& name) {
    QString path = folder;
    // "/dl//" is cut to "/dl", while the root "/" stays whole and gets no second slash below.
    while (path.size() > 1 && path.endsWith(QLatin1Char('/')))
        path.chop(1);
    if (!path.endsWith(QLatin1Char('/')))
        path.append(QLatin1Char('/'));
    return path + name;
}

} // namespace braxen::ArchiveEntries
