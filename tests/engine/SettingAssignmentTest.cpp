// Settings given as NAME=VALUE: the names, the values with their units, and what is refused.

#include "settings/SettingAssignment.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>

namespace {

// Runs ApplySettingAssignment, which turns settings and one NAME=VALUE text into either changed
// settings or a TAssignmentError. A good case pairs the text with a function that makes the same
// change by hand, and the test compares the two whole TSimSettings objects. A bad case pairs the
// text with the name and message that the error must carry. The result of one assignment can be
// the start of the next, and CheckSettings is then called once, after the last of them.
struct TGoodAssignment {
  const char *assignment;
  std::function<void(TSimSettings &)> expected; // the change to the defaults
};

// Units count by 1024 in either letter case: 4k is 4 * 1024 = 4096, 1M is 1024 * 1024 = 1048576
// and 256m is 256 * 1048576 = 268435456. The value starts after the first equals sign, so
// CacheAccessTime=a=b č stores a=b č. The access times are texts and may be empty, while an empty
// number is refused among the bad cases.
const TGoodAssignment GoodAssignments[] = {
    {"CacheSize=4096", [](auto &s) { s.CacheSize = 4096; }},
    {"CacheSize=4k", [](auto &s) { s.CacheSize = 4096; }},
    {"CacheSize=1M", [](auto &s) { s.CacheSize = 1048576; }},
    {"MemorySize=256m", [](auto &s) { s.MemorySize = 268435456; }},
    {"MemorySize=256K", [](auto &s) { s.MemorySize = 262144; }},
    {"MaxSegSize=256k", [](auto &s) { s.MaxSegSize = 262144; }},
    {"WordSize=1", [](auto &s) { s.WordSize = 1; }},
    {"Sets=16", [](auto &s) { s.Sets = 16; }},
    {"WritePercent=0", [](auto &s) { s.WritePercent = 0; }},
    {"AddressCount=1000000", [](auto &s) { s.AddressCount = 1000000; }},
    {"Organization=orSetAssociative", [](auto &s) { s.Organization = orSetAssociative; }},
    {"Replacement=rpLFU", [](auto &s) { s.Replacement = rpLFU; }},
    {"WriteHit=mpWriteBack", [](auto &s) { s.WriteHit = mpWriteBack; }},
    {"WriteMiss=mpWriteAround", [](auto &s) { s.WriteMiss = mpWriteAround; }},
    {"AddressPattern=apSegment", [](auto &s) { s.AddressPattern = apSegment; }},
    {"RunMode=rmBatch", [](auto &s) { s.RunMode = rmBatch; }},
    {"MemAccessTime=120", [](auto &s) { s.MemAccessTime = "120"; }},
    {"CacheAccessTime=", [](auto &s) { s.CacheAccessTime = ""; }},
    {"CacheAccessTime=a=b č", [](auto &s) { s.CacheAccessTime = "a=b č"; }},
    // A relation may be broken for now; the caller checks once all assignments are made.
    {"BlockSize=16k", [](auto &s) { s.BlockSize = 16384; }},
};

TEST(SettingAssignmentTest, SetsTheNamedSetting) {
  for (const TGoodAssignment &good : GoodAssignments) {
    SCOPED_TRACE(good.assignment);
    // The empty braces pass default settings, the same start that expected has below.
    auto result = ApplySettingAssignment({}, good.assignment);
    const auto *error = std::get_if<TAssignmentError>(&result);
    // Leaves the test before std::get, which throws when the variant holds the error. The message
    // is streamed only when the check fails, so a null error is not followed here.
    ASSERT_EQ(error, nullptr) << error->Message;
    TSimSettings expected;
    good.expected(expected);
    EXPECT_EQ(std::get<TSimSettings>(result), expected);
  }
}

// The command line takes every policy by its own name and by its short one.
TEST(SettingAssignmentTest, APolicyByItsNameOrItsShortName) {
  // The rows must stand in the order of the TReplacement values, because the loop uses the
  // policy's number as the index.
  const std::pair<const char *, const char *> names[] = {
      {"rpRandom", "random"}, {"rpFIFO", "fifo"},   {"rpLFU", "lfu"}, {"rpLRU", "lru"},
      {"rpPLRU", "plru"},     {"rpSRRIP", "srrip"}, {"rpOPT", "opt"},
  };
  // With fewer rows than ReplacementCount the loop would read past the end of names, so a missing
  // row stops the build.
  static_assert(std::size(names) == ReplacementCount);
  for (int policy = 0; policy < ReplacementCount; ++policy)
    for (const char *name : {names[policy].first, names[policy].second}) {
      SCOPED_TRACE(name);
      TSimSettings settings;
      // The start differs from the policy under test, so an assignment that changes nothing cannot
      // pass: rpFIFO starts from rpRandom, the others from rpFIFO.
      settings.Replacement = policy == rpFIFO ? rpRandom : rpFIFO;
      auto result = ApplySettingAssignment(settings, std::string("Replacement=") + name);
      ASSERT_TRUE(std::holds_alternative<TSimSettings>(result));
      EXPECT_EQ(std::get<TSimSettings>(result).Replacement, policy);
    }
}

// Passes each result on to the next assignment. After BlockSize=16k the block of 16384 b is larger
// than the default cache of 2048 b, a relation that holds again only once CacheSize=64k has been
// applied, so checking after the first step would report a fault.
TEST(SettingAssignmentTest, AppliedInTurnTheyEndValid) {
  TSimSettings settings;
  // A refused assignment makes std::get throw, which gtest reports as a failure of this test.
  for (const char *assignment : {"BlockSize=16k", "CacheSize=64k", "LineWidth=16k"})
    settings = std::get<TSimSettings>(ApplySettingAssignment(settings, assignment));
  EXPECT_FALSE(CheckSettings(settings));
  // 64 * 1024 = 65536, and the LineWidth assignment that follows must leave it alone.
  EXPECT_EQ(settings.CacheSize, 65536U);
}

// One refused text and its error. The name is empty when the text has no equals sign or nothing
// before it; otherwise it is the name as typed, even when no such setting exists.
struct TBadAssignment {
  const char *assignment;
  const char *name;    // the name the error gives
  const char *message; // the whole of it, or its start when it ends with "..."
};

// Numbers too large for their type have a wording of their own. MemorySize=1G is 1073741824 b,
// fits 32 bits and is told as the memory size, while 4G is 4294967296 b, one more than 32 unsigned
// bits hold, and is told as a bare value. 9223372036854775807k fits 64 signed bits only until it
// is multiplied by 1024, so the message repeats it as typed.
const TBadAssignment BadAssignments[] = {
    {"CacheSize", "", "»CacheSize« ni nastavitev v obliki IME=VREDNOST, na primer CacheSize=4k."},
    {"=4k", "", "»=4k« ni nastavitev v obliki IME=VREDNOST, na primer CacheSize=4k."},
    {"CacheSiz=4k", "CacheSiz",
     "Nastavitev »CacheSiz« ni znana; znane so Organization, Replacement, WriteHit, WriteMiss, "
     "AddressPattern, RunMode, CacheSize, MemorySize, BlockSize, WordSize, LineWidth, Sets, "
     "MaxSegSize, WritePercent, StepInterval, AddressCount, MemAccessTime, CacheAccessTime in "
     "Ways."},
    {"cachesize=4k", "cachesize", "Nastavitev »cachesize« ni znana; ..."},
    {"Replacement=LRU", "Replacement",
     "Nastavitev »Replacement«: vrednost »LRU« ni znana; dovoljene so rpRandom, rpFIFO, rpLFU, "
     "rpLRU, rpPLRU, rpSRRIP in rpOPT ter kratka imena random, fifo, lfu, lru, plru, srrip in "
     "opt."},
    {"Organization=", "Organization", "Nastavitev »Organization«: vrednost »« ni znana; ..."},
    {"CacheSize=3k", "CacheSize",
     "Nastavitev »CacheSize«: velikost predpomnilnika (3 kb) ni potenca števila 2."},
    {"CacheSize=512", "CacheSize",
     "Nastavitev »CacheSize«: velikost predpomnilnika (512 b) je zunaj dovoljenih meja, od "
     "1 kb do 1 Mb."},
    {"CacheSize=2M", "CacheSize",
     "Nastavitev »CacheSize«: velikost predpomnilnika (2 Mb) je zunaj dovoljenih meja, ..."},
    {"MemorySize=1G", "MemorySize",
     "Nastavitev »MemorySize«: velikost pomnilnika (1024 Mb) je zunaj dovoljenih meja, ..."},
    {"MemorySize=4G", "MemorySize",
     "Nastavitev »MemorySize«: vrednost 4096 Mb je zunaj dovoljenih meja, od 256 kb do 256 "
     "Mb."},
    {"CacheSize=-4k", "CacheSize", "Nastavitev »CacheSize«: vrednost -4 kb je zunaj ..."},
    {"CacheSize=99999999999999999999", "CacheSize",
     "Nastavitev »CacheSize«: vrednost 99999999999999999999 je zunaj dovoljenih meja, ..."},
    {"CacheSize=9223372036854775807k", "CacheSize",
     "Nastavitev »CacheSize«: vrednost 9223372036854775807k je zunaj ..."},
    {"CacheSize=4x", "CacheSize",
     "Nastavitev »CacheSize«: vrednost »4x« ni celo število; velikost ima lahko enoto k, M ali "
     "G (k = 1024)."},
    {"CacheSize=4kk", "CacheSize", "Nastavitev »CacheSize«: vrednost »4kk« ni celo število; ..."},
    {"CacheSize=4 k", "CacheSize", "Nastavitev »CacheSize«: vrednost »4 k« ni celo število; ..."},
    {"CacheSize=0x400", "CacheSize", "Nastavitev »CacheSize«: vrednost »0x400« ni celo ..."},
    {"CacheSize=k", "CacheSize", "Nastavitev »CacheSize«: vrednost »k« ni celo število; ..."},
    {"CacheSize=", "CacheSize", "Nastavitev »CacheSize«: vrednost »« ni celo število; ..."},
    {"CacheSize=+4k", "CacheSize", "Nastavitev »CacheSize«: vrednost »+4k« ni celo ..."},
    // Units belong to sizes in bytes only.
    {"Sets=2k", "Sets", "Nastavitev »Sets«: vrednost »2k« ni celo število."},
    {"AddressCount=10k", "AddressCount", "Nastavitev »AddressCount«: vrednost »10k« ni celo ..."},
    {"Sets=3", "Sets", "Nastavitev »Sets«: število setov (3) ni potenca števila 2."},
    {"WritePercent=101", "WritePercent",
     "Nastavitev »WritePercent«: delež pisalnih dostopov (101 %) je zunaj dovoljenih meja, od 0 "
     "% do 100 %."},
    {"WritePercent=-1", "WritePercent",
     "Nastavitev »WritePercent«: delež pisalnih dostopov (-1 %) ..."},
    {"StepInterval=3000000000", "StepInterval",
     "Nastavitev »StepInterval«: vrednost 3000000000 ms je zunaj dovoljenih meja, od 10 ms do "
     "10000 ms."},
};

TEST(SettingAssignmentTest, RefusesNamingTheSettingAndTheReason) {
  for (const TBadAssignment &bad : BadAssignments) {
    SCOPED_TRACE(bad.assignment);
    TSimSettings settings;
    settings.CacheSize = 8192;
    const auto result = ApplySettingAssignment(settings, bad.assignment);
    const auto *error = std::get_if<TAssignmentError>(&result);
    // The reads of error below would follow a null pointer if the assignment were accepted, so the
    // test stops here.
    ASSERT_NE(error, nullptr);
    EXPECT_EQ(error->Name, bad.name);
    std::string_view expected = bad.message;
    // The three dots are a mark, not part of the message: they are cut off and the same number of
    // bytes is compared from the start of the real text. A real message shorter than that gives a
    // shorter substr, which fails the comparison instead of throwing.
    if (expected.ends_with("...")) {
      expected.remove_suffix(3);
      EXPECT_EQ(error->Message.substr(0, expected.size()), expected);
    } else {
      EXPECT_EQ(error->Message, expected);
    }
  }
}

} // namespace
