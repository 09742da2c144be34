// The explanation of the accesses: the record of every access, the counters beside the
// results box's, and the policy's view of a range.

#include "BruteMissClassifier.h"
#include "TestSupport.h"
#include "base/Random.h"
#include "model/CacheModel.h"

#include <gtest/gtest.h>

#include <memory>
#include <random>
#include <vector>

namespace {

struct TConfig {
  TOrganization organization;
  TReplacement replacement;
  TWriteHitPolicy writeHit;
  TWriteMissPolicy writeMiss;
};

std::vector<TConfig> EveryConfig() {
  std::vector<TConfig> configs;
  for (TOrganization o : {orDirect, orAssociative, orSetAssociative})
    for (TReplacement r : test::BuiltPolicies())
      for (TWriteHitPolicy h : {mpWriteThrough, mpWriteBack})
        for (TWriteMissPolicy m : {mpWriteAllocate, mpWriteAround})
          configs.push_back({o, r, h, m});
  return configs;
}

// Eight slots of 16 bytes (two sets of four), random addresses over 64 blocks, half writes:
// ranges fill quickly, and blocks are displaced, written back and fetched again.
TSimSettings SmallCache(const TConfig &c) {
  TSimSettings s;
  s.Organization = c.organization;
  s.Replacement = c.replacement;
  s.WriteHit = c.writeHit;
  s.WriteMiss = c.writeMiss;
  s.CacheSize = 1024;
  s.BlockSize = 128;
  s.MemorySize = 262144;
  s.Sets = 2;
  s.AddressPattern = apRandom;
  s.WritePercent = 50;
  return s;
}

std::string Name(const TConfig &c) {
  return std::to_string(c.organization) + "/" + std::to_string(c.replacement) + "/" +
         std::to_string(c.writeHit) + "/" + std::to_string(c.writeMiss);
}

// Each completed access is filed with what its half-steps did, and the new counters add up.
TEST(AccessRecords, DescribeEveryAccess) {
  for (const TConfig &c : EveryConfig()) {
    SCOPED_TRACE(Name(c));
    TSimSettings s = SmallCache(c);
    s.MemorySize = 262144;
    SetRandomState(99);
    TCacheModel model(s);
    std::int64_t evictions = 0, writeBacks = 0;
    for (int access = 1; access <= 3000; ++access) {
      std::vector<TStepResult> steps{model.HalfStep()};
      const std::vector<TCacheBlock> before = model.Blocks();
      while (model.Phase() != TPhase::Lookup)
        steps.push_back(model.HalfStep());
      ASSERT_EQ(model.AccessRecordCount(), static_cast<std::size_t>(access));
      const TAccessRecord r = model.AccessRecord(model.AccessRecordCount() - 1);
      EXPECT_EQ(r.Number, model.Addresses());
      EXPECT_EQ(r.Address, static_cast<std::uint32_t>(model.CurAddress()));
      EXPECT_EQ(r.BlockAddress, r.Address & ~(s.BlockSize - 1));
      EXPECT_EQ(r.IsWrite, model.IsWrite());
      EXPECT_EQ(r.IsHit, model.IsHit());
      EXPECT_EQ(r.Slot, model.CurBlock());
      EXPECT_EQ(r.Set, c.organization == orSetAssociative ? (r.Address / s.BlockSize) % 2 : 0u);
      const bool placed = !r.IsHit && r.Slot >= 0;
      const bool overwrote = placed && before[static_cast<std::size_t>(r.Slot)].Valid;
      EXPECT_EQ(r.Evicted, overwrote);
      if (overwrote) {
        EXPECT_EQ(r.DisplacedBlock, before[static_cast<std::size_t>(r.Slot)].Address);
      }
      EXPECT_EQ(r.WrittenBack, steps.size() == 3);
      EXPECT_EQ(r.WrittenBack, overwrote && c.writeHit == mpWriteBack &&
                                   before[static_cast<std::size_t>(r.Slot)].Dirty);
      evictions += r.Evicted;
      writeBacks += r.WrittenBack;
    }
    EXPECT_EQ(model.Evictions(), evictions);
    EXPECT_EQ(model.WriteBacks(), writeBacks);
    EXPECT_GT(evictions, 0);
  }
}

// A trace with the locality of a program: half of the accesses go back to one of the last eight
// blocks, the rest to any of 48, half of them writes. The real cache then hits often, among its
// hits many on blocks that a true-LRU cache of its size would have dropped.
TModelTrace LocalTrace(std::uint32_t blockSize, std::mt19937 &random) {
  auto trace = std::make_shared<TTrace>();
  std::vector<std::uint32_t> blocks;
  for (int i = 0; i < 3000; ++i) {
    blocks.push_back(i > 8 && random() % 2 ? blocks[blocks.size() - 1 - random() % 8]
                                           : static_cast<std::uint32_t>(random() % 48));
    trace->Accesses.push_back({blocks.back() * blockSize, random() % 2 == 0});
  }
  return trace;
}

// The class filed with each access is the one the plain classifier gives the model's own stream
// of references, in every organisation and under every policy, for random addresses and for a
// trace with locality; the counters add up.
TEST(AccessRecords, MissClassesByTheirDefinitions) {
  std::mt19937 random(17);
  int hitsOutsideTheShadow = 0;
  for (const TConfig &c : EveryConfig())
    for (const bool fromTrace : {false, true}) {
      SCOPED_TRACE(Name(c) + (fromTrace ? ", trace" : ", random addresses"));
      const TSimSettings s = SmallCache(c);
      SetRandomState(2026);
      TCacheModel model(s, {.Trace = fromTrace ? LocalTrace(s.BlockSize, random) : nullptr});
      test::TBruteMissClassifier brute(model.BlockCount());
      std::int64_t byClass[4] = {};
      for (int access = 0; access < 3000; ++access) {
        test::Access(model);
        const TAccessRecord r = model.AccessRecord(model.AccessRecordCount() - 1);
        const std::uint32_t block = r.Address / s.BlockSize;
        const bool allocates = !(r.IsWrite && c.writeMiss == mpWriteAround);
        hitsOutsideTheShadow += r.IsHit && allocates && !brute.ShadowHolds(block);
        ASSERT_EQ(int{r.Class}, int{brute.Reference(block, r.IsHit, allocates)})
            << "access " << r.Number;
        ++byClass[r.Class];
      }
      EXPECT_EQ(model.CompulsoryMisses(), byClass[mcCompulsory]);
      EXPECT_EQ(model.CapacityMisses(), byClass[mcCapacity]);
      EXPECT_EQ(model.ConflictMisses(), byClass[mcConflict]);
      EXPECT_EQ(byClass[mcCompulsory] + byClass[mcCapacity] + byClass[mcConflict],
                model.Addresses() - model.Hits());
      EXPECT_GT(byClass[mcCapacity], 0);
    }
  // The traces' hits bring blocks back into the shadow, so that part of the definition is held
  // against the model too.
  EXPECT_GT(hitsOutsideTheShadow, 1000);
}

// A sequential sweep of the whole memory, one block at a time, in a cache of 64 slots: the first
// round's misses are compulsory, and the second round's are capacity misses in every
// organisation, since a fully associative cache of 64 slots would not hold a block 16384 blocks
// later either.
TEST(AccessRecords, SweepLargerThanTheCacheMissesOnCapacity) {
  for (TOrganization organization : {orDirect, orAssociative, orSetAssociative}) {
    SCOPED_TRACE(organization);
    TSimSettings s;
    s.Organization = organization;
    s.CacheSize = 1024;
    s.BlockSize = 16;
    s.WordSize = 16;
    s.LineWidth = 16;
    s.MemorySize = 262144;
    s.WritePercent = 0;
    TCacheModel model(s);
    test::Accesses(model, 16384 + 100);
    EXPECT_EQ(model.CompulsoryMisses(), 16384);
    EXPECT_EQ(model.CapacityMisses(), 100);
    EXPECT_EQ(model.ConflictMisses(), 0);
    EXPECT_EQ(model.AccessRecord(16384).Class, mcCapacity);
    EXPECT_EQ(model.AccessRecord(0).Class, mcCompulsory);
  }
}

// A direct-mapped cache of four slots: block 1 keeps slot 1 while blocks 0, 4, 8 and 12 take
// turns in slot 0 and push block 1 out of the shadow. Block 1's hit brings it back into the
// shadow, pushing block 0 out, so block 0's miss is one of capacity (four other blocks since its
// last use), not of conflict. Taken back and done again, the hit brings block 1 back again.
TEST(AccessRecords, AHitOnABlockTheShadowDroppedBringsItBack) {
  TSimSettings s;
  s.Organization = orDirect;
  s.CacheSize = 1024;
  s.BlockSize = 256;
  s.MemorySize = 262144;
  auto trace = std::make_shared<TTrace>();
  for (const std::uint32_t block : {1u, 0u, 4u, 8u, 12u, 1u, 0u})
    trace->Accesses.push_back({block * s.BlockSize, false});
  TCacheModel model(s, {.Trace = trace});
  // As numbers, which a failure prints legibly.
  const std::vector<int> expected = {mcCompulsory, mcCompulsory, mcCompulsory, mcCompulsory,
                                     mcCompulsory, mcNone,       mcCapacity};
  auto classes = [&] {
    std::vector<int> filed;
    for (std::size_t i = 0; i < model.AccessRecordCount(); ++i)
      filed.push_back(model.AccessRecord(i).Class);
    return filed;
  };
  test::Accesses(model, 7);
  EXPECT_EQ(classes(), expected);
  EXPECT_EQ(model.CapacityMisses(), 1);
  EXPECT_EQ(model.ConflictMisses(), 0);

  // Back over the miss (two half-steps) and the hit (two), then forward again.
  for (int i = 0; i < 4; ++i)
    ASSERT_TRUE(model.UndoHalfStep());
  EXPECT_EQ(model.CapacityMisses(), 0);
  test::Accesses(model, 2);
  EXPECT_EQ(classes(), expected);
  EXPECT_EQ(model.CapacityMisses(), 1);
  EXPECT_EQ(model.ConflictMisses(), 0);
}

// What the policy view names as the next slot is where the next placement goes, and asking
// changes nothing.
TEST(PolicyState, NamesTheSlotTheNextPlacementTakes) {
  for (const TConfig &c : EveryConfig()) {
    if (c.writeMiss == mpWriteAround) continue;
    SCOPED_TRACE(Name(c));
    SetRandomState(5);
    TCacheModel model(SmallCache(c));
    int replacements = 0;
    for (int access = 0; access < 2000; ++access) {
      model.HalfStep();
      if (model.IsHit()) {
        model.HalfStep();
        continue;
      }
      const auto address = static_cast<std::uint32_t>(model.CurAddress());
      const std::uint32_t stateBefore = RandomState();
      const std::vector<TCacheBlock> blocks = model.Blocks();
      const TPolicyState p = model.PolicyState(address);
      ASSERT_EQ(RandomState(), stateBefore) << "the query drew";
      for (std::size_t i = 0; i < blocks.size(); ++i)
        ASSERT_EQ(model.Blocks()[i].Uses, blocks[i].Uses) << "the query counted a use";
      ASSERT_GT(p.SlotCount, 0u);
      if (c.replacement == rpLFU && c.organization != orDirect) {
        ASSERT_EQ(p.Uses.size(), p.SlotCount);
        for (std::uint32_t i = 0; i < p.SlotCount; ++i)
          EXPECT_EQ(p.Uses[i], blocks[p.FirstSlot + i].Uses);
      }
      if (c.replacement == rpFIFO && c.organization != orDirect) {
        std::size_t valid = 0;
        for (std::uint32_t i = 0; i < p.SlotCount; ++i)
          valid += blocks[p.FirstSlot + i].Valid;
        EXPECT_EQ(p.FifoOrder.size(), valid);
      }
      while (model.Phase() != TPhase::Lookup)
        model.HalfStep();
      const std::int32_t slot = model.CurBlock();
      EXPECT_GE(slot, static_cast<std::int32_t>(p.FirstSlot));
      EXPECT_LT(slot, static_cast<std::int32_t>(p.FirstSlot + p.SlotCount));
      EXPECT_EQ(p.NextIsEmpty, !blocks[static_cast<std::size_t>(slot)].Valid);
      if (p.NextSlot >= 0) {
        EXPECT_EQ(slot, p.NextSlot);
      } else {
        EXPECT_LT(static_cast<std::uint32_t>(slot), p.FirstSlot + p.DrawAmong);
      }
      replacements += !p.NextIsEmpty;
    }
    EXPECT_GT(replacements, 0);
  }
}

// What a model keeps beyond the simulation itself changes nothing of the simulation: the
// same results, counters and draws with everything kept, with the miss classes alone, and with
// nothing; the classes are the same whenever they are kept; only Full files records and takes
// half-steps back.
TEST(Explanation, TheSimulationIsTheSameWhateverIsKept) {
  struct TRun {
    std::vector<TStepResult> Results;
    std::vector<std::int64_t> Counts;
    std::size_t Records = 0;
    bool Undoes = false;
  };
  const auto run = [](const TSimSettings &s, TExplanation explanation) {
    SetRandomState(31);
    TCacheModel model(s, {.Explanation = explanation});
    TRun r;
    for (int i = 0; i < 3000; ++i)
      r.Results.push_back(model.HalfStep());
    r.Counts = {model.Addresses(),
                model.WriteAccesses(),
                model.Hits(),
                model.MemAccesses(),
                model.Evictions(),
                model.WriteBacks(),
                model.CompulsoryMisses(),
                model.CapacityMisses(),
                model.ConflictMisses(),
                RandomState()};
    r.Records = model.AccessRecordCount();
    r.Undoes = model.UndoHalfStep();
    return r;
  };
  for (const TConfig &c : EveryConfig()) {
    SCOPED_TRACE(Name(c));
    const TSimSettings s = SmallCache(c);
    const TRun full = run(s, TExplanation::Full);
    const TRun classes = run(s, TExplanation::ClassesOnly);
    const TRun none = run(s, TExplanation::None);
    EXPECT_EQ(classes.Results, full.Results);
    EXPECT_EQ(none.Results, full.Results);
    EXPECT_EQ(classes.Counts, full.Counts);
    std::vector<std::int64_t> withoutClasses = full.Counts;
    withoutClasses[6] = withoutClasses[7] = withoutClasses[8] = 0;
    EXPECT_EQ(none.Counts, withoutClasses);
    EXPECT_GT(full.Records, 0u);
    EXPECT_EQ(classes.Records, 0u);
    EXPECT_EQ(none.Records, 0u);
    EXPECT_TRUE(full.Undoes);
    EXPECT_FALSE(classes.Undoes);
    EXPECT_FALSE(none.Undoes);
  }
}

} // namespace
