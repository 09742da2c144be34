// Taking half-steps back: a model that goes back and forth must be, at every point, the model that
// only went forward.

#include "TestSupport.h"
#include "base/Random.h"
#include "model/CacheModel.h"

#include <gtest/gtest.h>

#include <memory>
#include <random>
#include <string>
#include <vector>

namespace {

// Everything a half-step may change that the model shows, in a row of numbers: the fields, the
// counters, the last access filed, the block table, the policy's view and the random state.
class TDigest {
public:
  explicit TDigest(std::vector<std::int64_t> &values) : Values(values) { Values.clear(); }
  template <class T> void Add(T value) { Values.push_back(static_cast<std::int64_t>(value)); }
  std::vector<std::int64_t> &Values;
};

// The first place where two states differ, as "field k: a, b"; empty when they are the same.
std::string Difference(const std::vector<std::int64_t> &a, const std::vector<std::int64_t> &b) {
  for (std::size_t k = 0; k < std::max(a.size(), b.size()); ++k) {
    const std::int64_t x = k < a.size() ? a[k] : -999, y = k < b.size() ? b[k] : -999;
    if (x != y)
      return "value " + std::to_string(k) + ": " + std::to_string(x) + ", expected " +
             std::to_string(y);
  }
  return "";
}

void StateInto(std::vector<std::int64_t> &values, const TCacheModel &m, bool withHistory) {
  TDigest d(values);
  for (auto v : {std::int64_t{m.CurAddress()},
                 static_cast<std::int64_t>(m.Phase()),
                 std::int64_t{m.SegStart()},
                 std::int64_t{m.SegSize()},
                 std::int64_t{m.Addresses()},
                 std::int64_t{m.WriteAccesses()},
                 std::int64_t{m.Hits()},
                 std::int64_t{m.CacheAccesses()},
                 std::int64_t{m.MemAccesses()},
                 std::int64_t{m.CurBlock()},
                 std::int64_t{m.PrevSet()},
                 std::int64_t{m.CurSet()},
                 std::int64_t{m.IsHit()},
                 std::int64_t{m.IsWrite()},
                 std::int64_t{m.VictimDirty()},
                 std::int64_t{m.FetchPending()},
                 std::int64_t{RandomState()},
                 m.Evictions(),
                 m.WriteBacks(),
                 m.CompulsoryMisses(),
                 m.CapacityMisses(),
                 m.ConflictMisses()})
    d.Add(v);
  if (withHistory) d.Add(m.AccessRecordCount());
  if (withHistory && m.AccessRecordCount() > 0) {
    const TAccessRecord r = m.AccessRecord(m.AccessRecordCount() - 1);
    for (auto v :
         {std::int64_t{r.Address}, std::int64_t{r.Slot}, std::int64_t{r.Set},
          std::int64_t{r.IsWrite}, std::int64_t{r.IsHit}, std::int64_t{r.Evicted},
          std::int64_t{r.WrittenBack}, std::int64_t{r.DisplacedBlock}, std::int64_t{r.Class}})
      d.Add(v);
  }
  for (const TCacheBlock &b : m.Blocks()) {
    d.Add(b.Address);
    d.Add(b.Uses);
    d.Add(b.Valid);
    d.Add(b.Dirty);
  }
  for (const TPolicyState &p : test::RangeStates(m))
    test::PolicyInto(d.Values, p);
}

std::vector<std::int64_t> DigestOf(const TCacheModel &m, bool withHistory = true) {
  std::vector<std::int64_t> values;
  StateInto(values, m, withHistory);
  return values;
}

// The state folded into one number, for comparing at every half-step of a long run.
std::uint64_t HashOf(const TCacheModel &m) {
  std::uint64_t hash = 14695981039346656037ull;
  thread_local std::vector<std::int64_t> values; // reused: a long run hashes at every half-step
  StateInto(values, m, true);
  for (const std::int64_t v : values) {
    hash = (hash ^ static_cast<std::uint64_t>(v)) * 0x100000001B3ull;
    hash ^= hash >> 29;
  }
  return hash;
}

// Small caches in small memories, so that ranges fill and blocks are replaced, over every
// organisation, policy and address pattern.
TSimSettings SmallSettings(std::mt19937 &rng) {
  auto pick = [&](int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi)(rng); };
  for (;;) {
    TSimSettings s;
    s.Organization = TOrganization(pick(0, OrganizationCount - 1));
    s.Replacement = TReplacement(pick(0, ReplacementCount - 1));
    s.WriteHit = TWriteHitPolicy(pick(0, WriteHitPolicyCount - 1));
    s.WriteMiss = TWriteMissPolicy(pick(0, WriteMissPolicyCount - 1));
    s.AddressPattern = TAddressPattern(pick(0, AddressPatternCount - 1));
    s.MemorySize = 1u << 18;
    const int blockLog = pick(4, 8);
    s.BlockSize = 1u << blockLog;
    s.CacheSize = 1u << std::max(10, blockLog + pick(1, 5));
    s.WordSize = 1u << pick(0, 4);
    s.LineWidth = 1u << pick(0, blockLog);
    s.Sets = 1u << pick(1, 4);
    s.MaxSegSize = 1u << pick(10, 12);
    s.WritePercent = pick(0, 100);
    if (!CheckSettings(s)) return s;
  }
}

// Runs s forward only, then again with random runs back and forth, checking after every half-step
// that the state and results are those of the forward run, then back to the start.
void ExpectBackAndForthEqualsForward(const TSimSettings &s, std::uint32_t seed, int halfSteps,
                                     std::mt19937 &rng) {
  // The model that only goes forward: its state and result after every half-step.
  SetRandomState(seed);
  std::vector<std::uint64_t> digests;
  std::vector<TStepResult> results;
  {
    TCacheModel forward(s);
    digests.push_back(HashOf(forward));
    results.emplace_back();
    for (int i = 0; i < halfSteps; ++i) {
      results.push_back(forward.HalfStep());
      digests.push_back(HashOf(forward));
    }
  }

  SetRandomState(seed);
  TCacheModel model(s);
  std::size_t at = 0; // half-steps done
  while (at < static_cast<std::size_t>(halfSteps)) {
    const int forwardBy = std::uniform_int_distribution<int>(1, 200)(rng);
    for (int i = 0; i < forwardBy && at < static_cast<std::size_t>(halfSteps); ++i) {
      const TStepResult r = model.HalfStep();
      ++at;
      ASSERT_EQ(r, results[at]) << "half-step " << at;
      ASSERT_EQ(HashOf(model), digests[at]) << "state after half-step " << at;
    }
    const int backBy = std::uniform_int_distribution<int>(0, 150)(rng);
    for (int i = 0; i < backBy && at > 0; ++i) {
      ASSERT_TRUE(model.UndoHalfStep());
      --at;
      ASSERT_EQ(HashOf(model), digests[at]) << "state back at half-step " << at;
      if (at > 0) {
        ASSERT_TRUE(model.LastStep().has_value());
        ASSERT_EQ(*model.LastStep(), results[at]) << "last half-step " << at;
      }
    }
    ASSERT_EQ(model.UndoableHalfSteps(), at);
  }
  // All the way back to the start, and nothing more.
  while (at > 0) {
    ASSERT_TRUE(model.UndoHalfStep());
    --at;
  }
  EXPECT_EQ(HashOf(model), digests[0]);
  EXPECT_FALSE(model.LastStep().has_value());
  EXPECT_FALSE(model.UndoHalfStep());
}

TEST(Undo, BackAndForthEqualsOnlyForward) {
  std::mt19937 rng(20261222);
  for (int config = 0; config < 40; ++config) {
    const TSimSettings s = SmallSettings(rng);
    SCOPED_TRACE(::testing::Message() << "configuration " << config);
    ExpectBackAndForthEqualsForward(s, static_cast<std::uint32_t>(rng()), 2000, rng);
    if (HasFatalFailure()) return;
  }
}

// More sets than a byte counts: the set indicator before a miss, which an access keeps beside its
// slot, comes back whole; the results name sets above 255. (The policies over many sets: the
// differential test.)
TEST(Undo, ManySetsComeBackWhole) {
  std::mt19937 rng(512);
  {
    TSimSettings s;
    s.Organization = orSetAssociative;
    s.Replacement = rpLRU;
    s.CacheSize = 16384; // 1,024 slots of 16 bytes: 512 sets of two
    s.BlockSize = 16;
    s.Sets = 512;
    s.MemorySize = 262144;
    s.AddressPattern = apRandom;
    s.WriteHit = mpWriteBack;
    s.WritePercent = 30;
    // Each state compared takes the view of all 512 sets: a short run, long enough to reach them.
    ExpectBackAndForthEqualsForward(s, 77, 80, rng);
    if (HasFatalFailure()) return;
    SetRandomState(77);
    TCacheModel model(s);
    bool highSet = false;
    for (int i = 0; i < 400; ++i)
      for (const TStepResult &r : test::Access(model))
        if (r.SetMoves) {
          ASSERT_EQ(r.CurSet, (r.Address >> 4) % 512);
          highSet = highSet || r.CurSet > 255;
        }
    EXPECT_TRUE(highSet);
    EXPECT_EQ(model.AccessRecord(model.AccessRecordCount() - 1).Set,
              (static_cast<std::uint32_t>(model.CurAddress()) >> 4) % 512);
  }
}

// A trace's stream takes no draw for an address or a write, so undoing a look-up must not take
// any back either: back and forth over a trace, under random replacement, to its very end.
TEST(Undo, BackAndForthOverATrace) {
  std::mt19937 rng(7);
  for (int config = 0; config < 12; ++config) {
    const TSimSettings s = SmallSettings(rng);
    SCOPED_TRACE(::testing::Message() << "configuration " << config);
    auto trace = std::make_shared<TTrace>();
    for (int i = 0; i < 400; ++i)
      trace->Accesses.push_back(
          {static_cast<std::uint32_t>(rng()) % (2 * s.MemorySize), rng() % 3 == 0});
    const TModelOptions options{.Trace = trace};
    SetRandomState(99);
    std::vector<std::uint64_t> digests;
    {
      TCacheModel forward(s, options);
      digests.push_back(HashOf(forward));
      while (!forward.TraceEnded()) {
        forward.HalfStep();
        digests.push_back(HashOf(forward));
      }
    }
    SetRandomState(99);
    TCacheModel model(s, options);
    std::size_t at = 0, furthest = 0;
    while (!model.TraceEnded()) {
      model.HalfStep();
      ++at;
      const bool newGround = at > furthest;
      furthest = std::max(furthest, at);
      if (newGround && at % 97 == 0)
        for (int i = 0; i < 40; ++i) {
          ASSERT_TRUE(model.UndoHalfStep());
          --at;
          ASSERT_EQ(HashOf(model), digests[at]) << "state back at half-step " << at;
        }
      ASSERT_EQ(HashOf(model), digests[at]) << "state after half-step " << at;
    }
    EXPECT_EQ(at + 1, digests.size());
  }
}

// Once the history is full, its oldest accesses give way, and with them the half-steps that took
// them back; the newest can still be taken back, down to where the oldest kept access began.
TEST(Undo, TheHistoryKeepsTheNewestAccesses) {
  SetRandomState(7);
  TSimSettings s = test::FourSlots(orAssociative, rpFIFO);
  s.AddressPattern = apSegment;
  constexpr std::size_t chunk = HistoryChunkAccesses;
  const std::size_t accesses = 2 * chunk + 1000;
  TCacheModel model(s, {.HistoryChunks = 2});
  std::vector<std::int64_t> atFirstKept;
  for (std::size_t i = 0; i < accesses; ++i) {
    if (i == chunk) atFirstKept = DigestOf(model, false);
    test::Access(model);
  }
  EXPECT_EQ(model.AccessRecordCount(), chunk + 1000);
  EXPECT_EQ(model.FirstAccessNumber(), static_cast<std::int64_t>(chunk) + 1);
  EXPECT_EQ(model.AccessRecord(0).Number, static_cast<std::int64_t>(chunk) + 1);
  EXPECT_EQ(model.UndoableHalfSteps(), 2 * static_cast<std::int64_t>(chunk + 1000));
  while (model.UndoHalfStep()) {
  }
  EXPECT_EQ(Difference(DigestOf(model, false), atFirstKept), "");
  EXPECT_EQ(model.AccessRecordCount(), 0u);
  // Forward again from there: the same accesses as before.
  for (std::size_t i = 0; i < 10; ++i)
    test::Access(model);
  EXPECT_EQ(model.AccessRecord(9).Number, static_cast<std::int64_t>(chunk) + 10);
  EXPECT_LE(model.HistoryMemoryBytes(), 3 * chunk * 16); // 16 bytes an access
}

} // namespace
