#pragma once
// The colours of the analysis window: the simulation window's own where they mean the same (a hit
// in the blue of a successful search, a miss in the red of a failed one, a read and a write in
// the colours of the requested address), and one colour per field of an address.

#include "widgets/ViewColours.h"

#include <QColor>

namespace AnalysisColours {
// The arrows of the simulation window (resources/simulation/arrow-*.svg).
inline constexpr QColor Hit{0, 0, 255};
inline constexpr QColor Miss{255, 0, 0};
inline constexpr QColor Read = ViewColours::ReadRequest;
inline constexpr QColor Write = ViewColours::WriteRequest;

// The fields of an address, light enough for black digits, and apart from the slot colours.
inline constexpr QColor TagField{255, 221, 153};
inline constexpr QColor IndexField{178, 236, 160};
inline constexpr QColor WordField{214, 200, 255};
inline constexpr QColor ByteField{224, 224, 224};

// The miss classes in the charts.
inline constexpr QColor Compulsory{240, 160, 40};
inline constexpr QColor Capacity{150, 90, 200};
inline constexpr QColor Conflict{255, 0, 0};
} // namespace AnalysisColours
