#include "TestSupport.h"
#include "model/CacheModel.h"

#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <vector>

namespace {

using test::RandomMultiplier;
using test::StateBefore;
using test::StateYielding;

constexpr std::uint32_t Advance(std::uint32_t state, int draws) {
  for (int i = 0; i < draws; ++i)
    state = state * RandomMultiplier + 1u;
  return state;
}

TSimSettings Pattern(TAddressPattern pattern, std::uint32_t wordSize,
                     std::uint32_t memorySize = 262144) {
  TSimSettings s;
  s.AddressPattern = pattern;
  s.WordSize = wordSize;
  s.BlockSize = wordSize < 16 ? 16 : wordSize;
  s.MemorySize = memorySize;
  return s;
}

TEST(AddressStream, SequentialStartsOneWordInAndAdvancesByAWord) {
  for (std::uint32_t wordSize : {1u, 2u, 32u}) {
    SCOPED_TRACE(wordSize);
    SetRandomState(99);
    TCacheModel model(Pattern(apSequential, wordSize));
    for (std::int32_t k = 1; k <= 3; ++k) {
      EXPECT_FALSE(model.NextAddress());
      EXPECT_EQ(model.CurAddress(), k * std::int32_t(wordSize));
    }
    EXPECT_EQ(RandomState(), 99u) << "the sequential stream draws nothing";
  }
}

TEST(AddressStream, SequentialWrapsToZeroAtTheEndOfMemory) {
  TCacheModel model(Pattern(apSequential, 32));
  for (int access = 1; access < 8191; ++access)
    model.NextAddress();
  model.NextAddress();
  EXPECT_EQ(model.CurAddress(), 262112); // access 8191: the last word of the memory
  model.NextAddress();
  EXPECT_EQ(model.CurAddress(), 0); // access 8192
  model.NextAddress();
  EXPECT_EQ(model.CurAddress(), 32);
}

TEST(AddressStream, RandomAddressesAreDrawnWordsOfTheMemory) {
  struct Case {
    std::uint32_t wordSize, draw;
    std::int32_t address;
  };
  const Case cases[] = {
      {4, 16777215, 16777212}, {4, 6, 4}, {1, 16777215, 16777215}, {1, 0, 0}, {32, 63, 32},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(::testing::Message() << "word " << c.wordSize << " draw " << c.draw);
    TCacheModel model(Pattern(apRandom, c.wordSize, 16777216));
    test::SetNextDraw(c.draw, 16777216);
    const std::uint32_t stateAfter = Advance(RandomState(), 1);
    EXPECT_FALSE(model.NextAddress());
    EXPECT_EQ(model.CurAddress(), c.address);
    EXPECT_EQ(RandomState(), stateAfter);
  }
}

// A state from which a new segment draws the start startDraw and then the size sizeDraw, searched
// among the states that give the start.
std::optional<std::uint32_t> StateForSegment(const TSimSettings &s, std::uint32_t startDraw,
                                             std::uint32_t sizeDraw) {
  const std::uint64_t first = StateYielding(startDraw, s.MemorySize);
  const std::uint64_t end = startDraw + 1 == s.MemorySize
                                ? std::uint64_t{1} << 32
                                : StateYielding(startDraw + 1, s.MemorySize);
  for (std::uint64_t afterStart = first; afterStart < end; ++afterStart) {
    const std::uint32_t afterSize = Advance(static_cast<std::uint32_t>(afterStart), 1);
    if ((std::uint64_t{afterSize} * s.MaxSegSize) >> 32 == sizeDraw)
      return StateBefore(static_cast<std::uint32_t>(afterStart));
  }
  return std::nullopt;
}

struct SegmentCase {
  std::uint32_t wordSize, startDraw, sizeDraw;
  std::int32_t segStart, segSize;
  std::vector<std::int32_t> addresses; // the whole segment
};

TEST(AddressStream, SegmentsRunFromTheirStartToTheFirstAddressNotBelowTheirEnd) {
  const SegmentCase cases[] = {
      {2, 4001, 4, 4000, 4, {4000, 4002, 4004}},
      {2, 4000, 5, 4000, 4, {4000, 4002, 4004}}, // an odd size is made even
      {4, 4099, 6, 4096, 6, {4096, 4100, 4104}}, // may end beyond SegStart + SegSize
      {1, 4001, 0, 4001, 0, {4001}},
      {2, 4001, 1, 4000, 0, {4000}},
      {32,
       70000,
       515,
       69984,
       514,
       {69984, 70016, 70048, 70080, 70112, 70144, 70176, 70208, 70240, 70272, 70304, 70336, 70368,
        70400, 70432, 70464, 70496, 70528}},
      // The last address equals the memory size: it wraps to 0, and the segment still ends.
      {4, 262143, 3, 262140, 2, {262140, 0}},
  };
  for (const SegmentCase &c : cases) {
    SCOPED_TRACE(::testing::Message()
                 << "word " << c.wordSize << " start " << c.startDraw << " size " << c.sizeDraw);
    TSimSettings s = Pattern(apSegment, c.wordSize);
    s.MaxSegSize = 1024;
    const auto state = StateForSegment(s, c.startDraw, c.sizeDraw);
    ASSERT_TRUE(state.has_value());
    SetRandomState(*state);
    TCacheModel model(s);

    // The model starts with an empty segment at 0, so the first access begins a segment.
    EXPECT_TRUE(model.NextAddress());
    EXPECT_EQ(model.SegStart(), c.segStart);
    EXPECT_EQ(model.SegSize(), c.segSize);
    EXPECT_EQ(RandomState(), Advance(*state, 2));
    std::vector<std::int32_t> addresses{model.CurAddress()};
    for (std::size_t i = 1; i < c.addresses.size(); ++i) {
      EXPECT_FALSE(model.NextAddress()) << "address " << i;
      addresses.push_back(model.CurAddress());
    }
    EXPECT_EQ(addresses, c.addresses);
    EXPECT_EQ(RandomState(), Advance(*state, 2)) << "a running segment draws nothing";
    EXPECT_TRUE(model.NextAddress()) << "the next access begins a new segment";
    EXPECT_EQ(model.CurAddress(), model.SegStart());
  }
}

// A segment that does not end below the end of memory, also one that ends exactly there, is drawn
// again, start and size both.
TEST(AddressStream, SegmentThatDoesNotFitIsDrawnAgain) {
  struct Case {
    std::uint32_t maxSegSize, startDraw;
    std::uint32_t firstEnd; // SegStart + SegSize of the first attempt; 0 for any beyond memory
  };
  const Case cases[] = {{262144, 200000, 0}, {1024, 262142, 262144}};
  for (const Case &c : cases) {
    SCOPED_TRACE(c.maxSegSize);
    TSimSettings s = Pattern(apSegment, 2);
    s.MaxSegSize = c.maxSegSize;
    // Search the states that draw the wanted start for a first attempt that fails and a second
    // one that fits.
    std::optional<std::uint32_t> state;
    std::uint32_t start2 = 0, size2 = 0;
    for (std::uint32_t afterStart = StateYielding(c.startDraw, 262144); !state; ++afterStart) {
      SetRandomState(StateBefore(afterStart));
      const std::uint32_t end1 = (NextRandom(262144) & ~1u) + (NextRandom(c.maxSegSize) & ~1u);
      start2 = NextRandom(262144) & ~1u;
      size2 = NextRandom(c.maxSegSize) & ~1u;
      const bool firstAsWanted = c.firstEnd == 0 ? end1 > 262144 : end1 == c.firstEnd;
      if (firstAsWanted && start2 + size2 < 262144) state = StateBefore(afterStart);
    }
    SetRandomState(*state);
    TCacheModel model(s);
    EXPECT_TRUE(model.NextAddress());
    EXPECT_EQ(model.SegStart(), std::int32_t(start2));
    EXPECT_EQ(model.SegSize(), std::int32_t(size2));
    EXPECT_EQ(model.CurAddress(), model.SegStart());
    EXPECT_EQ(RandomState(), Advance(*state, 4));
  }
}

TEST(AccessKind, AWriteIsADrawBelowTheWritePercent) {
  struct Case {
    std::int32_t writePercent;
    std::uint32_t draw;
    bool write;
  };
  const Case cases[] = {
      {10, 9, true},   {10, 10, false}, {10, 0, true},   {0, 0, false},
      {100, 99, true}, {50, 49, true},  {50, 50, false}, {1, 0, true},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(::testing::Message() << c.writePercent << "% draw " << c.draw);
    TSimSettings s;
    s.WritePercent = c.writePercent;
    TCacheModel model(s);
    test::SetNextDraw(c.draw, 100);
    const std::uint32_t stateAfter = Advance(RandomState(), 1);
    EXPECT_EQ(model.IsWriteAccess(), c.write);
    EXPECT_EQ(RandomState(), stateAfter) << "exactly one draw per access";
  }
}

TEST(AccessKind, FirstTwentyDrawsFromTheStartState) {
  const std::uint32_t expected[20] = {0, 3,  86, 20, 27, 67, 31, 16, 37, 42,
                                      8, 47, 7,  84, 5,  29, 91, 36, 77, 32};
  SetRandomState(0);
  for (std::uint32_t value : expected)
    EXPECT_EQ(NextRandom(100), value);

  SetRandomState(0);
  TCacheModel model{TSimSettings{}};
  std::vector<int> writes;
  for (int access = 1; access <= 20; ++access)
    if (model.IsWriteAccess()) writes.push_back(access);
  EXPECT_EQ(writes, (std::vector<int>{1, 2, 11, 13, 15}));
}

TEST(AccessKind, BuildingAModelLeavesTheRandomSourceAlone) {
  for (TAddressPattern pattern : {apRandom, apSequential, apSegment})
    for (TReplacement replacement : test::BuiltPolicies()) {
      SetRandomState(4242);
      TSimSettings s;
      s.AddressPattern = pattern;
      s.Replacement = replacement;
      TCacheModel model(s);
      EXPECT_EQ(RandomState(), 4242u);
    }
}

} // namespace

// A trace gives the addresses and the writes, in order and without a draw; each address is taken
// modulo the memory and down to its word, and the stream ends with the trace.
TEST(TraceStream, AccessesComeFromTheTraceAndEndWithIt) {
  TSimSettings s = test::FourSlots(orAssociative, rpRandom);
  s.WordSize = 4;
  s.WritePercent = 50;
  auto trace = std::make_shared<TTrace>();
  trace->Accesses = {{0x1234, false}, {0x1236, true}, {0x40000 + 0x2a7, false}, {0x3fffd, true}};
  SetRandomState(77);
  TCacheModel m(s, TModelOptions{.Trace = trace});
  struct TExpected {
    std::int32_t Address;
    bool IsWrite, IsHit;
  };
  const std::vector<TExpected> expected = {
      {0x1234, false, false}, {0x1234, true, true}, {0x2a4, false, false}, {0x3fffc, true, false}};
  for (const TExpected &e : expected) {
    ASSERT_FALSE(m.TraceEnded());
    test::Access(m);
    EXPECT_EQ(m.CurAddress(), e.Address);
    EXPECT_EQ(m.IsWrite(), e.IsWrite);
    EXPECT_EQ(m.IsHit(), e.IsHit);
  }
  EXPECT_TRUE(m.TraceEnded());
  EXPECT_EQ(m.Addresses(), 4);
  EXPECT_EQ(m.WriteAccesses(), 2);
  // Four slots, four blocks at most: no replacement was due, so nothing drew.
  EXPECT_EQ(RandomState(), 77u);
  // Taken back, the last access is due again.
  while (m.Phase() != TPhase::Lookup || m.Addresses() == 4)
    ASSERT_TRUE(m.UndoHalfStep());
  EXPECT_FALSE(m.TraceEnded());
}
