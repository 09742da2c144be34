#include "explain/MissClassifier.h"

#include "BruteMissClassifier.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <random>
#include <stdexcept>
#include <utility>
#include <vector>

namespace {

struct TReference {
  std::uint32_t Block;
  bool RealHit;
  bool Allocates;
};

// A stand-in for the real cache, so that the hit and allocation flags mean something: `ways`
// slots per set, block number mod the number of sets choosing the set, random replacement, and
// about one reference in seven not allocating (a write-around write), hit or miss. ways ==
// slotCount makes it fully associative, ways == 1 direct-mapped. Random replacement keeps blocks
// that true LRU would have dropped, so the real cache often hits a block the shadow has lost.
class TRealCache {
public:
  TRealCache(std::uint32_t slotCount, std::uint32_t ways)
      : Ways(ways), Sets(slotCount / ways), Slots(slotCount, Empty) {}

  TReference Access(std::uint32_t block, std::mt19937 &random) {
    const auto first =
        Slots.begin() + static_cast<std::ptrdiff_t>(std::size_t{block % Sets} * Ways);
    const auto last = first + Ways;
    const bool allocates = random() % 7 != 0;
    if (std::find(first, last, block) != last) return {block, true, allocates};
    if (allocates) {
      const auto empty = std::find(first, last, Empty);
      *(empty != last ? empty : first + static_cast<std::ptrdiff_t>(random() % Ways)) = block;
    }
    return {block, false, allocates};
  }

private:
  static constexpr std::uint32_t Empty = ~0u;
  std::uint32_t Ways, Sets;
  std::vector<std::uint32_t> Slots;
};

// Blocks from 0 to universe - 1: half of the references go back to one of the last few blocks,
// the rest anywhere, so hits, re-references and evictions all occur.
std::vector<TReference> RandomStream(std::uint32_t slotCount, std::uint32_t universe,
                                     std::size_t length, std::mt19937 &random) {
  const std::uint32_t ways =
      std::array<std::uint32_t, 3>{1, std::min(2u, slotCount), slotCount}[random() % 3];
  TRealCache real(slotCount, ways);
  const bool flagsFromRealCache = random() % 4 != 0;
  std::vector<TReference> stream;
  for (std::size_t i = 0; i < length; ++i) {
    const std::uint32_t block = i > 8 && random() % 2
                                    ? stream[i - 1 - random() % 8].Block
                                    : static_cast<std::uint32_t>(random() % universe);
    // Now and then the flags come at random: the classifier must follow whatever it is told.
    stream.push_back(flagsFromRealCache ? real.Access(block, random)
                                        : TReference{block, random() % 3 == 0, random() % 2 == 0});
  }
  return stream;
}

// A classifier with the undo record of every reference kept beside it, the last on top, as the
// model's history keeps them; taking a reference back hands its block and record to Undo.
class TUndoableClassifier {
public:
  TUndoableClassifier(std::uint32_t slotCount, std::uint32_t memoryBlockCount)
      : Classifier(slotCount, memoryBlockCount) {}

  TMissClass Reference(std::uint32_t block, bool realHit, bool allocates) {
    const TClassified classified = Classifier.Classify(block, realHit, allocates);
    Taken.emplace_back(block, classified.Undo);
    return classified.Class;
  }
  // Takes back the last reference not yet taken back. Precondition: Depth() > 0.
  void UndoLast() {
    Classifier.Undo(Taken.back().first, Taken.back().second);
    Taken.pop_back();
  }
  std::size_t Depth() const { return Taken.size(); }

  TMissClassifier Classifier;

private:
  std::vector<std::pair<std::uint32_t, TReferenceUndo>> Taken;
};

std::vector<bool> ReferencedBlocks(const TMissClassifier &classifier, std::uint32_t universe) {
  std::vector<bool> referenced;
  for (std::uint32_t b = 0; b < universe; ++b)
    referenced.push_back(classifier.Referenced(b));
  return referenced;
}

TEST(MissClassifier, AgreesWithThePlainClassifierOnRandomStreams) {
  std::mt19937 random(20251222);
  std::array<int, 4> classesSeen{};
  // Real hits on a block the shadow does not hold, which bring it in unless they are write-around
  // writes: where a shadow that took in only the real cache's placements would go wrong.
  int hitsOutsideTheShadow = 0, writeAroundHitsOutsideTheShadow = 0;
  std::vector<std::uint32_t> slotCounts;
  slotCounts.reserve(63);
  for (int i = 0; i < 60; ++i)
    slotCounts.push_back(1 + static_cast<std::uint32_t>(random() % 64));
  for (const std::uint32_t larger : {256u, 1024u, 4096u})
    slotCounts.push_back(larger);

  for (const std::uint32_t slotCount : slotCounts) {
    const std::uint32_t universe =
        slotCount + 1 + static_cast<std::uint32_t>(random() % (std::uint64_t{3} * slotCount));
    const std::size_t length = slotCount > 64 ? 6 * slotCount : 3000;
    const auto stream = RandomStream(slotCount, universe, length, random);
    SCOPED_TRACE(::testing::Message() << slotCount << " slots, " << universe << " blocks");

    TMissClassifier classifier(slotCount, universe);
    test::TBruteMissClassifier brute(slotCount);
    for (std::size_t i = 0; i < stream.size(); ++i) {
      const TReference &r = stream[i];
      if (r.RealHit && !brute.ShadowHolds(r.Block))
        ++(r.Allocates ? hitsOutsideTheShadow : writeAroundHitsOutsideTheShadow);
      const TMissClass expected = brute.Reference(r.Block, r.RealHit, r.Allocates);
      ASSERT_EQ(classifier.Classify(r.Block, r.RealHit, r.Allocates).Class, expected)
          << "reference " << i;
      ++classesSeen[expected];
      if (slotCount <= 64 || i % 97 == 0) {
        ASSERT_EQ(classifier.ShadowOrder(), brute.ShadowOrder()) << "after reference " << i;
      }
    }
    EXPECT_EQ(classifier.ShadowOrder(), brute.ShadowOrder());
    for (std::uint32_t b = 0; b < universe; ++b)
      ASSERT_EQ(classifier.Referenced(b), brute.Referenced(b)) << "block " << b;
  }
  // The streams reach every class, so each comparison above has been made.
  for (const int seen : classesSeen)
    EXPECT_GT(seen, 1000);
  EXPECT_GT(hitsOutsideTheShadow, 1000);
  EXPECT_GT(writeAroundHitsOutsideTheShadow, 100);
}

TEST(MissClassifier, HandWorkedSequences) {
  struct Step {
    std::uint32_t block;
    bool realHit, allocates;
    TMissClass expected;
  };
  struct Case {
    const char *name;
    std::uint32_t slotCount;
    std::vector<Step> steps;
    std::vector<std::uint32_t> shadowAfter; // most recent first
  };
  const Case cases[] = {
      {"two blocks of one direct-mapped slot take turns: the shadow holds both",
       4,
       {{0, false, true, mcCompulsory},
        {4, false, true, mcCompulsory},
        {0, false, true, mcConflict},
        {4, false, true, mcConflict},
        {0, false, true, mcConflict}},
       {0, 4}},
      {"a cyclic sweep of one block more than the slots misses for capacity after the first round",
       3,
       {{0, false, true, mcCompulsory},
        {1, false, true, mcCompulsory},
        {2, false, true, mcCompulsory},
        {3, false, true, mcCompulsory},
        {0, false, true, mcCapacity},
        {1, false, true, mcCapacity},
        {2, false, true, mcCapacity},
        {3, false, true, mcCapacity}},
       {3, 2, 1}},
      {"a write-around miss brings nothing into the shadow",
       2,
       {{5, false, false, mcCompulsory}, {5, false, true, mcCapacity}, {5, true, false, mcNone}},
       {5}},
      {"a hit makes its block the most recent, so the shadow replaces the other one",
       2,
       {{0, false, true, mcCompulsory},
        {1, false, true, mcCompulsory},
        {0, true, true, mcNone},
        {2, false, true, mcCompulsory},
        {0, false, true, mcConflict},
        {1, false, true, mcCapacity}},
       {1, 0}},
      // A direct-mapped cache of four slots (block mod 4): block 1 keeps its slot while 0, 4, 8
      // and 12 take turns in slot 0 and push it out of the shadow. Its hit brings it back in and
      // pushes out 0, the least recent, so that 0's miss is one of capacity: four other blocks
      // were referenced since its last use.
      {"a real hit on a block the shadow dropped brings it back, pushing out the least recent",
       4,
       {{1, false, true, mcCompulsory},
        {0, false, true, mcCompulsory},
        {4, false, true, mcCompulsory},
        {8, false, true, mcCompulsory},
        {12, false, true, mcCompulsory},
        {1, true, true, mcNone},
        {0, false, true, mcCapacity}},
       {0, 1, 12, 8}},
      {"a write-around write that hits in the real cache brings nothing into the shadow",
       1,
       {{0, false, true, mcCompulsory},
        {1, false, true, mcCompulsory},
        {0, true, false, mcNone},
        {1, false, true, mcConflict}},
       {1}},
      {"a write-around write on a block the shadow holds makes it the most recent",
       2,
       {{0, false, true, mcCompulsory},
        {1, false, true, mcCompulsory},
        {0, false, false, mcConflict},
        {2, false, true, mcCompulsory},
        {0, true, false, mcNone},
        {1, false, true, mcCapacity}},
       {1, 0}},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.name);
    TMissClassifier classifier(c.slotCount, 16);
    for (std::size_t i = 0; i < c.steps.size(); ++i) {
      const Step &s = c.steps[i];
      EXPECT_EQ(classifier.Classify(s.block, s.realHit, s.allocates).Class, s.expected)
          << "step " << i;
    }
    EXPECT_EQ(classifier.ShadowOrder(), c.shadowAfter);
  }
}

// The largest cache: the index and the recency list at full size, and every reference undone.
TEST(MissClassifier, SweepOfTheLargestCacheAndUndoOfAll) {
  const std::uint32_t slots = TMissClassifier::MaxSlotCount;
  TUndoableClassifier undoable(slots, TMissClassifier::MaxMemoryBlockCount);
  const TMissClassifier &classifier = undoable.Classifier;
  // Blocks spread over the whole memory, so the index sees keys far apart.
  const auto block = [](std::uint32_t i) {
    return i * 255u % TMissClassifier::MaxMemoryBlockCount;
  };
  for (int round = 0; round < 2; ++round)
    for (std::uint32_t i = 0; i <= slots; ++i)
      ASSERT_EQ(undoable.Reference(block(i), false, true), round == 0 ? mcCompulsory : mcCapacity)
          << "round " << round << ", block " << i;
  EXPECT_TRUE(classifier.ShadowHolds(block(slots)));
  EXPECT_FALSE(classifier.ShadowHolds(block(0))); // the least recent went last

  while (undoable.Depth() > 0)
    undoable.UndoLast();
  EXPECT_TRUE(classifier.ShadowOrder().empty());
  EXPECT_FALSE(classifier.Referenced(block(0)));
  EXPECT_FALSE(classifier.Referenced(block(slots)));
  // From empty again, the same classes as the first time.
  EXPECT_EQ(undoable.Reference(block(7), false, true), mcCompulsory);
}

// Going back any number of references and forward again gives what a classifier that never went
// back gave: the same classes, the same shadow in the same order, the same referenced blocks.
TEST(MissClassifier, UndoRestoresEveryEarlierState) {
  std::mt19937 random(4711);
  for (int trial = 0; trial < 40; ++trial) {
    const std::uint32_t slotCount = trial == 0   ? 1
                                    : trial == 1 ? 512
                                                 : 1 + static_cast<std::uint32_t>(random() % 64);
    const std::uint32_t universe = 2 * slotCount + 3;
    const auto stream = RandomStream(slotCount, universe, 2500, random);
    SCOPED_TRACE(::testing::Message() << "trial " << trial << ", " << slotCount << " slots");

    // What the classifier that never goes back says and holds after each reference.
    TMissClassifier forward(slotCount, universe);
    std::vector<TMissClass> classes;
    std::vector<std::vector<std::uint32_t>> shadows{forward.ShadowOrder()};
    std::vector<std::vector<bool>> referenced{ReferencedBlocks(forward, universe)};
    for (const TReference &r : stream) {
      classes.push_back(forward.Classify(r.Block, r.RealHit, r.Allocates).Class);
      shadows.push_back(forward.ShadowOrder());
      referenced.push_back(ReferencedBlocks(forward, universe));
    }

    TUndoableClassifier undoable(slotCount, universe);
    const TMissClassifier &classifier = undoable.Classifier;
    std::size_t at = 0;
    int fullUndos = 0;
    while (at < stream.size()) {
      for (std::size_t n = 1 + random() % 100; n > 0 && at < stream.size(); --n, ++at) {
        const TReference &r = stream[at];
        ASSERT_EQ(undoable.Reference(r.Block, r.RealHit, r.Allocates), classes[at])
            << "reference " << at;
      }
      // Mostly short undos, twice all the way back to the start.
      const bool full = fullUndos < 2 && random() % 20 == 0;
      fullUndos += full;
      const std::size_t back = full ? at : std::min<std::size_t>(at, random() % 50);
      for (std::size_t n = 0; n < back; ++n)
        undoable.UndoLast();
      at -= back;
      ASSERT_EQ(classifier.ShadowOrder(), shadows[at]) << "back at " << at;
      ASSERT_EQ(ReferencedBlocks(classifier, universe), referenced[at]) << "back at " << at;
    }
  }
}

TEST(MissClassifier, BadSizesAndBlocksAreRefusedWithAMessage) {
  const std::pair<std::uint32_t, std::uint32_t> badSizes[] = {
      {0, 16},
      {TMissClassifier::MaxSlotCount + 1, 16},
      {4, 0},
      {4, TMissClassifier::MaxMemoryBlockCount + 1},
  };
  for (const auto &[slots, blocks] : badSizes) {
    SCOPED_TRACE(::testing::Message() << slots << " slots, " << blocks << " blocks");
    try {
      TMissClassifier classifier(slots, blocks);
      ADD_FAILURE() << "accepted";
    } catch (const std::invalid_argument &e) {
      EXPECT_NE(std::string(e.what()).find(std::to_string(slots == 4 ? blocks : slots)),
                std::string::npos)
          << e.what();
    }
  }

  // A block beyond the memory changes nothing: the next block is still a first reference.
  TMissClassifier classifier(4, 16);
  EXPECT_THROW(classifier.Classify(16, false, true), std::out_of_range);
  EXPECT_FALSE(classifier.Referenced(16));
  EXPECT_TRUE(classifier.ShadowOrder().empty());
  EXPECT_EQ(classifier.Classify(15, false, true).Class, mcCompulsory);
}

// A bit per memory block and 48 bytes per slot (a 16-byte node and eight 4-byte index buckets):
// the largest configuration stays at 5 MiB before any reference, and references add nothing (their
// undo records are the caller's to keep).
TEST(MissClassifier, MemoryOfTheLargestConfiguration) {
  TMissClassifier classifier(TMissClassifier::MaxSlotCount, TMissClassifier::MaxMemoryBlockCount);
  const std::size_t empty = classifier.MemoryBytes();
  EXPECT_LE(empty, std::size_t{2} * 1024 * 1024 + std::size_t{48} * TMissClassifier::MaxSlotCount);
  for (std::uint32_t i = 0; i < 100000; ++i)
    classifier.Classify(i, false, true);
  EXPECT_EQ(classifier.MemoryBytes(), empty);
}

} // namespace
