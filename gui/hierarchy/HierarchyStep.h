#pragma once
// What one processor access did at each level of a hierarchy, and its path as the window writes
// it: one line per level, from the processor down to memory.
//
//   counters before ──StepOf(hierarchy after)──> THierarchyStep ──PathLines──> "L1: ..." ...
//
// The first level's part comes from its own record of the access (the slot, the block displaced);
// a lower level's from the hierarchy's path of the access (THierarchy::LastPath): each access the
// transfers from above made there, with its hit, class, slot and what it displaced. The counts
// are the differences of the level's counters.

#include "explain/MissClass.h"
#include "explain/Statistics.h"
#include "hierarchy/Hierarchy.h"
#include "model/Level.h"

#include <QString>
#include <QStringList>

#include <cstdint>
#include <optional>
#include <vector>

// One level's part of one access. Counts are what the access added to the level's counters.
struct TLevelStep {
  bool Reached = false;        // the processor's access looked the block up here
  bool Hit = false;            // ... and found it here
  std::int64_t References = 0; // accesses at the level: the demand and what the levels above sent
  std::int64_t Compulsory = 0, Capacity = 0, Conflict = 0;
  std::int64_t Evictions = 0, WriteBacks = 0;
  std::int64_t ToNext = 0; // transfers to the level below, or to memory from the last level
  // The first level only, from its record: the slot used (-1 for a write around the cache), and
  // the block displaced from it.
  std::int32_t Slot = -1;
  bool Evicted = false;
  bool WrittenBack = false;
  std::uint32_t DisplacedBlock = 0;
  TMissClass Class = mcNone;
  // A lower level only: its accesses in this access's path, in the order they began.
  std::vector<TLevelVisit> Visits;

  bool operator==(const TLevelStep &) const = default;
};

struct THierarchyStep {
  std::int64_t Number = 0; // 1 for the first access
  std::uint32_t Address = 0;
  std::uint32_t BlockAddress = 0; // at the first level
  bool IsWrite = false;
  std::optional<TLevel> ServedBy; // nothing: memory
  std::vector<TLevelStep> Levels; // L1 first
  std::int64_t MemoryAccesses = 0;
};

// Every level's counters as they stand, L1 first: what StepOf subtracts after the access.
std::vector<TLevelStatistics> LevelCounters(const THierarchy &hierarchy);

// The last completed access of hierarchy, whose counters before it were before. Precondition: an
// access completed since before was taken, and the hierarchy keeps its records (the window's
// TExplanation::Full).
THierarchyStep StepOf(const THierarchy &hierarchy, const std::vector<TLevelStatistics> &before);

// "L1: ...", one per level, then "Pomnilnik: ...".
QStringList PathLines(const THierarchyStep &step);

// Where an access was served: "L1", "L2", "L3" or "pomnilnik".
QString ServedText(std::optional<TLevel> servedBy);
