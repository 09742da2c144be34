// OPT in the model: every access's hit and slot those of a plain OPT that scans the future for
// each victim, over generated streams and traces in every organisation and under both write-miss
// policies; no other policy missing less on the same stream; a cached block whose next use comes
// into view at the edge of the look-ahead keeping it; and taking half-steps back exact.

#include "model/AddressStream.h"
#include "model/CacheModel.h"
#include "policies/FutureUses.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <limits>
#include <memory>
#include <ostream>
#include <random>
#include <string>
#include <vector>

namespace {

constexpr std::int64_t View = TFutureUses::LookAheadAccesses;

// One access of the stream, and what a cache made of it.
struct TStreamAccess {
  std::uint32_t Address = 0;
  bool IsWrite = false;
};
struct TOutcome {
  std::int32_t Slot = -1;
  bool IsHit = false;
  bool operator==(const TOutcome &) const = default;
};
void PrintTo(const TOutcome &outcome, std::ostream *out) {
  *out << (outcome.IsHit ? "hit " : "miss ") << outcome.Slot;
}

// OPT as a plain loop: the slots of each range as an array, a block's next use found by scanning
// the stream forward from the access under way, as far as the look-ahead reaches.
std::vector<TOutcome> PlainOpt(const TSimSettings &s, const std::vector<TStreamAccess> &stream,
                               std::size_t accesses) {
  const std::uint32_t slots = s.CacheSize / s.BlockSize;
  const std::uint32_t ways = s.Organization == orAssociative      ? slots
                             : s.Organization == orSetAssociative ? slots / s.Sets
                                                                  : 1;
  std::vector<std::int64_t> held(slots, -1); // block number, -1 for empty
  const auto blockOf = [&](std::size_t i) { return std::int64_t{stream[i].Address / s.BlockSize}; };
  const auto nextUse = [&](std::int64_t block, std::size_t now) {
    const std::size_t end = std::min(stream.size(), now + 1 + static_cast<std::size_t>(View));
    for (std::size_t i = now + 1; i < end; ++i)
      if (blockOf(i) == block) return static_cast<std::int64_t>(i);
    return std::numeric_limits<std::int64_t>::max();
  };
  std::vector<TOutcome> outcomes;
  for (std::size_t now = 0; now < accesses; ++now) {
    const std::int64_t block = blockOf(now);
    const std::uint32_t first = ways == 1
                                    ? static_cast<std::uint32_t>(block) % slots
                                    : static_cast<std::uint32_t>(block) % (slots / ways) * ways;
    TOutcome outcome;
    for (std::uint32_t slot = first; slot < first + ways; ++slot)
      if (held[slot] == block) outcome = {static_cast<std::int32_t>(slot), true};
    if (!outcome.IsHit && !(stream[now].IsWrite && s.WriteMiss == mpWriteAround)) {
      std::uint32_t victim = first;
      std::int64_t furthest = -1;
      for (std::uint32_t slot = first; slot < first + ways; ++slot) {
        const std::int64_t use =
            held[slot] < 0 ? std::numeric_limits<std::int64_t>::max() : nextUse(held[slot], now);
        if (held[slot] < 0) { // empty slots first, lowest first
          victim = slot;
          break;
        }
        if (use > furthest) {
          furthest = use;
          victim = slot;
        }
      }
      held[victim] = block;
      outcome.Slot = static_cast<std::int32_t>(victim);
    }
    outcomes.push_back(outcome);
  }
  return outcomes;
}

// The generator's stream from seed, as far as the look-ahead of the last access reaches.
std::vector<TStreamAccess> GeneratedStream(const TSimSettings &s, std::uint32_t seed,
                                           std::size_t accesses) {
  std::vector<TStreamAccess> stream;
  stream.reserve(accesses + static_cast<std::size_t>(View));
  TStreamPosition position;
  for (std::size_t i = 0; i < accesses + static_cast<std::size_t>(View); ++i) {
    const TGeneratedAccess access = NextGeneratedAccess(s, position, seed);
    stream.push_back({access.Address, access.IsWrite});
  }
  return stream;
}

std::vector<TStreamAccess> RandomTrace(std::size_t accesses, std::uint32_t blocks,
                                       std::uint32_t blockSize, unsigned seed) {
  std::mt19937 draw(seed);
  std::vector<TStreamAccess> stream;
  for (std::size_t i = 0; i < accesses; ++i)
    stream.push_back({static_cast<std::uint32_t>(draw() % blocks) * blockSize, draw() % 4 == 0});
  return stream;
}

TModelTrace TraceOf(const std::vector<TStreamAccess> &stream) {
  auto trace = std::make_shared<TTrace>();
  for (const TStreamAccess &access : stream)
    trace->Accesses.push_back({access.Address, access.IsWrite});
  return std::shared_ptr<const TTrace>(trace);
}

std::vector<TOutcome> ModelOutcomes(TCacheModel &model, std::size_t accesses) {
  model.RunAccesses(static_cast<std::int64_t>(accesses));
  std::vector<TOutcome> outcomes;
  for (std::size_t i = 0; i < model.AccessRecordCount(); ++i) {
    const TAccessRecord record = model.AccessRecord(i);
    outcomes.push_back({record.Slot, record.IsHit});
  }
  return outcomes;
}

struct TShape {
  TOrganization Organization;
  std::uint32_t Sets;
  std::uint32_t CacheSize;
  TWriteMissPolicy WriteMiss;
};
constexpr TShape Shapes[] = {
    {orDirect, 2, 8192, mpWriteAllocate},          {orAssociative, 2, 8192, mpWriteAllocate},
    {orAssociative, 2, 65536, mpWriteAround},      {orSetAssociative, 2, 8192, mpWriteAround},
    {orSetAssociative, 4, 16384, mpWriteAllocate}, {orSetAssociative, 16, 65536, mpWriteAround},
};

TSimSettings OptSettings(const TShape &shape) {
  TSimSettings s;
  s.Organization = shape.Organization;
  s.Sets = shape.Sets;
  s.Replacement = rpOPT;
  s.CacheSize = shape.CacheSize;
  s.BlockSize = 1024; // 256 blocks in the memory: blocks come back soon
  s.MemorySize = 262144;
  s.WordSize = 32;
  s.WriteMiss = shape.WriteMiss;
  s.WritePercent = 25;
  s.MaxSegSize = 2048; // segments of a block or two

  return s;
}

std::string Describe(const TSimSettings &s) {
  return std::to_string(s.Organization) + "/" + std::to_string(s.Sets) + " sets/" +
         std::to_string(s.CacheSize) + " B/write miss " + std::to_string(s.WriteMiss);
}

// The policy's view of every range: each slot's next use and the next victim.
std::vector<std::vector<std::int64_t>> Views(const TCacheModel &model) {
  const TSimSettings &s = model.Settings();
  const std::uint32_t ranges = s.Organization == orSetAssociative ? s.Sets : 1;
  std::vector<std::vector<std::int64_t>> views;
  for (std::uint32_t range = 0; range < ranges; ++range) {
    const TPolicyState state = model.PolicyState(range * s.BlockSize);
    views.push_back(state.NextUse);
    views.back().push_back(state.NextSlot);
  }
  return views;
}

// halfSteps forward, then each taken back: the views as they were before it, and done again the
// same result.
void ExpectStepsBackExactly(TCacheModel &model, int halfSteps) {
  std::vector<TStepResult> forward;
  std::vector<std::vector<std::vector<std::int64_t>>> views{Views(model)};
  for (int i = 0; i < halfSteps; ++i) {
    forward.push_back(model.HalfStep());
    views.push_back(Views(model));
  }
  for (int i = halfSteps; i > 0; --i) {
    ASSERT_TRUE(model.UndoHalfStep());
    ASSERT_EQ(Views(model), views[static_cast<std::size_t>(i - 1)]) << "back to " << i - 1;
  }
  for (int i = 0; i < halfSteps; ++i)
    ASSERT_EQ(model.HalfStep(), forward[static_cast<std::size_t>(i)]) << "half-step " << i;
  EXPECT_EQ(Views(model), views.back());
}

TEST(OptPolicy, GeneratedStreamsAsAPlainScanOfTheFuture) {
  constexpr std::size_t accesses = 3000;
  for (const TShape &shape : Shapes)
    for (const TAddressPattern pattern : {apRandom, apSegment}) {
      TSimSettings s = OptSettings(shape);
      s.AddressPattern = pattern;
      SCOPED_TRACE(Describe(s) + " pattern " + std::to_string(pattern));
      SetRandomState(4242u);
      TCacheModel model(s);
      const std::vector<TStreamAccess> stream = GeneratedStream(s, 4242u, accesses);
      EXPECT_EQ(ModelOutcomes(model, accesses), PlainOpt(s, stream, accesses));
    }
}

TEST(OptPolicy, TracesAsAPlainScanOfTheFuture) {
  constexpr std::size_t accesses = 3000;
  for (const TShape &shape : Shapes) {
    const TSimSettings s = OptSettings(shape);
    SCOPED_TRACE(Describe(s));
    const std::vector<TStreamAccess> stream = RandomTrace(accesses, 200, s.BlockSize, 11);
    TCacheModel model(s, {.Trace = TraceOf(stream)});
    EXPECT_EQ(ModelOutcomes(model, accesses), PlainOpt(s, stream, accesses));
  }
}

TEST(OptPolicy, BlockWhoseNextUseComesIntoViewKeepsIt) {
  // Two slots. Block 1 is used at 0 and again just within the view of access 3, block 2 at 1 and
  // only beyond every view until then: when block 3 comes at 3 the victim is block 2, never used
  // again in view; block 1, whose use came into view at access 3 itself, stays. A cache that kept
  // block 1's next use as none (from its reference at 0, out of view) would evict it, the lowest.
  TSimSettings s = OptSettings({orAssociative, 2, 2048, mpWriteAllocate});
  std::vector<TStreamAccess> stream(static_cast<std::size_t>(View) + 10, {9 * 1024, false});
  const auto at = [&](std::int64_t i) -> TStreamAccess & {
    return stream[static_cast<std::size_t>(i)];
  };
  at(0) = {1 * 1024, false};
  at(1) = {2 * 1024, false};
  at(2) = {1 * 1024 + 8, false}; // a hit; its next use lies View + 1 accesses on
  at(3) = {3 * 1024, false};
  at(2 + View + 1) = {1 * 1024, false};
  at(3 + View + 2) = {2 * 1024, false};
  TCacheModel model(s, {.Trace = TraceOf(stream)});
  const std::vector<TOutcome> outcomes = ModelOutcomes(model, 4);
  EXPECT_EQ(outcomes, PlainOpt(s, stream, 4));
  EXPECT_EQ(outcomes[3].Slot, 1) << "block 2 is replaced, block 1 kept";
  // Taken back, block 1 has no next use in view again before access 3.
  TCacheModel stepped(s, {.Trace = TraceOf(stream)});
  ExpectStepsBackExactly(stepped, 10);
}

TEST(OptPolicy, MissesNoMoreThanAnyOtherPolicy) {
  // Random replacement draws from the generator's source, so it is held to OPT on traces and on
  // sequential addresses only, where the stream does not depend on the draws.
  constexpr std::size_t accesses = 20000;
  for (const TShape &shape : Shapes)
    for (int stream = 0; stream < 3; ++stream) {
      TSimSettings s = OptSettings(shape);
      s.AddressPattern = stream == 2 ? apSequential : apSegment;
      s.MemorySize = stream == 2 ? 262144 : s.MemorySize;
      const TModelTrace trace =
          stream == 0 ? TraceOf(RandomTrace(accesses, 150, s.BlockSize, 5)) : nullptr;
      SCOPED_TRACE(Describe(s) + " stream " + std::to_string(stream));
      auto misses = [&](TReplacement replacement) {
        TSimSettings t = s;
        t.Replacement = replacement;
        SetRandomState(99u);
        TCacheModel model(t, {.Explanation = TExplanation::None, .Trace = trace});
        model.RunAccesses(accesses);
        return model.Addresses() - model.Hits();
      };
      const std::int64_t opt = misses(rpOPT);
      for (int r = 0; r < ReplacementCount; ++r) {
        const auto replacement = static_cast<TReplacement>(r);
        if (replacement == rpOPT || CheckSettings([&] {
              TSimSettings t = s;
              t.Replacement = replacement;
              return t;
            }()))
          continue;
        if (replacement == rpRandom && stream == 1) continue;
        EXPECT_LE(opt, misses(replacement)) << "policy " << r;
      }
    }
}

TEST(OptPolicy, StepsBackExactly) {
  // Over a stream long enough to replace in every range, under write-back so that write-backs
  // come in between.
  for (const TShape &shape : Shapes) {
    TSimSettings s = OptSettings(shape);
    s.AddressPattern = apSegment;
    s.WriteHit = mpWriteBack;
    SCOPED_TRACE(Describe(s));
    SetRandomState(7u);
    TCacheModel model(s);
    ExpectStepsBackExactly(model, 3000);
    if (s.Organization != orDirect) {
      EXPECT_GT(model.Evictions(), 10) << "replaces";
    }
  }
}

} // namespace
