#pragma once

#include "app/Preview/FileFilterOptions.h"
#include "archive/QNLAArchiveFileItem.h"

#include <QRegularExpression>
#include <QString>
#include <chrono>
#include <optional>
#include <vector>

/// Which entries inside folders the preview's outline shows: the type filter and the search
/// text together. Folders always pass; the top level is never narrowed, which is the
/// caller's part. The pattern is compiled once, so a whole tree is judged at the cost of one
/// match per file.
class ArchiveEntryFilter {
public:
    ArchiveEntryFilter() = default;
    ArchiveEntryFilter(FilterStates states, const QString& searchText);

    /// The type filter alone: the checked options in order; none admits no file, a checked
    /// all admits every file, else the file's kind must equal one of them.
    static bool passesTypeFilter(FileFilterOptions kind, const FilterStates& states);

    /// Empty text lets every entry pass; a text that is no valid pattern lets no file pass.
    bool searchIsEmpty() const { return m_searchEmpty; }
    bool searchIsValid() const { return m_pattern.has_value(); }
    /// The search alone, case-insensitive, anywhere in the name. A pattern that backtracks
    /// without end fails its match rather than hanging the caller.
    bool matchesSearch(const QString& relativePath) const;

    /// Both, for a file of a known kind and name.
    bool passesFile(FileFilterOptions kind, const QString& relativePath) const;
    /// Both, for any entry: folders pass.
    bool passes(const QNLAArchiveFileItem& item) const;

    /// The children of a folder entry that pass, in their order.
    std::vector<QNLAArchiveFileItem::Ptr> filteredChildren(const QNLAArchiveFileItem& folder) const;

    const FilterStates& states() const { return m_states; }
    /// Treats the search as a pattern that matches nothing, for a pattern that took too long
    /// over the tree.
    void giveUpSearch() {
        m_searchEmpty = false;
        m_pattern.reset();
    }

private:
    FilterStates m_states = defaultFilterStates();
    bool m_searchEmpty = true;
    std::optional<QRegularExpression> m_pattern;
};
