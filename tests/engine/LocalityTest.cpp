// Reuse distances, the miss-ratio curve and the working set, held against plain counts by a scan,
// a plain LRU cache, and separate runs of the model as a fully associative true-LRU cache.

#include "base/Random.h"
#include "locality/LocalityMeter.h"
#include "locality/LocalityRun.h"
#include "model/CacheModel.h"
#include "sweep/Sweep.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <memory>
#include <thread>
#include <unordered_map>
#include <utility>
#include <vector>

namespace {

// A stream with reuse at every distance: a few hot blocks, a loop over a few thousand, and blocks
// at random from a larger range; deterministic.
std::vector<std::uint32_t> MixedBlocks(std::size_t count, std::uint32_t range, std::uint32_t seed) {
  std::vector<std::uint32_t> blocks;
  std::uint32_t state = seed;
  auto next = [&] { return state = state * 1664525u + 1013904223u; };
  for (std::size_t i = 0; i < count; ++i) {
    const std::uint32_t kind = next() >> 30;
    if (kind == 0)
      blocks.push_back(next() >> 28); // 16 hot blocks
    else if (kind == 1)
      blocks.push_back(static_cast<std::uint32_t>(100 + i % 3000));
    else
      blocks.push_back((next() >> 8) % range);
  }
  return blocks;
}

// The distinct blocks referenced since each reference's previous one, by a scan back; -1 for a
// first reference.
std::vector<std::int64_t> ScannedDistances(const std::vector<std::uint32_t> &blocks) {
  std::vector<std::int64_t> distances;
  // seenAt[b]: the reference whose scan last counted block b.
  std::vector<std::size_t> seenAt(*std::ranges::max_element(blocks) + 1, SIZE_MAX);
  for (std::size_t i = 0; i < blocks.size(); ++i) {
    std::int64_t between = 0;
    std::size_t j = i;
    while (j > 0 && blocks[j - 1] != blocks[i])
      if (std::exchange(seenAt[blocks[--j]], i) != i) ++between;
    distances.push_back(j == 0 ? -1 : between);
  }
  return distances;
}

// A plain fully associative LRU cache of capacity blocks: a linked list of the blocks by recency,
// in arrays over the blocks (all below range); returns its misses over the stream.
std::int64_t PlainLruMisses(const std::vector<std::uint32_t> &blocks, std::uint32_t range,
                            std::size_t capacity) {
  constexpr std::uint32_t None = UINT32_MAX;
  std::vector<std::uint32_t> newer(range, None), older(range, None);
  std::vector<bool> cached(range, false);
  std::uint32_t newest = None, oldest = None;
  std::size_t held = 0;
  std::int64_t misses = 0;
  auto unlink = [&](std::uint32_t b) {
    (newer[b] == None ? newest : older[newer[b]]) = older[b];
    (older[b] == None ? oldest : newer[older[b]]) = newer[b];
  };
  for (const std::uint32_t b : blocks) {
    if (cached[b]) {
      unlink(b);
    } else {
      ++misses;
      if (held == capacity) {
        const std::uint32_t victim = oldest;
        unlink(victim);
        cached[victim] = false;
      } else {
        ++held;
      }
      cached[b] = true;
    }
    older[b] = newest;
    newer[b] = None;
    (newest == None ? oldest : newer[newest]) = b;
    newest = b;
  }
  return misses;
}

TLocalityMeter Measured(const std::vector<std::uint32_t> &blocks) {
  TLocalityMeter meter;
  for (const std::uint32_t b : blocks)
    meter.Reference(b);
  return meter;
}

TEST(ReuseDistances, EqualACountOfDistinctBlocksByAScan) {
  // Past the first compaction of the times (1,024) and the first growth of the table (512
  // blocks), several times over; and a stream that compacts with few blocks.
  for (const auto &blocks :
       {MixedBlocks(6000, 4000, 1), MixedBlocks(6000, 300, 2), std::vector<std::uint32_t>{7}}) {
    const std::vector<std::int64_t> expected = ScannedDistances(blocks);
    TReuseDistances distances;
    std::map<std::uint32_t, std::uint64_t> last;
    for (std::size_t i = 0; i < blocks.size(); ++i) {
      SCOPED_TRACE(i);
      const TReuseDistances::TReuse reuse = distances.Reference(blocks[i]);
      ASSERT_EQ(reuse.Distance ? static_cast<std::int64_t>(*reuse.Distance) : -1, expected[i]);
      const auto previous = last.find(blocks[i]);
      ASSERT_EQ(reuse.PreviousReference,
                previous == last.end() ? std::nullopt : std::optional(previous->second));
      last[blocks[i]] = i;
    }
    EXPECT_EQ(distances.DistinctBlocks(), last.size());
  }
}

TEST(ReuseHistogram, CurveEqualsAPlainLruOfEverySize) {
  constexpr std::uint32_t Range = 9000;
  const std::vector<std::uint32_t> blocks = MixedBlocks(12000, Range, 3);
  const TLocalityMeter meter = Measured(blocks);
  for (std::size_t capacity = 1; capacity <= 4096; ++capacity)
    ASSERT_EQ(meter.Misses(capacity), PlainLruMisses(blocks, Range, capacity))
        << capacity << " blocks";
}

TEST(ReuseHistogram, BucketsMeanAndMedianFollowTheDistances) {
  // Distances 0, 1, 1, 2000 (a loop of 2001 blocks), and four first references beyond those.
  std::vector<std::uint32_t> blocks{1, 1, 2, 1, 2};
  for (std::uint32_t b = 10; b <= 2010; ++b)
    blocks.push_back(b);
  blocks.push_back(10);
  const TLocalitySummary summary = Measured(blocks).Summary();
  const std::vector<TReuseBucket> expected{{{0, 0}, 1}, {{1, 1}, 2}, {{1024, 2047}, 1}, {{}, 2003}};
  EXPECT_EQ(summary.Histogram, expected);
  EXPECT_DOUBLE_EQ(summary.MeanDistance, 2002.0 / 4);
  EXPECT_EQ(summary.MedianDistance, (TDistanceRange{1, 1}));
  EXPECT_EQ(summary.References, static_cast<std::int64_t>(blocks.size()));
  EXPECT_EQ(summary.DistinctBlocks, 2003u);
  // Every power of two below the distinct blocks, then the distinct blocks, where only the first
  // references miss.
  ASSERT_EQ(summary.MissRatioCurve.size(), 12u);
  EXPECT_EQ(summary.MissRatioCurve[0], (TMissCurvePoint{1, 2003 + 2 + 1}));
  EXPECT_EQ(summary.MissRatioCurve[1], (TMissCurvePoint{2, 2003 + 1}));
  EXPECT_EQ(summary.MissRatioCurve[10], (TMissCurvePoint{1024, 2003 + 1}));
  EXPECT_EQ(summary.MissRatioCurve.back(), (TMissCurvePoint{2003, 2003}));
  EXPECT_EQ(Measured({}).Summary().MissRatioCurve, std::vector<TMissCurvePoint>{});
}

TEST(ReuseHistogram, DistancesBeyondTheExactRangeCountByPowersOfTwo) {
  // A loop of 70,000 blocks twice: every reuse at distance 69,999, beyond the exact counts.
  std::vector<std::uint32_t> blocks;
  for (int round = 0; round < 2; ++round)
    for (std::uint32_t b = 0; b < 70000; ++b)
      blocks.push_back(b);
  const TLocalityMeter meter = Measured(blocks);
  EXPECT_EQ(meter.Misses(65536), 140000);
  EXPECT_EQ(meter.Misses(131072), 70000);
  EXPECT_EQ(meter.Reuses().MedianDistance(), (TDistanceRange{65536, 131071}));
  EXPECT_EQ(meter.Reuses().Buckets().front(), (TReuseBucket{{65536, 131071}, 70000}));
}

TEST(WorkingSet, EqualsDistinctBlocksOfEachWindowCountedPlainly) {
  const std::vector<std::uint32_t> blocks = MixedBlocks(250000, 60000, 4);
  const TLocalityMeter meter = Measured(blocks);
  const std::vector<TWorkingSetFigure> figures = meter.WorkingSet().Figures();
  ASSERT_EQ(figures.size(), TWorkingSet::Taus.size());
  for (std::size_t w = 0; w < TWorkingSet::Taus.size(); ++w) {
    const std::size_t tau = TWorkingSet::Taus[w];
    std::unordered_map<std::uint32_t, int> inWindow;
    double sum = 0;
    std::uint64_t max = 0, windows = 0;
    for (std::size_t i = 0; i < blocks.size(); ++i) {
      ++inWindow[blocks[i]];
      if (i >= tau && --inWindow[blocks[i - tau]] == 0) inWindow.erase(blocks[i - tau]);
      if (i + 1 >= tau) {
        sum += static_cast<double>(inWindow.size());
        max = std::max<std::uint64_t>(max, inWindow.size());
        ++windows;
      }
    }
    EXPECT_EQ(figures[w].Tau, tau);
    EXPECT_NEAR(figures[w].Mean, sum / static_cast<double>(windows), 1e-6) << tau;
    EXPECT_EQ(figures[w].Max, max) << tau;
  }
  // Shorter than every window: the whole stream is the one window.
  for (const TWorkingSetFigure &figure : Measured({3, 4, 3}).WorkingSet().Figures())
    EXPECT_EQ(figure, (TWorkingSetFigure{figure.Tau, 2.0, 2}));
}

// A fully associative true-LRU cache of blocks blocks, in a memory of 4 MB.
TSimSettings FullyAssociativeLru(std::uint32_t blocks, std::uint32_t blockSize) {
  TSimSettings s;
  s.Organization = orAssociative;
  s.Replacement = rpLRU;
  s.AddressPattern = apRandom;
  s.MemorySize = 1u << 22;
  s.BlockSize = blockSize;
  s.CacheSize = blocks * blockSize;
  s.WritePercent = 30;
  return s;
}

// A program's trace: a walk over a matrix by rows and then by columns, with a small table read
// between, twice.
std::shared_ptr<const TTrace> MatrixTrace() {
  auto trace = std::make_shared<TTrace>();
  for (int round = 0; round < 2; ++round)
    for (std::uint32_t order = 0; order < 2; ++order)
      for (std::uint32_t i = 0; i < 160; ++i)
        for (std::uint32_t j = 0; j < 160; ++j) {
          const std::uint32_t cell = order == 0 ? i * 160 + j : j * 160 + i;
          trace->Accesses.push_back({0x100000 + cell * 8, (cell & 3) == 0});
          trace->Accesses.push_back({0x4000 + (j & 63) * 4, false});
        }
  trace->Counts.AccessesKept = static_cast<std::int64_t>(trace->Accesses.size());
  return trace;
}

TEST(LocalityRun, CurveEqualsSeparateFullyAssociativeLruRunsOfTheModel) {
  const std::shared_ptr<const TTrace> trace = MatrixTrace();
  for (const bool fromTrace : {false, true}) {
    SCOPED_TRACE(fromTrace ? "trace" : "generator");
    const std::int64_t accesses =
        fromTrace ? static_cast<std::int64_t>(trace->Accesses.size()) : 40000;
    // A cache of 2 blocks needs blocks of 512 bytes (1 kB at the least), the others fit 256.
    std::map<std::uint32_t, TLocalityMeter> meters;
    for (std::uint32_t blocks = 2; blocks <= 4096; blocks *= 2) {
      SCOPED_TRACE(blocks);
      const std::uint32_t blockSize = blocks == 2 ? 512 : 256;
      const TSimSettings settings = FullyAssociativeLru(blocks, blockSize);
      ASSERT_FALSE(CheckSettings(settings));
      if (!meters.contains(blockSize))
        meters.emplace(blockSize,
                       MeasureLocality(settings, {.Trace = fromTrace ? trace.get() : nullptr,
                                                  .Seed = 99,
                                                  .Accesses = accesses,
                                                  .BlockSize = blockSize}));
      SetRandomState(99);
      TCacheModel model(settings,
                        {.Explanation = TExplanation::None, .Trace = fromTrace ? trace : nullptr});
      model.RunAccesses(accesses);
      ASSERT_EQ(model.Addresses(), accesses);
      EXPECT_EQ(meters.at(blockSize).Misses(blocks), model.Addresses() - model.Hits());
    }
  }
}

// The blocks of the model's own look-ups, half-step by half-step.
TLocalityMeter MeasuredFromLookups(const TSimSettings &settings, std::uint32_t seed,
                                   std::int64_t accesses) {
  SetRandomState(seed);
  TCacheModel model(settings, {.Explanation = TExplanation::None});
  TLocalityMeter meter;
  while (model.Addresses() < accesses || model.AccessUnderWay()) {
    const TStepResult step = model.HalfStep();
    if (step.Kind == skLookup) meter.Reference(step.Address >> model.BlockBits());
  }
  return meter;
}

TEST(LocalityRun, MeasuresTheStreamOfTheModelsOwnLookups) {
  // Random replacement draws between the generator's draws: its stream is the model's, and a copy
  // of the generator alone would go astray after the first replacement.
  struct TCase {
    TOrganization Organization;
    TReplacement Replacement;
    TAddressPattern Pattern;
  };
  for (const TCase c :
       {TCase{orAssociative, rpRandom, apRandom}, TCase{orSetAssociative, rpRandom, apSegment},
        TCase{orDirect, rpRandom, apRandom}, TCase{orAssociative, rpLRU, apSegment},
        TCase{orSetAssociative, rpSRRIP, apSequential}}) {
    TSimSettings s;
    s.Organization = c.Organization;
    s.Replacement = c.Replacement;
    s.AddressPattern = c.Pattern;
    s.MemorySize = 1u << 18;
    s.MaxSegSize = 4096;
    s.Sets = 4;
    s.WritePercent = 40;
    SCOPED_TRACE(testing::Message()
                 << int{c.Organization} << " " << int{c.Replacement} << " " << int{c.Pattern});
    ASSERT_FALSE(CheckSettings(s));
    const TLocalitySummary measured =
        MeasureLocality(s, {.Seed = 7, .Accesses = 20000, .BlockSize = s.BlockSize}).Summary();
    EXPECT_EQ(measured, MeasuredFromLookups(s, 7, 20000).Summary());
    EXPECT_EQ(StreamIsFixed(s, false), c.Replacement != rpRandom || c.Organization == orDirect);
  }
}

TEST(LocalityRun, ASweepMeasuresEachConfigurationOnAFeedAsOnTheWholeTrace) {
  const std::shared_ptr<const TTrace> trace = MatrixTrace();
  std::vector<TSimSettings> configurations;
  for (const std::uint32_t blockSize : {16u, 64u, 256u}) {
    TSimSettings s = FullyAssociativeLru(64, blockSize);
    s.MemorySize = 1u << 20; // below some of the trace's addresses: they are taken modulo it
    s.Replacement = rpRandom;
    configurations.push_back(s);
  }
  // A feed of a small window, read on a thread of its own as the runner reads a file.
  const auto feed = std::make_shared<TTraceFeed>(std::size_t{1} << 12, 2);
  std::vector<TRunOutcome> outcomes;
  {
    const std::jthread runs([&] {
      outcomes = RunSweep(configurations, {.Accesses = 1 << 30, .Feed = feed, .Locality = true}, 2);
    });
    for (const TTraceAccess &access : trace->Accesses)
      feed->Append(access);
    feed->Finish();
  }
  ASSERT_EQ(outcomes.size(), configurations.size());
  for (std::size_t i = 0; i < outcomes.size(); ++i) {
    SCOPED_TRACE(i);
    ASSERT_TRUE(outcomes[i].Completed && outcomes[i].Locality);
    const TSimSettings &s = configurations[i];
    EXPECT_EQ(
        *outcomes[i].Locality,
        MeasureLocality(s, {.Trace = trace.get(), .Accesses = 1 << 30, .BlockSize = s.BlockSize})
            .Summary());
    // And without a feed, on the whole trace.
    const TRunOutcome alone =
        RunConfiguration(s, {.Trace = trace, .Accesses = 1 << 30, .Locality = true});
    EXPECT_EQ(alone.Locality, outcomes[i].Locality);
  }
}

} // namespace
