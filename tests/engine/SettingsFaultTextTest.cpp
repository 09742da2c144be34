// The texts the user reads when settings cannot be simulated: one Slovenian text for every setting
// and fault that CheckSettings reports.

#include "settings/SettingsFaultText.h"
#include "settings/SimSettings.h"

#include <gtest/gtest.h>

#include <functional>
#include <set>
#include <string>

namespace {

using F = TSettingsField;
using Fault = TSettingsFault;

// Breaks rules of the default settings case by case, lets CheckSettings find the fault and checks
// what SettingsFaultText says about it. A case holds the change, the field and fault that must be
// found, and the name and value that the text must show. The first test runs the whole table and
// also keeps the texts apart from each other; the other two compare complete sentences, one of
// them under TLimits::Exercises. The settings that were checked must go to SettingsFaultText
// together with the error, since the text quotes their values.
struct TFaultCase {
  std::function<void(TSimSettings &)> change; // breaks one rule of otherwise default settings
  F field;
  Fault fault;
  // Written with its capital, since the text must begin with it.
  const char *name;  // the setting as the settings window calls it
  // Words and bus widths are held in bytes but shown in bits, so LineWidth 6 reads 48 bit. Other
  // sizes take a larger unit only when it divides them: 3072 reads 3 kb, while 300000 is no
  // multiple of 1024 and stays 300000 b.
  const char *value; // as the text shows it
};

// Every field and fault that CheckSettings can report.
const TFaultCase FaultCases[] = {
    {[](auto &s) { s.Organization = TOrganization(3); }, F::Organization, Fault::UnknownValue,
     "Asociativnost", "3"},
    {[](auto &s) { s.Replacement = TReplacement(7); }, F::Replacement, Fault::UnknownValue,
     "Zamenjalna strategija", "7"},
    {[](auto &s) { s.WriteHit = TWriteHitPolicy(2); }, F::WriteHit, Fault::UnknownValue,
     "Pisalna strategija ob zadetkih", "2"},
    {[](auto &s) { s.WriteMiss = TWriteMissPolicy(2); }, F::WriteMiss, Fault::UnknownValue,
     "Pisalna strategija ob zgrešitvah", "2"},
    {[](auto &s) { s.AddressPattern = TAddressPattern(3); }, F::AddressPattern, Fault::UnknownValue,
     "Generiranje naslovov", "3"},
    {[](auto &s) { s.RunMode = TRunMode(4); }, F::RunMode, Fault::UnknownValue, "Izvajanje", "4"},
    {[](auto &s) { s.CacheSize = 3072; }, F::CacheSize, Fault::NotPowerOfTwo,
     "Velikost predpomnilnika", "3 kb"},
    {[](auto &s) { s.MemorySize = 300000; }, F::MemorySize, Fault::NotPowerOfTwo,
     "Velikost pomnilnika", "300000 b"},
    {[](auto &s) { s.BlockSize = 24; }, F::BlockSize, Fault::NotPowerOfTwo, "Velikost bloka",
     "24 b"},
    {[](auto &s) { s.WordSize = 0; }, F::WordSize, Fault::NotPowerOfTwo, "Dolžina besede", "0 bit"},
    {[](auto &s) { s.LineWidth = 6; }, F::LineWidth, Fault::NotPowerOfTwo, "Širina vodila",
     "48 bit"},
    {[](auto &s) { s.Sets = 3; }, F::Sets, Fault::NotPowerOfTwo, "Število setov", "3"},
    {[](auto &s) { s.MaxSegSize = 3000; }, F::MaxSegSize, Fault::NotPowerOfTwo,
     "Maksimalna velikost segmenta", "3000 b"},
    {[](auto &s) { s.CacheSize = 512; }, F::CacheSize, Fault::OutOfRange, "Velikost predpomnilnika",
     "512 b"},
    {[](auto &s) { s.MemorySize = 536870912; }, F::MemorySize, Fault::OutOfRange,
     "Velikost pomnilnika", "512 Mb"},
    {[](auto &s) { s.BlockSize = 8; }, F::BlockSize, Fault::OutOfRange, "Velikost bloka", "8 b"},
    {[](auto &s) {
       // A word of 64 b would not fit the default block of 16 b. The block of 128 b holds it,
       // which leaves the word's own range as the broken rule; 64 * 8 gives the 512 bit shown.
       s.BlockSize = 128;
       s.WordSize = 64;
     },
     F::WordSize, Fault::OutOfRange, "Dolžina besede", "512 bit"},
    {[](auto &s) {
       // The cache grows so that the block of 16384 b fits into it. The bus of 32768 b is both out
       // of range and wider than the block, and the range is the fault that must be told; 32768 *
       // 8 = 262144 bit.
       s.CacheSize = 65536;
       s.BlockSize = 16384;
       s.LineWidth = 32768;
     },
     F::LineWidth, Fault::OutOfRange, "Širina vodila", "262144 bit"},
    {[](auto &s) { s.Sets = 131072; }, F::Sets, Fault::OutOfRange, "Število setov", "131072"},
    {[](auto &s) { s.MaxSegSize = 512; }, F::MaxSegSize, Fault::OutOfRange,
     "Maksimalna velikost segmenta", "512 b"},
    {[](auto &s) { s.WritePercent = 101; }, F::WritePercent, Fault::OutOfRange,
     "Delež pisalnih dostopov", "101 %"},
    {[](auto &s) { s.StepInterval = 9; }, F::StepInterval, Fault::OutOfRange, "Razmak med koraki",
     "9 ms"},
    {[](auto &s) { s.AddressCount = -5; }, F::AddressCount, Fault::OutOfRange, "Število naslovov",
     "-5"},
    {[](auto &s) { s.BlockSize = 4096; }, F::BlockSize, Fault::LargerThanCache, "Velikost bloka",
     "4 kb"},
    {[](auto &s) {
       // The default memory of 16 Mb is larger than the largest cache, 1 Mb, so the memory has to
       // shrink to 256 kb before a permitted cache can exceed it.
       s.MemorySize = 262144;
       s.CacheSize = 524288;
     },
     F::CacheSize, Fault::LargerThanMemory, "Velikost predpomnilnika", "512 kb"},
    {[](auto &s) { s.WordSize = 32; }, F::WordSize, Fault::LargerThanBlock, "Dolžina besede",
     "256 bit"},
    {[](auto &s) { s.LineWidth = 32; }, F::LineWidth, Fault::LargerThanBlock, "Širina vodila",
     "256 bit"},
    {[](auto &s) {
       // 1024 / 128 gives 8 blocks, too few for 16 sets, though 16 by itself is a permitted number
       // of sets.
       s.Organization = orSetAssociative;
       s.CacheSize = 1024;
       s.BlockSize = 128;
       s.Sets = 16;
     },
     F::Sets, Fault::MoreSetsThanBlocks, "Število setov", "16"},
    {[](auto &s) { s.Ways = 6; }, F::Ways, Fault::NotPowerOfTwo, "Število poti", "6"},
    {[](auto &s) { s.Ways = 131072; }, F::Ways, Fault::OutOfRange, "Število poti", "131072"},
    {[](auto &s) {
       // The default cache has 2048 / 16 = 128 blocks, so 128 sets of one way agree with it. The
       // fault is that a single way is direct mapping.
       s.Organization = orSetAssociative;
       s.Ways = 1;
       s.Sets = 128;
     },
     F::Ways, Fault::WaysOfDirect, "Število poti", "1"},
    {[](auto &s) {
       // 128 ways take all 128 blocks into one set, which is a fully associative cache. The
       // default 2 sets do not agree with 128 ways either, but that is not the fault expected.
       s.Organization = orSetAssociative;
       s.Ways = 128;
     },
     F::Ways, Fault::WaysOfAssociative, "Število poti", "128"},
    {[](auto &s) {
       // Twice the 128 blocks that the default cache has.
       s.Organization = orSetAssociative;
       s.Ways = 256;
     },
     F::Ways, Fault::MoreWaysThanBlocks, "Število poti", "256"},
    {[](auto &s) {
       // 4 ways in 16 sets make 64 blocks, while the cache has 128; with 4 ways it would need 32
       // sets.
       s.Organization = orSetAssociative;
       s.Ways = 4;
       s.Sets = 16;
     },
     F::Ways, Fault::WaysAgainstSets, "Število poti", "4"},
};

// The English names of the fields, which the developers' message uses and the user never reads.
const char *const EnglishNames[] = {
    "Organization", "Replacement",  "WriteHit",     "WriteMiss",    "AddressPattern", "RunMode",
    "CacheSize",    "MemorySize",   "BlockSize",    "WordSize",     "LineWidth",      "Sets",
    "MaxSegSize",   "WritePercent", "StepInterval", "AddressCount", "Ways",
};

TEST(SettingsFaultText, EveryFaultHasItsOwnSlovenianTextNamingTheSetting) {
  std::set<std::string> texts;
  for (const TFaultCase &c : FaultCases) {
    // Each case starts again from the defaults, so a rule broken by one does not carry over to the
    // next.
    TSimSettings s;
    c.change(s);
    const auto error = CheckSettings(s);
    ASSERT_TRUE(error.has_value()) << c.name;
    SCOPED_TRACE(error->Message);
    // The name and value below belong to this field and fault. If the check met another broken
    // rule first, comparing the text would only mislead, so the test stops.
    ASSERT_EQ(error->Field, c.field);
    ASSERT_EQ(error->Fault, c.fault);

    const std::string text = SettingsFaultText(s, *error);
    // With position 0 rfind looks at the start alone: it gives 0 when the text begins with the
    // name and npos otherwise.
    EXPECT_EQ(text.rfind(c.name, 0), 0u) << text;
    // The parentheses make the match exact: a text with (3 kb) does not satisfy a case that
    // expects (3).
    EXPECT_NE(text.find(std::string("(") + c.value + ")"), std::string::npos) << text;
    for (const char *english : EnglishNames)
      EXPECT_EQ(text.find(english), std::string::npos) << text;
    // insert gives false in second when the set already holds the text, so two cases with the same
    // sentence fail here.
    EXPECT_TRUE(texts.insert(text).second) << "said for another fault too: " << text;
  }
}

TEST(SettingsFaultText, TextsTellTheLimitOrTheSizeInTheWay) {
  TSimSettings s;
  s.CacheSize = 512;
  EXPECT_EQ(SettingsFaultText(s, *CheckSettings(s)),
            "Velikost predpomnilnika (512 b) je zunaj dovoljenih meja, od 1 kb do 1 Mb.");
  // Back to the defaults, or the cache of 512 b would still be broken in the next check.
  s = {};
  s.BlockSize = 4096;
  EXPECT_EQ(SettingsFaultText(s, *CheckSettings(s)),
            "Velikost bloka (4 kb) presega velikost predpomnilnika (2 kb).");
  s = {};
  // The 8 in the expected text is worked out from the settings, 1024 / 128 blocks.
  s.Organization = orSetAssociative;
  s.CacheSize = 1024;
  s.BlockSize = 128;
  s.Sets = 16;
  EXPECT_EQ(SettingsFaultText(s, *CheckSettings(s)),
            "Število setov (16) presega število blokov v predpomnilniku (8). Povečajte velikost "
            "predpomnilnika, zmanjšajte velikost bloka ali zmanjšajte število setov.");
}

// Under the exercises' limits a range is told as they have it, and a block too small for its
// memory or cache says how many blocks there would be.
TEST(SettingsFaultText, ExerciseLimitsAreToldAsTheyStand) {
  struct Case {
    // A plain function pointer is enough, as the lambdas below capture nothing.
    void (*change)(TSimSettings &);
    const char *text;
  };
  const Case cases[] = {
      {[](TSimSettings &s) { s.CacheSize = 1; },
       "Velikost predpomnilnika (1 b) je zunaj dovoljenih meja, od 2 b do 1 Mb."},
      {[](TSimSettings &s) {
         // Word and bus shrink with the block, since either would be larger than a block of 1 b at
         // its default of 2 b. The memory then has 268435456 / 1 blocks, more than the 16777216
         // allowed.
         s.MemorySize = 268435456;
         s.BlockSize = 1;
         s.WordSize = 1;
         s.LineWidth = 1;
       },
       "Velikost bloka (1 b) je premajhna za pomnilnik (256 Mb): imel bi 268435456 blokov, "
       "največ jih ima 16777216. Zmanjšajte velikost pomnilnika ali povečajte velikost bloka."},
      {[](TSimSettings &s) {
         // 1048576 / 8 = 131072 blocks, twice the 65536 allowed. The default memory of 16777216 b
         // has 2097152 such blocks, within its own limit, so the cache is the one to be told.
         s.CacheSize = 1048576;
         s.BlockSize = 8;
       },
       "Velikost bloka (8 b) je premajhna za predpomnilnik (1 Mb): imel bi 131072 blokov, največ "
       "jih ima 65536. Zmanjšajte velikost predpomnilnika ali povečajte velikost bloka."},
  };
  for (const Case &c : cases) {
    TSimSettings s;
    c.change(s);
    // The check and the text must be given the same limits: the first finds the fault by them, and
    // the second prints them.
    const auto error = CheckSettings(s, TLimits::Exercises);
    ASSERT_TRUE(error.has_value()) << c.text;
    EXPECT_EQ(SettingsFaultText(s, *error, TLimits::Exercises), c.text);
  }
}

} // namespace
