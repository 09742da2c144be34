// Configurations run side by side see one stream and give the figures each gives alone.

#include "sweep/Sweep.h"
#include "TestSupport.h"
#include "base/Random.h"
#include "model/CacheModel.h"

#include <gtest/gtest.h>

#include <atomic>
#include <memory>
#include <set>
#include <vector>

namespace {

// Random addresses and random replacement make the figures depend on the random source, so equal
// figures point to runs that drew the same numbers in the same order.
TSimSettings RandomAddresses() {
  TSimSettings s;
  s.AddressPattern = apRandom;
  s.MemorySize = 1u << 20;
  s.WritePercent = 30;
  s.Replacement = rpRandom;
  return s;
}

TEST(Sweep, AConfigurationRunsAsAModelStepsAlone) {
  const TSimSettings s = RandomAddresses();
  const TRunOutcome outcome = RunConfiguration(s, TRunStream{.Seed = 4242, .Accesses = 5000});
  ASSERT_TRUE(outcome.Completed);
  // The state is set before the model is built, so whatever the model draws follows from 4242, the
  // Seed of the run above.
  SetRandomState(4242);
  TCacheModel model(s);
  test::Accesses(model, 5000);
  EXPECT_EQ(outcome.Figures.Addresses, 5000);
  EXPECT_EQ(outcome.Figures.Hits, model.Hits());
  EXPECT_EQ(outcome.Figures.Writes, model.WriteAccesses());
  EXPECT_EQ(outcome.Figures.MemoryAccesses, model.MemAccesses());
  EXPECT_EQ(outcome.Figures.ConflictMisses, model.ConflictMisses());
  EXPECT_EQ(outcome.Figures.CapacityMisses, model.CapacityMisses());
  EXPECT_EQ(outcome.Figures.Evictions, model.Evictions());
  // The comparison is exact, so 10 and 100 have to be the times that RunConfiguration works with
  // too.
  EXPECT_EQ(outcome.Figures.AverageAccessTimeNs, model.AverageAccessTime(10, 100));
}

TEST(Sweep, SideBySideEqualsOneAfterAnother) {
  // 3 sizes by 2 organisations by 2 set counts give 12 configurations. Index 1 differs from index
  // 0 in Sets only, index 2 takes the next organisation with Sets back at 2, and index 4 is the
  // first with 4k.
  const auto expanded =
      ExpandSweep(RandomAddresses(), {{"CacheSize", {"1k", "4k", "16k"}},
                                      {"Organization", {"orDirect", "orSetAssociative"}},
                                      {"Sets", {"2", "16"}}});
  const auto &configurations = std::get<std::vector<TSimSettings>>(expanded);
  ASSERT_EQ(configurations.size(), 12u);
  // The last axis varies fastest.
  EXPECT_EQ(configurations[0].CacheSize, 1024u);
  EXPECT_EQ(configurations[1].Sets, 16u);
  EXPECT_EQ(configurations[2].Organization, orSetAssociative);
  const TRunStream stream{.Seed = 9, .Accesses = 20000};
  // The set has no lock of its own, so the callback below relies on calls that do not overlap,
  // though four workers run.
  std::set<std::size_t> reported;
  const std::vector<TRunOutcome> outcomes =
      RunSweep(configurations, stream, 4, nullptr,
               [&](std::size_t index, const TRunOutcome &) { reported.insert(index); });
  ASSERT_EQ(outcomes.size(), configurations.size());
  EXPECT_EQ(reported.size(), configurations.size());
  int refused = 0;
  for (std::size_t i = 0; i < outcomes.size(); ++i) {
    // The same configuration and stream again, by itself on this thread: the outcome at index i
    // has to match it whichever worker took it and whenever it ended.
    const TRunOutcome alone = RunConfiguration(configurations[i], stream);
    EXPECT_EQ(outcomes[i].Settings, configurations[i]);
    EXPECT_EQ(outcomes[i].Refused.has_value(), alone.Refused.has_value()) << i;
    EXPECT_EQ(outcomes[i].Figures, alone.Figures) << "configuration " << i;
    EXPECT_EQ(outcomes[i].Completed, !alone.Refused) << i;
    refused += alone.Refused.has_value() ? 1 : 0;
  }
  // 1k of 16-byte blocks has 64 slots: 16 sets fit, and every other combination too.
  EXPECT_EQ(refused, 0);
  // Index 3 is 1k, set associative, with 16 sets. Larger blocks leave 1024 / 256 = 4 slots, fewer
  // than the sets.
  TSimSettings tooManySets = configurations[3];
  tooManySets.CacheSize = 1024;
  tooManySets.BlockSize = 256; // 4 slots, 16 sets
  const auto result = RunSweep({tooManySets}, stream);
  ASSERT_TRUE(result[0].Refused.has_value());
  EXPECT_EQ(result[0].Refused->Fault, TSettingsFault::MoreSetsThanBlocks);
  EXPECT_FALSE(result[0].Completed);
}

TEST(Sweep, ATraceEndsEveryRunAtItsEnd) {
  auto trace = std::make_shared<TTrace>();
  for (std::uint32_t i = 0; i < 300; ++i)
    trace->Accesses.push_back({i * 64 % 4096, i % 5 == 0});
  // The limit of 1000 is not reached, as the trace ends at 300. Its own writes count, every fifth
  // access or 300 / 5 = 60, although the second configuration asks for random addresses and 30
  // percent writes.
  const std::vector<TRunOutcome> outcomes =
      RunSweep({TSimSettings{}, RandomAddresses()}, TRunStream{.Trace = trace, .Accesses = 1000});
  for (const TRunOutcome &o : outcomes) {
    EXPECT_TRUE(o.Completed);
    EXPECT_EQ(o.Figures.Addresses, 300);
    EXPECT_EQ(o.Figures.Writes, 60);
  }
}

TEST(Sweep, CancelledBeforeTheStartRunsNothing) {
  // Already true when the sweep starts, so no run makes even its first access.
  const std::atomic<bool> cancel{true};
  const auto outcomes =
      RunSweep({TSimSettings{}, TSimSettings{}}, TRunStream{.Accesses = 1000000}, 2, &cancel);
  for (const TRunOutcome &o : outcomes) {
    EXPECT_FALSE(o.Completed);
    EXPECT_EQ(o.Figures.Addresses, 0);
  }
}

TEST(Sweep, AValueItsSettingRefusesIsAnError) {
  // One refused value fails the whole expansion: the 4k before it yields no list.
  const auto expanded = ExpandSweep(TSimSettings{}, {{"CacheSize", {"4k", "3k"}}});
  const auto *error = std::get_if<TAssignmentError>(&expanded);
  ASSERT_NE(error, nullptr);
  EXPECT_EQ(error->Name, "CacheSize");
  // With no axes the product has one member, the base settings.
  EXPECT_EQ(std::get<std::vector<TSimSettings>>(ExpandSweep(TSimSettings{}, {})).size(), 1u);
}

} // namespace
