// Speed of the command-line runner: a trace of ten million access lines from file to printed
// results against reading the file alone (target: at most 1.5 times; the reader at least ten
// million lines a second), and a sweep of eight cache sizes over a million generated accesses on
// the machine's cores against the same eight one after another (target: at most 1.5 / N of it on
// N cores, N = min(8, cores)).

#include "Runner.h"
#include "TempFile.h"
#include "settings/SimSettings.h"
#include "trace/TraceReader.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <map>
#include <random>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

namespace {

constexpr std::int64_t TraceLines = 10000000;
constexpr std::int64_t SweepAccesses = 1000000;

// Seconds of the rows that the ratios compare.
std::map<std::string, double> &Seconds() {
  static std::map<std::string, double> seconds;
  return seconds;
}

template <class Work> double TimeSeconds(const Work &work) {
  const auto start = std::chrono::steady_clock::now();
  work();
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

// Ten million loads and stores as an instrumentation tool writes them, over a program's code,
// heap and stack with the locality of loops (runs of neighbouring words) and the stack's
// addresses beyond the default memory. Written to the temporary folder once and removed when the
// process ends.
std::string TraceText() {
  std::mt19937 random(11);
  const unsigned long long bases[] = {0x0400d000ull, 0x04a1b000ull, 0x1fff000000ull};
  std::string text = "==1== ten million loads and stores\n";
  text.reserve(static_cast<std::size_t>(TraceLines) * 17);
  unsigned long long address = bases[0];
  char line[64];
  for (std::int64_t i = 0; i < TraceLines; ++i) {
    const auto draw = static_cast<std::uint32_t>(random());
    if (draw % 16 == 0) address = bases[draw % 3] + (draw >> 8) % 262144;
    address += 4;
    const int length =
        std::snprintf(line, sizeof line, " %c %llx,4\n", draw % 8 < 2 ? 'S' : 'L', address);
    text.append(line, static_cast<std::size_t>(length));
  }
  return text;
}

const TTempFile &Trace() {
  static const TTempFile file("cli.trace", TraceText());
  return file;
}

// The trace reader alone, as the runner calls it for the default settings.
void Parsing(benchmark::State &state) {
  const TTempFile &file = Trace();
  const TSimSettings defaults;
  const TTraceOptions options{.MemorySize = defaults.MemorySize,
                              .MaxAccesses = static_cast<std::size_t>(TraceLines)};
  std::int64_t lines = 0;
  double fastest = 1e9;
  for (auto _ : state) {
    double seconds = 0;
    TTraceResult result;
    seconds = TimeSeconds([&] { result = ReadTraceFile(file.Name(), options); });
    const auto *trace = std::get_if<TTrace>(&result);
    if (trace == nullptr) {
      state.SkipWithError(std::get<TTraceError>(result).Message.c_str());
      return;
    }
    lines = trace->Counts.LinesRead;
    fastest = std::min(fastest, seconds);
  }
  Seconds()["parsing"] = fastest;
  state.counters["lines_per_s"] = static_cast<double>(lines) / fastest;
  state.counters["MB_per_s"] = static_cast<double>(file.Size()) / 1e6 / fastest;
}

// The runner from file to printed results, on the default cache.
void TraceRun(benchmark::State &state) {
  const TTempFile &file = Trace();
  const std::vector<std::string> args{
      "--trace", file.Name(), "--addresses", std::to_string(TraceLines), "--seed", "1"};
  double fastest = 1e9;
  for (auto _ : state) {
    std::ostringstream out, err;
    TExitStatus status = esDone;
    const double seconds = TimeSeconds([&] { status = RunCommandLine(args, out, err); });
    if (status != esDone) {
      state.SkipWithError(err.str().c_str());
      return;
    }
    benchmark::DoNotOptimize(out.str());
    fastest = std::min(fastest, seconds);
  }
  state.counters["accesses_per_s"] = static_cast<double>(TraceLines) / fastest;
  if (Seconds().contains("parsing"))
    state.counters["times_parsing"] = fastest / Seconds()["parsing"]; // target <= 1.5
}

const char *const CacheSizes[] = {"1k", "2k", "4k", "8k", "16k", "32k", "64k", "128k"};

// The runner's arguments for random addresses over a megabyte, a million accesses, seed 1.
std::vector<std::string> SweepArgs() {
  return {"--set",       "AddressPattern=apRandom",     "--set",  "MemorySize=1M",
          "--addresses", std::to_string(SweepAccesses), "--seed", "1"};
}

// The eight sizes one after another, a run of the runner each, then side by side in one sweep.
void Sweep(benchmark::State &state, bool sideBySide) {
  std::vector<std::vector<std::string>> runs;
  if (sideBySide) {
    std::string sizes;
    for (const char *size : CacheSizes)
      sizes += (sizes.empty() ? "" : ",") + std::string(size);
    runs.push_back(SweepArgs());
    runs.back().insert(runs.back().end(), {"--sweep", "CacheSize=" + sizes});
  } else {
    for (const char *size : CacheSizes) {
      runs.push_back(SweepArgs());
      runs.back().insert(runs.back().end(), {"--set", std::string("CacheSize=") + size});
    }
  }
  double fastest = 1e9;
  for (auto _ : state) {
    bool failed = false;
    const double seconds = TimeSeconds([&] {
      for (const std::vector<std::string> &args : runs) {
        std::ostringstream out, err;
        failed = failed || RunCommandLine(args, out, err) != esDone;
      }
    });
    if (failed) {
      state.SkipWithError("the runner refused the sweep");
      return;
    }
    fastest = std::min(fastest, seconds);
  }
  Seconds()[sideBySide ? "side_by_side" : "one_after_another"] = fastest;
  const auto cores = std::max(1u, std::thread::hardware_concurrency());
  const double n = std::min<double>(std::size(CacheSizes), cores);
  state.counters["N"] = n;
  if (sideBySide && Seconds().contains("one_after_another")) {
    state.counters["share_of_one_after_another"] = fastest / Seconds()["one_after_another"];
    state.counters["target_share"] = 1.5 / n;
  }
}

const bool Registered = [] {
  benchmark::RegisterBenchmark("cli/parse_trace_10M", Parsing)
      ->Iterations(3)
      ->Unit(benchmark::kMillisecond);
  benchmark::RegisterBenchmark("cli/run_trace_10M_default_cache", TraceRun)
      ->Iterations(3)
      ->Unit(benchmark::kMillisecond);
  benchmark::RegisterBenchmark("cli/sweep_8_sizes_1M_one_after_another", Sweep, false)
      ->Iterations(3)
      ->Unit(benchmark::kMillisecond);
  benchmark::RegisterBenchmark("cli/sweep_8_sizes_1M_side_by_side", Sweep, true)
      ->Iterations(3)
      ->Unit(benchmark::kMillisecond);
  return true;
}();

} // namespace

BENCHMARK_MAIN();
