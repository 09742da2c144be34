#pragma once
// The colours of the simulation window's views.

#include <QColor>

namespace ViewColours {
inline constexpr QColor EmptySlot{255, 255, 255};
inline constexpr QColor FullSlot{128, 255, 255};
inline constexpr QColor ModifiedSlot{0, 213, 213};
// The current slot, the marked memory block and the current set; their text is white.
inline constexpr QColor Current{0, 0, 255};
inline constexpr QColor ReadRequest{0, 255, 255};
inline constexpr QColor WriteRequest{255, 128, 128};
inline constexpr QColor EmptyCell{255, 255, 255};
} // namespace ViewColours
