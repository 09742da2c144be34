#include "hierarchy/Hierarchy.h"
#include "PlainHierarchy.h"
#include "TestSupport.h"
#include "base/Random.h"
#include "trace/Trace.h"

#include <gtest/gtest.h>

#include <optional>
#include <random>
#include <set>
#include <string>
#include <vector>

namespace {

// A small level of the given shape: blocks and sets chosen so that a random stream over a small
// memory hits, misses, evicts and writes back at every level.
TSimSettings LevelOf(std::uint32_t cacheSize, std::uint32_t blockSize, TOrganization organization,
                     TReplacement replacement, TWriteHitPolicy writeHit,
                     TWriteMissPolicy writeMiss) {
  TSimSettings s;
  s.CacheSize = cacheSize;
  s.BlockSize = blockSize;
  s.Organization = organization;
  s.Sets = 4;
  s.Replacement = replacement;
  s.WriteHit = writeHit;
  s.WriteMiss = writeMiss;
  s.CacheAccessTime = "20";
  return s;
}

THierarchySettings Hierarchy(std::size_t lower, TOrganization organization,
                             TReplacement replacement, TWriteHitPolicy writeHit,
                             TWriteMissPolicy writeMiss, std::uint32_t l2BlockSize = 32,
                             TInclusion inclusion = TInclusion::NonInclusive) {
  THierarchySettings h;
  h.Inclusion = inclusion;
  h.First = LevelOf(1024, 16, organization, replacement, writeHit, writeMiss);
  h.First.CacheAccessTime = "10";
  h.First.MemorySize = 262144;
  // Addresses mostly in a small window, so that the lower levels hold much of what is used.
  h.First.AddressPattern = apSegment;
  h.First.MaxSegSize = 4096;
  h.First.WritePercent = 30;
  // L2 a different shape from L1, with L1's blocks (written back whole) or larger ones (written
  // in part), L3 larger blocks still; write policies crossed with L1's.
  // An inclusive L2 of L1's size but not of its shape, so that it often evicts blocks that L1
  // still holds.
  const bool inclusive = inclusion == TInclusion::Inclusive;
  if (lower >= 1) {
    h.Lower.push_back(LevelOf(inclusive ? 1024 : 4096, l2BlockSize, orSetAssociative, rpLRU,
                              writeHit == mpWriteBack ? mpWriteThrough : mpWriteBack, writeMiss));
    if (inclusive) h.Lower[0].Sets = 2;
  }
  if (lower >= 2)
    h.Lower.push_back(LevelOf(16384, 64, orAssociative, replacement == rpOPT ? rpFIFO : replacement,
                              mpWriteBack, mpWriteAllocate));
  return h;
}

std::string Describe(std::size_t lower, TOrganization o, TReplacement r, TWriteHitPolicy h,
                     TWriteMissPolicy m) {
  return std::to_string(lower + 1) + " levels, organisation " + std::to_string(o) + ", policy " +
         std::to_string(r) + ", write-hit " + std::to_string(h) + ", write-miss " +
         std::to_string(m);
}

template <class F> void ForEveryConfiguration(std::size_t lower, F &&f) {
  for (int o = 0; o < OrganizationCount; ++o)
    for (const TReplacement r : test::BuiltPolicies())
      for (int h = 0; h < WriteHitPolicyCount; ++h)
        for (int m = 0; m < WriteMissPolicyCount; ++m) {
          const auto organization = static_cast<TOrganization>(o);
          const auto writeHit = static_cast<TWriteHitPolicy>(h);
          const auto writeMiss = static_cast<TWriteMissPolicy>(m);
          for (const std::uint32_t l2BlockSize : {16u, 32u})
            for (const TInclusion inclusion : {TInclusion::NonInclusive, TInclusion::Inclusive}) {
              if (lower == 0 && inclusion != TInclusion::NonInclusive) continue;
              SCOPED_TRACE(Describe(lower, organization, r, writeHit, writeMiss) + ", L2 blocks " +
                           std::to_string(l2BlockSize) + ", " +
                           std::string(InclusionName(inclusion)));
              f(Hierarchy(lower, organization, r, writeHit, writeMiss, l2BlockSize, inclusion));
            }
        }
}

// A program's trace: instruction fetches running on through a code region with a jump now and
// then, and loads and stores in a data region, mixed about half and half.
std::shared_ptr<const TTrace> MixedTrace(std::size_t accesses, std::uint32_t seed) {
  std::mt19937 engine(seed);
  const auto random = [&] { return static_cast<std::uint32_t>(engine()); };
  auto trace = std::make_shared<TTrace>();
  std::uint32_t pc = 0x1000;
  for (std::size_t i = 0; i < accesses; ++i) {
    const std::uint32_t roll = random() % 10;
    if (roll < 5) {
      trace->Accesses.push_back({pc, false, true});
      pc = random() % 8 == 0 ? 0x1000 + random() % 2048 * 4 : pc + 4;
    } else {
      trace->Accesses.push_back({0x8000 + random() % 4096 * 4, roll >= 8, false});
    }
  }
  return trace;
}

// The configuration with its first level split: an L1I of the next organisation, so that every
// organisation is each half's in some configuration.
THierarchySettings Split(THierarchySettings h) {
  TSimSettings instructions = h.First;
  instructions.Organization =
      static_cast<TOrganization>((h.First.Organization + 1) % OrganizationCount);
  instructions.CacheAccessTime = "5";
  h.Instructions = instructions;
  return h;
}

using TPath = std::vector<TLevelVisit>;

TPath PathOf(const THierarchy &h) {
  const auto path = h.LastPath();
  return {path.begin(), path.end()};
}

// Every level's counters after each access, where each access was served and its path.
struct TRun {
  std::vector<std::vector<TLevelStatistics>> Levels; // by access, then by level
  std::vector<std::optional<TLevel>> ServedBy;
  std::vector<TPath> Paths;
};

TRun RunForward(THierarchy &h, int accesses) {
  TRun run;
  for (int i = 0; i < accesses; ++i) {
    h.RunAccesses(1);
    std::vector<TLevelStatistics> levels;
    for (std::size_t l = 0; l < h.LevelCount(); ++l)
      levels.push_back(h.Statistics(l));
    run.Levels.push_back(levels);
    run.ServedBy.push_back(h.ServedBy());
    run.Paths.push_back(PathOf(h));
  }
  return run;
}

// Whether every block held at a level is held, within its own block, at each level below.
bool HoldsAboveOnlyWhatBelowHolds(const THierarchy &h) {
  for (std::size_t lower = 1; lower < h.LevelCount(); ++lower) {
    std::set<std::uint32_t> held;
    for (const TCacheBlock &b : h.Blocks(lower))
      if (b.Valid) held.insert(b.Address);
    const std::uint32_t size = h.Settings.LevelSettings(lower).BlockSize;
    for (std::size_t upper = 0; upper < lower; ++upper)
      for (const TCacheBlock &b : h.Blocks(upper))
        if (b.Valid && !held.contains(b.Address / size * size)) return false;
  }
  return true;
}

TEST(Hierarchy, OneLevelIsTheSingleCache) {
  ForEveryConfiguration(0, [](const THierarchySettings &settings) {
    SetRandomState(11);
    TCacheModel single(settings.First);
    single.RunAccesses(2000);
    SetRandomState(11);
    THierarchy h(settings);
    h.RunAccesses(2000);
    EXPECT_EQ(h.Statistics(0), single.Statistics());
    EXPECT_EQ(h.AverageAccessTime(), single.AverageAccessTime(10, 100));
  });
}

TEST(Hierarchy, LevelsAgreeWithAPlainHierarchy) {
  for (const std::size_t lower : {1u, 2u})
    ForEveryConfiguration(lower, [](const THierarchySettings &settings) {
      constexpr int accesses = 3000;
      const bool inclusive = settings.Inclusion == TInclusion::Inclusive;
      SetRandomState(5);
      THierarchy h(settings, {.Explanation = TExplanation::None});
      TRun run;
      for (int i = 0; i < accesses; ++i) {
        TRun one = RunForward(h, 1);
        run.Levels.push_back(one.Levels[0]);
        run.ServedBy.push_back(one.ServedBy[0]);
        // Checked now and then: a broken inclusion stays broken until the block is evicted.
        if (inclusive && i % 16 == 0) {
          ASSERT_TRUE(HoldsAboveOnlyWhatBelowHolds(h)) << "access " << i + 1;
        }
      }
      SetRandomState(5);
      test::TPlainHierarchy plain(settings);
      for (int i = 0; i < accesses; ++i) {
        plain.Access();
        ASSERT_EQ(run.ServedBy[static_cast<std::size_t>(i)], plain.ServedBy) << "access " << i + 1;
      }
      EXPECT_EQ(run.Levels.back()[0].Hits, plain.First.Hits);
      EXPECT_EQ(run.Levels.back()[0].MemoryAccesses, plain.First.MemAccesses);
      EXPECT_EQ(run.Levels.back()[0].InvalidatedMisses, plain.FirstCounts.InvalidatedMisses);
      for (std::size_t l = 1; l < h.LevelCount(); ++l) {
        SCOPED_TRACE(std::string(LevelName(static_cast<TLevel>(l))));
        const TLevelStatistics &e = run.Levels.back()[l];
        const test::TPlainCounts &p = plain.Counts[l - 1];
        EXPECT_EQ(e.Level, static_cast<TLevel>(l));
        EXPECT_EQ(e.Addresses, p.Accesses);
        EXPECT_EQ(e.Writes, p.Writes);
        EXPECT_EQ(e.Hits, p.Hits);
        EXPECT_EQ(e.MemoryAccesses, p.ToBelow);
        EXPECT_EQ(e.WriteBacks, p.WriteBacks);
        EXPECT_EQ(e.Evictions, p.Evictions);
        EXPECT_EQ(e.BackInvalidations, p.BackInvalidations);
        EXPECT_EQ(e.InvalidatedMisses, p.InvalidatedMisses);
      }
      // The lower levels saw work of every kind, and an inclusive one took blocks from above
      // that were asked for again.
      EXPECT_EQ(run.Levels.back()[1].BackInvalidations > 0, inclusive);
      EXPECT_GT(run.Levels.back()[1].Hits, 0);
      EXPECT_LT(run.Levels.back()[1].Hits, run.Levels.back()[1].Addresses);
    });
}

std::string Describe(const TPath &path) {
  std::string text;
  for (const TLevelVisit &v : path)
    text +=
        std::string(LevelName(v.Level)) + (v.Instructions ? "I" : "") + " kind " +
        std::to_string(int(v.Kind)) + " @" + std::to_string(v.Address) +
        (v.Hit ? " hit" : " miss") + " class " + (v.Class ? std::to_string(int(*v.Class)) : "-") +
        " slot " + (v.Slot ? std::to_string(*v.Slot) : "-") + " evicted " +
        (v.EvictedBlock ? std::to_string(*v.EvictedBlock) : "-") +
        (v.WroteBack ? " wrote back" : "") +
        (v.BackInvalidations ? " invalidated " + std::to_string(v.BackInvalidations) : "") + "; ";
  return text;
}

TEST(Hierarchy, PathsAgreeWithAPlainHierarchy) {
  for (const std::size_t lower : {1u, 2u})
    ForEveryConfiguration(lower, [](const THierarchySettings &settings) {
      constexpr int accesses = 3000;
      SetRandomState(5);
      THierarchy h(settings);
      const TRun run = RunForward(h, accesses);
      SetRandomState(5);
      test::TPlainHierarchy plain(settings);
      bool l2Evicted = false;
      for (int i = 0; i < accesses; ++i) {
        plain.Access();
        const TPath &path = run.Paths[static_cast<std::size_t>(i)];
        ASSERT_EQ(path, plain.Path)
            << "access " << i + 1 << ": " << Describe(path) << "\nplain " << Describe(plain.Path);
        for (const TLevelVisit &v : path)
          l2Evicted = l2Evicted || (v.Level == TLevel::L2 && v.EvictedBlock);
      }
      EXPECT_TRUE(l2Evicted);
    });
}

// Each half of a split first level against the plain hierarchy's, on a trace of instruction
// fetches, loads and stores: every access's path and where it was served, and every cache's
// counters.
TEST(Hierarchy, SplitFirstLevelAgreesWithAPlainHierarchy) {
  for (const std::size_t lower : {0u, 1u, 2u})
    ForEveryConfiguration(lower, [lower](const THierarchySettings &unified) {
      // An inclusive hierarchy over a split first level is refused.
      if (unified.Inclusion != TInclusion::NonInclusive) return;
      constexpr int accesses = 2000;
      const THierarchySettings settings = Split(unified);
      const auto trace = MixedTrace(accesses, 9);
      SetRandomState(5);
      THierarchy h(settings, {.Trace = trace});
      const TRun run = RunForward(h, accesses);
      SetRandomState(5);
      test::TPlainHierarchy plain(settings, trace);
      for (int i = 0; i < accesses; ++i) {
        plain.Access();
        const auto at = static_cast<std::size_t>(i);
        ASSERT_EQ(run.ServedBy[at], plain.ServedBy) << "access " << i + 1;
        ASSERT_EQ(run.Paths[at], plain.Path)
            << "access " << i + 1 << ": " << Describe(run.Paths[at]) << "\nplain "
            << Describe(plain.Path);
      }
      const std::vector<TLevelStatistics> &end = run.Levels.back();
      ASSERT_EQ(end.size(), 2 + lower);
      const TLiteralCacheModel *halves[] = {plain.Instructions.get(), &plain.First};
      for (std::size_t c = 0; c < 2; ++c) {
        SCOPED_TRACE(std::string(settings.CacheName(c)));
        EXPECT_EQ(end[c].Addresses, halves[c]->Addresses);
        EXPECT_EQ(end[c].Writes, halves[c]->WriteAccesses);
        EXPECT_EQ(end[c].Hits, halves[c]->Hits);
        EXPECT_EQ(end[c].MemoryAccesses, halves[c]->MemAccesses);
        EXPECT_GT(end[c].Hits, 0);
        EXPECT_LT(end[c].Hits, end[c].Addresses);
      }
      EXPECT_EQ(end[0].Writes, 0); // instruction fetches are reads
      EXPECT_EQ(end[0].Addresses + end[1].Addresses, accesses);
      for (std::size_t l = 0; l < lower; ++l) {
        SCOPED_TRACE(std::string(settings.CacheName(2 + l)));
        EXPECT_EQ(end[2 + l].Addresses, plain.Counts[l].Accesses);
        EXPECT_EQ(end[2 + l].Hits, plain.Counts[l].Hits);
        EXPECT_EQ(end[2 + l].MemoryAccesses, plain.Counts[l].ToBelow);
      }
      // Both halves' figures as the processor sees them; with no L2 both talk to memory.
      EXPECT_EQ(h.FirstLevelStatistics().Hits, end[0].Hits + end[1].Hits);
      EXPECT_EQ(h.MemoryAccesses(), lower == 0 ? end[0].MemoryAccesses + end[1].MemoryAccesses
                                               : end.back().MemoryAccesses);
      EXPECT_EQ(h.Accesses(), accesses);
      EXPECT_TRUE(h.TraceEnded());
    });
}

// L1I and L1D direct, 1 KiB of 16-byte blocks each; L2 direct with 32-byte blocks. The halves
// hold blocks of their own: an address fetched as an instruction is a miss when loaded, and an
// instruction displacing a block in L1I leaves L1D's copy alone.
TEST(Hierarchy, PathOfASplitFirstLevel) {
  auto trace = std::make_shared<TTrace>();
  trace->Accesses = {{0, false, true},  {0, false, false},   {4, false, true},
                     {16, true, false}, {1024, false, true}, {0, false, false}};
  THierarchySettings settings;
  settings.First.CacheSize = 1024;
  settings.First.BlockSize = 16;
  settings.First.Organization = orDirect;
  settings.First.WriteHit = mpWriteBack;
  settings.First.CacheAccessTime = "1";
  settings.First.MemAccessTime = "100";
  settings.First.LineWidth = 4;
  settings.Instructions = settings.First;
  TSimSettings l2 = settings.First;
  l2.CacheSize = 4096;
  l2.BlockSize = 32;
  settings.Lower.push_back(l2);
  THierarchy h(settings, {.Trace = trace});
  using K = TVisitKind;
  const TLevel L1 = TLevel::L1, L2 = TLevel::L2;
  const TPath expected[] = {
      // The fetch misses in L1I and in L2.
      {{L1, true, K::Read, 0, false, mcCompulsory, 0u, {}, false, 0},
       {L2, false, K::Fetch, 0, false, mcCompulsory, 0u, {}, false, 0}},
      // The load of the same address misses in L1D, and L2 has the block from the fetch.
      {{L1, false, K::Read, 0, false, mcCompulsory, 0u, {}, false, 0},
       {L2, false, K::Fetch, 0, true, {}, 0u, {}, false, 0}},
      // The next instruction of the block hits in L1I.
      {{L1, true, K::Read, 4, true, {}, 0u, {}, false, 0}},
      // A store into a new L1D block, within L2's block 0.
      {{L1, false, K::Write, 16, false, mcCompulsory, 1u, {}, false, 0},
       {L2, false, K::Fetch, 16, true, {}, 0u, {}, false, 0}},
      // Instruction 1024 displaces block 0 from L1I only.
      {{L1, true, K::Read, 1024, false, mcCompulsory, 0u, 0u, false, 0},
       {L2, false, K::Fetch, 1024, false, mcCompulsory, 32u, {}, false, 0}},
      // ... so the load of 0 hits in L1D.
      {{L1, false, K::Read, 0, true, {}, 0u, {}, false, 0}},
  };
  for (const TPath &path : expected) {
    h.RunAccesses(1);
    EXPECT_EQ(PathOf(h), path) << Describe(PathOf(h));
  }
  EXPECT_EQ(h.ServedBy(), TLevel::L1);
  ASSERT_EQ(h.LevelCount(), 3u);
  const std::int64_t accesses[] = {3, 3, 4}, hits[] = {1, 1, 2};
  for (std::size_t c = 0; c < 3; ++c) {
    EXPECT_EQ(h.Statistics(c).Addresses, accesses[c]) << settings.CacheName(c);
    EXPECT_EQ(h.Statistics(c).Hits, hits[c]) << settings.CacheName(c);
  }
  EXPECT_EQ(h.MemoryAccesses(), 2);
  ASSERT_TRUE(h.UndoAccess());
  EXPECT_EQ(PathOf(h), expected[4]) << Describe(PathOf(h));
  EXPECT_EQ(h.ServedBy(), std::nullopt);
  EXPECT_EQ(h.Statistics(1).Addresses, 2);
  // Both halves at 1 ns, L2 at 1 ns, memory 100 ns × 8 transfers: the halves weighted by their
  // share of the processor's accesses, each t + m × (t2 + m2 × 800).
  const double below = 1 + 2.0 / 4 * 800;
  ASSERT_TRUE(h.Amat());
  EXPECT_NEAR(*h.Amat(), 3.0 / 5 * (1 + 2.0 / 3 * below) + 2.0 / 5 * (1 + 2.0 / 2 * below), 1e-9);
  while (h.UndoAccess()) {
  }
  EXPECT_TRUE(h.LastPath().empty());
  EXPECT_EQ(h.Accesses(), 0);
}

// L1 direct, 1 KiB of 16-byte blocks, so that addresses 0 and 1024 share slot 0; L2 direct with
// 32-byte blocks. Write-back and write-allocate at both levels.
TEST(Hierarchy, PathOfAWorkedExample) {
  auto trace = std::make_shared<TTrace>();
  trace->Accesses = {{0, true}, {1024, false}, {16, false}, {0, false}};
  THierarchySettings settings;
  settings.First.CacheSize = 1024;
  settings.First.BlockSize = 16;
  settings.First.Organization = orDirect;
  settings.First.WriteHit = mpWriteBack;
  TSimSettings l2 = settings.First;
  l2.CacheSize = 4096;
  l2.BlockSize = 32;
  settings.Lower.push_back(l2);
  THierarchy h(settings, {.Trace = trace});
  using K = TVisitKind;
  const TLevel L1 = TLevel::L1, L2 = TLevel::L2;
  const TPath expected[] = {
      // A write miss everywhere: L1 fetches block 0 from L2, which fetches it from memory.
      {{L1, false, K::Write, 0, false, mcCompulsory, 0u, {}, false, 0},
       {L2, false, K::Fetch, 0, false, mcCompulsory, 0u, {}, false, 0}},
      // Block 1024 displaces the modified block 0, written back in part into L2's larger block
      // (as a word) before the fetch.
      {{L1, false, K::Read, 1024, false, mcCompulsory, 0u, 0u, true, 0},
       {L2, false, K::Word, 0, true, {}, 0u, {}, false, 0},
       {L2, false, K::Fetch, 1024, false, mcCompulsory, 32u, {}, false, 0}},
      // Block 16 is new to L1 but lies in L2's block 0.
      {{L1, false, K::Read, 16, false, mcCompulsory, 1u, {}, false, 0},
       {L2, false, K::Fetch, 16, true, {}, 0u, {}, false, 0}},
      // Block 0 again: a conflict in L1, whose clean block 1024 goes without a write-back.
      {{L1, false, K::Read, 0, false, mcConflict, 0u, 1024u, false, 0},
       {L2, false, K::Fetch, 0, true, {}, 0u, {}, false, 0}},
  };
  for (const TPath &path : expected) {
    h.RunAccesses(1);
    EXPECT_EQ(PathOf(h), path) << Describe(PathOf(h));
  }
  ASSERT_TRUE(h.UndoAccess());
  EXPECT_EQ(PathOf(h), expected[2]) << Describe(PathOf(h));
  while (h.UndoAccess()) {
  }
  EXPECT_TRUE(h.LastPath().empty());
}

// L1 direct, 2 KiB of 16-byte blocks; L2 inclusive, direct, 1 KiB of 32-byte blocks, so that
// addresses 0 and 1024 share L2's slot 0 but not L1's slots. Write-back and write-allocate.
TEST(Hierarchy, InclusiveEvictionTakesAModifiedCopyFromAbove) {
  auto trace = std::make_shared<TTrace>();
  trace->Accesses = {{0, true}, {1024, false}, {0, false}};
  THierarchySettings settings;
  settings.Inclusion = TInclusion::Inclusive;
  settings.First.CacheSize = 2048;
  settings.First.BlockSize = 16;
  settings.First.Organization = orDirect;
  settings.First.WriteHit = mpWriteBack;
  TSimSettings l2 = settings.First;
  l2.CacheSize = 1024;
  l2.BlockSize = 32;
  settings.Lower.push_back(l2);
  THierarchy h(settings, {.Trace = trace});
  using K = TVisitKind;
  const TLevel L1 = TLevel::L1, L2 = TLevel::L2;
  const TPath expected[] = {
      // L1 holds block 0 modified; L2 holds it clean.
      {{L1, false, K::Write, 0, false, mcCompulsory, 0u, {}, false, 0},
       {L2, false, K::Fetch, 0, false, mcCompulsory, 0u, {}, false, 0}},
      // L2 evicts block 0: L1's modified copy is invalidated and its data goes down with L2's
      // write-back, with no access of L1's own.
      {{L1, false, K::Read, 1024, false, mcCompulsory, 64u, {}, false, 0},
       {L2, false, K::Fetch, 1024, false, mcCompulsory, 0u, 0u, true, 1}},
      // Block 0 again misses in L1, on a block the eviction took; L2 evicts block 1024 (clean),
      // whose copy in L1 goes too.
      {{L1, false, K::Read, 0, false, mcConflict, 0u, {}, false, 0},
       {L2, false, K::Fetch, 0, false, mcConflict, 0u, 1024u, false, 1}},
  };
  for (const TPath &path : expected) {
    h.RunAccesses(1);
    EXPECT_EQ(PathOf(h), path) << Describe(PathOf(h));
  }
  EXPECT_EQ(h.Statistics(0).WriteBacks, 0);
  EXPECT_EQ(h.Statistics(0).InvalidatedMisses, 1);
  EXPECT_EQ(h.Statistics(1).BackInvalidations, 2);
  EXPECT_EQ(h.Statistics(1).WriteBacks, 1);
  EXPECT_EQ(h.MemoryAccesses(), 4); // three fetches and the write-back
  EXPECT_FALSE(h.Blocks(0)[64].Valid);

  ASSERT_TRUE(h.UndoAccess());
  ASSERT_TRUE(h.UndoAccess());
  EXPECT_EQ(PathOf(h), expected[0]) << Describe(PathOf(h));
  // The copy is back as it was: modified, in its slot.
  EXPECT_TRUE(h.Blocks(0)[0].Valid);
  EXPECT_TRUE(h.Blocks(0)[0].Dirty);
  EXPECT_EQ(h.Statistics(1).BackInvalidations, 0);
  EXPECT_EQ(h.Statistics(1).WriteBacks, 0);
}

TEST(Hierarchy, TakingAccessesBackEqualsGoingForward) {
  struct Case {
    std::size_t lower;
    bool split; // a split first level on a trace of instructions and data
  };
  for (const Case c : {Case{1, false}, Case{2, false}, Case{1, true}})
    ForEveryConfiguration(c.lower, [&](const THierarchySettings &unified) {
      if (c.split && unified.Inclusion != TInclusion::NonInclusive) return;
      constexpr int accesses = 400;
      const THierarchySettings settings = c.split ? Split(unified) : unified;
      SetRandomState(3);
      THierarchy h(settings,
                   {.Trace = c.split ? MixedTrace(accesses, 4) : std::shared_ptr<const TTrace>()});
      const TRun forward = RunForward(h, accesses);
      for (int i = accesses - 1; i > 0; --i) {
        ASSERT_TRUE(h.UndoAccess());
        for (std::size_t l = 0; l < h.LevelCount(); ++l)
          ASSERT_EQ(h.Statistics(l), forward.Levels[static_cast<std::size_t>(i - 1)][l])
              << "back to access " << i << ", level " << l + 1;
        ASSERT_EQ(h.ServedBy(), forward.ServedBy[static_cast<std::size_t>(i - 1)]);
        ASSERT_EQ(PathOf(h), forward.Paths[static_cast<std::size_t>(i - 1)]);
      }
      ASSERT_TRUE(h.UndoAccess());
      EXPECT_FALSE(h.UndoAccess());
      // Forward again from the start: the same accesses, at every level.
      const TRun again = RunForward(h, accesses);
      EXPECT_EQ(again.ServedBy, forward.ServedBy);
      EXPECT_EQ(again.Paths, forward.Paths);
      for (std::size_t l = 0; l < h.LevelCount(); ++l)
        EXPECT_EQ(again.Levels.back()[l], forward.Levels.back()[l]);
    });
}

// Three reads: block 0 misses everywhere; address 16, a new L1 block in L2's block 0, hits in L2;
// address 0 again hits in L1.
TEST(Hierarchy, TimesOfAWorkedExample) {
  auto trace = std::make_shared<TTrace>();
  trace->Accesses = {{0, false}, {16, false}, {0, false}};
  THierarchySettings settings;
  settings.First.CacheAccessTime = "10";
  settings.First.MemAccessTime = "100";
  settings.First.LineWidth = 2;
  TSimSettings l2 = settings.First;
  l2.CacheSize = 4096;
  l2.BlockSize = 32; // 16 bus transfers a block
  l2.CacheAccessTime = "20";
  settings.Lower.push_back(l2);
  THierarchy h(settings, {.Trace = trace});
  std::vector<std::optional<TLevel>> served;
  for (int i = 0; i < 3; ++i) {
    h.RunAccesses(1);
    served.push_back(h.ServedBy());
  }
  EXPECT_EQ(served, (std::vector<std::optional<TLevel>>{std::nullopt, TLevel::L2, TLevel::L1}));
  EXPECT_EQ(h.Statistics(1).Addresses, 2);
  EXPECT_EQ(h.Statistics(1).Hits, 1);
  EXPECT_EQ(h.MemoryAccesses(), 1);
  // (1 x 10 + 1 x 20 + 1 x 100 x 16) / 3 = 543.3; 10 + 2/3 x (20 + 1/2 x 1600) = 556.7.
  EXPECT_EQ(h.AverageAccessTime(), 543);
  ASSERT_TRUE(h.Amat());
  EXPECT_NEAR(*h.Amat(), 10 + 2.0 / 3 * (20 + 0.5 * 1600), 1e-9);
}

TEST(Hierarchy, RefusedSettingsNameTheLevel) {
  struct Case {
    const char *name;
    void (*change)(THierarchySettings &);
    const char *message;
  };
  const Case cases[] = {
      {"a smaller block below", [](THierarchySettings &h) { h.Lower[0].BlockSize = 8; }, "L2: "},
      {"a block smaller than the one above",
       [](THierarchySettings &h) {
         h.First.BlockSize = 64;
         h.Lower[0].BlockSize = 32;
       },
       "L2: blok (32 b) ne sme biti manjši od bloka nivoja nad njim (64 b)."},
      {"OPT below the first level", [](THierarchySettings &h) { h.Lower[0].Replacement = rpOPT; },
       "L2: OPT je na voljo le za L1."},
      {"four levels", [](THierarchySettings &h) { h.Lower.resize(3, h.Lower[0]); },
       "Hierarhija ima največ tri nivoje predpomnilnika (L1, L2 in L3)."},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.name);
    THierarchySettings h = Hierarchy(1, orAssociative, rpFIFO, mpWriteBack, mpWriteAllocate);
    c.change(h);
    const auto error = CheckHierarchy(h);
    ASSERT_TRUE(error);
    EXPECT_EQ(error->Message.rfind(c.message, 0), 0u) << error->Message;
    EXPECT_THROW(THierarchy{h}, TSettingsRejected);
  }
  EXPECT_FALSE(CheckHierarchy(Hierarchy(2, orDirect, rpLRU, mpWriteThrough, mpWriteAround)));
}

// L1I is held to the rules of a first level's cache, and without a trace it has nothing to take.
TEST(Hierarchy, RefusedSplitFirstLevels) {
  THierarchySettings h = Split(Hierarchy(1, orAssociative, rpFIFO, mpWriteBack, mpWriteAllocate));
  h.Instructions->BlockSize = 64;
  const auto error = CheckHierarchy(h);
  ASSERT_TRUE(error);
  EXPECT_EQ(error->Message, "L2: blok (32 b) ne sme biti manjši od bloka nivoja nad njim (64 b).");
  h.Instructions->BlockSize = 3;
  ASSERT_TRUE(CheckHierarchy(h));
  EXPECT_EQ(CheckHierarchy(h)->Message.rfind("L1I: ", 0), 0u) << CheckHierarchy(h)->Message;

  h.Instructions->BlockSize = 16;
  ASSERT_FALSE(CheckHierarchy(h));
  try {
    THierarchy refused(h);
    ADD_FAILURE() << "a split first level ran without a trace";
  } catch (const TSettingsRejected &e) {
    EXPECT_NE(e.Error.Message.find("potrebuje sled"), std::string::npos) << e.Error.Message;
  }
  EXPECT_NO_THROW(THierarchy(h, {.Trace = MixedTrace(10, 1)}));
  // Not yet: an inclusive hierarchy over a split first level, nor an exclusive one.
  h.Inclusion = TInclusion::Inclusive;
  ASSERT_TRUE(CheckHierarchy(h));
  EXPECT_EQ(CheckHierarchy(h)->Message, "Inkluzivna hierarhija z razdeljenim L1 še ni na voljo.");
  h.Inclusion = TInclusion::Exclusive;
  ASSERT_TRUE(CheckHierarchy(h));
  EXPECT_EQ(CheckHierarchy(h)->Message, "Hierarhija še ne more biti ekskluzivna.");
}

} // namespace

namespace {

// The hierarchy window takes the exercises' caches of a few blocks at every level; checked under
// the windows' limits, the same levels are refused, with the level named.
TEST(Hierarchy, ExerciseLimitsTakeCachesOfAFewBlocksAtEveryLevel) {
  THierarchySettings h = Hierarchy(1, orDirect, rpFIFO, mpWriteBack, mpWriteAllocate);
  h.First.CacheSize = 32; // 8 blocks of 4 bytes
  h.First.BlockSize = 4;
  h.First.WordSize = 4;
  h.First.LineWidth = 4;
  h.Lower[0].CacheSize = 64;
  h.Lower[0].BlockSize = 8;
  h.Lower[0].Sets = 2;
  EXPECT_FALSE(CheckHierarchy(h, TLimits::Exercises));
  THierarchy small(h, TModelOptions{.Limits = TLimits::Exercises});
  small.RunAccesses(500);
  EXPECT_EQ(small.Statistics(0).Addresses, 500);
  EXPECT_GT(small.Statistics(1).Addresses, 0);

  const auto refused = CheckHierarchy(h);
  ASSERT_TRUE(refused);
  EXPECT_EQ(refused->Message.rfind("L1: ", 0), 0u) << refused->Message;
  EXPECT_THROW(THierarchy{h}, TSettingsRejected);
}

} // namespace
