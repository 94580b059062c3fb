#pragma once

#include <QString>
#include <QVector>
#include <initializer_list>

/// The kinds of archive entries the preview's type filter tells apart, as an option set.
/// The filter compares raw values for equality, so the six members also serve as six
/// distinct values.
struct FileFilterOptions {
    int rawValue = 0;

    constexpr FileFilterOptions() = default;
    constexpr explicit FileFilterOptions(int raw)
        : rawValue(raw) {}
    constexpr FileFilterOptions(std::initializer_list<FileFilterOptions> members) {
        for (const FileFilterOptions& member : members)
            rawValue |= member.rawValue;
    }

    static const FileFilterOptions document;
    static const FileFilterOptions video;
    static const FileFilterOptions audio;
    static const FileFilterOptions image;
    static const FileFilterOptions others;
    static const FileFilterOptions all;

    constexpr FileFilterOptions operator|(FileFilterOptions other) const {
        return FileFilterOptions(rawValue | other.rawValue);
    }
    constexpr FileFilterOptions operator&(FileFilterOptions other) const {
        return FileFilterOptions(rawValue & other.rawValue);
    }
    constexpr FileFilterOptions operator^(FileFilterOptions other) const {
        return FileFilterOptions(rawValue ^ other.rawValue);
    }
    constexpr bool contains(FileFilterOptions other) const {
        return (rawValue & other.rawValue) == other.rawValue;
    }
    constexpr bool isSubset(FileFilterOptions of) const { return of.contains(*this); }
    constexpr bool isEmpty() const { return rawValue == 0; }
    constexpr bool operator==(const FileFilterOptions&) const = default;

    /// The row title of the option in the interface language; empty for any value that is
    /// not one of the six members.
    QString title() const;
};

inline constexpr FileFilterOptions FileFilterOptions::document{1};
inline constexpr FileFilterOptions FileFilterOptions::video{2};
inline constexpr FileFilterOptions FileFilterOptions::audio{4};
inline constexpr FileFilterOptions FileFilterOptions::image{8};
inline constexpr FileFilterOptions FileFilterOptions::others{16};
inline constexpr FileFilterOptions FileFilterOptions::all{31};

/// The check state of one filter row. On the all row, checked means every kind is on,
/// unchecked every kind off, and disabled that the kinds were set one by one.
enum class CheckState { disabled = 0, checked = 1, unchecked = 2 };

/// The bundle image that shows the state ("filter_check_checked" and its siblings).
QString checkImageName(CheckState state);

/// One row of the type filter: an option with its state.
struct FilterStateOptions {
    FileFilterOptions option;
    CheckState state = CheckState::checked;
    bool operator==(const FilterStateOptions&) const = default;
};

using FilterStates = QVector<FilterStateOptions>;

/// The filter of a new preview: all, document, video, audio, image and others, each
/// checked. The all row comes first; the popover relies on that order.
FilterStates defaultFilterStates();
