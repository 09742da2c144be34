#pragma once
// The counters of one cache level, as one record: what the results box, the analysis window's
// summary, the command line and the comparison window turn into figures (Figures.h).
//
//   TCacheModel ──Statistics()──> TLevelStatistics ──TFigureTable──> name, value, text per figure
//
// The record names its level, so that a hierarchy can report a record per level in this form.

#include "model/Level.h"

#include <cstdint>

// Invariants of a record taken from a model: every count is at least 0; Hits <= Addresses and
// Writes <= Addresses; CacheAccesses == Hits; the miss classes add up to the misses that were
// classified, at most Addresses - Hits.
struct TLevelStatistics {
  TLevel Level = TLevel::L1;
  std::int64_t Addresses = 0; // accesses begun: the completed ones and the one under way
  std::int64_t Writes = 0;
  std::int64_t Hits = 0;
  std::int64_t CacheAccesses = 0;
  // A block fetched, a word written through or around the cache, a block written back.
  std::int64_t MemoryAccesses = 0;
  std::int32_t TransfersPerBlock = 0; // bus transfers that move one block
  std::int32_t TransferBytes = 0;     // bytes one bus transfer moves: the bus's width
  std::int64_t Evictions = 0;         // valid blocks overwritten
  std::int64_t WriteBacks = 0;        // modified blocks written back
  std::int64_t CompulsoryMisses = 0;
  std::int64_t CapacityMisses = 0;
  std::int64_t ConflictMisses = 0;
  // In an inclusive hierarchy: copies in the levels above that this level's evictions
  // invalidated, and misses here on a block that such an invalidation had emptied from this
  // level (counted beside the classes, which classify them as ever). 0 for a single level.
  std::int64_t BackInvalidations = 0;
  std::int64_t InvalidatedMisses = 0;
  bool operator==(const TLevelStatistics &) const = default;
};
