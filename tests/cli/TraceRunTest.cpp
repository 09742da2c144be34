// A trace run while it is read: every figure, count and note as when the trace is read whole first
// and run after, for one configuration and for sweeps, the whole trace unless --addresses cuts it
// (18 configurations with random replacement, too, more than most machines have cores, so that a
// worker runs several in turn); and a bad line anywhere, the last one too,
// refusing the whole run with the message the reader gives.

#include "CliTestSupport.h"

#include "Output.h"
#include "settings/SettingAssignment.h"
#include "sweep/Sweep.h"
#include "trace/TraceReader.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace {

constexpr std::int64_t TraceLines = 300000;

// Loads, stores and modifies with runs of neighbouring words, some instruction lines and comments,
// and addresses up to 64 MiB, beyond the memory of most configurations.
std::string TraceText() {
  std::string text = "==1== a program's loads and stores\n";
  std::uint64_t address = 0x400000;
  for (std::int64_t i = 0; i < TraceLines; ++i) {
    const auto draw = static_cast<std::uint64_t>(i) * 2654435761u;
    if (draw % 11 == 0) address = (draw >> 7) % (64u << 20);
    address += 4;
    const char kind = "LLLSSMI"[draw % 7];
    text += i % 1000 == 999 ? std::string("==1== still running")
                            : (kind == 'I' ? "I  " : std::string(" ") + kind + " ") +
                                  std::to_string(address) + ",4";
    text += '\n';
  }
  return text;
}

struct TRunCase {
  std::vector<std::string> Assignments; // --set
  std::vector<TSweepAxis> Axes;         // --sweep
  std::optional<std::int64_t> Accesses; // --addresses; nothing: the whole trace
  bool WithInstructions;
};

std::vector<std::string> Arguments(const std::string &trace, const TRunCase &c) {
  std::vector<std::string> args{"--trace", trace, "--output", "json", "--seed", "9"};
  if (c.Accesses) args.insert(args.end(), {"--addresses", std::to_string(*c.Accesses)});
  if (c.WithInstructions) args.emplace_back("--with-instructions");
  for (const std::string &assignment : c.Assignments)
    args.insert(args.end(), {"--set", assignment});
  for (const TSweepAxis &axis : c.Axes) {
    std::string values;
    for (const std::string &value : axis.Values)
      values += (values.empty() ? "" : ",") + value;
    args.insert(args.end(), {"--sweep", axis.Name + "=" + values});
  }
  return args;
}

// What the runner gives when it reads the trace whole first and then runs the configurations on
// it: the report and the note on standard error.
test::TCliRun ReadThenRun(const std::string &trace, const TRunCase &c) {
  TSimSettings base;
  for (const std::string &assignment : c.Assignments)
    base = std::get<TSimSettings>(ApplySettingAssignment(base, assignment));
  const auto configurations = std::get<std::vector<TSimSettings>>(ExpandSweep(base, c.Axes));
  const TTraceOptions options{
      .KeepInstructions = c.WithInstructions,
      .MemorySize = std::ranges::max(configurations, {}, &TSimSettings::MemorySize).MemorySize,
      .MaxAccesses = static_cast<std::size_t>(c.Accesses.value_or(MaxRunAccesses))};
  TTraceResult read = ReadTraceFile(trace, options);
  if (const auto *error = std::get_if<TTraceError>(&read))
    return {esBadFile, "", "predpomnilnik-cli: " + error->Message + "\n"};
  const auto whole = std::make_shared<const TTrace>(std::get<TTrace>(std::move(read)));
  TRunReport report;
  report.Seed = 9;
  report.Trace = TTraceSummary{trace, whole->Format, whole->Counts, whole->Truncated};
  for (const TSweepAxis &axis : c.Axes)
    report.SweptNames.push_back(axis.Name);
  report.Outcomes = RunSweep(
      configurations,
      TRunStream{.Trace = whole, .Seed = 9, .Accesses = c.Accesses.value_or(MaxRunAccesses)});
  for (const TSimSettings &settings : configurations)
    report.AddressesReduced.push_back(
        whole->Counts.AddressesReduced +
        std::ranges::count_if(whole->Accesses, [&](const TTraceAccess &access) {
          return access.Address >= settings.MemorySize;
        }));
  const std::string note = "predpomnilnik-cli: opomba: sled ima več dostopov, kot pravi "
                           "--addresses; izvedeni dostopi (prvi v sledi): " +
                           std::to_string(whole->Counts.AccessesKept) + ".\n";
  return {esDone, FormatReport(report, TOutputFormat::Json), whole->Truncated ? note : ""};
}

const TRunCase RunCases[] = {
    {{}, {}, std::nullopt, false},
    {{}, {}, 123457, false},
    {{"MemorySize=16M"}, {}, 1000000, true},
    {{"WriteHit=mpWriteBack"},
     {{"CacheSize", {"1k", "4k", "16k"}}, {"MemorySize", {"256k", "1M", "16M"}}},
     250000,
     false},
    {{"Replacement=rpRandom", "Organization=orAssociative"},
     {{"CacheSize", {"1k", "2k", "4k", "8k", "16k", "32k", "64k", "128k", "256k"}},
      {"WriteMiss", {"mpWriteAllocate", "mpWriteAround"}}},
     std::nullopt,
     true},
    {{"Organization=orSetAssociative", "Sets=4", "MemorySize=4M"},
     {{"Replacement", {"rpLFU", "rpFIFO", "rpRandom"}}, {"BlockSize", {"16", "64"}}},
     1000000,
     true},
};

class TraceRun : public test::TCliFiles {};

TEST_F(TraceRun, GivesWhatReadingFirstAndRunningAfterGives) {
  const std::string trace = Write("program.trace", TraceText());
  for (const TRunCase &c : RunCases) {
    const std::vector<std::string> args = Arguments(trace, c);
    std::string shown;
    for (const std::string &arg : args)
      shown += arg == trace ? "program.trace " : arg + " ";
    SCOPED_TRACE(shown);
    const test::TCliRun expected = ReadThenRun(trace, c);
    ASSERT_EQ(expected.Status, esDone) << expected.Err;
    const test::TCliRun run = test::RunCli(args);
    EXPECT_EQ(run.Status, esDone);
    EXPECT_EQ(run.Out, expected.Out);
    EXPECT_EQ(run.Err, expected.Err);
  }
}

TEST_F(TraceRun, ABadLineAnywhereRefusesTheWholeRun) {
  const std::string good = TraceText();
  const std::size_t middle = good.find('\n', good.size() / 2) + 1;
  struct Case {
    const char *Name;
    std::string Text;
  };
  const Case cases[] = {
      {"a bad line half-way", good.substr(0, middle) + " L zz,4\n" + good.substr(middle)},
      {"a bad last line", good + " S 400,\n"},
      {"a bad last line without its end", good + " Q 400,4"},
  };
  TRunCase sweep = RunCases[3];
  sweep.Accesses = std::nullopt; // to the last line
  const TRunCase runs[] = {RunCases[0], sweep};
  for (const Case &c : cases) {
    SCOPED_TRACE(c.Name);
    const std::string trace = Write("bad.trace", c.Text);
    // The reader's own message, as when it reads the trace whole.
    const test::TCliRun expected = ReadThenRun(trace, RunCases[0]);
    ASSERT_EQ(expected.Status, esBadFile);
    for (const TRunCase &r : runs) {
      const test::TCliRun run = test::RunCli(Arguments(trace, r));
      EXPECT_EQ(run.Status, esBadFile);
      EXPECT_EQ(run.Out, "");
      EXPECT_EQ(run.Err, expected.Err);
    }
  }
}

} // namespace
