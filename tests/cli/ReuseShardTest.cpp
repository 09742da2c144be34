// The runner's reuse distances (--reuse, --reuse-output) and sharded sweeps (--shard): the
// records' locality equals separate runs, every output form carries it, and the shards of a sweep
// make up the whole sweep's output.

#include "CliTestSupport.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <iterator>
#include <optional>
#include <string>
#include <vector>

namespace {

using test::RunCli;
using test::TCliRun;

const std::string HandTrace = std::string(CLI_TEST_DATA) + "/hand.trace";

// Binary mode keeps the bytes as the runner wrote them, so the tests can look for \r\n on every
// platform. A file that cannot be opened gives an empty string and no error, so it shows itself in
// the caller's comparison.
std::string Read(const std::filesystem::path &path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), {}};
}

// The number after "key": in a JSON line, from at on.
std::string NumberAfter(const std::string &json, const std::string &key, std::size_t at = 0) {
  at = json.find("\"" + key + "\":", at);
  if (at == std::string::npos) return "";
  // The 3 covers the two quotes and the colon: for the key hits the match is 4 + 3 = 7 characters
  // long, and the value starts right after it.
  const std::size_t from = at + key.size() + 3;
  // The value ends before the first comma or closing brace, which suits plain numbers; an array or
  // a string with a comma in it would be cut short.
  return json.substr(from, json.find_first_of(",}", from) - from);
}

// An access hits in a fully associative LRU cache of N blocks exactly when fewer than N other
// blocks were used since its block's last use, so one set of reuse distances gives the misses at
// every size. The test holds that curve against what the simulated cache of each size counted.
TEST(Reuse, TheCurveAtEachCacheSizeEqualsItsFullyAssociativeLruRun) {
  // Fully associative true LRU of 64, 256 and 1024 blocks on one generated stream.
  const TCliRun run = RunCli({"--set", "Organization=orAssociative", "--set", "Replacement=rpLRU",
                              "--set", "AddressPattern=apSegment", "--set", "MaxSegSize=8k",
                              "--sweep", "CacheSize=1k,4k,16k", "--seed", "5", "--addresses",
                              "30000", "--reuse", "--output", "json"});
  ASSERT_EQ(run.Status, esDone) << run.Err;
  std::size_t line = 0;
  // Records come one to a line in the order of the sweep's values. With blocks of 16 bytes, 1k, 4k
  // and 16k make 64, 256 and 1024 blocks, so each number here belongs to the next line.
  for (const int blocks : {64, 256, 1024}) {
    SCOPED_TRACE(blocks);
    const std::size_t end = run.Out.find('\n', line);
    const std::string record = run.Out.substr(line, end - line);
    line = end + 1;
    const long misses =
        std::stol(NumberAfter(record, "addresses")) - std::stol(NumberAfter(record, "hits"));
    const std::string point = "{\"blocks\":" + std::to_string(blocks) + ",\"misses\":";
    // The search starts inside the curve's point for this size, so the misses key it meets first
    // is that point's own and not one earlier in the record.
    EXPECT_EQ(NumberAfter(record, "misses", record.find(point) + 1), std::to_string(misses));
  }
}

TEST(Reuse, EveryOutputFormCarriesTheLocality) {
  const std::vector<std::string> common{"--trace", HandTrace, "--set", "WriteMiss=mpWriteAround",
                                        "--reuse"};
  auto with = [&](std::vector<std::string> more) {
    std::vector<std::string> args = common;
    args.insert(args.end(), more.begin(), more.end());
    return RunCli(args);
  };
  const TCliRun json = with({"--output", "json"});
  ASSERT_EQ(json.Status, esDone) << json.Err;
  EXPECT_NE(json.Out.find(",\"reuse_histogram\":[{\"distance\":"), std::string::npos);
  EXPECT_NE(json.Out.find("{\"distance\":null,\"distance_to\":null,\"count\":"), std::string::npos);
  EXPECT_NE(json.Out.find(",\"working_set\":[{\"tau\":1000,\"mean\":"), std::string::npos);
  // The distances assume that every access brings its block, which write-around does not.
  EXPECT_NE(json.Err.find("mpWriteAround"), std::string::npos);
  // No --output means the text report. There the write-around remark is part of the report itself,
  // while the JSON run above puts it on standard error.
  const TCliRun text = with({});
  ASSERT_EQ(text.Status, esDone) << text.Err;
  for (const char *part : {"Ponovna uporaba (bloki po 16 B", "prva uporaba",
                           "Zgrešitve polno asociativnega LRU", "Delovna množica", "mpWriteAround"})
    EXPECT_NE(text.Out.find(part), std::string::npos) << part;
  // Without --reuse no record changes.
  const TCliRun plain = RunCli({"--trace", HandTrace, "--output", "json"});
  EXPECT_EQ(plain.Out.find("reuse_histogram"), std::string::npos);
}

class ReuseFiles : public test::TCliFiles {};

TEST_F(ReuseFiles, CsvPutsTheLocalityInAFileOfItsOwnThatMustBeNamed) {
  const std::string file = (Folder / "reuse.csv").string();
  const TCliRun run = RunCli({"--trace", HandTrace, "--sweep", "BlockSize=16,32", "--reuse",
                              "--output", "csv", "--reuse-output", file});
  ASSERT_EQ(run.Status, esDone) << run.Err;
  const std::string csv = Read(file);
  // One header serves three tables, and a row leaves the columns of the other two empty. So
  // 2,working_set is followed by five empty fields, distance to misses, before the tau of 100000,
  // and 1,miss_ratio_curve by three before blocks.
  EXPECT_TRUE(csv.starts_with(
      "configuration,table,distance,distance_to,count,blocks,misses,tau,mean,max\r\n"));
  for (const char *row : {"\r\n1,reuse_histogram,0,0,", "\r\n2,reuse_histogram,,,",
                          "\r\n1,miss_ratio_curve,,,,1,", "\r\n2,working_set,,,,,,100000,"})
    EXPECT_NE(csv.find(row), std::string::npos) << row;
  EXPECT_EQ(run.Out.find("reuse"), std::string::npos) << "the records' CSV keeps its columns";

  // Refused before anything runs: no file named, a file without CSV or --reuse, a file that cannot
  // be written.
  struct TCase {
    std::vector<std::string> Args;
    TExitStatus Status;
    const char *Told;
  };
  // An existing folder cannot be opened as a file to write, which brings about the failure without
  // touching permissions. The options themselves are valid in that case, hence esOutputFailed and
  // not esBadOption.
  const std::string folderAsFile = Folder.string();
  for (const TCase &c :
       {TCase{{"--reuse", "--output", "csv"}, esBadOption, "--reuse-output DATOTEKA"},
        TCase{{"--reuse", "--reuse-output", file}, esBadOption, "le z --output csv"},
        TCase{{"--output", "csv", "--reuse-output", file}, esBadOption, "le skupaj z --reuse"},
        TCase{{"--reuse", "--output", "csv", "--reuse-output", folderAsFile},
              esOutputFailed,
              "ni mogoče pisati"}}) {
    std::vector<std::string> args{"--seed", "1", "--addresses", "10"};
    args.insert(args.end(), c.Args.begin(), c.Args.end());
    const TCliRun refused = RunCli(args);
    EXPECT_EQ(refused.Status, c.Status) << refused.Err;
    EXPECT_NE(refused.Err.find(c.Told), std::string::npos) << refused.Err;
    EXPECT_EQ(refused.Out, "");
  }
}

// The output of the sweep as one run, and as the concatenation of its shards' outputs.
struct TShardedOutputs {
  std::string Whole, Joined, WholeReuse, JoinedReuse;
};

TEST_F(ReuseFiles, TheShardsOfASweepMakeUpTheWholeSweepRecordForRecord) {
  // Ten combinations, those of the 1k cache refused (128 sets of 64 blocks), random replacement
  // among them, which draws from the seed.
  const std::vector<std::string> generated{"--set",       "Organization=orSetAssociative",
                                           "--sweep",     "CacheSize=1k,2k,4k,8k,16k",
                                           "--sweep",     "Replacement=rpRandom,rpLRU",
                                           "--set",       "Sets=128",
                                           "--seed",      "11",
                                           "--addresses", "3000"};
  const std::vector<std::string> traced{"--trace", HandTrace,
                                        "--seed",  "0",
                                        "--sweep", "CacheSize=1k,2k,4k",
                                        "--sweep", "Organization=orDirect,orAssociative"};
  // Ten combinations divide evenly into neither 3 nor 7 shards, and the trace's six (three sizes
  // by two organizations) leave at least one of 7 shards with nothing to run, which must still end
  // with esDone.
  for (const auto &base : {generated, traced})
    for (const char *format : {"json", "csv"})
      for (const std::uint32_t shards : {1u, 3u, 7u}) {
        SCOPED_TRACE(testing::Message() << format << " " << shards << " shards");
        const bool csv = std::string(format) == "csv";
        auto run = [&](std::optional<std::uint32_t> shard, const std::string &reuseFile) {
          std::vector<std::string> args = base;
          args.insert(args.end(), {"--output", format, "--reuse"});
          if (csv) args.insert(args.end(), {"--reuse-output", reuseFile});
          if (shard)
            args.insert(args.end(),
                        {"--shard", std::to_string(*shard) + "/" + std::to_string(shards)});
          const TCliRun done = RunCli(args);
          // EXPECT and not ASSERT, because ASSERT returns without a value and does not compile in
          // a lambda that returns the output.
          EXPECT_EQ(done.Status, esDone) << done.Err;
          return done.Out;
        };
        TShardedOutputs outputs;
        // One path serves all the runs, so it must be read right after each run, before the next
        // one replaces it; were a run to append instead, the comparison would fail.
        const std::string reuse = (Folder / "reuse.csv").string();
        outputs.Whole = run(std::nullopt, reuse);
        outputs.WholeReuse = Read(reuse);
        // The shards are joined in rising order with nothing added between them, so each must hold
        // a consecutive stretch of the sweep, and the CSV header may come from one shard alone.
        for (std::uint32_t k = 0; k < shards; ++k) {
          outputs.Joined += run(k, reuse);
          outputs.JoinedReuse += Read(reuse);
        }
        EXPECT_EQ(outputs.Joined, outputs.Whole);
        // JSON runs are given no --reuse-output, so what Read returned for them is nothing or a
        // file left by an earlier CSV round.
        if (csv) {
          EXPECT_EQ(outputs.JoinedReuse, outputs.WholeReuse);
        }
        EXPECT_FALSE(outputs.Whole.empty());
      }
}

TEST(Shard, RefusedWhereTheShardsCouldNotMakeUpTheSweep) {
  struct TCase {
    std::vector<std::string> Args;
    const char *Told;
  };
  // K counts from 0, so with N = 3 the last shard is 2/3 and 3/3 is out of range.
  for (const TCase &c : {
           TCase{{"--shard", "3/3", "--seed", "1"}, "K/N"},
           TCase{{"--shard", "2", "--seed", "1"}, "K/N"},
           TCase{{"--shard", "0/0", "--seed", "1"}, "K/N"},
           TCase{{"--shard", "-1/2", "--seed", "1"}, "K/N"},
           // Each shard would seed itself from its own clock.
           TCase{{"--shard", "0/2", "--sweep", "CacheSize=1k,2k"}, "--seed"},
           TCase{{"--shard", "0/2", "--trace", HandTrace, "--sweep", "Replacement=rpLRU,rpRandom"},
                 "naključna zamenjava"},
       }) {
    const TCliRun run = RunCli(c.Args);
    EXPECT_EQ(run.Status, esBadOption) << c.Args[1];
    EXPECT_NE(run.Err.find(c.Told), std::string::npos) << run.Err;
  }
  // A trace without random replacement draws nothing, so needs no seed; more shards than
  // combinations leave the last ones empty, and only shard 0 writes the CSV header.
  const TCliRun traced = RunCli({"--shard", "1/2", "--trace", HandTrace, "--output", "json"});
  EXPECT_EQ(traced.Status, esDone) << traced.Err;
  EXPECT_EQ(traced.Out, "");
  const TCliRun seedless =
      RunCli({"--shard", "0/1", "--trace", HandTrace, "--output", "json", "--sweep", "Sets=2,4"});
  EXPECT_NE(seedless.Out.find("\"seed\":0,"), std::string::npos) << "each shard tells the same";
  const TCliRun first = RunCli({"--shard", "0/2", "--trace", HandTrace, "--output", "csv"});
  EXPECT_TRUE(first.Out.starts_with("addresses,")) << first.Out;
  EXPECT_EQ(std::count(first.Out.begin(), first.Out.end(), '\n'), 2);
}

TEST(Shard, TextNumbersTheCombinationsAsTheWholeSweepDoes) {
  const TCliRun run = RunCli(
      {"--sweep", "CacheSize=1k,2k,4k,8k", "--seed", "2", "--addresses", "100", "--shard", "1/2"});
  ASSERT_EQ(run.Status, esDone) << run.Err;
  // Four combinations in two shards give shard 1 the third and fourth. Their numbers and the total
  // of 4 are the whole sweep's, not 1 and 2 of 2.
  EXPECT_NE(run.Out.find("Konfiguracija 3 od 4: CacheSize=4096"), std::string::npos) << run.Out;
  EXPECT_NE(run.Out.find("Konfiguracija 4 od 4: CacheSize=8192"), std::string::npos);
  EXPECT_EQ(run.Out.find("Konfiguracija 1 "), std::string::npos);
}

} // namespace
