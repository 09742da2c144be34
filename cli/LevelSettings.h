#pragma once
// The settings of a hierarchy of caches as the command line gives them: a setting's prefix names
// its level (L2.CacheSize=256k, L1I.Ways=4), no prefix, L1. and L1D. name the first level (its
// data half when it is split), and Inclusion=inclusive names how the levels share blocks.
//
// Any setting of a level creates it; the settings not given default to those of a level of its
// kind in a processor of today:
//   L1I  the first level's own settings;
//   L2   256 KiB, 8 ways, rpLRU, write-back, write-allocate, 20 ns;
//   L3   4 MiB, 16 ways, rpLRU, write-back, write-allocate, 40 ns;
// with 64-byte blocks, or the block of the level above where that is larger (a level's block is
// never smaller than the blocks above it). A level given Sets has no default ways, so that its
// sets decide. CacheSize=0 leaves the level out, and the levels below it with it: an L3 hangs
// below an L2 only.
//
// The levels' assignments are gathered first and applied once all are known, because a level's
// defaults follow the levels above it.

#include "hierarchy/HierarchySettings.h"
#include "settings/SettingAssignment.h"
#include "settings/SettingNames.h"

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <variant>
#include <vector>

// The levels a prefix names, in the order of the gathered lists.
enum class TLevelPrefix : std::uint8_t { First, Instructions, L2, L3 };
inline constexpr std::size_t LevelPrefixCount = 4;

// The settings that a level has of its own; the others (the stream, the memory, the word, the bus
// and the memory's time) are the whole hierarchy's.
bool IsLevelSetting(std::string_view name);

// A sweep's or an assignment's name with its level: "L2.CacheSize" is L2's CacheSize; a name with
// no prefix, L1. or L1D. is the first level's. Nothing when the prefix is no level's.
std::optional<std::pair<TLevelPrefix, std::string_view>> SplitLevelName(std::string_view name);

// Whether an assignment or a sweep's name names a level below the first, a split first level or
// the inclusion: the run is then one of a hierarchy and its records show every level.
bool NamesHierarchy(std::string_view nameOrAssignment);

// Every assignment of a command line, each in its level's list without its prefix, in the order
// given.
struct TLevelAssignments {
  std::array<std::vector<std::string>, LevelPrefixCount> Levels;
  std::optional<std::string> Inclusion; // the last value given
};

// An assignment of the first level without its prefix (L1., L1D.), or why it is refused: a
// prefix that is no level's, or a prefixed setting that is the whole hierarchy's. Another level's
// assignment comes back as it is.
std::variant<std::string, TAssignmentError> WithoutFirstPrefix(std::string_view assignment);

// Adds "NAME=VALUE" to its level's list; refuses a prefix that is no level's, a prefixed setting
// that is the whole hierarchy's, and an inclusion that is not one of its names.
std::optional<TAssignmentError> AddLevelAssignment(TLevelAssignments &assignments,
                                                   std::string_view assignment);

// The hierarchy of assignments on top of first (a settings file's settings, or the defaults),
// every level's sets following its ways (Ways.h); firstSetsGiven says that first's Sets was given
// beside its ways. Refuses an assignment that its setting refuses, an L3 without an L2 and an
// inclusion that is not known. CheckHierarchy is left to whoever runs it.
std::variant<THierarchySettings, TAssignmentError>
BuildHierarchy(const TSimSettings &first, bool firstSetsGiven,
               const TLevelAssignments &assignments);
// The same on top of a settings file's hierarchy: its levels stand in for the defaults, and keep
// what the assignments do not change; its inclusion holds unless one is given.
std::variant<THierarchySettings, TAssignmentError>
BuildHierarchy(const THierarchySettings &file, bool firstSetsGiven,
               const TLevelAssignments &assignments);

// The command line's name of the level's settings ("L2."), empty for the first level.
std::string_view LevelPrefixText(TLevelPrefix level);

// Every setting of a hierarchy by the name the command line gives it, in order: the first level's
// settings as a single cache's (SettingNames), then Inclusion, then each level's own settings
// with its prefix (L1I., L2., L3.), for the levels the hierarchy has.
struct TNamedSetting {
  std::string Name;
  const TSettingName *Setting = nullptr; // nothing for Inclusion
  const TSimSettings *Of = nullptr;      // the level's settings, where Setting reads its value
};
// The entries point into settings, which outlives them.
std::vector<TNamedSetting> HierarchySettingNames(const THierarchySettings &settings);
