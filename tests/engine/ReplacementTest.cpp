#include "TestSupport.h"
#include "model/CacheModel.h"
#include "policies/Lfu.h"

#include <gtest/gtest.h>

#include <optional>
#include <vector>

namespace {

using test::FourSlots;

// 256-byte blocks: block number n lives at address n * 256.
std::int32_t Place(TCacheModel &model, std::uint32_t blockNumber) {
  std::uint16_t set = 0;
  std::uint32_t victim = 0;
  return model.PlaceBlock(blockNumber * 256, set, victim);
}

std::int32_t Find(TCacheModel &model, std::uint32_t blockNumber) {
  return model.FindBlock(blockNumber * 256 + 17);
}

// A scripted run of placements and hits on a 4-slot cache, with the slot each must use.
struct Op {
  enum { place, hit } kind;
  std::uint32_t blockNumber;
  std::int32_t slot;
};

struct ScriptCase {
  const char *name;
  TSimSettings settings;
  std::vector<Op> ops;
  std::vector<std::uint32_t> usesAfter;
};

TSimSettings FourSlotSets(TReplacement replacement) {
  TSimSettings s = FourSlots(orSetAssociative, replacement);
  s.Sets = 2; // set 0: slots 0, 1 (even block numbers); set 1: slots 2, 3 (odd)
  return s;
}

TEST(Replacement, VictimsFollowThePolicy) {
  constexpr auto P = Op::place;
  constexpr auto H = Op::hit;
  const ScriptCase cases[] = {
      {"FIFO goes round the slots in order, hits or not",
       FourSlots(orAssociative, rpFIFO),
       {{P, 10, 0},
        {P, 11, 1},
        {P, 12, 2},
        {P, 13, 3},
        {H, 13, 3},
        {H, 10, 0},
        {H, 10, 0},
        {P, 14, 0},
        {P, 15, 1},
        {H, 14, 0},
        {P, 16, 2},
        {P, 17, 3},
        {P, 18, 0},
        {P, 19, 1}},
       {4, 1, 1, 2}},
      {"FIFO queues of the sets are independent",
       FourSlotSets(rpFIFO),
       {{P, 0, 0},
        {P, 1, 2},
        {P, 2, 1},
        {P, 3, 3},
        {P, 5, 2},
        {P, 7, 3},
        {P, 9, 2},
        {P, 4, 0},
        {P, 11, 3},
        {P, 6, 1},
        {P, 8, 0}},
       {1, 1, 1, 1}},
      {"fewest uses: counts 2, 1, 2, 1 give slots 1, 3, then 0",
       FourSlots(orAssociative, rpLFU),
       {{P, 0, 0},
        {P, 1, 1},
        {P, 2, 2},
        {P, 3, 3},
        {H, 0, 0},
        {H, 2, 2},
        {P, 4, 1},
        {P, 5, 3},
        {P, 6, 0}},
       {3, 2, 2, 2}},
      {"fewest uses within a set",
       FourSlotSets(rpLFU),
       {{P, 1, 2},
        {P, 3, 3},
        {P, 0, 0},
        {H, 1, 2},
        {H, 1, 2},
        {P, 5, 3},
        {P, 7, 3},
        {P, 9, 2},
        {P, 2, 1},
        {P, 4, 0}},
       {2, 1, 4, 3}},
  };
  for (const ScriptCase &c : cases) {
    SCOPED_TRACE(c.name);
    TCacheModel model(c.settings);
    for (std::size_t i = 0; i < c.ops.size(); ++i) {
      const Op &op = c.ops[i];
      const std::int32_t slot =
          op.kind == Op::place ? Place(model, op.blockNumber) : Find(model, op.blockNumber);
      EXPECT_EQ(slot, op.slot) << "operation " << i << " on block " << op.blockNumber;
    }
    std::vector<std::uint32_t> uses;
    for (const TCacheBlock &b : model.Blocks())
      uses.push_back(b.Uses);
    EXPECT_EQ(uses, c.usesAfter);
  }
}

TEST(Replacement, FifoQueueHoldsEachFilledSlotOnceOldestFirst) {
  TCacheModel model(FourSlots(orAssociative, rpFIFO));
  Place(model, 0);
  Place(model, 1);
  EXPECT_EQ(model.PolicyState(0).FifoOrder, (std::vector<std::int32_t>{0, 1}));
  Place(model, 2);
  Place(model, 3);
  Place(model, 4); // replaces slot 0, which becomes the newest
  EXPECT_EQ(model.PolicyState(0).FifoOrder, (std::vector<std::int32_t>{1, 2, 3, 0}));
  Place(model, 5);
  Place(model, 6);
  Place(model, 7);
  Place(model, 8); // round the range once more: the queue is back where it began
  EXPECT_EQ(model.PolicyState(0).FifoOrder, (std::vector<std::int32_t>{1, 2, 3, 0}));
}

// The fewest-uses rule on a block table of the test's own, with counts no run reaches soon.
class FewestUses {
public:
  explicit FewestUses(std::uint32_t sets) : Sets(sets) {
    Policy.emplace(TPolicySetup{4, sets, Blocks});
    for (std::uint32_t slot = 0; slot < 4; ++slot) {
      ++Blocks[slot].Uses; // the model counts a fill, then tells the policy
      Policy->Fill(RangeOf(slot), slot);
    }
  }
  void SetUses(const std::vector<std::uint32_t> &uses) {
    for (std::uint32_t slot = 0; slot < 4; ++slot) {
      Blocks[slot].Uses = uses[slot];
      Policy->Hit(RangeOf(slot), slot); // the tree follows the count
    }
  }
  // A replacement in the range of slot first.
  std::uint32_t Replace(std::uint32_t first) {
    TReplaceUndo undo = 0;
    return Policy->Replace(RangeOf(first), undo);
  }
  std::uint32_t Uses(std::uint32_t slot) const { return Blocks[slot].Uses; }

private:
  TSlotRange RangeOf(std::uint32_t slot) const {
    const std::uint32_t ways = 4 / Sets;
    return {slot / ways, slot / ways * ways, ways};
  }
  std::uint32_t Sets;
  std::vector<TCacheBlock> Blocks = std::vector<TCacheBlock>(4);
  std::optional<TLfuPolicy> Policy;
};

// Uses is never reset: the new block starts from the victim's count plus one.
TEST(Replacement, FewestUsesCountsGrowAcrossReplacements) {
  FewestUses policy(1);
  policy.SetUses({9, 5, 7, 9});
  EXPECT_EQ(policy.Replace(0), 1u);
  EXPECT_EQ(policy.Uses(1), 6u);
  EXPECT_EQ(policy.Replace(0), 1u);
  EXPECT_EQ(policy.Uses(1), 7u);
  EXPECT_EQ(policy.Replace(0), 1u); // 7 against 7: the lower index wins
  EXPECT_EQ(policy.Replace(0), 2u);
}

// Counts are compared as unsigned numbers against a starting bound of 2147483647; when no count
// lies below it, the first slot of the range is taken.
TEST(Replacement, FewestUsesAtTheTopOfTheCounts) {
  struct Case {
    TOrganization organization;
    std::uint32_t uses[4];
    std::int32_t victim;
    std::uint32_t usesAfter;
  };
  const std::uint32_t top = 2147483647u;
  const Case cases[] = {
      {orAssociative, {top, top, top, top}, 0, top + 1},
      {orAssociative, {0x80000000u, 0xFFFFFFFFu, top, top}, 0, 0x80000001u},
      {orAssociative, {0x80000000u, top - 1, top, 3}, 3, 4},
      {orAssociative, {top - 1, top, top - 1, top}, 0, top},
      {orSetAssociative, {0, 0, top, top}, 2, top + 1}, // block 1 lies in set 1: slots 2, 3
      {orSetAssociative, {0, 0, 0x90000000u, top - 2}, 3, top - 1},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(::testing::Message() << "case with victim " << c.victim);
    FewestUses policy(c.organization == orSetAssociative ? 2 : 1);
    policy.SetUses({c.uses[0], c.uses[1], c.uses[2], c.uses[3]});
    const std::uint32_t victim = policy.Replace(c.organization == orSetAssociative ? 2 : 0);
    EXPECT_EQ(victim, static_cast<std::uint32_t>(c.victim)); // set 1: slots 2, 3
    EXPECT_EQ(policy.Uses(victim), c.usesAfter);
  }
}

// NextRandom(n - 1) over a range of n: never the last slot, and always one draw, even when the
// answer cannot vary.
TEST(Replacement, RandomVictimsDrawOncePerReplacementAndSkipTheLastSlot) {
  struct Case {
    const char *name;
    TSimSettings settings;
    std::uint32_t rangeFirst, rangeSize;
  };
  TSimSettings twoWays = FourSlotSets(rpRandom);
  TSimSettings oneWay = FourSlots(orSetAssociative, rpRandom);
  oneWay.Sets = 4;
  TSimSettings oneSlot = FourSlots(orAssociative, rpRandom);
  oneSlot.BlockSize = 1024;
  const Case cases[] = {
      {"four slots", FourSlots(orAssociative, rpRandom), 0, 4},
      {"two ways, set 1", twoWays, 2, 2},
      {"one way, set 1", oneWay, 1, 1},
      {"one slot", oneSlot, 0, 1},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.name);
    SetRandomState(12345);
    TCacheModel model(c.settings);
    const std::uint32_t blockSize = c.settings.BlockSize;
    std::uint16_t set = 0;
    std::uint32_t victim = 0;
    // Odd block numbers: in the set-associative cases they all fall into set 1.
    std::uint32_t blockNumber = 1;
    for (std::uint32_t i = 0; i < c.rangeSize; ++i, blockNumber += 8)
      model.PlaceBlock(blockNumber * blockSize, set, victim);
    const std::uint32_t lastSlotBlock = model.Blocks()[c.rangeFirst + c.rangeSize - 1].Address;

    std::vector<int> timesChosen(c.rangeSize, 0);
    for (int i = 0; i < 300; ++i, blockNumber += 8) {
      const std::uint32_t expectedStateAfter = RandomState() * test::RandomMultiplier + 1u;
      const std::uint32_t expected = c.rangeFirst + test::PeekDraw(c.rangeSize - 1);
      const std::int32_t slot = model.PlaceBlock(blockNumber * blockSize, set, victim);
      ASSERT_EQ(slot, static_cast<std::int32_t>(expected)) << "replacement " << i;
      ASSERT_EQ(RandomState(), expectedStateAfter) << "replacement " << i;
      ++timesChosen[slot - c.rangeFirst];
    }
    if (c.rangeSize > 1) {
      EXPECT_EQ(timesChosen.back(), 0);
      EXPECT_EQ(model.Blocks()[c.rangeFirst + c.rangeSize - 1].Address, lastSlotBlock);
    }
    if (c.rangeSize > 2) {
      EXPECT_GT(timesChosen[1], 0) << "the draw should vary the victim";
    }
  }
}

TEST(Replacement, DirectOrganisationQueuesNothingAndDrawsNothing) {
  for (TReplacement replacement : test::BuiltPolicies()) {
    SCOPED_TRACE(int(replacement));
    SetRandomState(777);
    TCacheModel model(FourSlots(orDirect, replacement));
    for (std::uint32_t n = 0; n < 40; ++n)
      EXPECT_EQ(Place(model, n), std::int32_t(n % 4));
    EXPECT_EQ(RandomState(), 777u);
    EXPECT_EQ(model.Blocks()[0].Uses, 10u);
  }
}

} // namespace
