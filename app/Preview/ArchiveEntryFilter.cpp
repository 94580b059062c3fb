/*
 * Decides which archive entries are shown by combining the checked file types with a search
 * pattern. The constructor prepares the pattern once, and `passes` sends files through the type
 * test first and the search second, while folders skip both.
 */
#include "app/Preview/ArchiveEntryFilter.h"

#include "app/Common/Support/QNUtil.h"
#include "app/Preview/LocalFileInformationGenerator.h"

ArchiveEntryFilter::ArchiveEntryFilter(FilterStates states, const QString& searchText)
    : m_states(std::move(states))
    , m_searchEmpty(searchText.isEmpty()) {
    // Leaves three states apart: empty text sets `m_searchEmpty`, a valid pattern fills
    // `m_pattern`, and an invalid one leaves neither, which `matchesSearch` answers with false.
    if (m_searchEmpty)
        return;
    QRegularExpression pattern(searchText, QRegularExpression::CaseInsensitiveOption);
    if (!pattern.isValid())
        return;
    pattern.optimize();
    m_pattern = std::move(pattern);
}

bool ArchiveEntryFilter::passesTypeFilter(FileFilterOptions kind, const FilterStates& states) {
    bool anyChecked = false;
    for (const FilterStateOptions& entry : states) {
        if (entry.state != CheckState::checked)
            continue;
        anyChecked = true;
        if (entry.option == FileFilterOptions::all)
            return true;
    }
    // A checked `all` wins wherever it stands in the list, so the exact comparison below runs only
    // once the whole list has been seen without it.
    if (!anyChecked)
        return false;
    for (const FilterStateOptions& entry : states)
        if (entry.state == CheckState::checked && entry.option.rawValue == kind.rawValue)
            return true;
    return false;
}

bool ArchiveEntryFilter::matchesSearch(const QString& relativePath) const {
    if (m_searchEmpty)
        return true;
    if (!m_pattern)
        return false;
    // PCRE2 gives up on a match after its step limit and reports no match, so a pattern
    // such as (a+)+$ costs a bounded time for each name.
    return m_pattern->match(relativePath).hasMatch();
}

bool ArchiveEntryFilter::passesFile(FileFilterOptions kind, const QString& relativePath) const {
    return passesTypeFilter(kind, m_states) && matchesSearch(relativePath);
}

bool ArchiveEntryFilter::passes(const QNLAArchiveFileItem& item) const {
    if (isDirectoryEntry(&item))
        return true;
    return passesFile(kindOption(item.relativePath()), item.relativePath());
}

std::vector<QNLAArchiveFileItem::Ptr>
ArchiveEntryFilter::filteredChildren(const QNLAArchiveFileItem& folder) const {
    std::vector<QNLAArchiveFileItem::Ptr> shown;
    // Looks at direct children only; null children are skipped.
    for (const auto& child : folder.children())
        if (child && passes(*child))
            shown.push_back(child);
    return shown;
}
