// Settings files: what is written reads back the same, a file may leave settings out, and every
// kind of bad file is refused with a message that says where and why.

#include "settings/SettingsFile.h"

#include "trace/Kernels.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <tuple>

namespace {

// Checks settings files in both directions: WriteSettingsFile makes the text, ReadSettingsFile
// turns a text into a TSettingsFile or an error with key, line, column and message, and
// LoadSettingsFile does the same from disk. Read is for the tests that expect success; on an error
// it records a failure and gives back a default file, so its caller can go on comparing. The bad
// files are mostly built by FileWith and LatestWith, whose fixed layout makes the line and column
// of each error known beforehand.
TSettingsFile Read(std::string_view text) {
  TSettingsFileRead read = ReadSettingsFile(text);
  if (const auto *error = std::get_if<TSettingsFileError>(&read)) {
    // ADD_FAILURE only records the failure. The ASSERT macros return without a value and so cannot
    // be used in a function that returns one.
    ADD_FAILURE() << error->Message;
    return {};
  }
  return std::get<TSettingsFile>(read);
}

// Every enumeration value at least once, the sizes and numbers at both ends of their limits, texts
// that need escapes, with and without a trace and a seed.
std::vector<TSettingsFile> RoundTripCases() {
  TSettingsFile smallest;
  // The values go by position, so they must keep the order of the members: six enumerations, ten
  // numbers from CacheSize to AddressCount, then the two access times. Ways is not given and keeps
  // its default.
  smallest.Settings = {orDirect,
                       rpRandom,
                       mpWriteThrough,
                       mpWriteAllocate,
                       apRandom,
                       rmStep,
                       1024,
                       262144,
                       16,
                       1,
                       1,
                       2,
                       1024,
                       0,
                       10,
                       1000,
                       "",
                       ""};
  smallest.TracePath = "/tmp/sled.trace";
  // Zero is a seed like the others and must come back as one, not as a seed left out.
  smallest.RandomSeed = 0;
  TSettingsFile largest;
  // The upper ends of the limits, such as a cache of 1 Mb and a memory of 256 Mb. The first text
  // holds a quote, a backslash, a line break, a tab and letters beyond ASCII; the second looks
  // like JSON itself and must still be read as plain text.
  largest.Settings = {orSetAssociative,
                      rpLFU,
                      mpWriteBack,
                      mpWriteAround,
                      apSegment,
                      rmBatch,
                      1048576,
                      268435456,
                      16384,
                      32,
                      16384,
                      16,
                      262144,
                      100,
                      10000,
                      1000000,
                      "1\"0\\0\n\t ns čšž",
                      "{\"x\": [1]}"};
  largest.TracePath = "relativna pot/s presledki/čas.trace";
  // The largest seed accepted, 2 to the power of 32 less 1. BadFiles has the next number,
  // 4294967296, which is refused.
  largest.RandomSeed = 4294967295U;
  // More sets than blocks and a bus narrower than a word: the settings window holds both.
  TSettingsFile held;
  held.Settings.Organization = orSetAssociative;
  held.Settings.RunMode = rmAutoStep;
  // 1024 / 128 gives 8 blocks for 16 sets, and the bus of 8 b is narrower than the word of 32 b.
  // Reading must accept both.
  held.Settings.CacheSize = 1024;
  held.Settings.BlockSize = 128;
  held.Settings.Sets = 16;
  held.Settings.WordSize = 32;
  held.Settings.LineWidth = 8;
  held.RandomSeed = 12345;
  // An exercise: a typed list, or a program, beside a hierarchy whose levels differ from the
  // first level in some settings and share the others.
  TSettingsFile listed;
  listed.Settings.MemorySize = 262144;
  // The list has to come back character for character, with its comment, empty line, line breaks
  // and last comma.
  listed.AccessList = "0x1A4, $2B0 W # naloga 3\n1A4h p\n\n420,";
  // Copied from the first level, so that whatever is not changed below is shared with it.
  TSimSettings l2 = listed.Settings;
  l2.Organization = orSetAssociative;
  l2.Replacement = rpLRU;
  l2.WriteHit = mpWriteBack;
  l2.CacheSize = 65536;
  l2.BlockSize = 64;
  l2.Sets = 128;
  l2.CacheAccessTime = "20";
  // Shares with L2 all but the cache size, yet it is from the first level that its differences are
  // counted, so most of what L2 names is named again for L3.
  TSimSettings l3 = l2;
  l3.CacheSize = 131072;
  listed.Levels = {l2, l3};
  listed.Inclusion = TInclusion::Inclusive;
  TSettingsFile programmed;
  programmed.Program = TKernelRequest{TKernel::Transpose, {64, 8, 4, 4096}};
  programmed.RandomSeed = 3;
  // The instruction cache starts as a copy of the first level and differs from it in CacheSize
  // alone.
  programmed.Instructions = programmed.Settings;
  programmed.Instructions->CacheSize = 1024;
  programmed.Inclusion = TInclusion::Exclusive;
  TSettingsFile split;
  split.Instructions = split.Settings; // an L1I alike to the L1D: an empty object
  return {TSettingsFile{}, smallest, largest, held, listed, programmed, split};
}

TEST(SettingsFileTest, ReadsBackWhatItWrites) {
  for (const TSettingsFile &file : RoundTripCases()) {
    const std::string text = WriteSettingsFile(file);
    SCOPED_TRACE(text);
    // For the default file in the list, the default that Read gives back on an error would compare
    // equal. The failure that Read records is what makes the test fail then.
    EXPECT_EQ(Read(text), file);
  }
}

TEST(SettingsFileTest, WritesEverySettingByName) {
  TSettingsFile file;
  file.TracePath = "vaja.trace";
  file.RandomSeed = 7;
  // The whole text is compared, so the order of the keys, the indentation, the last line break and
  // the settings left at their defaults are all fixed here. Keys such as accessList, levels and
  // inclusion do not appear, because this file has neither a list nor lower levels.
  EXPECT_EQ(WriteSettingsFile(file), R"({
  "format": "predpomnilnik-nastavitve",
  "version": 3,
  "settings": {
    "Organization": "orAssociative",
    "Replacement": "rpFIFO",
    "WriteHit": "mpWriteThrough",
    "WriteMiss": "mpWriteAllocate",
    "AddressPattern": "apSequential",
    "RunMode": "rmAnimated",
    "CacheSize": 2048,
    "MemorySize": 16777216,
    "BlockSize": 16,
    "WordSize": 2,
    "LineWidth": 2,
    "Sets": 2,
    "MaxSegSize": 16384,
    "WritePercent": 10,
    "StepInterval": 1000,
    "AddressCount": 10000,
    "MemAccessTime": "100",
    "CacheAccessTime": "10"
  },
  "trace": "vaja.trace",
  "seed": 7
}
)");
}

// A lower level names only what it does not share with the first, and reads the rest from it.
TEST(SettingsFileTest, ALevelNamesOnlyWhatDiffersFromTheFirst) {
  TSettingsFile file;
  // Not the default, but the same in both levels, so the level must not name it.
  file.Settings.MemorySize = 262144;
  TSimSettings l2 = file.Settings;
  l2.CacheSize = 8192;
  l2.CacheAccessTime = "25";
  file.Levels = {l2};
  const std::string text = WriteSettingsFile(file);
  // Searched for as one piece, so that a further key in the level, such as MemorySize, would break
  // the match. The inclusion is written beside the levels although nothing set it here.
  EXPECT_NE(text.find(R"("levels": [
    {
      "CacheSize": 8192,
      "CacheAccessTime": "25"
    }
  ],
  "inclusion": "non-inclusive"
})"),
            std::string::npos)
      << text;

  // The level gives two settings. The block of 32 b and the time of 70 must come from the file's
  // first level, not from the defaults, which are 16 and 100.
  const TSettingsFile read = Read(R"({"format": "predpomnilnik-nastavitve", "version": 3,
      "settings": {"MemorySize": 262144, "BlockSize": 32, "MemAccessTime": "70"},
      "levels": [{"CacheSize": 65536, "Ways": 4}]})");
  // Stops the test before the index below would reach into an empty vector.
  ASSERT_EQ(read.Levels.size(), 1U);
  const TSimSettings &level = read.Levels[0];
  EXPECT_EQ(level.MemorySize, 262144U);
  EXPECT_EQ(level.BlockSize, 32U);
  EXPECT_EQ(level.MemAccessTime, "70");
  // Ways alone make the level set-associative, although the first level has the default
  // orAssociative. The sets follow from them: 65536 / 32 = 2048 blocks, and 2048 / 4 = 512 sets.
  EXPECT_EQ(level.Organization, orSetAssociative);
  EXPECT_EQ(level.Sets, 65536U / 32U / 4U);
  EXPECT_EQ(read.Inclusion, TInclusion::NonInclusive);
}

TEST(SettingsFileTest, SettingsLeftOutHaveTheirDefaults) {
  // The keys stand in another order than the one they are written in, with the format last, so
  // reading must not depend on their order.
  const TSettingsFile file =
      Read(R"({"seed": 1, "settings": {"BlockSize": 64, "Replacement": "rpLRU"},
               "version": 1, "format": "predpomnilnik-nastavitve"})");
  TSettingsFile expected;
  expected.Settings.BlockSize = 64;
  // Not a slip: the file is of version 1, where rpLRU stood for the policy now called rpLFU.
  expected.Settings.Replacement = rpLFU;
  expected.RandomSeed = 1;
  EXPECT_EQ(file, expected);
}

// Every policy's name in version 2, in the enumeration's order.
const char *const PolicyNames[] = {"rpRandom", "rpFIFO",  "rpLFU", "rpLRU",
                                   "rpPLRU",   "rpSRRIP", "rpOPT"};
// The loop below takes the policy's number as the index, so the table needs a name for each number
// below ReplacementCount.
static_assert(std::size(PolicyNames) == ReplacementCount);

TEST(SettingsFileTest, EveryPolicyIsWrittenByItsNameAndReadBack) {
  for (int policy = 0; policy < ReplacementCount; ++policy) {
    SCOPED_TRACE(PolicyNames[policy]);
    TSettingsFile file;
    file.Settings.Organization = orSetAssociative;
    file.Settings.Replacement = static_cast<TReplacement>(policy);
    const std::string text = WriteSettingsFile(file);
    // Reading back is not enough by itself: if writer and reader had the same two names swapped,
    // the round trip would still succeed. The name in the text is therefore checked too.
    EXPECT_NE(text.find(std::string("\"Replacement\": \"") + PolicyNames[policy] + "\""),
              std::string::npos)
        << text;
    EXPECT_EQ(Read(text), file);
  }
}

// Version 1 knew three policies; its rpLRU was the fewest uses, rpLFU since version 2.
TEST(SettingsFileTest, APolicyIsReadAsTheVersionOfItsFileMeantIt) {
  // The same name can mean two policies: rpLRU gives rpLFU in version 1 and rpLRU in version 2.
  const std::tuple<int, const char *, TReplacement> cases[] = {
      {1, "rpRandom", rpRandom}, {1, "rpFIFO", rpFIFO}, {1, "rpLRU", rpLFU},
      {2, "rpLRU", rpLRU},       {2, "rpLFU", rpLFU},   {2, "rpOPT", rpOPT},
  };
  for (const auto &[version, name, policy] : cases) {
    SCOPED_TRACE(::testing::Message() << "version " << version << " " << name);
    const TSettingsFile file =
        Read(R"({"format": "predpomnilnik-nastavitve", "version": )" + std::to_string(version) +
             R"(, "settings": {"Replacement": ")" + name + R"("}})");
    EXPECT_EQ(file.Settings.Replacement, policy);
  }
  // Names that version 1 did not have are refused, not read in their later meaning, and the
  // message must say which version the file has.
  for (const char *later : {"rpLFU", "rpPLRU", "rpOPT"}) {
    const TSettingsFileRead read = ReadSettingsFile(
        std::string(R"({"format": "predpomnilnik-nastavitve", "version": 1, "settings": {)") +
        R"("Replacement": ")" + later + R"("}})");
    ASSERT_TRUE(std::holds_alternative<TSettingsFileError>(read)) << later;
    EXPECT_NE(std::get<TSettingsFileError>(read).Message.find("različice 1"), std::string::npos);
  }
}

TEST(SettingsFileTest, MoreSetsThanBlocksIsLeftToTheSimulationToRefuse) {
  const TSettingsFile file = Read(R"({"format": "predpomnilnik-nastavitve", "version": 1,
      "settings": {"Organization": "orSetAssociative", "CacheSize": 1024, "BlockSize": 128,
                   "Sets": 16}})");
  EXPECT_EQ(file.Settings.Sets, 16U);
  // The 16 sets against 1024 / 128 = 8 blocks pass the reader and are found only by this check.
  // Other relations, such as a block larger than the cache, are refused on reading, as BadFiles
  // shows.
  const auto fault = CheckSettings(file.Settings);
  ASSERT_TRUE(fault);
  EXPECT_EQ(fault->Fault, TSettingsFault::MoreSetsThanBlocks);
}

// A file whose settings are given on its third line, from the third column, and rest follows the
// settings' closing brace on the fourth line (from the second column).
std::string FileWith(const std::string &settings, const std::string &rest = "") {
  return "{\"format\": \"predpomnilnik-nastavitve\", \"version\": 1,\n\"settings\": {\n  " +
         settings + "\n}" + rest + "}";
}

// A file of the latest version with empty settings, rest after them on its second line from the
// fifteenth column.
std::string LatestWith(const std::string &rest) {
  return "{\"format\": \"predpomnilnik-nastavitve\", \"version\": 3,\n\"settings\": {}" + rest +
         "}";
}

struct TBadFile {
  std::string text;
  // Empty when the text is not valid JSON or not an object, as no single key is to blame.
  std::string key; // at fault; the message names it in »«
  // Counted from 1, or both 0 when a key is missing and there is no place to point to.
  std::size_t line, column;
  const char *reason; // a part of the message
};

// The place is that of the value when the value is wrong, and that of the key when the key is
// unknown or excluded by another. In the case of CacheSize 512 the key starts in column 3, and the
// 13 characters of the key, colon and space put the value in column 16. The 40 brackets also start
// in column 16 and are refused in column 46, at the 31st of them, which is the 33rd level counting
// the two objects around it.
const TBadFile BadFiles[] = {
    // Not JSON.
    {FileWith(R"("CacheSize": 4096,)"), "", 4, 1, "JSON ni veljaven, nepričakovan znak »}«"},
    {FileWith("") + " x", "", 4, 4, "JSON ni veljaven, za vrednostjo so še drugi znaki"},
    {FileWith(R"("CacheSize": 4096, "CacheSize": 8192)"), "", 3, 22, "ključ »CacheSize« se ponovi"},
    {FileWith(R"("CacheSize": )" + std::string(40, '[')), "", 3, 46, "pregloboko"},
    {FileWith(R"("MemAccessTime": "1\x0")"), "", 3, 22, "neznano ubežno zaporedje »\\x«"},
    {FileWith(R"("MemAccessTime": "\udc00")"), "", 3, 21, "nadomestnega para"},
    {FileWith(R"("CacheSize": 4096.0)"), "", 3, 16, "celo"},
    {"[1]", "", 1, 1, "mora biti objekt JSON"},
    // Not a settings file, or one of another version.
    {R"({"name": "x", "settings": {}})", "format", 0, 0, "»format« manjka"},
    {R"({"format": "drugo", "version": 1, "settings": {}})", "format", 1, 12,
     "nima vrednosti »predpomnilnik-nastavitve«"},
    {R"({"format": 1, "version": 1, "settings": {}})", "format", 1, 12, "nima vrednosti"},
    {R"({"format": "predpomnilnik-nastavitve", "settings": {}})", "version", 0, 0, "manjka"},
    {R"({"format": "predpomnilnik-nastavitve", "version": 4, "settings": {}})", "version", 1, 51,
     "različica 4 datotek z nastavitvami (ključ »version«) ni podprta; program bere različice od "
     "1 do 3"},
    {R"({"format": "predpomnilnik-nastavitve", "version": 0, "settings": {}})", "version", 1, 51,
     "različica 0 datotek"},
    {R"({"format": "predpomnilnik-nastavitve", "version": "1", "settings": {}})", "version", 1, 51,
     "mora biti celo število"},
    {R"({"format": "predpomnilnik-nastavitve", "version": 1})", "settings", 0, 0, "manjka"},
    {R"({"format": "predpomnilnik-nastavitve", "version": 1, "settings": []})", "settings", 1, 66,
     "mora biti objekt"},
    {FileWith("", R"(, "sled": "x")"), "sled", 4, 4, "ni znan; dovoljeni so format, version"},
    // A setting that is unknown, of the wrong type, or breaks its own limits.
    {FileWith(R"("CacheSiz": 4096)"), "CacheSiz", 3, 3, "ni znana; znane so Organization"},
    {FileWith(R"("Replacement": "rpLFU")"), "Replacement", 3, 18,
     "»rpLFU« ni znana; datoteke različice 1 poznajo rpRandom, rpFIFO in rpLRU"},
    {FileWith(R"("Replacement": "rplru")"), "Replacement", 3, 18, "»rplru« ni znana"},
    {FileWith(R"("Replacement": 2)"), "Replacement", 3, 18, "ena od možnosti v narekovajih"},
    {FileWith(R"("CacheSize": "4096")"), "CacheSize", 3, 16, "mora biti celo število"},
    {FileWith(R"("Sets": true)"), "Sets", 3, 11, "mora biti celo število"},
    {FileWith(R"("MemAccessTime": 100)"), "MemAccessTime", 3, 20, "besedilo v narekovajih"},
    {FileWith(R"("CacheSize": 512)"), "CacheSize", 3, 16,
     "velikost predpomnilnika (512 b) je zunaj dovoljenih meja, od 1 kb do 1 Mb"},
    {FileWith(R"("CacheSize": 8589934592)"), "CacheSize", 3, 16,
     "vrednost 8192 Mb je zunaj dovoljenih meja, od 1 kb do 1 Mb"},
    {FileWith(R"("MemorySize": -262144)"), "MemorySize", 3, 17, "zunaj dovoljenih meja"},
    {FileWith(R"("Sets": 3)"), "Sets", 3, 11, "število setov (3) ni potenca števila 2"},
    {FileWith(R"("WritePercent": -1)"), "WritePercent", 3, 19, "delež pisalnih dostopov (-1 %)"},
    {FileWith(R"("AddressCount": 1000001)"), "AddressCount", 3, 19, "zunaj dovoljenih meja"},
    // A relation between settings broken, by given settings or against a default.
    {FileWith(R"("BlockSize": 4096)"), "BlockSize", 3, 16,
     "velikost bloka (4 kb) presega velikost predpomnilnika (2 kb)"},
    {FileWith(R"("MemorySize": 262144, "CacheSize": 524288)"), "CacheSize", 3, 38,
     "presega velikost pomnilnika"},
    {FileWith(R"("LineWidth": 32)"), "LineWidth", 3, 16, "presega velikost bloka (16 b)"},
    // The trace and the seed.
    {FileWith("", R"(, "trace": "")"), "trace", 4, 13, "prazno pot"},
    {FileWith("", R"(, "trace": null)"), "trace", 4, 13, "besedilo v narekovajih"},
    {FileWith("", R"(, "trace": "a\u0000b")"), "trace", 4, 13, "znak NUL"},
    {FileWith("", R"(, "seed": 4294967296)"), "seed", 4, 12, "od 0 do 4294967295"},
    {FileWith("", R"(, "seed": -1)"), "seed", 4, 12, "(-1) je zunaj dovoljenih meja"},
    {FileWith("", R"(, "seed": "12")"), "seed", 4, 12, "mora biti celo število"},
    // The sources and the hierarchy: unknown before version 3, then checked.
    {FileWith("", R"(, "accessList": "0x10")"), "accessList", 4, 4,
     "ni znan; dovoljeni so "
     "format, version, settings, trace in seed"},
    {FileWith("", R"(, "levels": [])"), "levels", 4, 4, "ni znan"},
    {LatestWith(R"(, "trace": "a.trace", "accessList": "0x10")"), "accessList", 2, 37,
     "ključa »trace« in »accessList« se izključujeta"},
    {LatestWith(R"(, "program": "sum", "accessList": "0x10")"), "accessList", 2, 35,
     "ključa »program« in »accessList« se izključujeta"},
    {LatestWith(R"(, "accessList": "0x10\n0x10 X")"), "accessList", 2, 31,
     "ključ »accessList«: seznam, vrstica 2, stolpec 6"},
    {LatestWith(R"(, "accessList": "# samo opomba")"), "accessList", 2, 31, "seznam"},
    {LatestWith(R"(, "settings2": 1)"), "settings2", 2, 17, "ni znan"},
    {LatestWith(R"(, "accessList": ["0x10"])"), "accessList", 2, 31, "besedilo v narekovajih"},
    {LatestWith(R"(, "program": "sort:n=4")"), "program", 2, 28, "ključ »program«: "},
    {LatestWith(R"(, "program": "sum:n=0")"), "program", 2, 28, "ključ »program«: "},
    {LatestWith(R"(, "program": 5)"), "program", 2, 28, "besedilo v narekovajih"},
    {LatestWith(R"(, "levels": {})"), "levels", 2, 27, "seznam JSON [ ] nivojev L2 in L3"},
    {LatestWith(R"(, "levels": [{}, {}, {}])"), "levels", 2, 27,
     "ima 3 nivojev, hierarhija pa ima pod L1 največ 2"},
    {LatestWith(R"(, "levels": [{}, 4])"), "levels", 2, 32, "»levels« mora biti objekt"},
    {LatestWith(R"(, "levels": [{"CacheSize": 512}])"), "CacheSize", 2, 42,
     "velikost predpomnilnika (512 b) je zunaj dovoljenih meja"},
    {LatestWith(R"(, "levels": [{"Cache": 512}])"), "Cache", 2, 29, "ni znana"},
    {LatestWith(R"(, "instructions": {"BlockSize": 4096})"), "BlockSize", 2, 47,
     "presega velikost predpomnilnika"},
    {LatestWith(R"(, "inclusion": "inkluzivna")"), "inclusion", 2, 30,
     "non-inclusive, inclusive ali exclusive"},
};

TEST(SettingsFileTest, RefusesBadFilesSayingWhereAndWhy) {
  for (const TBadFile &bad : BadFiles) {
    SCOPED_TRACE(bad.text);
    const TSettingsFileRead read = ReadSettingsFile(bad.text);
    const auto *error = std::get_if<TSettingsFileError>(&read);
    // The checks below read through error, so a file accepted by mistake has to end the test here.
    ASSERT_NE(error, nullptr);
    EXPECT_EQ(error->Key, bad.key);
    EXPECT_EQ(error->Line, bad.line);
    EXPECT_EQ(error->Column, bad.column);
    // Only a part is looked for, so the words around it may change without touching the table.
    EXPECT_NE(error->Message.find(bad.reason), std::string::npos) << error->Message;
    // With an empty key the search would be for a bare pair of quotation marks, which the message
    // need not have.
    if (!bad.key.empty()) {
      EXPECT_NE(error->Message.find("»" + bad.key + "«"), std::string::npos) << error->Message;
    }
    const std::string place = bad.line > 0 ? "Vrstica " + std::to_string(bad.line) + ", stolpec " +
                                                 std::to_string(bad.column)
                                           : std::string();
    EXPECT_EQ(error->Message.substr(0, place.size()), place) << error->Message;
  }
}

TEST(SettingsFileTest, RefusesAFileLargerThanTheLimitBeforeParsingIt) {
  const std::string file = WriteSettingsFile({});
  // JSON allows blanks after the closing brace, so the padding gives a file that is still valid
  // and exactly MaxSettingsFileBytes long.
  const std::string largest = file + std::string(MaxSettingsFileBytes - file.size(), ' ');
  EXPECT_TRUE(std::holds_alternative<TSettingsFile>(ReadSettingsFile(largest)));
  // A byte more is refused even where the text would be fine.
  const TSettingsFileRead read = ReadSettingsFile(largest + " ");
  const auto *error = std::get_if<TSettingsFileError>(&read);
  ASSERT_NE(error, nullptr);
  // The limit stands here in digits, 1024 * 1024, so a change to MaxSettingsFileBytes needs a
  // change to this text. The message has no line or column, as the size concerns the whole file.
  EXPECT_EQ(error->Message,
            "Datoteka z nastavitvami je prevelika: dovoljenih je največ 1048576 bajtov.");
}

TEST(SettingsFileTest, LoadsFromDiskAndRefusesWhatItCannotRead) {
  const std::filesystem::path folder = ::testing::TempDir();
  const std::filesystem::path path = folder / "nastavitve-test.json";
  TSettingsFile file;
  file.Settings.CacheSize = 65536;
  file.RandomSeed = 99;
  // The stream is a temporary that ends with this statement, which flushes and closes the file
  // before LoadSettingsFile opens it.
  std::ofstream(path) << WriteSettingsFile(file);
  const TSettingsFileRead loaded = LoadSettingsFile(path);
  ASSERT_TRUE(std::holds_alternative<TSettingsFile>(loaded));
  EXPECT_EQ(std::get<TSettingsFile>(loaded), file);
  // The first of the refused cases below uses this path again and needs the file to be gone.
  std::filesystem::remove(path);

  // A path with no file, a folder, and a device that gives zero bytes without end. Reading the
  // last one to its end would never finish, so the limit has to stop the reading itself and not
  // just judge the size afterwards.
  const struct {
    std::filesystem::path path;
    const char *reason;
  } refused[] = {
      {path, "ni mogoče odpreti (ni takšne datoteke ali mape)"},
      {folder, "je mapa"},
      {"/dev/zero", "prevelika"}, // endless: read no further than the limit
  };
  for (const auto &r : refused) {
    SCOPED_TRACE(r.path);
    const TSettingsFileRead read = LoadSettingsFile(r.path);
    const auto *error = std::get_if<TSettingsFileError>(&read);
    ASSERT_NE(error, nullptr);
    // The reason is again only a part of the message, so the text around it is left open.
    EXPECT_NE(error->Message.find(r.reason), std::string::npos) << error->Message;
  }
}

} // namespace
