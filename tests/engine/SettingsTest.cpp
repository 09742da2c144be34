/*
 * Checks which settings a cache model can be built from, and the quantities derived from them. The
 * cases sit in tables, and each holds a function that alters a fresh default TSimSettings, so no
 * case sees another's changes. The altered settings go first to CheckSettings, which returns an
 * error or nothing, and then to the TCacheModel constructor, which has to agree by throwing
 * TSettingsRejected or by building. The last tests compare block counts, bit widths and bus
 * transfers with values worked out by hand.
 */
#include "model/CacheModel.h"
#include "settings/SimSettings.h"

#include <gtest/gtest.h>

#include <functional>
#include <optional>
#include <string>

namespace {

using Change = std::function<void(TSimSettings &)>;
using F = TSettingsField;
using Fault = TSettingsFault;

// One refusal: the change that breaks the settings, the field that must be blamed and the fault
// that must be reported. Where a change breaks more than one rule, the expected fault also fixes
// which rule is reported first.
struct RefusedCase {
  const char *name; // also the name the message must mention
  Change change;
  F field;
  Fault fault;
};

// Each case breaks one limit of otherwise default settings.
const RefusedCase RefusedCases[] = {
    {"Organization", [](auto &s) { s.Organization = TOrganization(3); }, F::Organization,
     Fault::UnknownValue},
    {"Replacement", [](auto &s) { s.Replacement = TReplacement(ReplacementCount); }, F::Replacement,
     Fault::UnknownValue},
    {"WriteHit", [](auto &s) { s.WriteHit = TWriteHitPolicy(2); }, F::WriteHit,
     Fault::UnknownValue},
    {"WriteMiss", [](auto &s) { s.WriteMiss = TWriteMissPolicy(2); }, F::WriteMiss,
     Fault::UnknownValue},
    {"AddressPattern", [](auto &s) { s.AddressPattern = TAddressPattern(3); }, F::AddressPattern,
     Fault::UnknownValue},
    {"RunMode", [](auto &s) { s.RunMode = TRunMode(4); }, F::RunMode, Fault::UnknownValue},
    {"CacheSize", [](auto &s) { s.CacheSize = 3072; }, F::CacheSize, Fault::NotPowerOfTwo},
    {"CacheSize", [](auto &s) { s.CacheSize = 512; }, F::CacheSize, Fault::OutOfRange},
    {"CacheSize", [](auto &s) { s.CacheSize = 2097152; }, F::CacheSize, Fault::OutOfRange},
    {"MemorySize", [](auto &s) { s.MemorySize = 300000; }, F::MemorySize, Fault::NotPowerOfTwo},
    {"MemorySize", [](auto &s) { s.MemorySize = 131072; }, F::MemorySize, Fault::OutOfRange},
    {"MemorySize", [](auto &s) { s.MemorySize = 536870912; }, F::MemorySize, Fault::OutOfRange},
    {"BlockSize", [](auto &s) { s.BlockSize = 24; }, F::BlockSize, Fault::NotPowerOfTwo},
    {"BlockSize", [](auto &s) { s.BlockSize = 8; }, F::BlockSize, Fault::OutOfRange},
    {"BlockSize",
     [](auto &s) {
       // The cache is raised with the block, since 32768 would also exceed the default cache of
       // 2048 and the case would no longer be about the range alone.
       s.CacheSize = 65536;
       s.BlockSize = 32768;
     },
     F::BlockSize, Fault::OutOfRange},
    {"WordSize", [](auto &s) { s.WordSize = 0; }, F::WordSize, Fault::NotPowerOfTwo},
    {"WordSize", [](auto &s) { s.WordSize = 3; }, F::WordSize, Fault::NotPowerOfTwo},
    {"WordSize",
     [](auto &s) {
       // A block of 128 leaves room for a 64-byte word, so the only limit broken is the word's own
       // upper bound.
       s.BlockSize = 128;
       s.WordSize = 64;
     },
     F::WordSize, Fault::OutOfRange},
    {"LineWidth", [](auto &s) { s.LineWidth = 6; }, F::LineWidth, Fault::NotPowerOfTwo},
    {"LineWidth",
     [](auto &s) {
       // The cache has to grow so that a 16384-byte block fits. The bus of 32768 is still wider
       // than that block, so this case also requires the range fault to be reported ahead of
       // LargerThanBlock.
       s.CacheSize = 65536;
       s.BlockSize = 16384;
       s.LineWidth = 32768;
     },
     F::LineWidth, Fault::OutOfRange},
    {"Sets", [](auto &s) { s.Sets = 3; }, F::Sets, Fault::NotPowerOfTwo},
    {"Sets", [](auto &s) { s.Sets = 1; }, F::Sets, Fault::OutOfRange},
    {"Sets", [](auto &s) { s.Sets = 131072; }, F::Sets, Fault::OutOfRange},
    {"MaxSegSize", [](auto &s) { s.MaxSegSize = 512; }, F::MaxSegSize, Fault::OutOfRange},
    {"MaxSegSize", [](auto &s) { s.MaxSegSize = 524288; }, F::MaxSegSize, Fault::OutOfRange},
    {"WritePercent", [](auto &s) { s.WritePercent = -1; }, F::WritePercent, Fault::OutOfRange},
    {"WritePercent", [](auto &s) { s.WritePercent = 101; }, F::WritePercent, Fault::OutOfRange},
    {"StepInterval", [](auto &s) { s.StepInterval = 9; }, F::StepInterval, Fault::OutOfRange},
    {"StepInterval", [](auto &s) { s.StepInterval = 10001; }, F::StepInterval, Fault::OutOfRange},
    {"AddressCount", [](auto &s) { s.AddressCount = 999; }, F::AddressCount, Fault::OutOfRange},
    {"AddressCount", [](auto &s) { s.AddressCount = 1000001; }, F::AddressCount, Fault::OutOfRange},
    {"BlockSize", [](auto &s) { s.BlockSize = 4096; }, F::BlockSize, Fault::LargerThanCache},
    {"CacheSize",
     [](auto &s) {
       // Both sizes are within their own ranges, and only their relation is wrong. The cache is
       // the field blamed, not the memory.
       s.MemorySize = 262144;
       s.CacheSize = 524288;
     },
     F::CacheSize, Fault::LargerThanMemory},
    {"WordSize", [](auto &s) { s.WordSize = 32; }, F::WordSize, Fault::LargerThanBlock},
    {"LineWidth", [](auto &s) { s.LineWidth = 32; }, F::LineWidth, Fault::LargerThanBlock},
    {"Sets",
     [](auto &s) {
       // The organisation must be set here: the same excess of sets is accepted for the direct and
       // fully associative ones, as the accepted cases show.
       s.Organization = orSetAssociative;
       s.CacheSize = 1024;
       s.BlockSize = 128; // 8 blocks
       s.Sets = 16;
     },
     F::Sets, Fault::MoreSetsThanBlocks},
    // Ways asked for, in the set-associative organisation, against a cache of 128 blocks.
    {"Ways", [](auto &s) { s.Ways = 3; }, F::Ways, Fault::NotPowerOfTwo},
    {"Ways", [](auto &s) { s.Ways = 131072; }, F::Ways, Fault::OutOfRange},
    {"Ways",
     [](auto &s) {
       // 128 blocks in sets of one way give 128 sets, so the sets agree with the ways and the
       // single way is the only thing left to refuse.
       s.Organization = orSetAssociative;
       s.Ways = 1;
       s.Sets = 128;
     },
     F::Ways, Fault::WaysOfDirect},
    {"Ways",
     [](auto &s) {
       // 128 ways would leave one set, which also disagrees with the default of 2 sets. The
       // expected fault shows that the organisation the ways amount to is reported before that
       // disagreement.
       s.Organization = orSetAssociative;
       s.Ways = 128;
     },
     F::Ways, Fault::WaysOfAssociative},
    {"Ways",
     [](auto &s) {
       s.Organization = orSetAssociative;
       s.Ways = 256;
     },
     F::Ways, Fault::MoreWaysThanBlocks},
    {"Ways",
     [](auto &s) {
       // 128 blocks / 4 ways = 32 sets, so the 16 given here contradict the ways although each
       // number is acceptable by itself.
       s.Organization = orSetAssociative;
       s.Ways = 4;
       s.Sets = 16;
     },
     F::Ways, Fault::WaysAgainstSets},
};

TEST(Settings, EachBrokenLimitIsRefusedWithItsNamedError) {
  for (const RefusedCase &c : RefusedCases) {
    TSimSettings s;
    c.change(s);
    // Names repeat in the table, so the fault number is added to help tell which case failed.
    SCOPED_TRACE(::testing::Message() << c.name << " fault " << int(c.fault));
    const auto error = CheckSettings(s);
    // The lines below dereference the error, so the test has to stop here when there is none.
    ASSERT_TRUE(error.has_value());
    EXPECT_EQ(error->Field, c.field);
    EXPECT_EQ(error->Fault, c.fault);
    EXPECT_NE(error->Message.find(c.name), std::string::npos) << error->Message;

    try {
      TCacheModel model(s);
      // Reached only when the constructor did not throw. Without this line a model built from
      // refused settings would pass unnoticed.
      ADD_FAILURE() << "the model was built";
    } catch (const TSettingsRejected &rejected) {
      EXPECT_EQ(rejected.Error.Field, c.field);
      EXPECT_EQ(rejected.Error.Fault, c.fault);
      EXPECT_EQ(rejected.Error.Message, error->Message);
    }
  }
}

// These sit on the accepting side of the limits: sizes equal to a bound or to the size that
// confines them, and values that do not matter under the chosen organisation.
const std::pair<const char *, Change> AcceptedCases[] = {
    {"defaults", [](auto &) {}},
    {"every size at its largest",
     [](auto &s) {
       s.CacheSize = 1048576;
       s.MemorySize = 268435456;
       s.BlockSize = 16384;
       s.WordSize = 32;
       s.LineWidth = 16384;
       s.Sets = 16;
       s.MaxSegSize = 262144;
       s.WritePercent = 100;
       s.StepInterval = 10000;
       s.AddressCount = 1000000;
     }},
    {"every size at its smallest",
     [](auto &s) {
       s.CacheSize = 1024;
       s.MemorySize = 262144;
       s.BlockSize = 16;
       s.WordSize = 1;
       s.LineWidth = 1;
       s.Sets = 2;
       s.MaxSegSize = 1024;
       s.WritePercent = 0;
       s.StepInterval = 10;
       s.AddressCount = 1000;
     }},
    {"a cache of one block",
     [](auto &s) {
       // 1024 / 1024 = 1 block, fewer than the default 2 sets, which is accepted because the
       // organisation is not set-associative.
       s.CacheSize = 1024;
       s.BlockSize = 1024;
     }},
    {"a cache as large as the memory",
     [](auto &s) {
       s.CacheSize = 262144;
       s.MemorySize = 262144;
     }},
    {"word as wide as the block",
     [](auto &s) {
       s.BlockSize = 32;
       s.WordSize = 32;
     }},
    {"bus narrower than a word", [](auto &s) { s.WordSize = 4; }},
    {"one way per set",
     [](auto &s) {
       // 1024 / 128 = 8 blocks for 8 sets, exactly one each. Doubling the sets to 16 gives the
       // refused case above.
       s.Organization = orSetAssociative;
       s.CacheSize = 1024;
       s.BlockSize = 128;
       s.Sets = 8;
     }},
    {"more sets than blocks, direct",
     [](auto &s) {
       s.Organization = orDirect;
       s.CacheSize = 1024;
       s.BlockSize = 1024;
       s.Sets = 16;
     }},
    {"more sets than blocks, fully associative",
     [](auto &s) {
       s.CacheSize = 1024;
       s.BlockSize = 1024;
       s.Sets = 16;
     }},
};

TEST(Settings, ConfigurationsAtTheEdgesOfTheLimitsAreAccepted) {
  for (const auto &[name, change] : AcceptedCases) {
    TSimSettings s;
    change(s);
    SCOPED_TRACE(name);
    const auto error = CheckSettings(s);
    // The message is streamed only when the expectation fails, which is when an error exists, so
    // an empty optional is not dereferenced.
    EXPECT_FALSE(error.has_value()) << error->Message;
    EXPECT_NO_THROW(TCacheModel model(s));
  }
}

// Exercises take caches of a few blocks and blocks of one word, which the windows refuse; under
// either limits no cache or memory holds more blocks than the windows' own largest do, so that
// nothing sized by blocks has to grow.
TEST(Settings, ExerciseLimitsTakeCachesOfAFewBlocksAndNoMoreBlocksThanTheWindows) {
  // The same settings are judged under both limits, with a separate expected outcome for each.
  struct Case {
    const char *name;
    Change change;
    std::optional<Fault> windows, exercises; // nothing: accepted
  };
  // The one-byte cache is also smaller than its default 16-byte block, yet OutOfRange is expected,
  // so the range comes before the relation under the exercise limits too.
  const Case cases[] = {
      {"two blocks of one byte",
       [](auto &s) {
         // Word and bus are lowered too, because their default of 2 bytes would not fit in a
         // one-byte block.
         s.CacheSize = 2;
         s.BlockSize = 1;
         s.WordSize = 1;
         s.LineWidth = 1;
       },
       Fault::OutOfRange, std::nullopt},
      {"eight blocks of a 4-byte word, set-associative",
       [](auto &s) {
         // 32 / 4 = 8 blocks in 4 sets, which makes two ways per set.
         s.Organization = orSetAssociative;
         s.CacheSize = 32;
         s.BlockSize = 4;
         s.WordSize = 4;
         s.LineWidth = 4;
         s.Sets = 4;
       },
       Fault::OutOfRange, std::nullopt},
      {"a cache of one byte", [](auto &s) { s.CacheSize = 1; }, Fault::OutOfRange,
       Fault::OutOfRange},
      {"a block smaller than its word",
       [](auto &s) {
         // The default bus of 2 bytes still fits this block, so under the exercise limits the word
         // is the only size too large for it.
         s.BlockSize = 2;
         s.WordSize = 4;
       },
       Fault::OutOfRange, Fault::LargerThanBlock},
      {"the largest memory in 16-byte blocks", [](auto &s) { s.MemorySize = 268435456; },
       std::nullopt, std::nullopt},
      {"the largest memory in 8-byte blocks",
       [](auto &s) {
         // 268435456 / 8 = 33554432 blocks, twice the 16777216 that the accepted case before it
         // has with 16-byte blocks.
         s.MemorySize = 268435456;
         s.BlockSize = 8;
       },
       Fault::OutOfRange, Fault::TooManyMemoryBlocks},
      {"the largest cache in 8-byte blocks",
       [](auto &s) {
         // 1048576 / 8 = 131072 blocks, against the 65536 that the same cache has with 16-byte
         // blocks.
         s.CacheSize = 1048576;
         s.BlockSize = 8;
       },
       Fault::OutOfRange, Fault::TooManyCacheBlocks},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.name);
    TSimSettings s;
    c.change(s);
    for (const TLimits limits : {TLimits::Windows, TLimits::Exercises}) {
      const std::optional<Fault> expected = limits == TLimits::Windows ? c.windows : c.exercises;
      const auto error = CheckSettings(s, limits);
      // Acceptance is compared as an empty optional, so one expectation covers both a wrong fault
      // and a wrong verdict.
      EXPECT_EQ(error ? std::optional(error->Fault) : std::nullopt, expected)
          << (error ? error->Message : "accepted");
      if (expected) {
        // The model must be given the same limits as the check, since several of these settings
        // are refused under one and accepted under the other.
        EXPECT_THROW(TCacheModel(s, TModelOptions{.Limits = limits}), TSettingsRejected);
      } else {
        EXPECT_NO_THROW(TCacheModel(s, TModelOptions{.Limits = limits}));
      }
    }
  }
}

TEST(Settings, DerivedQuantities) {
  const TSimSettings defaults;
  // The defaults work out as 2048 / 16 = 128 cache blocks, 16777216 / 16 = 1048576 memory blocks,
  // 128 / 2 = 64 blocks per set and a 2-byte bus / 2-byte word = 1.
  EXPECT_EQ(CacheBlockCount(defaults), 128u);
  EXPECT_EQ(MemoryBlockCount(defaults), 1048576u);
  EXPECT_EQ(BlocksPerSet(defaults), 64u);
  EXPECT_EQ(WordsPerTransfer(defaults), 1u);

  TSimSettings odd;
  odd.MemorySize = 262144;
  odd.CacheSize = 1024;
  odd.BlockSize = 16384; // not simulable, but the quantities are still defined
  odd.WordSize = 4;
  odd.Sets = 16;
  // Quotients round down: 262144 / 16384 = 16, but 1024 / 16384 = 0 cache blocks, hence 0 per set,
  // and the default 2-byte bus carries 0 whole words of 4 bytes.
  EXPECT_EQ(MemoryBlockCount(odd), 16u);
  EXPECT_EQ(CacheBlockCount(odd), 0u);
  EXPECT_EQ(BlocksPerSet(odd), 0u);
  EXPECT_EQ(WordsPerTransfer(odd), 0u);
}

// The bit counts are base-2 logarithms of the block and word sizes, and the transfers are block
// size / bus width. By default 16 / 2 = 8 transfers, with 4 block bits and 1 word bit.
struct GeometryCase {
  const char *name;
  Change change;
  std::uint32_t blockCount;
  int blockBits, wordBits, transfersPerBlock;
};

TEST(Settings, ModelGeometry) {
  const GeometryCase cases[] = {
      {"defaults", [](auto &) {}, 128, 4, 1, 8},
      {"one block",
       [](auto &s) {
         s.CacheSize = 1024;
         s.BlockSize = 1024;
         s.WordSize = 1;
         s.LineWidth = 1024;
       },
       1, 10, 0, 1},
      {"most slots",
       [](auto &s) {
         // 1048576 / 16 = 65536 slots. The word fills the block, but the one-byte bus still needs
         // 16 transfers, so the transfer count follows the bus and not the word.
         s.CacheSize = 1048576;
         s.WordSize = 16;
         s.LineWidth = 1;
       },
       65536, 4, 4, 16},
      {"largest block on a one-byte bus",
       [](auto &s) {
         // Cache and block are equal, leaving one slot. 16384 is 2 to the 14th and 32 is 2 to the
         // 5th, and a one-byte bus takes 16384 transfers.
         s.CacheSize = 16384;
         s.BlockSize = 16384;
         s.WordSize = 32;
         s.LineWidth = 1;
       },
       1, 14, 5, 16384},
  };
  for (const GeometryCase &c : cases) {
    TSimSettings s;
    c.change(s);
    SCOPED_TRACE(c.name);
    const TCacheModel model(s);
    EXPECT_EQ(model.BlockCount(), c.blockCount);
    // The block list must have an entry for each slot of a newly built model, before any access
    // has filled one.
    EXPECT_EQ(model.Blocks().size(), c.blockCount);
    EXPECT_EQ(model.BlockBits(), c.blockBits);
    EXPECT_EQ(model.WordBits(), c.wordBits);
    EXPECT_EQ(model.TransfersPerBlock(), c.transfersPerBlock);
  }
}

} // namespace
