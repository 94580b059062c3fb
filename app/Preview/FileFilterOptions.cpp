/*
 * Supplies the filter rows' titles, check images and starting states.
 */
#include "app/Preview/FileFilterOptions.h"

#include "app/Common/Settings/LocalizedString.h"

// Matches whole values, not single bits: 31 is all five kinds together (1+2+4+8+16), while a mix
// such as 3 has no title and gives an empty string.
QString FileFilterOptions::title() const {
    switch (rawValue) {
    case 1:
        return localizedString(QStringLiteral("FilterViewController.FileFilterOptions.document"));
    case 2:
        return localizedString(QStringLiteral("FilterViewController.FileFilterOptions.video"));
    case 4:
        return localizedString(QStringLiteral("FilterViewController.FileFilterOptions.audio"));
    case 8:
        return localizedString(QStringLiteral("FilterViewController.FileFilterOptions.image"));
    case 16:
        return localizedString(QStringLiteral("FilterViewController.FileFilterOptions.others"));
    case 31:
        return localizedString(QStringLiteral("FilterViewController.FileFilterOptions.all"));
    default:
        return {};
    }
}

// Returns a bare name; the popover adds the folder and the extension. Unchecked shares the final
// return with any value outside the enum.
QString checkImageName(CheckState state) {
    switch (state) {
    case CheckState::disabled:
        return QStringLiteral("filter_check_disabled");
    case CheckState::checked:
        return QStringLiteral("filter_check_checked");
    case CheckState::unchecked:
        break;
    }
    return QStringLiteral("filter_check_unchecked");
}

// The all row must stay at index 0, because a click on a single kind writes to that index.
FilterStates defaultFilterStates() {
    return {
        {FileFilterOptions::all, CheckState::checked},   {FileFilterOptions::document, CheckState::checked},
        {FileFilterOptions::video, CheckState::checked}, {FileFilterOptions::audio, CheckState::checked},
        {FileFilterOptions::image, CheckState::checked}, {FileFilterOptions::others, CheckState::checked},
    };
}
