#pragma once
// A hierarchy of caches: the first level is a model of one cache (CacheModel.h), half-step by
// half-step as ever; what it sends to memory goes to L2 instead, and what L2 sends on goes to L3,
// the last level talking to memory. With no lower level every figure is the single cache's.
//
//   processor ──> L1 (TCacheModel) ──transfers──> L2 (TCacheLevel) ──> L3 ──> memory
//            or   L1I + L1D (FirstLevel.h) ─┘
//
// With a trace, the first level can be split: instruction fetches go to L1I and loads and stores
// to L1D, both sending to the one L2 (or to memory). The caches are then numbered L1I (0), L1D
// (1), L2 (2), L3 (3); otherwise L1 (0), L2 (1), L3 (2), as THierarchySettings::CacheName says.
//
// A transfer is one access at the level below, in this order within a half-step: a block written
// back (before the fetch it makes room for), a block fetched for a miss (a read), a word written
// through or around (a write). At a lower level:
// - a read that misses places the block (writing its modified victim back below first) and fetches
//   it from below;
// - a word written is a write access under the level's own write policies, as at L1;
// - a block written back whole: a hit modifies the block; a miss under write-allocate places it
//   without a fetch when the blocks are of one size (it is written whole), modified under
//   write-back; under write-through, and under write-around on a miss, it is passed on below. A
//   block written back into a larger block is a partial write, handled as a word written.
// Each access at a level is a reference for its miss classifier. Non-inclusive levels keep what
// these rules put in them. In an inclusive hierarchy a lower level that evicts a block empties
// every copy of it above (each smaller block it covers, the first level's included); a modified
// copy makes the evicted block modified, so that the evicting level's write-back carries it down
// with no access of the copy's own. The evicting level counts the copies (BackInvalidations), and
// a level that then misses on a block so emptied counts that miss too (InvalidatedMisses).

#include "explain/MissClass.h"
#include "explain/Statistics.h"
#include "hierarchy/HierarchySettings.h"
#include "model/CacheModel.h"

#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <vector>

// What brought an access to a level: the processor's own at the first level, a transfer from the
// level above below it.
enum class TVisitKind : std::uint8_t {
  Read,       // the processor's load
  Write,      // the processor's store
  Fetch,      // a block fetched for a miss above: a read of the block
  WriteBack,  // a modified block of the same size written back whole from above
  Word,       // a word written through or around above, or a smaller block written back in part
  VictimFill, // the block the level above displaced, placed here (an exclusive hierarchy)
};

// One access at one level, as the path of a processor's access records it: what the level was
// asked, whether it hit, and what it placed, displaced and wrote back.
struct TLevelVisit {
  TLevel Level = TLevel::L1;
  bool Instructions = false; // at L1I, the instruction half of a split first level
  TVisitKind Kind = TVisitKind::Read;
  std::uint32_t Address = 0; // as the level was asked: a word's address, or a block's
  bool Hit = false;
  std::optional<TMissClass> Class;   // a miss's class, where the level classifies its misses
  std::optional<std::uint32_t> Slot; // the slot hit or placed into; none for a miss passed on
  std::optional<std::uint32_t> EvictedBlock; // block address of the valid block the placement
                                             // displaced
  bool WroteBack = false;              // ... which was modified, so it went to the level below
  std::uint32_t BackInvalidations = 0; // copies above that the displacement invalidated
  bool operator==(const TLevelVisit &) const = default;
};

class TFirstLevel;

class THierarchy {
public:
  // Throws TSettingsRejected when CheckHierarchy refuses the settings. Under TExplanation::Full
  // the accesses can be taken back, as many as the first level keeps.
  explicit THierarchy(const THierarchySettings &settings, TModelOptions options = {});
  ~THierarchy();
  THierarchy(const THierarchy &) = delete;
  THierarchy &operator=(const THierarchy &) = delete;

  const THierarchySettings Settings;
  // L1, or L1D of a split first level.
  const TCacheModel &First() const;
  // The processor's accesses begun: those of both halves of a split first level.
  std::int64_t Accesses() const;
  // The trace ran out: every access of it has been completed.
  bool TraceEnded() const;

  // The caches L1 (or L1I, L1D), L2 ...: as many as the settings have, numbered as above.
  std::size_t LevelCount() const { return Settings.CacheCount(); }
  const TLevelStatistics &Statistics(std::size_t level) const;
  // The first level's counters as the processor sees them: L1's, or L1I's and L1D's added up.
  TLevelStatistics FirstLevelStatistics() const;
  // The slots of a cache, as CacheModel.h's Blocks are L1's.
  const std::vector<TCacheBlock> &Blocks(std::size_t level) const;
  // Accesses that reach memory: the last level's transfers (both halves' of a split first level
  // with no level below it).
  std::int64_t MemoryAccesses() const;

  // Completes the access under way, if any, then performs count whole accesses, stopping early
  // where a trace ends; returns how many it began.
  std::int64_t RunAccesses(std::int64_t count);
  // Where the last completed access was served: the first level whose look-up for it hit (L1 for
  // either half of a split first level; LastPath says which), or nothing for memory.
  std::optional<TLevel> ServedBy() const;

  // What the last completed access did, level by level in the order the levels were asked:
  // the first level's look-up (at L1I or L1D when split), then each transfer's access at the level
  // below as it began (a write-back before the fetch it makes room for). Kept under
  // TExplanation::Full, for the accesses that can be taken back; empty otherwise and before any
  // access. Valid until the next call that changes the hierarchy.
  std::span<const TLevelVisit> LastPath() const;

  // Takes the last completed access back at every level; false when none can be.
  bool UndoAccess();

  // (Σ over caches of hits × the cache's time + memory accesses × memory time × the last level's
  // TransfersPerBlock) / (Σ of hits + memory accesses) in nanoseconds, rounded half to even; 0
  // before any access. With one level, the single cache's figure. Nothing when a time is not a
  // whole number.
  std::optional<std::int64_t> AverageAccessTime() const;
  // The textbook figure from the local miss ratios: t1 + m1 × (t2 + m2 × (... + mn × tmem ×
  // TransfersPerBlock)), in nanoseconds; nothing when a time is not a whole number or a level has
  // had no access. A split first level weights its halves by their shares of the processor's
  // accesses: (aI × (tI + mI × B) + aD × (tD + mD × B)) / (aI + aD), with B = t2 + m2 × (...),
  // what a miss costs below; a half that had no access counts for nothing.
  std::optional<double> Amat() const;

private:
  // The access time of a level in nanoseconds; nothing when it is not a whole number.
  std::optional<std::int32_t> LevelNs(std::size_t level) const;
  // The first of the caches that talk to memory, which run to the last one.
  std::size_t FirstToMemory() const;
  // Where an access stands served: by the first level until a transfer of its own goes below.
  // Both halves of a split first level are First.
  enum class TServed : std::uint8_t { First, L2, L3, Memory };
  // The lower levels, and what taking their accesses back needs (Hierarchy.cpp).
  struct TLower;

  // The only way to the first level's caches, both halves of a split one (FirstLevel.h).
  std::unique_ptr<TFirstLevel> L1;
  std::unique_ptr<TLower> Below;
  // LastPath's answer, built when asked.
  mutable std::vector<TLevelVisit> Path;

public:
  // The first level's look-up of the next access alone, for a window that asks about it before
  // showing it: First() then stands right after the look-up, where FactsAtLookup reads it, and
  // RunAccesses(0) completes the access. Nothing is taken back until then. False, changing
  // nothing, with an access under way, at a trace's end, or with a split first level (whose next
  // access's half the quiz does not ask about).
  bool BeginAccess();
};
