// The runner from command line to exit status: generated runs equal to a model stepped alone,
// the seed always told, settings files with their trace and seed, and every refusal with its
// status and a message that names what is at fault.

#include "CliTestSupport.h"

#include "base/Random.h"
#include "model/CacheModel.h"
#include "model/Results.h"
#include "settings/SettingAssignment.h"
#include "settings/SettingsFile.h"
#include "trace/Trace.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <sstream>
#include <string>
#include <vector>

namespace {

// Gives 13 accesses, or 14 with --with-instructions; tests below count on both numbers.
const std::string HandTrace = std::string(CLI_TEST_DATA) + "/hand.trace";

// Empty parts are kept, so n separators give n + 1 parts: a text that ends in its separator has an
// empty last part, and an empty text gives one empty part. A CSV row's columns therefore stay in
// place when a field is empty.
std::vector<std::string> Split(const std::string &text, char separator) {
  std::vector<std::string> parts;
  std::size_t from = 0;
  for (std::size_t at; (at = text.find(separator, from)) != std::string::npos; from = at + 1)
    parts.push_back(text.substr(from, at - from));
  parts.push_back(text.substr(from));
  return parts;
}

// The fields of the first row after the header of a CSV output without quoted fields.
std::vector<std::string> FirstCsvRow(const std::string &csv) {
  const std::vector<std::string> lines = Split(csv, '\n');
  // Reports and goes on, since a function with a return value cannot use ASSERT; the next line
  // therefore guards the index itself and continues with an empty row.
  EXPECT_GE(lines.size(), 2u);
  std::string row = lines.size() > 1 ? lines[1] : "";
  if (row.ends_with('\r')) row.pop_back();
  return Split(row, ',');
}

using test::JsonNumber;

// Runs the same settings through the command line and on a TCacheModel stepped by hand, and
// compares the figures. The runner must draw its random numbers in the same order as the bare
// model; an additional draw would shift the later ones and could change the counts.
TEST(Runner, GeneratedRunEqualsAModelSteppedWithTheSameSeed) {
  struct Case {
    std::vector<std::string> Assignments;
    // Unsigned 32 bits: the seed 4000000000 below is past the 2147483647 of a signed one, and it
    // must come through the option and the CSV unchanged.
    std::uint32_t Seed;
    std::int64_t Accesses;
  };
  const Case cases[] = {
      {{}, 0, 10000},
      {{"AddressPattern=apRandom", "MemorySize=256k", "Replacement=rpRandom",
        "WriteHit=mpWriteBack", "WritePercent=40"},
       12345,
       30001},
      {{"AddressPattern=apSegment", "Organization=orSetAssociative", "Sets=4", "Replacement=rpLFU",
        "WriteMiss=mpWriteAround", "CacheSize=4k", "BlockSize=64"},
       4000000000u,
       25000},
      {{"AddressPattern=apRandom", "Organization=orDirect", "MemorySize=1M", "CacheSize=1k",
        "WriteHit=mpWriteBack", "MemAccessTime=$7F", "LineWidth=1"},
       77,
       20000},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE("seed " + std::to_string(c.Seed));
    TSimSettings settings;
    std::vector<std::string> args{"--seed",      std::to_string(c.Seed),
                                  "--addresses", std::to_string(c.Accesses),
                                  "--output",    "csv"};
    for (const std::string &assignment : c.Assignments) {
      // The same assignment goes to the settings object and to --set, so the two sides cannot
      // drift apart. std::get throws if the assignment is refused, which fails the test.
      settings = std::get<TSimSettings>(ApplySettingAssignment(settings, assignment));
      args.insert(args.end(), {"--set", assignment});
    }
    const test::TCliRun run = test::RunCli(args);
    ASSERT_EQ(run.Status, esDone) << run.Err;

    // The model takes its random numbers from a state kept outside it, so the seed is set after
    // the runner has finished and directly before the model is built.
    SetRandomState(c.Seed);
    TCacheModel model(settings);
    // An access takes one or more half steps and is over when the phase is Lookup again. The step
    // comes before the test because the phase is Lookup between accesses, too, and a plain while
    // would stop there without moving.
    for (std::int64_t i = 0; i < c.Accesses; ++i)
      do
        model.HalfStep();
      while (model.Phase() != TPhase::Lookup);
    // std::stoi does not read the $ notation for hexadecimal and would throw, so the one such
    // value in the cases is spelled out: $7F is 7 * 16 + 15 = 127.
    const auto time = [](const std::string &text) { return text == "$7F" ? 127 : std::stoi(text); };
    // In the order of the CSV columns, from addresses to the seed; moving a column in the output
    // means moving it here.
    const std::vector<std::string> expected{
        std::to_string(model.Addresses()), std::to_string(model.WriteAccesses()),
        std::to_string(model.Hits()), std::to_string(model.MemAccesses()),
        FormatHitRatio(model.Hits(), model.Addresses(), "."),
        std::to_string(
            model.AverageAccessTime(time(settings.CacheAccessTime), time(settings.MemAccessTime))),
        // Each memory access moves a whole block over the bus, however narrow.
        std::to_string(model.MemAccesses() * settings.BlockSize),
        std::to_string(model.CompulsoryMisses()), std::to_string(model.CapacityMisses()),
        std::to_string(model.ConflictMisses()), std::to_string(model.Evictions()),
        std::to_string(model.WriteBacks()), std::to_string(c.Seed)};
    std::vector<std::string> row = FirstCsvRow(run.Out);
    // Compares the 13 leading columns and drops those after the seed. A row that is too short is
    // filled up with empty fields and so fails the comparison.
    row.resize(expected.size());
    EXPECT_EQ(row, expected);
  }
}

// Without --seed the runner picks one and tells it in the record. Random addresses and random
// replacement both draw from it, so the second run can be expected to repeat the output byte for
// byte only if the seed told is the one really used.
TEST(Runner, ASeedNotGivenIsChosenToldAndRepeatsTheRun) {
  const std::vector<std::string> args{
      "--set", "AddressPattern=apRandom", "--set", "Replacement=rpRandom", "--output", "json"};
  const test::TCliRun first = test::RunCli(args);
  ASSERT_EQ(first.Status, esDone) << first.Err;
  const std::string seed = JsonNumber(first.Out, "seed");
  ASSERT_FALSE(seed.empty()) << first.Out;
  std::vector<std::string> again = args;
  again.insert(again.end(), {"--seed", seed});
  EXPECT_EQ(test::RunCli(again).Out, first.Out);
  // The settings' AddressCount is the default count.
  EXPECT_EQ(JsonNumber(first.Out, "addresses"), "10000");
}

class RunnerFiles : public test::TCliFiles {
protected:
  // A settings file for the hand-worked trace (ReportTest.cpp) at a path relative to it.
  std::string HandSettingsFile(const std::optional<std::string> &trace) const {
    // 1k of cache in blocks of 256 bytes gives four blocks, mapped directly. The seed 77 goes into
    // the file too, so that a test can tell it from one given on the command line.
    TSettingsFile file;
    for (const char *assignment : {"Organization=orDirect", "CacheSize=1k", "BlockSize=256",
                                   "LineWidth=256", "MemorySize=256k", "WriteHit=mpWriteBack"})
      file.Settings = std::get<TSimSettings>(ApplySettingAssignment(file.Settings, assignment));
    file.TracePath = trace;
    file.RandomSeed = 77;
    return Write("vaja.json", WriteSettingsFile(file));
  }
};

// The trace path in the file is relative to the file's folder and not to the current one, and the
// report shows the joined path. Where both the file and the command line give a value, the command
// line's holds.
TEST_F(RunnerFiles, ASettingsFileGivesItsTraceFromItsOwnFolderAndItsSeed) {
  std::filesystem::create_directories(Folder / "sledi");
  std::filesystem::copy_file(HandTrace, Folder / "sledi" / "vaja.trace");
  const std::string config = HandSettingsFile("sledi/vaja.trace");
  const std::string traceShown = (Folder / "sledi" / "vaja.trace").string();

  test::TCliRun run = test::RunCli({"--config", config, "--output", "json"});
  ASSERT_EQ(run.Status, esDone) << run.Err;
  EXPECT_EQ(JsonNumber(run.Out, "seed"), "77");
  EXPECT_EQ(JsonNumber(run.Out, "addresses"), "13");
  EXPECT_EQ(JsonNumber(run.Out, "write_backs"), "2");
  EXPECT_NE(run.Out.find("\"file\":\"" + traceShown + "\""), std::string::npos) << run.Out;

  // The command line comes first: its seed, its assignments over the file's settings, its trace.
  run = test::RunCli({"--config", config, "--seed", "5", "--set", "WriteHit=mpWriteThrough",
                      "--trace", Write("two.trace", " L 0,4\n L 0,4\n"), "--output", "json"});
  ASSERT_EQ(run.Status, esDone) << run.Err;
  EXPECT_EQ(JsonNumber(run.Out, "seed"), "5");
  EXPECT_EQ(JsonNumber(run.Out, "addresses"), "2");
  EXPECT_NE(run.Out.find(R"("WriteHit":"mpWriteThrough")"), std::string::npos);
}

TEST_F(RunnerFiles, ATraceRunsWholeUnlessAddressesCutsItAndTheGeneratorRunsAddressCount) {
  // More accesses than the settings' AddressCount, the default one and that of the file below.
  std::string text;
  // 12345 differs from the default count of 10000, from the 1000 set below and from the 500 of
  // --addresses, so the number in the record shows which of them set the length of the run.
  for (int i = 0; i < 12345; ++i)
    text += " L " + std::to_string(i * 64) + ",4\n";
  const std::string trace = Write("long.trace", text);
  TSettingsFile file;
  file.Settings.AddressCount = 1000;
  file.TracePath = "long.trace";
  const std::string config = Write("vaja.json", WriteSettingsFile(file));
  const std::string cutNote =
      "predpomnilnik-cli: opomba: sled ima več dostopov, kot pravi --addresses; izvedeni dostopi "
      "(prvi v sledi): 500.\n";
  struct Case {
    std::vector<std::string> Args;
    const char *Addresses;
    std::string Err;
  };
  // AddressCount sets the length of generated runs and leaves traces alone, while --addresses
  // limits a trace. A limit equal to the trace's length, 12345, cuts nothing and so gives no note.
  // In the last case the command line's two-line trace takes the place of the file's.
  const Case cases[] = {
      {{"--trace", trace}, "12345", ""},
      {{"--trace", trace, "--set", "AddressCount=1000"}, "12345", ""},
      {{"--config", config}, "12345", ""},
      {{"--trace", trace, "--addresses", "500"}, "500", cutNote},
      {{"--config", config, "--addresses", "500"}, "500", cutNote},
      {{"--trace", trace, "--addresses", "12345"}, "12345", ""},
      {{"--set", "AddressCount=1000"}, "1000", ""},
      {{"--config", config, "--trace", Write("short.trace", " L 0,4\n S 4,4\n")}, "2", ""},
  };
  for (const Case &c : cases) {
    std::string shown;
    for (const std::string &arg : c.Args)
      shown += arg + " ";
    SCOPED_TRACE(shown);
    std::vector<std::string> args = c.Args;
    args.insert(args.end(), {"--output", "json", "--seed", "3"});
    const test::TCliRun run = test::RunCli(args);
    ASSERT_EQ(run.Status, esDone) << run.Err;
    EXPECT_EQ(JsonNumber(run.Out, "addresses"), c.Addresses);
    EXPECT_EQ(run.Err, c.Err);
  }
}

TEST_F(RunnerFiles, AFileThatCannotBeReadExitsWithThreeNamingFileLineAndReason) {
  const std::string badJson = Write("bad.json", "{\n  \"format\" \"x\"\n}\n");
  const std::string badTrace = Write("bad.trace", " L 0,4\n S 10,4\n L zz,4\n");
  const std::string labels = Write("labels.trace", "0 100\n1 200\n");
  // A comment line and an empty one: a trace without a single access is refused and not run as one
  // of length 0.
  const std::string empty = Write("empty.trace", "==1== nothing\n\n");
  const std::string missing = (Folder / "missing.trace").string();
  struct Case {
    std::vector<std::string> Args;
    std::vector<std::string> Told; // each in the message
  };
  const Case cases[] = {
      {{"--config", (Folder / "missing.json").string()}, {"missing.json", "ni mogoče odpreti"}},
      {{"--config", badJson}, {"bad.json: vrstica 2, stolpec 12"}},
      {{"--config", Folder.string()}, {"je mapa"}},
      {{"--trace", missing}, {"missing.trace", "ni mogoče odpreti"}},
      {{"--trace", badTrace}, {"bad.trace", "vrstica 3"}},
      {{"--trace", labels, "--trace-format", "access"}, {"labels.trace", "vrstica 1"}},
      {{"--trace", empty}, {"empty.trace"}},
      {{"--config", HandSettingsFile("nowhere.trace")}, {"nowhere.trace", "ni mogoče odpreti"}},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.Args.back());
    const test::TCliRun run = test::RunCli(c.Args);
    EXPECT_EQ(run.Status, esBadFile);
    EXPECT_EQ(run.Out, "");
    EXPECT_TRUE(run.Err.starts_with("predpomnilnik-cli: ")) << run.Err;
    for (const std::string &told : c.Told)
      EXPECT_NE(run.Err.find(told), std::string::npos) << run.Err;
  }
}

// Input that could pass for something it is not, each with its exit status, what the message
// says and what the output must not hold.
TEST_F(RunnerFiles, BadInputIsToldNeverTakenForSomethingElse) {
  const std::string mark = "\xEF\xBB\xBF";
  const std::string longLine = " L 10,4" + std::string(1 << 20, ' '); // past a read block
  const std::string markedLong = Write("marked.trace", mark + longLine + "\n L 20,4\n");
  // The length of 14 is given because a string built from the literal alone would end at the \0
  // after ab; the count includes that byte and the two line ends.
  const std::string labelNul = Write("nul.trace", std::string("0 10 ab\0\n1 20\n", 14));
  const std::string labelBinary = Write("bin.trace", "0 10\n3 20 \xFF\xFE\n");
  const std::string missing = (Folder / "missing.trace").string();
  // A name whose second line looks like a line of the report: printed raw, it would seem to state
  // a seed of 999. Its case expects the line end written as an escape, within one line.
  const std::string newlineName = Write("a\nSeme: 999.trace", " L 10,4\n");
  // The time is text, kept with its two spaces and its $; the warning quotes it in that form
  // although it is judged by its value, 0.
  const std::string withTime = Write("zero.json", [] {
    TSettingsFile file;
    file.Settings.MemAccessTime = "  $0";
    return WriteSettingsFile(file);
  }());
  const std::vector<std::string> one{"--addresses", "1", "--seed", "1"};
  const auto with = [&](std::vector<std::string> args) {
    args.insert(args.end(), one.begin(), one.end());
    return args;
  };
  struct Case {
    const char *name;
    std::vector<std::string> Args;
    TExitStatus Status;
    std::string Told;     // in the messages; none at all where empty
    std::string InOut;    // in the output
    std::string NotInOut; // nowhere in the output
  };
  // The sweep over CacheAccessTime=-5,7,-5,0 with two values of WritePercent asks for eight
  // combinations, yet the warning names -5 and 0 once each and leaves out 7; MemAccessTime,
  // positive at 100, gets none. A line end in a setting is written in three ways: as an escape in
  // text, as a JSON escape and inside quotes in CSV.
  const Case cases[] = {
      {"a byte order mark before a line too long",
       {"--trace", markedLong},
       esBadFile,
       "marked.trace, vrstica 1: predolga vrstica",
       "",
       ""},
      {"a NUL in a label line's further field",
       {"--trace", labelNul},
       esBadFile,
       "nul.trace, vrstica 1: ni besedilna datoteka",
       "",
       ""},
      {"binary bytes in a skipped label line",
       {"--trace", labelBinary},
       esBadFile,
       "bin.trace, vrstica 2: ni besedilna datoteka",
       "",
       ""},
      {"a trace that is not there",
       {"--trace", missing},
       esBadFile,
       "datoteke ni mogoče odpreti (ni takšne datoteke ali mape)",
       "",
       ""},
      {"a folder for a trace",
       {"--trace", Folder.string()},
       esBadFile,
       "datoteke ni mogoče prebrati (je mapa)",
       "",
       ""},
      {"a settings file that is not there",
       {"--config", (Folder / "none.json").string()},
       esBadFile,
       "ni mogoče odpreti (ni takšne datoteke ali mape)",
       "",
       ""},
      {"a memory time of 0, from a settings file", with({"--config", withTime}), esDone,
       "predpomnilnik-cli: opozorilo: čas dostopa do pomnilnika (MemAccessTime=  $0) ni "
       "pozitiven, zato povprečen čas dostopa nima pomena.\n",
       "", ""},
      {"negative cache times of a sweep, each once",
       with({"--sweep", "CacheAccessTime=-5,7,-5,0", "--sweep", "WritePercent=1,2"}), esDone,
       "(CacheAccessTime=-5, 0) ni pozitiven", "", "MemAccessTime=100) ni"},
      {"no warning for a time that is no number", with({"--set", "MemAccessTime=1.5"}), esDone, "",
       "ni določen", ""},
      {"no warning beside JSON", with({"--set", "MemAccessTime=0", "--output", "json"}), esDone, "",
       "", ""},
      {"a line end in a setting's text", with({"--set", "MemAccessTime=1\nSeme: 999\t\x1B"}),
       esDone, "", "MemAccessTime=1\\nSeme: 999\\t\\x1B", "\nSeme: 999"},
      {"a line end in a trace's name",
       {"--trace", newlineName},
       esDone,
       "",
       "a\\nSeme: 999.trace",
       "\nSeme: 999"},
      {"JSON escapes a line end", with({"--set", "MemAccessTime=1\n2", "--output", "json"}), esDone,
       "", R"("MemAccessTime":"1\n2")", ""},
      {"CSV quotes a line end", with({"--set", "MemAccessTime=1\n2", "--output", "csv"}), esDone,
       "", "\"1\n2\"", ""},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.name);
    const test::TCliRun run = test::RunCli(c.Args);
    EXPECT_EQ(run.Status, c.Status) << run.Err;
    if (c.Told.empty())
      EXPECT_EQ(run.Err, "");
    else
      EXPECT_NE(run.Err.find(c.Told), std::string::npos) << run.Err;
    if (c.Status != esDone) {
      EXPECT_EQ(run.Out, "");
    }
    EXPECT_NE(run.Out.find(c.InOut), std::string::npos) << run.Out;
    // An empty text is found in any output, so an empty NotInOut has to be skipped, while an empty
    // InOut simply passes above. The search covers both streams, because a misplaced warning would
    // be on standard error.
    if (!c.NotInOut.empty()) {
      EXPECT_EQ((run.Out + run.Err).find(c.NotInOut), std::string::npos) << run.Out << run.Err;
    }
  }
}

// What cannot be written is told, with the system's reason where it gives one.
TEST(Runner, OutputThatCannotBeWrittenExitsWithOneSayingSo) {
  struct Case {
    std::vector<std::string> Args;
    std::string Told;
  };
  const Case cases[] = {
      {{"--help"}, "predpomnilnik-cli: pomoči ni mogoče izpisati"},
      {{"--version"}, "predpomnilnik-cli: različice ni mogoče izpisati"},
      {{"--addresses", "1"}, "predpomnilnik-cli: rezultatov ni mogoče izpisati"},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.Told);
    std::ostringstream out, err;
    // With badbit set, insertions into out write nothing and raise no error of their own, so the
    // runner has to look at the stream's state to learn of the failure. err stays usable for the
    // message.
    out.setstate(std::ios::badbit);
    EXPECT_EQ(RunCommandLine(c.Args, out, err), esOutputFailed);
    EXPECT_TRUE(err.str().starts_with(c.Told)) << err.str();
  }
}

TEST(Runner, ABadOptionOrSettingExitsWithTwoNamingIt) {
  struct Case {
    std::vector<std::string> Args;
    std::string Told;
  };
  // The default cache of 2k has 128 blocks of 16 bytes, which decides the cases with Ways: 1 way
  // is a direct cache, 128 ways a fully associative one, 6 does not divide 128, and 2 ways need 64
  // sets and not the 8 given. Blocks of 1k leave that cache 2 blocks for 4 sets. The long sweep
  // multiplies to 10 * 10 * 10 * 10 * 11 = 110000 combinations, repeated values counted, which is
  // past the limit of 100000.
  const Case cases[] = {
      {{"--seed", "x"}, "--seed"},
      {{"--set", "Cachesize=4k"}, "»Cachesize« ni znana"},
      {{"--set", "CacheSize=3k"}, "»CacheSize«"},
      {{"--set", "CacheSize"}, "IME=VREDNOST"},
      // Each assignment checks only its own setting; the whole, once all are applied.
      {{"--set", "BlockSize=4k", "--set", "CacheSize=2k"}, "nastavitev »BlockSize«"},
      {{"--set", "Organization=orSetAssociative", "--set", "BlockSize=1k", "--set", "Sets=4"},
       "nastavitev »Sets«"},
      // Ways in place of sets: 128 blocks of the default cache.
      {{"--set", "Ways=1"},
       "nastavitev »Ways«: število poti (1) pomeni direktni predpomnilnik: "
       "zanj izberite organizacijo orDirect."},
      {{"--set", "Ways=128"}, "organizacijo orAssociative"},
      {{"--set", "Sets=8", "--set", "Ways=2"}, "se ne ujemata"},
      {{"--set", "Ways=6"}, "nastavitev »Ways«"},
      {{"--sweep", "CacheSize=1k,5k"}, "--sweep: nastavitev »CacheSize«"},
      {{"--sweep", "Size=1,2"}, "»Size« ni znana"},
      {{"--sweep", "WritePercent=0,1,2,3,4,5,6,7,8,9", "--sweep", "Sets=2,4,8,16,2,4,8,16,2,4",
        "--sweep", "CacheSize=1k,2k,4k,8k,16k,32k,64k,128k,256k,512k", "--sweep",
        "MemAccessTime=1,2,3,4,5,6,7,8,9,10", "--sweep", "CacheAccessTime=1,2,3,4,5,6,7,8,9,10,11"},
       "kombinacij je več kot 100000"},
      {{"--trace-format", "label"}, "--trace-format velja le za sled"},
      {{"--with-instructions"}, "--with-instructions velja le za sled"},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.Told);
    const test::TCliRun run = test::RunCli(c.Args);
    EXPECT_EQ(run.Status, esBadOption);
    EXPECT_EQ(run.Out, "");
    EXPECT_NE(run.Err.find(c.Told), std::string::npos) << run.Err;
  }
  // Ways whose sets follow a block size given after them.
  const test::TCliRun ways = test::RunCli(
      {"--set", "Ways=4", "--set", "BlockSize=64", "--addresses", "1", "--output", "json"});
  EXPECT_EQ(ways.Status, esDone) << ways.Err;
  EXPECT_NE(ways.Out.find(R"("Organization":"orSetAssociative")"), std::string::npos) << ways.Out;
  // The sets are worked out once both assignments are in: 2k of cache in blocks of 64 bytes is 32
  // blocks, and 32 / 4 ways = 8 sets. With the default blocks of 16 bytes it would have been 128 /
  // 4 = 32.
  EXPECT_NE(ways.Out.find(R"("Sets":8,)"), std::string::npos) << ways.Out;
  // Settings that come together later are fine one by one.
  EXPECT_EQ(
      test::RunCli({"--set", "BlockSize=16k", "--set", "CacheSize=64k", "--addresses", "1"}).Status,
      esDone);
}

TEST(Runner, ATraceLongerThanTheRunIsCutThereAndSaysSo) {
  const test::TCliRun run =
      test::RunCli({"--trace", HandTrace, "--addresses", "5", "--output", "json"});
  ASSERT_EQ(run.Status, esDone) << run.Err;
  EXPECT_EQ(JsonNumber(run.Out, "addresses"), "5");
  EXPECT_NE(run.Out.find(R"("truncated":true)"), std::string::npos);
  EXPECT_NE(run.Err.find("izvedeni dostopi (prvi v sledi): 5."), std::string::npos) << run.Err;
  // A trace shorter than the count ends the run with the trace.
  const test::TCliRun all = test::RunCli(
      {"--trace", HandTrace, "--addresses", "1000", "--with-instructions", "--output", "json"});
  EXPECT_EQ(JsonNumber(all.Out, "addresses"), "14");
  // The limit of 1000 is above the trace's 14 accesses, so nothing is cut and no note may appear.
  EXPECT_EQ(all.Err, "");
}

TEST(Runner, HelpAndVersion) {
  const test::TCliRun help = test::RunCli({"--help"});
  EXPECT_EQ(help.Status, esDone);
  for (const char *option :
       {"--config", "--set", "--trace", "--trace-format", "--with-instructions", "--addresses",
        "--seed", "--sweep", "--output", "--version"})
    EXPECT_NE(help.Out.find(option), std::string::npos) << option;
  EXPECT_NE(help.Out.find("decimalno piko"), std::string::npos);
  EXPECT_EQ(test::RunCli({"-h"}).Out, help.Out);
  const test::TCliRun version = test::RunCli({"--version"});
  // Checks the name in front and leaves the number after it open, so a new release does not break
  // the test.
  EXPECT_TRUE(version.Out.starts_with("predpomnilnik-cli ")) << version.Out;
}

} // namespace
