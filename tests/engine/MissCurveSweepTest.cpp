// Fully associative LRU caches of many sizes from one pass over their stream give the hits that a
// run of each gives.

#include "sweep/MissCurveSweep.h"

#include <gtest/gtest.h>

#include <atomic>
#include <memory>
#include <string>
#include <vector>

namespace {

TSimSettings Lru(TAddressPattern pattern, std::uint32_t blockSize) {
  TSimSettings s;
  s.Organization = orAssociative;
  s.Replacement = rpLRU;
  s.AddressPattern = pattern;
  s.MemorySize = 1u << 20;
  s.MaxSegSize = 4096;
  s.BlockSize = blockSize;
  s.WritePercent = 30;
  return s;
}

// Every cache size from 1 kB to 1 MB of base, the sizes of a second block size between, and the
// larger ones again writing back: two streams at two block sizes in one list, and a setting that
// is not of the stream.
std::vector<TSimSettings> EverySize(const TSimSettings &base) {
  std::vector<TSimSettings> configurations;
  for (std::uint32_t bytes = SettingsLimits::MinCacheSize; bytes <= SettingsLimits::MaxCacheSize;
       bytes *= 2) {
    TSimSettings s = base;
    s.CacheSize = bytes;
    configurations.push_back(s);
    s.BlockSize = 256;
    configurations.push_back(s);
    if (bytes >= 65536) {
      s.BlockSize = base.BlockSize;
      s.WriteHit = mpWriteBack;
      configurations.push_back(s);
    }
  }
  return configurations;
}

// A loop over an array of 3,000 words with a table read between, twice, then half of it again:
// reuse at distances on both sides of several cache sizes.
std::shared_ptr<const TTrace> LoopTrace() {
  auto trace = std::make_shared<TTrace>();
  for (int round = 0; round < 3; ++round)
    for (std::uint32_t i = 0; i < (round < 2 ? 3000u : 1500u); ++i) {
      trace->Accesses.push_back({0x20000 + i * 8, i % 5 == 0});
      trace->Accesses.push_back({0x1000 + (i % 97) * 16, false});
    }
  trace->Counts.AccessesKept = static_cast<std::int64_t>(trace->Accesses.size());
  return trace;
}

TEST(MissCurveSweep, HitsEqualARunOfEachSize) {
  const std::shared_ptr<const TTrace> trace = LoopTrace();
  const struct {
    const char *Name;
    TAddressPattern Pattern;
    TRunStream Stream;
  } streams[] = {
      {"random addresses", apRandom, {.Seed = 3, .Accesses = 30000}},
      {"segments", apSegment, {.Seed = 11, .Accesses = 30000}},
      {"sequential", apSequential, {.Seed = 5, .Accesses = 30000}},
      {"trace", apRandom, {.Trace = trace, .Accesses = 12000}},
      // Ends before the accesses asked for, as a run does.
      {"trace shorter than asked", apRandom, {.Trace = trace, .Accesses = 1000000}},
  };
  for (const auto &[name, pattern, stream] : streams) {
    SCOPED_TRACE(name);
    const std::vector<TSimSettings> configurations = EverySize(Lru(pattern, 16));
    std::vector<std::size_t> reported;
    const std::vector<TRunOutcome> outcomes = RunFromMissCurve(
        configurations, stream, nullptr,
        [&](std::size_t index, const TRunOutcome &) { reported.push_back(index); });
    ASSERT_EQ(outcomes.size(), configurations.size());
    EXPECT_EQ(reported.size(), configurations.size());
    std::int64_t fewestHits = -1, mostHits = -1;
    for (std::size_t i = 0; i < configurations.size(); ++i) {
      SCOPED_TRACE(std::to_string(configurations[i].CacheSize) + " b, blocks of " +
                   std::to_string(configurations[i].BlockSize));
      ASSERT_TRUE(HitsFollowFromMissCurve(configurations[i], stream));
      const TRunOutcome alone = RunConfiguration(configurations[i], stream);
      ASSERT_TRUE(alone.Completed);
      EXPECT_TRUE(outcomes[i].Completed);
      EXPECT_TRUE(outcomes[i].FromMissCurve);
      EXPECT_EQ(outcomes[i].Settings, configurations[i]);
      EXPECT_EQ(outcomes[i].Figures.Addresses, alone.Figures.Addresses);
      EXPECT_EQ(outcomes[i].Figures.Hits, alone.Figures.Hits);
      fewestHits = fewestHits < 0 ? alone.Figures.Hits : std::min(fewestHits, alone.Figures.Hits);
      mostHits = std::max(mostHits, alone.Figures.Hits);
    }
    // The sizes differ in their hits: the curve is not one figure repeated.
    EXPECT_LT(fewestHits, mostHits);
  }
}

TEST(MissCurveSweep, OnlyAFullyAssociativeTrueLruThatAllocatesOnWrites) {
  const TSimSettings lru = Lru(apRandom, 16);
  const TRunStream generator{.Seed = 1, .Accesses = 1000};
  EXPECT_TRUE(HitsFollowFromMissCurve(lru, generator));
  const struct {
    const char *Name;
    void (*Change)(TSimSettings &);
  } changes[] = {
      // A write miss leaves the cache as it was: the stack of recent blocks is not the cache's.
      {"write-around", [](TSimSettings &s) { s.WriteMiss = mpWriteAround; }},
      {"tree PLRU", [](TSimSettings &s) { s.Replacement = rpPLRU; }},
      {"FIFO", [](TSimSettings &s) { s.Replacement = rpFIFO; }},
      {"set-associative", [](TSimSettings &s) { s.Organization = orSetAssociative; }},
      {"direct", [](TSimSettings &s) { s.Organization = orDirect; }},
      {"refused", [](TSimSettings &s) { s.BlockSize = 2 * s.CacheSize; }},
  };
  for (const auto &[name, change] : changes) {
    SCOPED_TRACE(name);
    TSimSettings s = lru;
    change(s);
    EXPECT_FALSE(HitsFollowFromMissCurve(s, generator));
  }
  // A feed is read once, by the runs that take its accesses as they come.
  EXPECT_FALSE(HitsFollowFromMissCurve(lru, {.Feed = std::make_shared<TTraceFeed>(1024, 1)}));
}

TEST(MissCurveSweep, CancelledBeforeThePassCompletesNothing) {
  const std::atomic<bool> cancel{true};
  int reported = 0;
  const std::vector<TRunOutcome> outcomes =
      RunFromMissCurve(EverySize(Lru(apRandom, 16)), {.Seed = 1, .Accesses = 100000}, &cancel,
                       [&](std::size_t, const TRunOutcome &) { ++reported; });
  EXPECT_EQ(reported, 0);
  for (const TRunOutcome &outcome : outcomes)
    EXPECT_FALSE(outcome.Completed);
}

} // namespace
