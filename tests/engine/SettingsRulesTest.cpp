// The rules of the settings window: the step rule of every arrow button, the enabling rules, and
// that no walk of steps from the defaults leaves the configurations a model can be built from.

#include "settings/SettingsRules.h"
#include "settings/SimSettings.h"

#include <gtest/gtest.h>

#include <random>
#include <string>
#include <utility>
#include <vector>

namespace {

using F = TSettingsField;
using TRule = TSimSettings (*)(TSimSettings, TSettingsField);

struct TStepCase {
  const char *name;
  F field;
  bool twice; // doubles (the right button) or halves (the left one)
  std::vector<std::pair<F, std::uint32_t>> start; // sizes that differ from the defaults
  std::uint32_t value;                            // the field afterwards
};

std::uint32_t &Size(TSimSettings &s, F field) {
  return s.*(SizeSettingOf(field)->Value);
}

// Strict bounds: a size equal to its limit or to the size in its way stays where it is.
const TStepCase StepCases[] = {
    // Cache: halved down to 1 kb and to the block, doubled up to 1 Mb and to the memory.
    {"cache halves", F::CacheSize, false, {}, 1024},
    {"cache at 1 kb", F::CacheSize, false, {{F::CacheSize, 1024}}, 1024},
    {"cache at its block", F::CacheSize, false, {{F::CacheSize, 2048}, {F::BlockSize, 2048}}, 2048},
    {"cache to 1 Mb", F::CacheSize, true, {{F::CacheSize, 524288}}, 1048576},
    {"cache at 1 Mb", F::CacheSize, true, {{F::CacheSize, 1048576}}, 1048576},
    {"cache at the memory",
     F::CacheSize,
     true,
     {{F::CacheSize, 524288}, {F::MemorySize, 524288}},
     524288},
    // Memory: halved down to 256 kb and to the cache, doubled up to 256 Mb.
    {"memory halves", F::MemorySize, false, {{F::MemorySize, 1048576}}, 524288},
    {"memory at 256 kb", F::MemorySize, false, {{F::MemorySize, 262144}}, 262144},
    {"memory at the cache",
     F::MemorySize,
     false,
     {{F::CacheSize, 524288}, {F::MemorySize, 524288}},
     524288},
    {"memory doubles", F::MemorySize, true, {{F::MemorySize, 524288}}, 1048576},
    {"memory at 256 Mb", F::MemorySize, true, {{F::MemorySize, 268435456}}, 268435456},
    // Block: halved down to 16 b, to the word and to the bus; doubled up to 16 kb and the cache.
    {"block halves", F::BlockSize, false, {{F::BlockSize, 1024}}, 512},
    {"block at 16 b", F::BlockSize, false, {}, 16},
    {"block at the bus", F::BlockSize, false, {{F::BlockSize, 32}, {F::LineWidth, 32}}, 32},
    {"block at the word", F::BlockSize, false, {{F::BlockSize, 32}, {F::WordSize, 32}}, 32},
    {"block doubles", F::BlockSize, true, {{F::BlockSize, 512}}, 1024},
    {"block at 16 kb", F::BlockSize, true, {{F::CacheSize, 1048576}, {F::BlockSize, 16384}}, 16384},
    {"block at the cache", F::BlockSize, true, {{F::CacheSize, 2048}, {F::BlockSize, 2048}}, 2048},
    // Word: halved down to 1 byte; doubled up to 32 bytes, to the block and to the bus.
    {"word halves", F::WordSize, false, {}, 1},
    {"word at 1 byte", F::WordSize, false, {{F::WordSize, 1}}, 1},
    {"word doubles", F::WordSize, true, {{F::LineWidth, 4}}, 4},
    {"word at the bus", F::WordSize, true, {}, 2},
    {"word at the block", F::WordSize, true, {{F::WordSize, 16}, {F::LineWidth, 16}}, 16},
    {"word at 32 bytes",
     F::WordSize,
     true,
     {{F::BlockSize, 64}, {F::WordSize, 32}, {F::LineWidth, 64}},
     32},
    {"narrower word", F::WordSize, false, {{F::LineWidth, 8}}, 1},
    {"wider word", F::WordSize, true, {{F::LineWidth, 8}}, 4},
    // Bus: halved down to one word, doubled up to the block.
    {"bus halves", F::LineWidth, false, {{F::LineWidth, 4}}, 2},
    {"bus at one word", F::LineWidth, false, {}, 2},
    {"bus to two words", F::LineWidth, true, {}, 4},
    {"bus to four words", F::LineWidth, true, {{F::LineWidth, 4}}, 8},
    {"bus to eight words", F::LineWidth, true, {{F::LineWidth, 8}}, 16},
    {"bus at the block", F::LineWidth, true, {{F::LineWidth, 16}}, 16},
    // Sets 2 to 16, whatever the number of blocks; segment bound 1 kb to 256 kb.
    {"sets halve", F::Sets, false, {{F::Sets, 4}}, 2},
    {"sets at 2", F::Sets, false, {}, 2},
    {"sets to 16", F::Sets, true, {{F::Sets, 8}}, 16},
    {"sets at 16", F::Sets, true, {{F::Sets, 16}}, 16},
    {"sets past the blocks",
     F::Sets,
     true,
     {{F::CacheSize, 1024}, {F::BlockSize, 128}, {F::Sets, 8}},
     16},
    {"segment halves", F::MaxSegSize, false, {{F::MaxSegSize, 2048}}, 1024},
    {"segment at 1 kb", F::MaxSegSize, false, {{F::MaxSegSize, 1024}}, 1024},
    {"segment doubles", F::MaxSegSize, true, {{F::MaxSegSize, 131072}}, 262144},
    {"segment at 256 kb", F::MaxSegSize, true, {{F::MaxSegSize, 262144}}, 262144},
};

TEST(SettingsRules, EachButtonStepsOnlyItsOwnSizeAndOnlyWithinItsBounds) {
  for (const TStepCase &c : StepCases) {
    SCOPED_TRACE(c.name);
    TSimSettings start;
    for (const auto &[field, value] : c.start)
      Size(start, field) = value;
    TSimSettings expected = start;
    Size(expected, c.field) = c.value;

    const TRule rule = c.twice ? Double : Halve;
    EXPECT_EQ(rule(start, c.field), expected); // every other field as it was
    const bool moves = c.value != Size(start, c.field);
    EXPECT_EQ(c.twice ? CanDouble(start, c.field) : CanHalve(start, c.field), moves);
  }
}

TEST(SettingsRules, OnlySizesAreStepped) {
  const TSimSettings defaults;
  for (F field : {F::Organization, F::RunMode, F::WritePercent, F::AddressCount}) {
    EXPECT_FALSE(CanHalve(defaults, field));
    EXPECT_FALSE(CanDouble(defaults, field));
    EXPECT_EQ(Halve(defaults, field), defaults);
    EXPECT_EQ(Double(defaults, field), defaults);
  }
}

// Together the step rules keep every limit and relation a model needs, with the bus at least a
// word wide; only the number of sets may pass the number of cache blocks.
TEST(SettingsRules, NoWalkOfStepsLeavesTheLimits) {
  std::mt19937 random(20261222);
  TSimSettings s;
  s.Organization = orSetAssociative;
  for (int step = 0; step < 20000; ++step) {
    const TSizeSetting &size = SizeSettings[random() % SizeSettings.size()];
    s = random() % 2 ? Double(s, size.Field) : Halve(s, size.Field);
    const auto error = CheckSettings(s);
    if (error) {
      ASSERT_EQ(error->Fault, TSettingsFault::MoreSetsThanBlocks) << error->Message;
      ASSERT_GT(s.Sets, CacheBlockCount(s));
    }
    ASSERT_LE(s.WordSize, s.LineWidth);
  }
}

TEST(SettingsRules, BothEndsOfEverySizeAreReachable) {
  // Each size in the way of another is moved first, so a few rounds over all of them suffice.
  TSimSettings low, high;
  for (int round = 0; round < 40; ++round)
    for (const TSizeSetting &size : SizeSettings) {
      low = Halve(low, size.Field);
      high = Double(high, size.Field);
    }
  for (const TSizeSetting &size : SizeSettings) {
    EXPECT_EQ(low.*size.Value, size.Min) << size.Name;
    EXPECT_EQ(high.*size.Value, size.Max) << size.Name;
  }
}

struct TEnablingCase {
  const char *name;
  TOrganization organization;
  TAddressPattern pattern;
  TRunMode runMode;
  TEnabledControls enabled;
};

TEST(SettingsRules, TheChoicesEnableTheirDependentControls) {
  // Sets, replacement, segment bound, step interval, address count.
  const TEnablingCase cases[] = {
      {"defaults", orAssociative, apSequential, rmAnimated, {false, true, false, false, false}},
      {"direct", orDirect, apSequential, rmAnimated, {false, false, false, false, false}},
      {"set associative",
       orSetAssociative,
       apSequential,
       rmAnimated,
       {true, true, false, false, false}},
      {"random addresses", orAssociative, apRandom, rmAnimated, {false, true, false, false, false}},
      {"segments", orAssociative, apSegment, rmAnimated, {false, true, true, false, false}},
      {"step", orAssociative, apSequential, rmStep, {false, true, false, false, false}},
      {"auto step", orAssociative, apSequential, rmAutoStep, {false, true, false, true, false}},
      {"batch", orAssociative, apSequential, rmBatch, {false, true, false, false, true}},
      {"all on", orSetAssociative, apSegment, rmBatch, {true, true, true, false, true}},
  };
  for (const TEnablingCase &c : cases) {
    SCOPED_TRACE(c.name);
    TSimSettings s;
    s.Organization = c.organization;
    s.AddressPattern = c.pattern;
    s.RunMode = c.runMode;
    EXPECT_EQ(EnabledControls(s), c.enabled);
  }
}

} // namespace
