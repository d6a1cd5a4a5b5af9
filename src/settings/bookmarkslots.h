#pragma once

#include <QString>
#include <array>

/// \brief The bookmarks: four parallel arrays of ten entries.
///
/// Entries 0 to 8 are the nine bookmarks the user can keep; entry 9 is never
/// filled but is loaded and saved with the others. The ID stays the text that
/// was read or written ("-1" for a slot cleared by the edit dialog, empty for
/// one never filled).
struct BookmarkSlots {
    static constexpr int Count = 10;
    std::array<QString, Count> text;
    std::array<QString, Count> section;
    std::array<QString, Count> page;
    std::array<QString, Count> ID;

    friend bool operator==(const BookmarkSlots &, const BookmarkSlots &) = default;
};
