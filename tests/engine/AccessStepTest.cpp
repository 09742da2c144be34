#include "TestSupport.h"
#include "model/CacheModel.h"
#include "model/Results.h"

#include <gtest/gtest.h>

#include <memory>
#include <tuple>
#include <utility>
#include <vector>

namespace {

using test::Access;
using test::Accesses;

std::vector<TStepKind> Kinds(const std::vector<TStepResult> &steps) {
  std::vector<TStepKind> kinds;
  kinds.reserve(steps.size());
  for (const TStepResult &r : steps)
    kinds.push_back(r.Kind);
  return kinds;
}

// The fields a result had before it also reported the access: kind, segment, victim.
TStepResult Essentials(const TStepResult &r) {
  return {r.Kind, r.NewSegment, r.VictimAddress};
}
std::vector<TStepResult> Essentials(const std::vector<TStepResult> &steps) {
  std::vector<TStepResult> essentials;
  essentials.reserve(steps.size());
  for (const TStepResult &r : steps)
    essentials.push_back(Essentials(r));
  return essentials;
}

const std::vector<TStepKind> HitAccess{skLookup, skHitTransfer};
const std::vector<TStepKind> MissAccess{skLookup, skMissTransfer};
const std::vector<TStepKind> WriteBackAccess{skLookup, skWriteBack, skMissTransfer};

struct Counters {
  std::int64_t addresses, writes, hits, memAccesses;
  bool operator==(const Counters &) const = default;
};

Counters CountersOf(const TCacheModel &m) {
  EXPECT_EQ(m.CacheAccesses(), m.Hits());
  return {m.Addresses(), m.WriteAccesses(), m.Hits(), m.MemAccesses()};
}

std::ostream &operator<<(std::ostream &os, const Counters &c) {
  return os << c.addresses << " (" << c.writes << ") " << c.hits << " " << c.memAccesses;
}

TEST(AccessStep, FirstHalfStepIsALookupThatMisses) {
  for (TOrganization organization : {orDirect, orAssociative, orSetAssociative})
    for (TAddressPattern pattern : {apRandom, apSequential, apSegment}) {
      SCOPED_TRACE(::testing::Message() << int(organization) << " " << int(pattern));
      TSimSettings s;
      s.Organization = organization;
      s.AddressPattern = pattern;
      TCacheModel model(s);
      const TStepResult r = model.HalfStep();
      EXPECT_EQ(r.Kind, skLookup);
      EXPECT_EQ(r.NewSegment, pattern == apSegment);
      EXPECT_EQ(model.Phase(), TPhase::Transfer);
      EXPECT_EQ(model.Addresses(), 1);
      EXPECT_FALSE(model.IsHit());
      EXPECT_EQ(model.CurBlock(), -1);
      EXPECT_EQ(model.AverageAccessTime(10, 100), 0);
    }
}

// The first simulation of a program run, every setting at its default.
TEST(AccessStep, DefaultSimulationFromTheStartState) {
  SetRandomState(0);
  TCacheModel model{TSimSettings{}};
  struct Expected {
    std::int32_t address;
    bool write, hit;
    std::int32_t slot;
  };
  const Expected first[10] = {
      {2, true, false, 0},  {4, true, true, 0},   {6, false, true, 0},  {8, false, true, 0},
      {10, false, true, 0}, {12, false, true, 0}, {14, false, true, 0}, {16, false, false, 1},
      {18, false, true, 1}, {20, false, true, 1},
  };
  for (int i = 0; i < 10; ++i) {
    SCOPED_TRACE(::testing::Message() << "access " << i + 1);
    const auto steps = Access(model);
    EXPECT_EQ(Kinds(steps), first[i].hit ? HitAccess : MissAccess);
    EXPECT_EQ(model.CurAddress(), first[i].address);
    EXPECT_EQ(model.IsWrite(), first[i].write);
    EXPECT_EQ(model.IsHit(), first[i].hit);
    EXPECT_EQ(model.CurBlock(), first[i].slot);
  }
  // Access 1, a write miss, counts the fetch and the word written through.
  EXPECT_EQ(CountersOf(model), (Counters{10, 2, 8, 4}));
  EXPECT_EQ(model.AverageAccessTime(10, 100), 273); // 3280 / 12
  EXPECT_EQ(FormatHitRatio(model.HitRatio(), "."), "0.800");

  Accesses(model, 6);
  EXPECT_EQ(CountersOf(model), (Counters{16, 5, 13, 8}));
  EXPECT_EQ(model.AverageAccessTime(10, 100), 311);          // 6530 / 21
  EXPECT_EQ(FormatHitRatio(model.HitRatio(), "."), "0.813"); // 0.8125, the half rounded up
  // Writes mark their blocks under write-through too, the write miss of access 1 among them; the
  // block fetched for the read of access 16 is clean.
  EXPECT_TRUE(model.Blocks()[0].Dirty);
  EXPECT_TRUE(model.Blocks()[1].Dirty);
  EXPECT_FALSE(model.Blocks()[2].Dirty);
  EXPECT_TRUE(model.Blocks()[2].Valid);
}

// Direct-mapped, 64 slots of 16 bytes, 8-byte words, every access a write: access 2j misses on
// block 16j, places it and writes into it, and access 2j + 1 hits it; block 0, placed by access 1,
// is never hit, yet it is modified when access 128 replaces it.
TEST(AccessStep, DisplacingAModifiedBlock) {
  struct Case {
    TWriteHitPolicy writeHit;
    std::int32_t memForWriteHit;
    std::vector<TStepKind> displacingAccess;
  };
  const Case cases[] = {
      {mpWriteBack, 0, WriteBackAccess},
      {mpWriteThrough, 1, MissAccess},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.writeHit == mpWriteBack ? "write-back" : "write-through");
    TSimSettings s;
    s.Organization = orDirect;
    s.CacheSize = 1024;
    s.MemorySize = 262144;
    s.WordSize = 8;
    s.LineWidth = 8;
    s.WritePercent = 100;
    s.WriteHit = c.writeHit;
    TCacheModel model(s);
    for (int access = 1; access <= 127; ++access) {
      const auto steps = Access(model);
      ASSERT_EQ(Kinds(steps), access % 2 == 1 && access > 1 ? HitAccess : MissAccess) << access;
    }
    ASSERT_EQ(model.Blocks()[1].Address, 16u);
    ASSERT_TRUE(model.Blocks()[1].Dirty);
    ASSERT_TRUE(model.Blocks()[0].Dirty) << "the write miss wrote into the block it placed";

    // Under write-back the block goes to memory before the fetch; under write-through the word
    // of each write already went, now with the fetch.
    std::int64_t mem = model.MemAccesses();
    EXPECT_EQ(Kinds(Access(model)), c.displacingAccess);
    EXPECT_EQ(model.CurAddress(), 1024);
    EXPECT_EQ(model.MemAccesses(), mem + 2);
    EXPECT_EQ(model.VictimDirty(), c.writeHit == mpWriteBack);
    mem = model.MemAccesses();
    EXPECT_EQ(Kinds(Access(model)), HitAccess); // 1032 marks slot 0
    EXPECT_EQ(model.MemAccesses(), mem + c.memForWriteHit);
    EXPECT_TRUE(model.Blocks()[0].Dirty);

    // Access 130, address 1040, displaces block 16 from slot 1.
    mem = model.MemAccesses();
    const TStepResult lookup = model.HalfStep();
    EXPECT_EQ(lookup.Kind, skLookup);
    EXPECT_EQ(model.Phase(), TPhase::Transfer);
    EXPECT_EQ(model.CurBlock(), -1);
    const TStepResult second = model.HalfStep();
    if (c.writeHit == mpWriteBack) {
      EXPECT_EQ(Essentials(second), (TStepResult{skWriteBack, false, 16}));
      EXPECT_EQ(model.Phase(), TPhase::Transfer);
      EXPECT_TRUE(model.FetchPending());
      EXPECT_TRUE(model.VictimDirty());
      EXPECT_EQ(model.MemAccesses(), mem + 1);
      EXPECT_EQ(model.CurBlock(), 1);
      const TStepResult fetch = model.HalfStep();
      EXPECT_EQ(Essentials(fetch), (TStepResult{skMissTransfer, false, 0}));
      EXPECT_FALSE(model.FetchPending());
      EXPECT_EQ(model.MemAccesses(), mem + 2);
    } else {
      EXPECT_EQ(Essentials(second), (TStepResult{skMissTransfer, false, 0}));
      EXPECT_FALSE(model.VictimDirty());
      EXPECT_EQ(model.MemAccesses(), mem + 2); // the fetch and the word
    }
    EXPECT_EQ(model.Phase(), TPhase::Lookup);
    EXPECT_EQ(model.CurBlock(), 1);
    EXPECT_EQ(model.Blocks()[1].Address, 1040u);
    EXPECT_TRUE(model.Blocks()[1].Dirty) << "the write is done into the block placed";
    EXPECT_EQ(model.Addresses(), 130);
  }
}

// Set-associative, 4 sets of 16 ways, 16-byte words so that every access is a new block.
TEST(AccessStep, WriteMissUnderWriteAroundPlacesNothing) {
  TSimSettings s;
  s.Organization = orSetAssociative;
  s.Sets = 4;
  s.CacheSize = 1024;
  s.WordSize = 16;
  s.WritePercent = 50;
  s.WriteMiss = mpWriteAround;
  TCacheModel model(s);

  test::SetNextDraw(99, 100); // a read
  EXPECT_EQ(Kinds(Access(model)), MissAccess);
  EXPECT_EQ(model.CurBlock(), 16); // address 16, block number 1: the first slot of set 1
  EXPECT_EQ(model.CurSet(), 1);
  EXPECT_EQ(model.PrevSet(), 0);

  test::SetNextDraw(0, 100); // a write
  std::vector<std::pair<std::uint32_t, bool>> before;
  for (const TCacheBlock &b : model.Blocks())
    before.emplace_back(b.Uses, b.Valid);
  const std::int64_t mem = model.MemAccesses();
  const auto steps = Access(model);
  EXPECT_EQ(Essentials(steps),
            (std::vector<TStepResult>{{skLookup, false, 0}, {skMissTransfer, false, 0}}));
  EXPECT_TRUE(model.IsWrite());
  EXPECT_EQ(model.CurAddress(), 32);
  EXPECT_EQ(model.CurBlock(), -1);
  EXPECT_EQ(model.PrevSet(), 1);
  EXPECT_EQ(model.CurSet(), 1) << "set 2 of address 32 is not delivered: nothing was placed";
  EXPECT_EQ(model.MemAccesses(), mem + 1);
  std::vector<std::pair<std::uint32_t, bool>> after;
  for (const TCacheBlock &b : model.Blocks())
    after.emplace_back(b.Uses, b.Valid);
  EXPECT_EQ(after, before);
  EXPECT_EQ(model.FindBlock(32), -1);
}

// A trace of accesses, each a write or a read, for a model that must see exactly these.
TModelOptions TraceOf(std::vector<TTraceAccess> accesses) {
  auto trace = std::make_shared<TTrace>();
  trace->Accesses = std::move(accesses);
  return {.Trace = trace};
}

// The one access of a new direct-mapped cache, a miss, under every pair of write policies: a write
// that places its block is done into it as a write hit is, so the block is modified, and under
// write-through its word also goes to memory. A write-around write leaves the cache as it was.
TEST(AccessStep, MissUnderEveryWritePolicy) {
  struct Case {
    TWriteHitPolicy writeHit;
    TWriteMissPolicy writeMiss;
    bool write;
    std::int64_t memAccesses; // the fetch, the word, or both
    bool placed, dirty, wordToMemory;
  };
  const Case cases[] = {
      {mpWriteThrough, mpWriteAllocate, false, 1, true, false, false},
      {mpWriteThrough, mpWriteAllocate, true, 2, true, true, true},
      {mpWriteThrough, mpWriteAround, false, 1, true, false, false},
      {mpWriteThrough, mpWriteAround, true, 1, false, false, true},
      {mpWriteBack, mpWriteAllocate, false, 1, true, false, false},
      {mpWriteBack, mpWriteAllocate, true, 1, true, true, false},
      {mpWriteBack, mpWriteAround, false, 1, true, false, false},
      {mpWriteBack, mpWriteAround, true, 1, false, false, true},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(::testing::Message()
                 << (c.writeHit == mpWriteBack ? "write-back, " : "write-through, ")
                 << (c.writeMiss == mpWriteAround ? "write-around, " : "write-allocate, ")
                 << (c.write ? "write" : "read"));
    TSimSettings s;
    s.Organization = orDirect;
    s.WriteHit = c.writeHit;
    s.WriteMiss = c.writeMiss;
    TCacheModel model(s, TraceOf({{0x40, c.write}}));
    const auto steps = Access(model);
    EXPECT_EQ(Kinds(steps), MissAccess);
    EXPECT_EQ(CountersOf(model), (Counters{1, c.write, 0, c.memAccesses}));
    const TCacheBlock &slot = model.Blocks()[4];
    EXPECT_EQ(slot.Valid, c.placed);
    EXPECT_EQ(slot.Dirty, c.dirty);
    EXPECT_EQ(slot.Uses, c.placed ? 1u : 0u) << "the write counts no use of its own";
    EXPECT_EQ(steps.back().Placed, c.placed);
    EXPECT_EQ(steps.back().BlockFromMemory, c.placed);
    EXPECT_EQ(steps.back().WordToMemory, c.wordToMemory);
    // Each memory access is charged the time of a block's transfers: 8 x 100 ns.
    EXPECT_EQ(model.AverageAccessTime(10, 100), 800);
  }
}

// A direct-mapped cache whose slot 0 takes block 0, then block $800, then block 0 again: the block
// written by a miss under write-back and write-allocate is written back when $800 displaces it;
// $800, only read, goes without. No other pair of policies writes anything back.
TEST(AccessStep, BlockWrittenByAMissIsWrittenBack) {
  struct Case {
    TWriteHitPolicy writeHit;
    TWriteMissPolicy writeMiss;
    std::int64_t writeBacks, memAccesses, evictions;
  };
  const Case cases[] = {
      {mpWriteBack, mpWriteAllocate, 1, 4, 2},
      {mpWriteBack, mpWriteAround, 0, 3, 1},
      {mpWriteThrough, mpWriteAllocate, 0, 4, 2},
      {mpWriteThrough, mpWriteAround, 0, 3, 1},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(::testing::Message()
                 << (c.writeHit == mpWriteBack ? "write-back, " : "write-through, ")
                 << (c.writeMiss == mpWriteAround ? "write-around" : "write-allocate"));
    TSimSettings s;
    s.Organization = orDirect;
    s.WriteHit = c.writeHit;
    s.WriteMiss = c.writeMiss;
    TCacheModel model(s, TraceOf({{0, true}, {0x800, false}, {0, false}}));
    Access(model);
    const auto displacing = Access(model);
    EXPECT_EQ(Kinds(displacing), c.writeBacks > 0 ? WriteBackAccess : MissAccess);
    if (c.writeBacks > 0) {
      EXPECT_EQ(Essentials(displacing[1]), (TStepResult{skWriteBack, false, 0}));
    }
    Access(model);
    EXPECT_TRUE(model.TraceEnded());
    EXPECT_EQ(model.WriteBacks(), c.writeBacks);
    EXPECT_EQ(model.MemAccesses(), c.memAccesses);
    EXPECT_EQ(model.Evictions(), c.evictions);
    EXPECT_FALSE(model.Blocks()[0].Dirty);
  }
}

// Taking back the fetch of a write miss that first wrote a modified block back: the block placed
// is clean again, as the write-back half-step left it, and the half-step runs again the same.
TEST(AccessStep, TakingBackAWriteMissAfterItsWriteBack) {
  TSimSettings s;
  s.Organization = orDirect;
  s.WriteHit = mpWriteBack;
  TCacheModel model(s, TraceOf({{0, true}, {0x800, true}}));
  Access(model);
  EXPECT_EQ(Kinds(Access(model)), WriteBackAccess);
  EXPECT_TRUE(model.Blocks()[0].Dirty);
  EXPECT_EQ(model.MemAccesses(), 3);
  ASSERT_TRUE(model.UndoHalfStep());
  EXPECT_TRUE(model.FetchPending());
  EXPECT_EQ(model.Blocks()[0].Address, 0x800u);
  EXPECT_FALSE(model.Blocks()[0].Dirty);
  EXPECT_EQ(model.MemAccesses(), 2);
  ASSERT_TRUE(model.UndoHalfStep());
  EXPECT_EQ(model.Blocks()[0].Address, 0u);
  EXPECT_TRUE(model.Blocks()[0].Dirty);
  EXPECT_EQ(model.MemAccesses(), 1);
  EXPECT_EQ(Kinds(Access(model)), (std::vector<TStepKind>{skWriteBack, skMissTransfer}));
  EXPECT_TRUE(model.Blocks()[0].Dirty);
  EXPECT_EQ(model.MemAccesses(), 3);
}

// Every slot of the largest cache filled under FIFO: the queue holds all 65536 slots in order,
// and releasing the model releases every node.
TEST(AccessStep, LargestFifoCacheFillsEverySlot) {
  TSimSettings s;
  s.CacheSize = 1048576;
  s.WordSize = 16;
  TCacheModel model(s);
  Accesses(model, 65536);
  EXPECT_EQ(model.MemAccesses(), 65536 + model.WriteAccesses()); // each write's word goes through
  EXPECT_EQ(model.CurBlock(), 65535);
  std::int32_t expected = 0;
  bool inOrder = true;
  for (const std::int32_t slot : model.PolicyState(0).FifoOrder)
    inOrder = inOrder && slot == expected++;
  EXPECT_TRUE(inOrder);
  EXPECT_EQ(expected, 65536);
  Access(model);
  EXPECT_EQ(model.CurBlock(), 0);
  EXPECT_EQ(model.Blocks()[0].Address, 65537u * 16);
}

} // namespace

// What the window draws comes from the result alone: over long runs in every organisation and
// under every pair of write policies, each result names the access as the model holds it, the
// previous access on a look-up, and what went to and from memory by the policies' rules.
TEST(AccessStep, ResultReportsWhatTheHalfStepDid) {
  for (TOrganization organization : {orDirect, orAssociative, orSetAssociative})
    for (TWriteHitPolicy writeHit : {mpWriteThrough, mpWriteBack})
      for (TWriteMissPolicy writeMiss : {mpWriteAllocate, mpWriteAround}) {
        SCOPED_TRACE(::testing::Message()
                     << int(organization) << " " << int(writeHit) << " " << int(writeMiss));
        SetRandomState(7);
        TSimSettings s;
        s.Organization = organization;
        s.Sets = 4;
        s.CacheSize = 1024;
        s.WritePercent = 50;
        s.WriteHit = writeHit;
        s.WriteMiss = writeMiss;
        s.AddressPattern = apSegment;
        TCacheModel model(s);
        int kinds[4] = {};
        for (int i = 0; i < 4000; ++i) {
          const auto prevAddress = static_cast<std::uint32_t>(model.CurAddress());
          const std::int32_t prevSlot = model.CurBlock();
          const std::int64_t memAccesses = model.MemAccesses();
          const TStepResult r = model.HalfStep();
          ++kinds[r.Kind];
          EXPECT_EQ(r.Address, static_cast<std::uint32_t>(model.CurAddress()));
          EXPECT_EQ(r.Slot, model.CurBlock());
          EXPECT_EQ(r.IsWrite, model.IsWrite());
          EXPECT_EQ(r.IsHit, model.IsHit());
          EXPECT_EQ(r.PrevSet, model.PrevSet());
          EXPECT_EQ(r.CurSet, model.CurSet());
          const bool lookup = r.Kind == skLookup;
          EXPECT_EQ(r.PrevAddress, lookup ? prevAddress : 0u);
          EXPECT_EQ(r.PrevSlot, lookup ? prevSlot : -1);
          EXPECT_EQ(r.SegmentStart,
                    r.NewSegment ? static_cast<std::uint32_t>(model.SegStart()) : 0u);
          EXPECT_EQ(r.SegmentSize, r.NewSegment ? static_cast<std::uint32_t>(model.SegSize()) : 0u);
          const bool writeAround = r.IsWrite && writeMiss == mpWriteAround;
          const bool placed = r.Kind == skWriteBack || (r.Kind == skMissTransfer && !writeAround);
          EXPECT_EQ(r.Placed, placed);
          EXPECT_EQ(r.Slot >= 0, r.IsHit || placed);
          const bool writeThrough =
              r.IsWrite && writeHit == mpWriteThrough &&
              (r.Kind == skHitTransfer || (r.Kind == skMissTransfer && !writeAround));
          EXPECT_EQ(r.WordToMemory, writeThrough || (r.Kind == skMissTransfer && writeAround));
          EXPECT_EQ(r.BlockToMemory, r.Kind == skWriteBack);
          EXPECT_EQ(r.BlockFromMemory, r.Kind == skMissTransfer && !writeAround);
          EXPECT_EQ(r.SetMoves,
                    r.Kind == skMissTransfer && !writeAround && organization == orSetAssociative);
          if (r.Placed) {
            ASSERT_GE(r.Slot, 0);
            EXPECT_EQ(model.Blocks()[static_cast<std::uint32_t>(r.Slot)].Address,
                      r.Address & ~(s.BlockSize - 1));
          }
          // Every transfer to or from memory that the result names is counted, and no other.
          EXPECT_EQ(model.MemAccesses() - memAccesses,
                    int(r.WordToMemory) + int(r.BlockToMemory) + int(r.BlockFromMemory));
        }
        // Each kind of half-step that these policies allow has been seen.
        EXPECT_GT(kinds[skHitTransfer], 0);
        EXPECT_GT(kinds[skMissTransfer], 0);
        EXPECT_EQ(kinds[skWriteBack] > 0, writeHit == mpWriteBack);
      }
}

namespace {

// Everything a half-step changes that the model shows.
void ExpectSameState(const TCacheModel &a, const TCacheModel &b) {
  EXPECT_EQ(a.Statistics(), b.Statistics());
  EXPECT_EQ(std::tuple(a.Phase(), a.CurAddress(), a.CurBlock(), a.FetchPending()),
            std::tuple(b.Phase(), b.CurAddress(), b.CurBlock(), b.FetchPending()));
  EXPECT_EQ(a.UndoableHalfSteps(), b.UndoableHalfSteps());
  EXPECT_EQ(a.LastStep(), b.LastStep());
  ASSERT_EQ(a.AccessRecordCount(), b.AccessRecordCount());
  if (a.AccessRecordCount() > 0) {
    EXPECT_EQ(a.AccessRecord(a.AccessRecordCount() - 1), b.AccessRecord(b.AccessRecordCount() - 1));
  }
  for (std::size_t i = 0; i < a.Blocks().size(); ++i) {
    const TCacheBlock &x = a.Blocks()[i], &y = b.Blocks()[i];
    EXPECT_TRUE(x.Valid == y.Valid && x.Dirty == y.Dirty && x.Uses == y.Uses &&
                x.Address == y.Address)
        << "slot " << i;
  }
}

// The batch runs take exactly the half-steps that HalfStep takes, with the same draws, in every
// organisation and policy and from a trace, and the model can take them back as after HalfStep.
TEST(BatchRun, TakesTheHalfStepsOfHalfStep) {
  auto trace = std::make_shared<TTrace>();
  for (std::uint32_t i = 0; i < 3000; ++i)
    trace->Accesses.push_back({i * 2654435761u % 65536, i % 3 == 0});
  for (int organization = 0; organization < 3; ++organization)
    for (int replacement = 0; replacement < 3; ++replacement)
      for (const bool fromTrace : {false, true}) {
        TSimSettings s = test::FourSlots(TOrganization(organization), TReplacement(replacement));
        s.WriteHit = mpWriteBack;
        s.AddressPattern = apRandom;
        s.WritePercent = 40;
        s.MemorySize = 262144;
        SCOPED_TRACE(::testing::Message() << "organisation " << organization << ", replacement "
                                          << replacement << (fromTrace ? ", trace" : ""));
        const TModelOptions options{.Trace = fromTrace ? trace : nullptr};
        SetRandomState(5);
        TCacheModel stepped(s, options);
        for (int i = 0; i < 5001 && !stepped.TraceEnded(); ++i)
          stepped.HalfStep();
        const std::uint32_t randomAfter = RandomState();
        SetRandomState(5);
        TCacheModel batch(s, options);
        const std::int64_t ran = batch.RunHalfSteps(5001);
        EXPECT_EQ(RandomState(), randomAfter);
        EXPECT_EQ(ran, fromTrace ? stepped.UndoableHalfSteps() : 5001);
        ExpectSameState(stepped, batch);
        for (int i = 0; i < 3; ++i) {
          stepped.UndoHalfStep();
          batch.UndoHalfStep();
        }
        ExpectSameState(stepped, batch);
        // Whole accesses: the one under way completed, then each up to the next look-up.
        const std::int64_t before = batch.Addresses();
        const std::int64_t begun = batch.RunAccesses(100);
        EXPECT_EQ(batch.Phase(), TPhase::Lookup);
        EXPECT_EQ(batch.Addresses(), before + begun);
        EXPECT_EQ(begun, fromTrace ? std::min<std::int64_t>(100, 3000 - before) : 100);
      }
}

} // namespace
