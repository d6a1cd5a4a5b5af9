#pragma once

#include <array>
#include <optional>

/// The sizes of the Font Size menu's items, in points, smallest first.
inline constexpr std::array<int, 5> FontSizeItems{10, 14, 17, 24, 30};
/// The size the reader starts with, to which Ctrl+0 returns.
inline constexpr int UsualFontSize = 12;

/// \brief The Font Size item the next step up (or down) from a size leads to:
/// the first item larger than it (or the last item smaller than it); nothing
/// at either end.
std::optional<int> fontSizeStep(int currentPoints, bool larger);
