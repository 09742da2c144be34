#pragma once
// The settings of a hierarchy of caches: the first level's settings as a single cache has them
// (the stream, the memory, the bus and L1 itself), and below it up to two more levels.

#include "hierarchy/Inclusion.h"
#include "model/Level.h"
#include "settings/SimSettings.h"

#include <optional>
#include <vector>

struct THierarchySettings {
  static constexpr std::size_t MaxLowerLevels = LevelCount - 1;

  TSimSettings First;
  // L2, then L3. Of each, the cache's own settings count (organisation, replacement, write
  // policies, CacheSize, BlockSize, Sets or Ways, CacheAccessTime); the stream, the memory, the
  // word, the bus and the memory's time are the first level's.
  std::vector<TSimSettings> Lower;
  // A split first level: when given, First is L1D (loads and stores) and this is L1I (the trace's
  // instruction fetches), of which the cache's own settings count as of a lower level.
  std::optional<TSimSettings> Instructions;
  TInclusion Inclusion = TInclusion::NonInclusive;

  // Level k (0 for L1) as a model of one level takes it: a lower level with the first level's
  // stream, memory, word, bus and memory time.
  TSimSettings LevelSettings(std::size_t level) const;
};

// Why the hierarchy cannot be simulated, or nothing: each level as CheckSettings sees it (the
// message names the level), more than two lower levels, a lower level's block smaller than the
// block of a level above it, and OPT below the first level (it is the bound of the first level's
// policy only).
// Each level is held to the limits.
std::optional<TSettingsError> CheckHierarchy(const THierarchySettings &settings,
                                             TLimits limits = TLimits::Windows);
