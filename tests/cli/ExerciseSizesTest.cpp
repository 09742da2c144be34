// The command line takes the caches of textbook exercises, a few blocks of a word each, which the
// windows do not; it still refuses blocks so small that the memory would hold too many.

#include "CliTestSupport.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using test::JsonNumber;
using test::RunCli;

// 8 blocks of 4 bytes, direct mapped, byte addresses.
const std::vector<std::string> Textbook = {"--set", "Organization=orDirect",
                                           "--set", "CacheSize=32",
                                           "--set", "BlockSize=4",
                                           "--set", "WordSize=1",
                                           "--set", "LineWidth=1"};

std::vector<std::string> With(std::vector<std::string> args, const std::vector<std::string> &more) {
  args.insert(args.end(), more.begin(), more.end());
  return args;
}

TEST(ExerciseSizes, ATextbookCacheRunsItsListAsWorkedByHand) {
  // Two hits, both on blocks last brought in by a miss: 0x05 after 0x06, 0x1F after 0x1C.
  const test::TCliRun run =
      RunCli(With(Textbook, {"--access",
                             "0x00, 0x05, 0x21, 0x03 W, 0x24, 0x06, 0x40, 0x20 W, "
                             "0x1C, 0x05, 0x1F",
                             "--output", "json"}));
  ASSERT_EQ(run.Status, esDone) << run.Err;
  EXPECT_EQ(JsonNumber(run.Out, "addresses"), "11") << run.Out;
  EXPECT_EQ(JsonNumber(run.Out, "hits"), "2");
  EXPECT_EQ(JsonNumber(run.Out, "writes"), "2");
}

TEST(ExerciseSizes, SetAndSweepTakeTheSmallSizesAndRefuseTooManyBlocks) {
  const test::TCliRun sweep =
      RunCli(With(Textbook, {"--sweep", "CacheSize=2,4,8", "--sweep", "BlockSize=1,2",
                             "--addresses", "100", "--output", "csv"}));
  EXPECT_EQ(sweep.Status, esDone) << sweep.Err;

  struct Case {
    std::vector<std::string> Args;
    std::string Told;
  };
  const Case refused[] = {
      {{"--set", "CacheSize=1"}, "od 2 b do 1 Mb"},
      {{"--set", "BlockSize=1", "--set", "WordSize=1", "--set", "LineWidth=1", "--set",
        "MemorySize=256M"},
       "nastavitev »BlockSize«: velikost bloka (1 b) je premajhna za pomnilnik (256 Mb)"},
      {{"--set", "BlockSize=2", "--set", "WordSize=4"}, "nastavitev »WordSize«"},
  };
  for (const Case &c : refused) {
    SCOPED_TRACE(c.Told);
    const test::TCliRun run = RunCli(c.Args);
    EXPECT_EQ(run.Status, esBadOption);
    EXPECT_NE(run.Err.find(c.Told), std::string::npos) << run.Err;
  }
}

} // namespace
