#pragma once

#include <QByteArrayView>
#include <QSet>
#include <QString>
#include <QStringList>

/// The rules by which the download monitor tells archives among a folder's entries and
/// decides which of them are new.
namespace braxen::ArchiveEntries {

/// The text after the name's last point; empty when the name has no point.
QString pathExtension(const QString& name);

/// The extensions of a type list: a property list that is an array of strings. Anything else
/// (no property list, another kind, an array holding a non-string) gives an empty list, so
/// that nothing counts as an archive.
QStringList parseTypeList(QByteArrayView bytes);

/// The names whose extension is exactly one of the extensions (case counts: x.ZIP is not zip).
QSet<QString> archiveNames(const QStringList& names, const QStringList& extensions);

/// What a new listing announces: when it holds more archives than the one before, the names
/// the earlier one lacked; otherwise nothing, even when one archive replaced another.
QStringList newArchives(const QSet<QString>& previous, const QSet<QString>& current);

/// The entry's full path: the name appended to the folder as one path component.
QString pathInFolder(const QString& folder, const QString& name);

} // namespace braxen::ArchiveEntries
