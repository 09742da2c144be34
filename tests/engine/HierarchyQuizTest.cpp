// Asking about a hierarchy's access before showing it: its first level's look-up alone, then the
// rest, is the same access as a whole one, and the facts read at that look-up agree with the path
// the access took; the question of where an L1 miss is served, with its sentences.

#include "TestSupport.h"
#include "base/Random.h"
#include "hierarchy/Hierarchy.h"
#include "quiz/AccessFacts.h"
#include "quiz/ServedQuestion.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

namespace {

// L1 of 64 slots in 4 sets above a larger L2 (and L3) over a small memory, so that a segment
// stream hits and misses at every level.
THierarchySettings Levels(std::size_t lower, TOrganization organization, TReplacement replacement,
                          TWriteHitPolicy writeHit, TWriteMissPolicy writeMiss) {
  THierarchySettings h;
  h.First.CacheSize = 1024;
  h.First.BlockSize = 16;
  h.First.Sets = 4;
  h.First.Organization = organization;
  h.First.Replacement = replacement;
  h.First.WriteHit = writeHit;
  h.First.WriteMiss = writeMiss;
  h.First.MemorySize = 262144;
  h.First.AddressPattern = apSegment;
  h.First.MaxSegSize = 8192;
  h.First.WritePercent = 30;
  TSimSettings below = h.First;
  below.Organization = orSetAssociative;
  below.Replacement = rpLRU;
  for (std::size_t level = 0; level < lower; ++level) {
    below.CacheSize *= 4;
    h.Lower.push_back(below);
  }
  return h;
}

TEST(HierarchyQuiz, ALookUpAloneThenTheRestIsTheWholeAccess) {
  for (const std::size_t lower : {1u, 2u})
    for (int o = 0; o < OrganizationCount; ++o)
      for (const TReplacement r : test::BuiltPolicies())
        for (const TWriteHitPolicy writeHit : {mpWriteThrough, mpWriteBack})
          for (const TWriteMissPolicy writeMiss : {mpWriteAllocate, mpWriteAround}) {
            const THierarchySettings settings =
                Levels(lower, static_cast<TOrganization>(o), r, writeHit, writeMiss);
            SCOPED_TRACE(std::to_string(lower + 1) + " levels, organisation " + std::to_string(o) +
                         ", policy " + std::to_string(r) + ", write-hit " +
                         std::to_string(writeHit) + ", write-miss " + std::to_string(writeMiss));
            // The stream draws from one generator: the whole accesses first, then the halves.
            constexpr int accesses = 300;
            SetRandomState(11);
            THierarchy whole(settings, {.Limits = TLimits::Exercises});
            std::vector<std::vector<TLevelStatistics>> levels;
            std::vector<std::optional<TLevel>> served;
            for (int access = 1; access <= accesses; ++access) {
              whole.RunAccesses(1);
              levels.emplace_back();
              for (std::size_t l = 0; l < whole.LevelCount(); ++l)
                levels.back().push_back(whole.Statistics(l));
              served.push_back(whole.ServedBy());
            }
            SetRandomState(11);
            THierarchy halves(settings, {.Limits = TLimits::Exercises});
            for (int access = 1; access <= accesses; ++access) {
              const TLevelStatistics before = halves.First().Statistics();
              ASSERT_TRUE(halves.BeginAccess());
              ASSERT_FALSE(halves.BeginAccess()); // one look-up at a time
              const TAccessFacts facts = FactsAtLookup(halves.First(), before);
              halves.RunAccesses(0);
              const auto i = static_cast<std::size_t>(access - 1);
              for (std::size_t l = 0; l < halves.LevelCount(); ++l)
                ASSERT_EQ(halves.Statistics(l), levels[i][l]) << "access " << access;
              ASSERT_EQ(halves.ServedBy(), served[i]) << "access " << access;
              const TLevelVisit &first = halves.LastPath().front();
              ASSERT_EQ(facts.Number, access);
              ASSERT_EQ(facts.Address, first.Address);
              ASSERT_EQ(facts.IsHit, first.Hit);
              ASSERT_EQ(facts.Class == mcNone ? std::nullopt : std::optional(facts.Class),
                        first.Class);
              if (facts.IsHit) {
                ASSERT_EQ(first.Slot, static_cast<std::uint32_t>(facts.HitSlot));
              }
              // Where the policy said the block would go is where it went, and what it displaced.
              if (facts.Places && facts.Policy.NextSlot >= 0) {
                ASSERT_EQ(first.Slot, static_cast<std::uint32_t>(facts.Policy.NextSlot))
                    << "access " << access;
              }
              if (facts.VictimKnown) {
                ASSERT_EQ(first.EvictedBlock, facts.VictimBlockAddress) << "access " << access;
                ASSERT_EQ(first.WroteBack, facts.VictimDirty) << "access " << access;
              }
            }
          }
}

TEST(HierarchyQuiz, WhereAMissIsServed) {
  const struct {
    std::size_t Levels;
    std::optional<TLevel> ServedBy;
    std::optional<std::uint32_t> Slot;
    const char *Sentence;
  } cases[] = {
      {2, TLevel::L2, 17u, "Blok $00000400 je v L2 (reža 17)."},
      {3, TLevel::L3, 5u, "Bloka $00000400 ni v L2, je pa v L3 (reža 5)."},
      {2, std::nullopt, std::nullopt, "Bloka $00000400 ni v L2: postreže ga pomnilnik."},
      {3, std::nullopt, std::nullopt, "Bloka $00000400 ni ne v L2 ne v L3: postreže ga pomnilnik."},
  };
  for (const auto &c : cases) {
    const TServedFacts facts{0x400, c.Levels, c.ServedBy, c.Slot};
    SCOPED_TRACE(c.Sentence);
    for (const std::optional<TLevel> answer :
         {std::optional(TLevel::L2), std::optional(TLevel::L3), std::optional<TLevel>()}) {
      const TServedVerdict verdict = JudgeServed(facts, answer);
      EXPECT_EQ(verdict.Right, answer == c.ServedBy);
      EXPECT_EQ(verdict.Sentence, c.Sentence);
    }
  }
}

} // namespace
