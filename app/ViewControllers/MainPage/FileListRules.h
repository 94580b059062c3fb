#pragma once

#include "app/Common/Operations/QNFile.h"

#include <QHash>
#include <QList>
#include <QUrl>
#include <functional>
#include <optional>
#include <vector>

/// The decisions of the file list and the main page, as plain functions over values, so they
/// can be checked without a window.
namespace mainpage {

/// How new records join the rows listed before one call of adding.
struct AdditionPlan {
    /// Indexes into the incoming records that become new rows, in order.
    std::vector<int> appended;
    /// A listed row with the same path as an incoming record is replaced by it whole.
    struct Replacement {
        int row;
        int incoming;
    };
    std::vector<Replacement> replaced;
    /// Listed rows with the same file (same hash) under another path; they stay as they are.
    std::vector<int> alreadyListed;
};

/// The first row of each file hash and of each path, so that adding looks rows up instead of
/// walking them.
struct RowIndex {
    QHash<size_t, int> firstByHash;
    QHash<QString, int> firstByPath;

    static RowIndex of(const QList<QNFile>& listed);
    /// A row appended after every row indexed so far.
    void append(int row, const QNFile& file);
};

/// Compares each incoming record with the rows listed before the call only, so one URL given
/// twice in a call makes two rows. Same path wins over same hash. Linear in the incoming list.
AdditionPlan planAddition(const RowIndex& listed, const QList<QNFile>& incoming);
inline AdditionPlan planAddition(const QList<QNFile>& listed, const QList<QNFile>& incoming) {
    return planAddition(RowIndex::of(listed), incoming);
}

/// The rows to remove for the given records: for each record the first equal row, each row
/// once, highest first so that removing one row does not move those still to go.
std::vector<int> removalRows(const QList<QNFile>& listed, const QList<QNFile>& records);

/// The folder to ask access for when some requested items cannot be read: the parent of the
/// first unreadable item, widened to the outermost parent of the others that holds it.
/// None for an empty list.
std::optional<QUrl> proposedAccessFolder(const QList<QUrl>& unreadable);

/// The one folder a run of archives is extracted into: the first candidate, replaced by any
/// later candidate that holds it. None for no candidates.
std::optional<QUrl> resolveDestination(const QList<QUrl>& candidates);

/// The path a new archive is written to: the proposed one when it is free, else the first free
/// "name N.ext" beside it, N = 2, 3, …; only the last extension counts. What is free is the
/// caller's to say: a path is taken by what lies there and by a job still writing it.
QString uniqueArchivePath(const QString& proposed, const std::function<bool(const QString&)>& isTaken);

/// A toolbar button fits its title with 10 points each side, and is never narrower than 68.
int toolbarButtonWidth(qreal titleWidth);
inline constexpr int toolbarButtonHeight = 45;

/// The addresses entry of the support page for a region code: the Chinese region has a page
/// of its own.
QString supportPageEntry(const QString& regionCode);

/// The size column's text: "--" for a folder, "" for an unknown (negative) size.
QString sizeText(qint64 size, bool isDirectory);

} // namespace mainpage
