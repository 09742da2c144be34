#include "TestSupport.h"
#include "model/CacheModel.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

using test::FourSlots;

std::vector<std::int32_t> QueueValues(const TQueueLink &head) {
  std::vector<std::int32_t> values;
  for (const TQueueNode *n = head.get(); n; n = n->Next.get())
    values.push_back(n->Value);
  return values;
}

// 256-byte blocks: block number n lives at address n * 256.
std::int32_t Place(TCacheModel &model, std::uint32_t blockNumber) {
  std::uint8_t set = 0;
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
  EXPECT_EQ(QueueValues(model.QueueHead), (std::vector<std::int32_t>{0, 1}));
  Place(model, 2);
  Place(model, 3);
  Place(model, 4); // replaces slot 0, which becomes the newest
  EXPECT_EQ(QueueValues(model.QueueHead), (std::vector<std::int32_t>{1, 2, 3, 0}));
  EXPECT_EQ(model.QueueTail, model.QueueHead->Next->Next->Next.get());
}

// Uses is never reset: the new block starts from the victim's count plus one.
TEST(Replacement, FewestUsesCountsGrowAcrossReplacements) {
  TCacheModel model(FourSlots(orAssociative, rpLFU));
  for (std::uint32_t n = 0; n < 4; ++n)
    Place(model, n);
  const std::uint32_t uses[] = {9, 5, 7, 9};
  for (std::uint32_t i = 0; i < 4; ++i)
    model.SetUsesForTest(i, uses[i]);
  EXPECT_EQ(Place(model, 10), 1);
  EXPECT_EQ(model.Blocks()[1].Uses, 6u);
  EXPECT_EQ(Place(model, 11), 1);
  EXPECT_EQ(model.Blocks()[1].Uses, 7u);
  EXPECT_EQ(Place(model, 12), 1); // 7 against 7: the lower index wins
  EXPECT_EQ(Place(model, 13), 2);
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
    TSimSettings s = FourSlots(c.organization, rpLFU);
    s.Sets = 2;
    TCacheModel model(s);
    for (std::uint32_t n : {0u, 1u, 2u, 3u})
      Place(model, n);
    for (std::uint32_t i = 0; i < 4; ++i)
      model.SetUsesForTest(i, c.uses[i]);
    EXPECT_EQ(Place(model, 101), c.victim); // an odd block number: set 1
    EXPECT_EQ(model.Blocks()[c.victim].Uses, c.usesAfter);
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
    std::uint8_t set = 0;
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
  for (TReplacement replacement : {rpRandom, rpFIFO, rpLFU}) {
    SCOPED_TRACE(int(replacement));
    SetRandomState(777);
    TCacheModel model(FourSlots(orDirect, replacement));
    for (std::uint32_t n = 0; n < 40; ++n)
      EXPECT_EQ(Place(model, n), std::int32_t(n % 4));
    EXPECT_EQ(RandomState(), 777u);
    EXPECT_TRUE(QueueEmpty(model.QueueHead));
    for (const TQueueLink &head : model.SetQueueHeads)
      EXPECT_TRUE(QueueEmpty(head));
    EXPECT_EQ(model.Blocks()[0].Uses, 10u);
  }
}

} // namespace
