// The accesses of an exercise on the command line: an address list from a file or inline, or the
// loop of a program; each excludes the others and a trace, runs as a trace of the same accesses
// runs, is cut short by --addresses and never repeated, and is refused whole for a fault anywhere.

#include "CliTestSupport.h"

#include "Options.h"
#include "settings/SettingsFile.h"
#include "trace/Kernels.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using test::JsonNumber;
using test::RunCli;

class ExerciseRun : public test::TCliFiles {};

// Tries every pair of sources, then one program request that parses and one that is refused for
// its parameter.
TEST(ExerciseOptions, OneSourceOfAccessesAtMost) {
  const std::vector<std::string> sources[] = {{"--trace", "t.txt"},
                                              {"--access-list", "naslovi.txt"},
                                              {"--access", "0x1A4"},
                                              {"--program", "sum"}};
  for (std::size_t first = 0; first < std::size(sources); ++first)
    for (std::size_t second = first + 1; second < std::size(sources); ++second) {
      // The later source goes first, so args holds its option and value and then those of the
      // earlier one. That puts the two option names at args[0] and args[2], and shows that the
      // order in the message does not come from the command line.
      std::vector<std::string> args = sources[second];
      args.insert(args.end(), sources[first].begin(), sources[first].end());
      const auto parsed = ParseOptions(args);
      ASSERT_TRUE(std::holds_alternative<TOptionError>(parsed)) << args[0] << " " << args[2];
      const auto &error = std::get<TOptionError>(parsed);
      // Named in the order of the help, whichever the command line gives first.
      EXPECT_EQ(error.Option, sources[second][0]);
      EXPECT_EQ(error.Message, "Možnosti " + sources[first][0] + " in " + sources[second][0] +
                                   " se izključujeta: dostope da le ena od --trace, "
                                   "--access-list, --access in --program.");
    }
  // The name and value are joined by = here, where the other cases pass them as two arguments. The
  // request gives n and block; the last two numbers, 4 and 0, are filled in by the parser.
  const auto parsed = ParseOptions(std::vector<std::string>{"--program=transpose:n=8,block=2"});
  ASSERT_TRUE(std::holds_alternative<TCliOptions>(parsed));
  EXPECT_EQ(std::get<TCliOptions>(parsed).Program,
            (TKernelRequest{TKernel::Transpose, {8, 2, 4, 0}}));
  // 0 is just below the smallest n allowed, and the message has to name the parameter, its range
  // and the text that was given.
  const auto refused = ParseOptions(std::vector<std::string>{"--program", "transpose:n=0"});
  ASSERT_TRUE(std::holds_alternative<TOptionError>(refused));
  EXPECT_EQ(std::get<TOptionError>(refused).Message,
            "Možnost --program: parameter n (velikost matrik n × n) je celo število od 1 do "
            "4096, ne »0«.");
}

// The default cache, fully associative with 16-byte blocks, by hand: 0x0 misses, 0x4 W hits its
// block, 0x10 misses, 0x0 hits.
TEST_F(ExerciseRun, AListRunsAsATraceOfTheSameAccessesRuns) {
  // The list mixes the notations: a comment line, hexadecimal by $ and by a final h, a comma or a
  // line end between accesses, and R, W or nothing for the kind. A trace line has the kind first,
  // 1 for a write, and then the address in hexadecimal without a prefix, so 10 there is 0x10.
  const std::string list = Write("naslovi.txt", "# naloga 1\n0x0\n$4 W, 10h\n0 R\n");
  const std::string trace = Write("sled.txt", "0 0\n1 4\n0 10\n0 0\n");
  // Runs one source of accesses with a fixed seed, expects success with nothing on the error
  // stream, and returns the JSON record.
  const auto json = [](std::vector<std::string> args) {
    args.insert(args.end(), {"--seed", "1", "--output", "json"});
    const test::TCliRun run = RunCli(args);
    EXPECT_EQ(run.Status, esDone) << run.Err;
    EXPECT_EQ(run.Err, "");
    return run.Out;
  };
  const std::string fromFile = json({"--access-list", list});
  const std::string inline_ = json({"--access", "0x0, 0x4 W, 0x10, 0"});
  const std::string fromTrace = json({"--trace", trace});
  // The first three figures are checked against the run worked by hand, the others against the
  // trace's run, so a list and a trace have to agree on them whatever their values are.
  for (const std::string &out : {fromFile, inline_}) {
    EXPECT_EQ(JsonNumber(out, "addresses"), "4") << out;
    EXPECT_EQ(JsonNumber(out, "writes"), "1");
    EXPECT_EQ(JsonNumber(out, "hits"), "2");
    for (const char *key : {"memory_accesses", "hit_ratio", "compulsory", "evictions"})
      EXPECT_EQ(JsonNumber(out, key), JsonNumber(fromTrace, key)) << key;
  }
  // The record names a list from a file by its path, and an inline list by a text with its number
  // of accesses.
  EXPECT_NE(fromFile.find(R"("file":")" + list + "\""), std::string::npos) << fromFile;
  EXPECT_NE(inline_.find(R"("file":"iz seznama: 4 dostopi")"), std::string::npos) << inline_;
}

// The run makes as many accesses as the source has or as --addresses allows, whichever is fewer.
// The note on the error stream appears only when the source is cut short.
TEST_F(ExerciseRun, AddressesCutsAListOrAProgramShortAndNeverRepeatsIt) {
  struct TCase {
    std::vector<std::string> Args;
    std::string Addresses, Note;
  };
  // A transpose with n=4 reads and writes each of 16 elements, which makes 32 accesses, so a limit
  // of 40 changes nothing and a limit of 10 cuts it. The three matrices of the last case have 4096
  // x 4096 elements of one byte, 48 MiB together, hence the memory of 64M.
  const TCase cases[] = {
      {{"--access", "1, 2, 3, 4, 5", "--addresses", "3"},
       "3",
       "predpomnilnik-cli: opomba: seznam ima več dostopov, kot pravi --addresses; izvedeni "
       "dostopi (prvi v seznamu): 3.\n"},
      {{"--access", "1, 2, 3", "--addresses", "10"}, "3", ""},
      {{"--access", "1, 2, 3"}, "3", ""}, // not the settings' AddressCount
      {{"--program", "transpose:n=4", "--addresses", "40"}, "32", ""},
      {{"--program", "transpose:n=4", "--addresses", "10"},
       "10",
       "predpomnilnik-cli: opomba: program naredi več dostopov, kot pravi --addresses; izvedeni "
       "dostopi (prvi v programu): 10.\n"},
      // Far more accesses than a program may make, but only the first thousand are made.
      {{"--program", "matmul-ijk:n=4096,elem=1", "--set", "MemorySize=64M", "--addresses", "1000"},
       "1000",
       "predpomnilnik-cli: opomba: program naredi več dostopov, kot pravi --addresses; izvedeni "
       "dostopi (prvi v programu): 1000.\n"},
  };
  for (const TCase &c : cases) {
    std::vector<std::string> args = c.Args;
    args.insert(args.end(), {"--output", "json"});
    const test::TCliRun run = RunCli(args);
    SCOPED_TRACE(c.Args[1]);
    ASSERT_EQ(run.Status, esDone) << run.Err;
    EXPECT_EQ(JsonNumber(run.Out, "addresses"), c.Addresses);
    // Compared whole, so an empty Note also means that nothing else was written to the error
    // stream.
    EXPECT_EQ(run.Err, c.Note);
  }
}

// A refused run writes no record, not even for the good accesses before the fault, and its status
// tells a bad option from a bad file.
TEST_F(ExerciseRun, AFaultAnywhereRefusesTheWholeRun) {
  struct TCase {
    std::vector<std::string> Args;
    TExitStatus Status;
    std::string Err;
  };
  const std::string list = Write("naslovi.txt", "0x10\n0x20 W\n0x30 X\n");
  // Columns count from 1: in the first case 1A4 starts at the 15th character. A memory of 256k
  // ends at 0x3FFFF, so 0x40000 is the first address outside it. A transpose with n=256 has
  // matrices of 256 x 256 x 4 = 0x40000 bytes, so the first fills that memory and B starts past
  // its end. The matmul makes 4 x 256 x 256 x 256 = 67108864 accesses.
  const TCase cases[] = {
      {{"--access", "0x10, 0x20 W, 1A4"},
       esBadOption,
       "--access, vrstica 1, stolpec 15: »1A4« ni naslov (šestnajstiško 0x1A4, $1A4 ali 1A4h, "
       "desetiško 420)"},
      {{"--access-list", list},
       esBadFile,
       list + ", vrstica 3, stolpec 6: neznana vrsta dostopa »X« (znane so R in B za branje, W "
              "in P za pisanje)"},
      {{"--access-list", (Folder / "ni.txt").string()},
       esBadFile,
       (Folder / "ni.txt").string() + ": datoteke ni mogoče odpreti ("},
      {{"--access-list", Folder.string()},
       esBadFile,
       Folder.string() + ": datoteke ni mogoče prebrati ("},
      // Checked against the smallest memory of a sweep: every configuration holds every address.
      {{"--access", "0x3FFFF, 0x40000", "--sweep", "MemorySize=256k,1M"},
       esBadOption,
       "--access, vrstica 1, stolpec 10: naslov »0x40000« je zunaj pomnilnika, ki ima 262144 "
       "bajtov (zadnji naslov 0x3FFFF)"},
      {{"--program", "transpose:n=256", "--set", "MemorySize=256k"},
       esBadOption,
       "--program: polje B (0x40000 do 0x7FFFF) ne gre v pomnilnik, ki ima 262144 bajtov."},
      {{"--program", "matmul-kij:n=256"},
       esBadOption,
       "--program: program naredi 67108864 dostopov, več kot največ 8388608."},
      {{"--program", "sum", "--with-instructions"},
       esBadOption,
       "--with-instructions velja le za sled"},
  };
  for (const TCase &c : cases) {
    SCOPED_TRACE(c.Args[1]);
    const test::TCliRun run = RunCli(c.Args);
    EXPECT_EQ(run.Status, c.Status);
    EXPECT_EQ(run.Out, "");
    // Only the start is compared, because the file errors go on after the bracket with a reason
    // that is not fixed here.
    EXPECT_TRUE(run.Err.starts_with("predpomnilnik-cli: " + c.Err)) << run.Err;
  }
}

TEST_F(ExerciseRun, AnExerciseReplacesTheTraceOfASettingsFileAndKeepsItsSettings) {
  TSettingsFile file;
  file.Settings.MemorySize = 262144;
  file.TracePath = "sled.txt"; // absent: a file's trace that is read would fail the run
  const std::string config = Write("vaja.json", WriteSettingsFile(file));
  const test::TCliRun run =
      RunCli({"--config", config, "--program", "transpose:n=4", "--output", "json"});
  ASSERT_EQ(run.Status, esDone) << run.Err;
  EXPECT_EQ(JsonNumber(run.Out, "addresses"), "32");
  EXPECT_NE(run.Out.find(R"("MemorySize":262144)"), std::string::npos) << run.Out;
}

// A source on the command line replaces the one in the file instead of clashing with it, while
// --addresses alone keeps the file's source and only limits it.
TEST_F(ExerciseRun, ASettingsFilesListOrProgramRunsUnlessTheCommandLineNamesASource) {
  TSettingsFile listed;
  listed.AccessList = "0x0, 0x10 W\n0x20";
  TSettingsFile programmed;
  // The numbers stand in the order of the kernel's parameters, with n first, so this is the
  // transpose of 32 accesses.
  programmed.Program = TKernelRequest{TKernel::Transpose, {4, 0, 4, 0}};
  const std::string withList = Write("seznam.json", WriteSettingsFile(listed));
  const std::string withProgram = Write("program.json", WriteSettingsFile(programmed));
  // The list has three accesses, separated by a comma and by a line end. The sum over 4 elements
  // makes 4 accesses, which tells it apart from the 3 of the list it replaces.
  const struct {
    std::vector<std::string> Args;
    const char *Addresses;
  } cases[] = {
      {{"--config", withList}, "3"},
      {{"--config", withProgram}, "32"},
      {{"--config", withList, "--program", "sum:n=4"}, "4"},
      {{"--config", withProgram, "--access", "0x4"}, "1"},
      {{"--config", withProgram, "--addresses", "5"}, "5"},
  };
  for (const auto &c : cases) {
    SCOPED_TRACE(c.Args.back());
    std::vector<std::string> args = c.Args;
    args.insert(args.end(), {"--output", "json"});
    const test::TCliRun run = RunCli(args);
    ASSERT_EQ(run.Status, esDone) << run.Err;
    EXPECT_EQ(JsonNumber(run.Out, "addresses"), c.Addresses);
  }
}

TEST_F(ExerciseRun, HelpNamesEveryProgramAndItsParameters) {
  const test::TCliRun help = RunCli({"--help"});
  // The space after --access keeps --access-list from matching in its place.
  for (const char *option : {"--access-list", "--access ", "--program"})
    EXPECT_NE(help.Out.find(option), std::string::npos) << option;
  // Goes through the kernels' own table, so a kernel added there is checked without a change here.
  for (const TKernelInfo &kernel : KernelInfos()) {
    EXPECT_NE(help.Out.find(kernel.Name), std::string::npos) << kernel.Name;
    for (const TKernelParameter &parameter : kernel.Parameters)
      EXPECT_NE(help.Out.find(std::string(parameter.Name) + "="), std::string::npos)
          << parameter.Name;
  }
}

} // namespace
