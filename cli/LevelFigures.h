#pragma once
// The figures of each level of a hierarchy's record, for the three outputs: each figure's key in
// the JSON's level objects and the CSV's columns, its label in the text's table, and its text.
// The counts and the local miss ratio are the level's figure table's (Figures.h); the global miss
// ratio puts the level's misses over the processor's accesses.

#include "explain/Statistics.h"
#include "hierarchy/HierarchySettings.h"

#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

struct TLevelFigureName {
  std::string_view Key;    // in the JSON's level object, or in its group
  std::string_view Group;  // "misses" for the classes, else empty
  std::string_view CsvKey; // after the level's name and a dot: "L2.compulsory_misses"
  std::string_view Label;  // in the text's table
};
extern const std::array<TLevelFigureName, 13> LevelFigureNames;

// The blocks that a level's evictions invalidated in the levels above it (an inclusive
// hierarchy; none otherwise).
std::int64_t BackInvalidations(const TLevelStatistics &level);

// The texts of a level's figures in the order of LevelFigureNames: counts in plain digits, ratios
// with three decimals and ".".
std::vector<std::string> LevelFigureTexts(const TLevelStatistics &level,
                                          const TSimSettings &levelSettings,
                                          std::int64_t processorAccesses);

// The names of a hierarchy's caches from the processor down, as many as it has counters of:
// "L1" (or "L1I" and "L1D" when it is split), "L2", "L3".
std::vector<std::string> LevelNames(const THierarchySettings &settings, std::size_t levels);

// Every name a level can have, in the order the CSV's columns take them.
inline constexpr std::array<std::string_view, 5> AllLevelNames{"L1", "L1I", "L1D", "L2", "L3"};
