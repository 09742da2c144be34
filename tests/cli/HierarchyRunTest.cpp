// The runner's levels of cache: settings by level prefix with their defaults and refusals, each
// level's figures in the records against a hierarchy run directly, sweeps that take a level away,
// and the reuse distances at a chosen level's block size.

#include "CliTestSupport.h"
#include "LevelSettings.h"

#include "base/Random.h"
#include "hierarchy/Hierarchy.h"
#include "settings/SettingsFile.h"
#include "trace/TraceReader.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

namespace {

using test::JsonNumber;
using test::RunCli;
using test::TCliRun;

// CLI_TEST_DATA is a macro with the path of the test data folder, which the build has to define as
// a string.
const std::string HandTrace = std::string(CLI_TEST_DATA) + "/hand.trace";

// The generated stream of every run here: segments small enough that the lower levels hit.
const std::vector<std::string> Stream{
    "--seed",        "7", "--addresses", "20000", "--set", "AddressPattern=apSegment", "--set",
    "MaxSegSize=64k"};

// Returns args followed by more. The first list is taken by value, so the shared constants passed
// in stay as they are.
std::vector<std::string> With(std::vector<std::string> args, const std::vector<std::string> &more) {
  args.insert(args.end(), more.begin(), more.end());
  return args;
}

// Splits at line feeds, without an empty last element. The text must be empty or end in a line
// feed, since the search goes on from one past the line feed it found. A carriage return before it
// stays in the line.
std::vector<std::string> Lines(const std::string &text) {
  std::vector<std::string> lines;
  for (std::size_t at = 0; at < text.size();) {
    const std::size_t end = text.find('\n', at);
    lines.push_back(text.substr(at, end - at));
    at = end + 1;
  }
  return lines;
}

// The level's counts as its object in a record's levels begins with them.
std::string LevelCounts(std::string_view name, const TLevelStatistics &s) {
  // The tests look for this text inside a record, so the order of the keys and the absence of
  // spaces have to match the runner's JSON exactly. Reads are not counted on their own: they are
  // the accesses less the writes.
  return "{\"name\":\"" + std::string(name) + "\",\"accesses\":" + std::to_string(s.Addresses) +
         ",\"reads\":" + std::to_string(s.Addresses - s.Writes) +
         ",\"writes\":" + std::to_string(s.Writes) + ",\"hits\":" + std::to_string(s.Hits) +
         ",\"misses\":{\"compulsory\":" + std::to_string(s.CompulsoryMisses) +
         ",\"capacity\":" + std::to_string(s.CapacityMisses) +
         ",\"conflict\":" + std::to_string(s.ConflictMisses) + "}";
}

// Builds hierarchies from assignments alone, without running them, and checks what the levels get
// for the settings that nobody gave.
TEST(LevelSettings, UnsetSettingsOfALevelTakeItsDefaults) {
  struct TCase {
    std::vector<std::string> Assignments;
    std::size_t Lower;             // levels below L1
    std::uint32_t L2Block, L2Sets; // of L2 when there is one
    std::uint32_t L3Size, L3Block; // of L3 when there is one
  };
  // Sets follow from size / block / ways, with 8 ways by default: 256 KiB / 128 / 8 = 256, 512 KiB
  // / 64 / 8 = 1024, 256 KiB / 256 / 8 = 128 and 64 KiB / 64 / 8 = 128. An L3 without a size of
  // its own gets 4 MiB. The zeros stand for levels that are not there and are not compared.
  const TCase cases[] = {
      // 256 KiB of 64-byte blocks in 8 ways: 512 sets.
      {{"L2.Replacement=rpFIFO"}, 1, 64, 512, 0, 0},
      // The block of the level above when that is larger.
      {{"BlockSize=128", "L2.WriteHit=mpWriteThrough"}, 1, 128, 256, 0, 0},
      // Sets given replace the default ways.
      {{"L2.Sets=64"}, 1, 64, 64, 0, 0},
      {{"L2.CacheSize=512k", "L3.Ways=4"}, 2, 64, 1024, 4u << 20, 64},
      {{"L2.BlockSize=256", "L3.CacheSize=1M"}, 2, 256, 128, 1u << 20, 256},
      // CacheSize=0 takes the level away, and the levels below it; a later size brings it back.
      {{"L2.CacheSize=0", "L3.CacheSize=1M"}, 0, 0, 0, 0, 0},
      {{"L2.CacheSize=0", "L2.CacheSize=64k"}, 1, 64, 128, 0, 0},
  };
  for (const TCase &c : cases) {
    SCOPED_TRACE(::testing::PrintToString(c.Assignments));
    TLevelAssignments assignments;
    // AddLevelAssignment returns something that tests true on a refusal, so false means that the
    // assignment was taken.
    for (const std::string &a : c.Assignments)
      ASSERT_FALSE(AddLevelAssignment(assignments, a));
    const auto built = BuildHierarchy(TSimSettings{}, false, assignments);
    ASSERT_TRUE(std::holds_alternative<THierarchySettings>(built));
    const auto &h = std::get<THierarchySettings>(built);
    ASSERT_EQ(h.Lower.size(), c.Lower);
    if (c.Lower >= 1) {
      // Index 0 is the first level, so L2 is 1 here, while the same level is element 0 of Lower.
      const TSimSettings l2 = h.LevelSettings(1);
      EXPECT_EQ(l2.BlockSize, c.L2Block);
      EXPECT_EQ(l2.Organization, orSetAssociative);
      EXPECT_EQ(l2.Sets, c.L2Sets);
      EXPECT_EQ(l2.CacheAccessTime, "20");
      EXPECT_EQ(h.Lower[0].WriteMiss, mpWriteAllocate);
    }
    if (c.Lower >= 2) {
      const TSimSettings l3 = h.LevelSettings(2);
      EXPECT_EQ(l3.CacheSize, c.L3Size);
      EXPECT_EQ(l3.BlockSize, c.L3Block);
      EXPECT_EQ(l3.Replacement, rpLRU);
      EXPECT_EQ(l3.WriteHit, mpWriteBack);
      EXPECT_EQ(l3.CacheAccessTime, "40");
    }
  }
  // A split first level starts from the first level's settings, whatever order they came in.
  TLevelAssignments split;
  // L1I's size comes before the first level's replacement on purpose. L1I still has to take rpLRU
  // from L1 and keep its own 1024 bytes, and the size of L1 itself must not change.
  for (const char *a : {"L1I.CacheSize=1k", "L1.Replacement=rpLRU", "Inclusion=exclusive"})
    ASSERT_FALSE(AddLevelAssignment(split, a));
  const auto built = std::get<THierarchySettings>(BuildHierarchy(TSimSettings{}, false, split));
  ASSERT_TRUE(built.Instructions);
  EXPECT_EQ(built.Instructions->CacheSize, 1024u);
  EXPECT_EQ(built.Instructions->Replacement, rpLRU);
  EXPECT_EQ(built.First.CacheSize, TSimSettings{}.CacheSize);
  EXPECT_EQ(built.Inclusion, TInclusion::Exclusive);
}

// Each command line has to end with esBadOption, no output and a message that contains Why, a
// fragment that names the setting or level at fault.
TEST(LevelSettings, RefusalsSayWhy) {
  struct TCase {
    std::vector<std::string> Args;
    std::string Why;
  };
  // L2.Ways=4 is used where a case just needs an L2 to exist: one assignment brings the level in
  // with defaults for the rest. In the case with L3.Ways=8 the refused 4 Mb is likewise the
  // default size of L3.
  const TCase cases[] = {
      {{"--set", "L3.CacheSize=512k"}, "L3 je pod nivojem L2"},
      {{"--sweep", "L3.Ways=2,4"}, "L3 je pod nivojem L2"},
      {{"--set", "L2.MemorySize=1M"}, "»MemorySize« ni nastavitev nivoja"},
      {{"--set", "L1.WritePercent=20"}, "»WritePercent« ni nastavitev nivoja"},
      {{"--set", "L2.MemAccessTime=50"}, "»MemAccessTime« ni nastavitev nivoja"},
      {{"--set", "L3.Inclusion=inclusive"}, "»Inclusion« ni nastavitev nivoja"},
      {{"--set", "L4.CacheSize=1k"}, "nivoji so L1 (ali L1D), L1I, L2 in L3"},
      {{"--sweep", "L1.MemorySize=1M,2M"}, "--sweep: nastavitev »MemorySize« ni nastavitev nivoja"},
      {{"--set", "Inclusion=sometimes"}, "Inclusion« sprejme non-inclusive, inclusive ali"},
      {{"--set", "L2.CacheSize=3k"}, "»L2.CacheSize«"},
      {{"--set", "L1I.CacheSize=4k"}, "ukaze pa prinese le sled"},
      // The engine's own limits and rules, naming the level.
      {{"--set", "L2.Ways=4", "--set", "L3.Ways=8"}, "L3: Velikost predpomnilnika (4 Mb)"},
      {{"--set", "BlockSize=128", "--set", "L2.BlockSize=64"},
       "L2: blok (64 b) ne sme biti manjši"},
      {{"--set", "L2.Ways=4", "--set", "Inclusion=exclusive"}, "ekskluzivna"},
      {{"--reuse", "--reuse-level", "L2"}, "--reuse-level L2: nivoja L2 ni"},
      {{"--reuse", "--reuse-level", "L3", "--set", "L2.Ways=4"}, "nivoja L3 nima vsaka"},
      {{"--reuse-level", "L2", "--set", "L2.Ways=4"}, "velja le skupaj z --reuse"},
      {{"--reuse", "--reuse-level", "L1I"}, "sprejme L1, L2 ali L3"},
  };
  for (const TCase &c : cases) {
    SCOPED_TRACE(::testing::PrintToString(c.Args));
    const TCliRun run = RunCli(c.Args);
    EXPECT_EQ(run.Status, esBadOption);
    EXPECT_NE(run.Err.find(c.Why), std::string::npos) << run.Err;
    EXPECT_TRUE(run.Out.empty());
  }
}

// Runs each case twice, through the command line and through a THierarchy with settings filled in
// by hand, and looks for the second run's figures in the first one's record. Both have to draw the
// same stream of addresses, so the seed, the pattern, the segment size and the number of accesses
// must agree with Stream.
TEST(LevelsRun, EveryLevelsFiguresAreThoseOfTheHierarchyRunDirectly) {
  // The first level as l1Args describes it. The command line gives 4 ways, the settings here give
  // sets: 4096 bytes / 16-byte blocks / 4 ways = 64.
  TSimSettings first;
  first.AddressPattern = apSegment;
  first.MaxSegSize = 65536;
  first.CacheSize = 4096;
  first.Organization = orSetAssociative;
  first.Sets = 64;
  first.Replacement = rpLRU;
  first.WriteHit = mpWriteBack;
  // Copied from the first level, so the address pattern and the policies come along and only the
  // differences are set. 32768 / 64 / 4 ways = 128 sets, and for the small L2 below 2048 / 64 / 4
  // = 8.
  TSimSettings l2 = first;
  l2.CacheSize = 32768;
  l2.BlockSize = 64;
  l2.Sets = 128;
  l2.Replacement = rpLRU;
  l2.CacheAccessTime = "20";
  TSimSettings smallL2 = l2;
  smallL2.CacheSize = 2048;
  smallL2.Sets = 8;
  TSimSettings l3 = l2;
  l3.CacheSize = 262144;
  l3.Organization = orAssociative;
  l3.WriteMiss = mpWriteAround;
  l3.CacheAccessTime = "45";
  struct TCase {
    std::vector<std::string> Args;
    std::vector<TSimSettings> Lower;
    TInclusion Inclusion = TInclusion::NonInclusive;
  };
  const std::vector<std::string> l1Args{
      "--set", "CacheSize=4k",      "--set", "Ways=4",
      "--set", "Replacement=rpLRU", "--set", "WriteHit=mpWriteBack"};
  const TCase cases[] = {
      {With(l1Args, {"--set", "L2.CacheSize=32k", "--set", "L2.Ways=4"}), {l2}},
      {With(l1Args, {"--set", "L2.CacheSize=32k", "--set", "L2.Ways=4", "--set",
                     "L3.CacheSize=256k", "--set", "L3.Organization=orAssociative", "--set",
                     "L3.WriteMiss=mpWriteAround", "--set", "L3.CacheAccessTime=45"}),
       {l2, l3}},
      // An inclusive L2 smaller than L1, so that its evictions take blocks that L1 holds.
      {With(l1Args,
            {"--set", "L2.CacheSize=2k", "--set", "L2.Ways=4", "--set", "Inclusion=inclusive"}),
       {smallL2},
       TInclusion::Inclusive},
  };
  for (const TCase &c : cases) {
    SCOPED_TRACE(c.Lower.size());
    const TCliRun run = RunCli(With(With(Stream, c.Args), {"--output", "json"}));
    ASSERT_EQ(run.Status, esDone) << run.Err;
    THierarchySettings settings;
    settings.First = first;
    settings.Lower = c.Lower;
    settings.Inclusion = c.Inclusion;
    // The seed of Stream. It is set anew for every case, before the hierarchy is built, because
    // the runs before it have moved the random state on.
    SetRandomState(7);
    THierarchy hierarchy(settings, TModelOptions{.Explanation = TExplanation::ClassesOnly});
    hierarchy.RunAccesses(20000);
    const char *names[] = {"L1", "L2", "L3"};
    // With no split first level the index of a cache is also its place in names.
    for (std::size_t level = 0; level < hierarchy.LevelCount(); ++level)
      EXPECT_NE(run.Out.find(LevelCounts(names[level], hierarchy.Statistics(level))),
                std::string::npos)
          << names[level] << "\n"
          << run.Out;
    // The processor's side: L1's hits, what reaches memory, the hierarchy's average and AMAT.
    EXPECT_EQ(JsonNumber(run.Out, "hits"), std::to_string(hierarchy.Statistics(0).Hits));
    EXPECT_EQ(JsonNumber(run.Out, "memory_accesses"), std::to_string(hierarchy.MemoryAccesses()));
    // The average has to agree as text, while the AMAT is compared as a number within 0.0005.
    EXPECT_EQ(JsonNumber(run.Out, "average_access_time_ns"),
              std::to_string(*hierarchy.AverageAccessTime()));
    EXPECT_NEAR(std::stod(JsonNumber(run.Out, "amat_ns")), *hierarchy.Amat(), 0.0005);
    // Back-invalidations must occur in the inclusive case and in no other. The L2 of 2 KiB under
    // an L1 of 4 KiB cannot hold all that L1 holds, so its evictions have to reach into L1.
    const std::int64_t invalidated = hierarchy.Statistics(1).BackInvalidations;
    EXPECT_EQ(invalidated > 0, c.Inclusion == TInclusion::Inclusive);
    EXPECT_NE(run.Out.find("\"back_invalidations\":" + std::to_string(invalidated)),
              std::string::npos);
    EXPECT_NE(run.Out.find("\"L2.CacheSize\":" + std::to_string(c.Lower[0].CacheSize)),
              std::string::npos);
  }
}

// A split first level: the trace's instruction lines go to L1I, its loads and stores to L1D,
// and the records show both halves beside L2; the processor's hits are both halves'.
TEST(LevelsRun, ASplitFirstLevelShowsBothHalves) {
  const std::string trace = std::string(CLI_TEST_DATA) + "/split.trace";
  // One setting with the L1I prefix is enough to split the first level. The size and block given
  // without a prefix go to both halves, and only the organization differs.
  const std::vector<std::string> args{"--trace", trace,
                                      "--set",   "CacheSize=1k",
                                      "--set",   "BlockSize=16",
                                      "--set",   "L1I.Organization=orDirect",
                                      "--set",   "L2.CacheSize=4k",
                                      "--set",   "L2.BlockSize=32"};
  const TCliRun run = RunCli(With(args, {"--output", "json"}));
  ASSERT_EQ(run.Status, esDone) << run.Err;

  THierarchySettings settings;
  settings.First.CacheSize = 1024;
  settings.First.BlockSize = 16;
  // Copied once First is complete, so that the instruction half starts from the same size and
  // block, as it does on the command line.
  settings.Instructions = settings.First;
  settings.Instructions->Organization = orDirect;
  // The arguments are the first level's settings, the index of the level and the block size of the
  // level above it.
  settings.Lower.push_back(LowerLevelDefaults(settings.First, 1, 16));
  settings.Lower[0].CacheSize = 4096;
  settings.Lower[0].BlockSize = 32;
  settings.Lower[0].Sets = 16; // 8 ways of 128 blocks
  // The instruction lines have to be kept in the trace, since they are what L1I is given.
  TTraceResult read = ReadTraceFile(trace, {.KeepInstructions = true});
  ASSERT_TRUE(std::holds_alternative<TTrace>(read));
  THierarchy hierarchy(settings, TModelOptions{.Explanation = TExplanation::ClassesOnly,
                                               .Trace = std::make_shared<const TTrace>(
                                                   std::get<TTrace>(std::move(read)))});
  hierarchy.RunAccesses(1000);
  // The halves count as two caches: L1I is 0, L1D is 1 and L2 is 2.
  ASSERT_EQ(hierarchy.LevelCount(), 3u);
  // Depends on the trace file, which must have more instruction fetches than loads and stores. The
  // two halves then have different counts and cannot be swapped unnoticed.
  EXPECT_GT(hierarchy.Statistics(0).Addresses, hierarchy.Statistics(1).Addresses);
  // Starting the text with the opening of the array also checks that L1I is the first entry.
  const std::string levels = "\"levels\":[" + LevelCounts("L1I", hierarchy.Statistics(0));
  EXPECT_NE(run.Out.find(levels), std::string::npos) << run.Out;
  for (std::size_t cache = 1; cache < 3; ++cache)
    EXPECT_NE(run.Out.find(LevelCounts(settings.CacheName(cache), hierarchy.Statistics(cache))),
              std::string::npos)
        << settings.CacheName(cache) << "\n"
        << run.Out;
  EXPECT_EQ(JsonNumber(run.Out, "hits"),
            std::to_string(hierarchy.Statistics(0).Hits + hierarchy.Statistics(1).Hits));
  EXPECT_EQ(JsonNumber(run.Out, "memory_accesses"), std::to_string(hierarchy.MemoryAccesses()));
  EXPECT_NEAR(std::stod(JsonNumber(run.Out, "amat_ns")), *hierarchy.Amat(), 0.0005);

  const TCliRun csv = RunCli(With(args, {"--output", "csv"}));
  ASSERT_EQ(csv.Status, esDone) << csv.Err;
  EXPECT_NE(csv.Out.find(",L1I.hits,"), std::string::npos) << csv.Out;
  EXPECT_NE(csv.Out.find(",L1D.hits,"), std::string::npos);
  const TCliRun text = RunCli(args);
  ASSERT_EQ(text.Status, esDone) << text.Err;
  EXPECT_NE(text.Out.find("L1I"), std::string::npos) << text.Out;
  EXPECT_NE(text.Out.find("L1D"), std::string::npos);
}

TEST(LevelsRun, ASweepThatTakesL2AwayRunsTheFirstLevelAlone) {
  // A size of 0 takes L2 away, so the sweep has one configuration without it and one with 64 KiB,
  // and the records come in that order.
  const std::vector<std::string> args =
      With(Stream, {"--set", "CacheSize=4k", "--sweep", "L2.CacheSize=0,64k"});
  const TCliRun json = RunCli(With(args, {"--output", "json"}));
  ASSERT_EQ(json.Status, esDone) << json.Err;
  // JSON output has one record on each line.
  const std::vector<std::string> records = Lines(json.Out);
  ASSERT_EQ(records.size(), 2u);
  // Without L2, every figure of the processor's side is the single cache's.
  // L1. names the first level's settings, as no prefix does.
  const TCliRun alone = RunCli(With(Stream, {"--set", "L1.CacheSize=4k", "--output", "json"}));
  ASSERT_EQ(alone.Status, esDone) << alone.Err;
  for (const char *key : {"hits", "memory_accesses", "average_access_time_ns", "traffic_bytes"})
    EXPECT_EQ(JsonNumber(records[0], key), JsonNumber(alone.Out, key)) << key;
  EXPECT_NE(records[0].find("\"levels\":[{\"name\":\"L1\""), std::string::npos);
  EXPECT_EQ(records[0].find("\"name\":\"L2\""), std::string::npos);
  EXPECT_NE(records[1].find("\"name\":\"L2\""), std::string::npos);
  // L2 answers some of the first level's misses, so fewer accesses are left for memory.
  EXPECT_LT(std::stol(JsonNumber(records[1], "memory_accesses")),
            std::stol(JsonNumber(records[0], "memory_accesses")));
  // A single cache's record stays as it was: no levels.
  EXPECT_EQ(alone.Out.find("levels"), std::string::npos);
  EXPECT_EQ(alone.Out.find("amat_ns"), std::string::npos);

  // CSV: a column per level figure, empty where the record has no such level.
  const TCliRun csv = RunCli(With(args, {"--output", "csv"}));
  ASSERT_EQ(csv.Status, esDone) << csv.Err;
  const std::vector<std::string> rows = Lines(csv.Out);
  // The header and one row for each of the two configurations.
  ASSERT_EQ(rows.size(), 3u);
  const std::string &header = rows[0];
  EXPECT_NE(header.find(",amat_ns,L1.accesses,"), std::string::npos);
  EXPECT_NE(header.find(",L2.hits,"), std::string::npos);
  EXPECT_NE(header.find(",L2.CacheSize,"), std::string::npos);
  // Finds a cell by counting the commas before the column's name in the header and skipping as
  // many in the row. In a header a,b,c the name c has two commas before it, so the third cell is
  // returned. The name must be in the header, its first occurrence counts, and no cell up to the
  // wanted one may contain a comma. A carriage return ends the last cell.
  const auto cell = [&](const std::string &row, const std::string &column) {
    std::size_t index = 0;
    for (std::size_t at = 0; at < header.find(column); ++at)
      index += header[at] == ',' ? 1 : 0;
    std::size_t from = 0;
    for (std::size_t i = 0; i < index; ++i)
      from = row.find(',', from) + 1;
    return row.substr(from, row.find_first_of(",\r", from) - from);
  };
  EXPECT_EQ(cell(rows[1], "L2.hits"), "");
  EXPECT_EQ(cell(rows[1], "L2.CacheSize"), "");
  EXPECT_NE(cell(rows[2], "L2.hits"), "");
  EXPECT_EQ(cell(rows[2], "L2.CacheSize"), "65536");
  EXPECT_EQ(cell(rows[1], "L1.hits"), JsonNumber(records[0], "hits"));

  // Text: a table of the levels and the AMAT written out.
  const TCliRun text = RunCli(args);
  ASSERT_EQ(text.Status, esDone) << text.Err;
  EXPECT_NE(text.Out.find("Konfiguracija 1 od 2: brez L2"), std::string::npos) << text.Out;
  EXPECT_NE(text.Out.find("Konfiguracija 2 od 2: L2.CacheSize=65536"), std::string::npos);
  // 10 is the access time of the first level, followed by the start of its miss ratio; the 20 in
  // the next check is the default access time of L2.
  EXPECT_NE(text.Out.find("AMAT iz lokalnih deležev zgrešitev: 10 + 0."), std::string::npos);
  EXPECT_NE(text.Out.find(" × (20 + "), std::string::npos);
}

// Reuse distances depend only on the stream of accesses and the block size. Measured at L2 they
// must therefore equal those of a single cache with blocks of 1k, although L2 itself sees only
// what L1 passes on.
TEST(LevelsRun, ReuseAtALevelCountsTheProcessorsAccessesInItsBlocks) {
  const std::vector<std::string> reuse{"--trace", HandTrace, "--reuse", "--output", "json"};
  const TCliRun atL2 = RunCli(With(
      reuse, {"--set", "L2.CacheSize=64k", "--set", "L2.BlockSize=1k", "--reuse-level", "L2"}));
  ASSERT_EQ(atL2.Status, esDone) << atL2.Err;
  // The same trace through a single cache of L2's blocks has the same stream of blocks.
  const TCliRun single = RunCli(With(reuse, {"--set", "BlockSize=1k"}));
  ASSERT_EQ(single.Status, esDone) << single.Err;
  const TCliRun atL1 =
      RunCli(With(reuse, {"--set", "L2.CacheSize=64k", "--set", "L2.BlockSize=1k"}));
  ASSERT_EQ(atL1.Status, esDone) << atL1.Err;
  // Cuts the record from the histogram to its end, since the settings and counts before it differ
  // between the runs. The key has to be there: substr throws when find returns npos.
  const auto locality = [](const std::string &record) {
    return record.substr(record.find("\"reuse_histogram\""));
  };
  EXPECT_EQ(locality(atL2.Out), locality(single.Out));
  // Without --reuse-level the distances are those of L1's smaller blocks. The difference shows
  // that the trace can tell the two block sizes apart, without which the equality above would
  // prove little.
  EXPECT_NE(locality(atL1.Out), locality(single.Out));
  const TCliRun text =
      RunCli({"--trace", HandTrace, "--reuse", "--set", "L2.BlockSize=1k", "--reuse-level", "L2"});
  ASSERT_EQ(text.Status, esDone) << text.Err;
  EXPECT_NE(text.Out.find("Ponovna uporaba (bloki po 1024 B"), std::string::npos);
}

} // namespace

namespace {

class LevelsFile : public test::TCliFiles {};

// A settings file's levels run as the command line's would: every level in the record, the
// file's levels under the command line's own assignments, and a file without levels as ever.
TEST_F(LevelsFile, ASettingsFilesLevelsRunUnderTheCommandLinesAssignments) {
  // The same shape of hierarchy as in the tests above, but given by a file. The seed and the
  // number of accesses are left to the command line.
  TSettingsFile file;
  file.Settings.MemorySize = 1 << 22;
  file.Settings.AddressPattern = apSegment;
  file.Settings.MaxSegSize = 65536;
  file.Settings.CacheSize = 4096;
  file.Settings.Organization = orSetAssociative;
  file.Settings.Sets = 64;
  TSimSettings l2 = LowerLevelDefaults(file.Settings, 1, file.Settings.BlockSize);
  l2.CacheSize = 32768;
  l2.Sets = 128;
  // With no ways given the sets decide: 32768 / 64 / 128 makes 4 ways here, and 262144 / 64 / 256
  // makes 16 for L3.
  l2.Ways = 0;
  TSimSettings l3 = LowerLevelDefaults(file.Settings, 2, l2.BlockSize);
  l3.CacheSize = 262144;
  l3.Sets = 256;
  l3.Ways = 0;
  file.Levels = {l2, l3};
  const std::string config = Write("hierarhija.json", WriteSettingsFile(file));
  // The same settings without the levels, made from a copy so that file keeps its own.
  const std::string flat = Write("en-nivo.json", [&] {
    TSettingsFile single = file;
    single.Levels.clear();
    return WriteSettingsFile(single);
  }());
  // Of the run: L2's sets as the file or the command line leaves them, and L3's size.
  struct TCase {
    std::vector<std::string> Args;
    std::vector<std::pair<std::uint32_t, std::uint32_t>> Lower; // CacheSize, Sets
  };
  // In the second case the size and ways from the command line replace the 128 sets of the file:
  // 65536 / 64 / 4 = 256, while L3 stays as the file has it. In the last, taking L2 away takes L3
  // too, so Lower is empty.
  const TCase cases[] = {
      {{"--config", config}, {{32768, 128}, {262144, 256}}},
      {{"--config", config, "--set", "L2.CacheSize=64k", "--set", "L2.Ways=4"},
       {{65536, 256}, {262144, 256}}},
      {{"--config", config, "--set", "L2.CacheSize=0"}, {}},
  };
  for (const TCase &c : cases) {
    SCOPED_TRACE(::testing::PrintToString(c.Args));
    const TCliRun run =
        RunCli(With(c.Args, {"--seed", "7", "--addresses", "20000", "--output", "json"}));
    ASSERT_EQ(run.Status, esDone) << run.Err;
    THierarchySettings settings;
    settings.First = file.Settings;
    for (const auto &[size, sets] : c.Lower) {
      // Lower is empty only in the first pass, which therefore takes l2; the second takes l3. The
      // size and sets are then those the case expects.
      TSimSettings level = settings.Lower.empty() ? l2 : l3;
      level.CacheSize = size;
      level.Sets = sets;
      settings.Lower.push_back(level);
    }
    // The seed and count given to the runner above, so that both runs see the same addresses.
    SetRandomState(7);
    THierarchy hierarchy(settings, TModelOptions{.Explanation = TExplanation::ClassesOnly});
    hierarchy.RunAccesses(20000);
    const char *names[] = {"L1", "L2", "L3"};
    for (std::size_t level = 0; level < hierarchy.LevelCount(); ++level)
      EXPECT_NE(run.Out.find(LevelCounts(names[level], hierarchy.Statistics(level))),
                std::string::npos)
          << names[level] << "\n"
          << run.Out;
    // The record must not have a level more than the hierarchy: with L2 taken away, LevelCount is
    // 1 and the name looked for is L2.
    EXPECT_EQ(run.Out.find("\"name\":\"L" + std::to_string(hierarchy.LevelCount() + 1) + "\""),
              std::string::npos);
    EXPECT_EQ(JsonNumber(run.Out, "memory_accesses"), std::to_string(hierarchy.MemoryAccesses()));
  }
  // Without levels the record is a single cache's, as before files had them.
  const TCliRun single =
      RunCli({"--config", flat, "--seed", "7", "--addresses", "20000", "--output", "json"});
  ASSERT_EQ(single.Status, esDone) << single.Err;
  EXPECT_EQ(single.Out.find("\"levels\""), std::string::npos) << single.Out;
}

} // namespace
