#pragma once
// How much of a simulation's past the access history keeps: chunks of accesses, the oldest chunk
// dropped when one more is needed.

#include <cstddef>

inline constexpr std::size_t HistoryChunkBits = 17;
inline constexpr std::size_t HistoryChunkAccesses = std::size_t{1} << HistoryChunkBits;
inline constexpr std::size_t DefaultHistoryChunks = 16; // 2,097,152 accesses, 32 MiB
