#pragma once
// The settings of a hierarchy of caches: the first level's settings as a single cache has them
// (the stream, the memory, the bus and L1 itself), and below it up to two more levels.

#include "hierarchy/Inclusion.h"
#include "model/Level.h"
#include "settings/SimSettings.h"

#include <optional>
#include <string_view>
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

  // Level k (0 for L1, L1D when split) as a model of one level takes it: a lower level with the
  // first level's stream, memory, word, bus and memory time.
  TSimSettings LevelSettings(std::size_t level) const;

  // The caches from the processor down, as a hierarchy reports them: L1, or L1I then L1D when the
  // first level is split, then L2 and L3. FirstCaches of them take the processor's accesses.
  std::size_t FirstCaches() const { return Instructions ? 2 : 1; }
  std::size_t CacheCount() const { return FirstCaches() + Lower.size(); }
  // "L1", "L1I", "L1D", "L2" or "L3".
  std::string_view CacheName(std::size_t cache) const;
  // As LevelSettings; L1I with the first level's stream, memory, word, bus and memory time.
  TSimSettings CacheSettings(std::size_t cache) const;
  // The level cache i belongs to: both halves of a split first level are level 0.
  std::size_t LevelOfCache(std::size_t cache) const {
    return cache < FirstCaches() ? 0 : cache + 1 - FirstCaches();
  }
};

// A lower level as it stands before anyone sets it, built on base (the stream, memory, word and
// bus stay base's): level 1 is L2, 256 KiB, 8 ways, 20 ns; level 2 is L3, 4 MiB, 16 ways, 40 ns;
// both set-associative LRU, write-back and write-allocate, with 64-byte blocks or blockAbove, the
// largest block above, if larger.
TSimSettings LowerLevelDefaults(const TSimSettings &base, std::size_t level,
                                std::uint32_t blockAbove);

// Why the hierarchy cannot be simulated, or nothing: each cache as CheckSettings sees it (the
// message names it), more than two lower levels, a lower level's block smaller than the block of
// a cache above it, OPT below the first level (it is the bound of the first level's policy
// only), and what is not built yet: an exclusive hierarchy, and an inclusive one over a split
// first level. A split first level also needs a trace loaded whole, which THierarchy's
// constructor checks.
// Each level is held to the limits.
std::optional<TSettingsError> CheckHierarchy(const THierarchySettings &settings,
                                             TLimits limits = TLimits::Windows);
