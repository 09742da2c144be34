#pragma once
// How far OPT sees into the stream: it is exact for every stream shorter than this, and beyond it
// a block not referenced within the view counts as never used again.

#include <cstdint>

inline constexpr std::int64_t OptLookAheadAccesses = std::int64_t{1} << 22;
