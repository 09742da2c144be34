// Speed and memory of the reuse distances: a trace of ten million accesses over about a million
// distinct blocks measured whole (distances, histogram, working set), against a fully associative
// true-LRU run of 65,536 slots on the same trace; the fully associative LRU sizes from one pass
// against a separate run for each, and as the comparison window takes them; and the two ways of
// taking a generated stream, a copy of the generator and the model's own look-ups.

#include "locality/LocalityRun.h"
#include "sweep/MissCurveSweep.h"
#include "sweep/Sweep.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace {

constexpr std::size_t TraceAccesses = 10000000;
// Half the accesses at random over this many blocks, which they nearly all reach; the other half
// in a hot range of 65,536 of them.
constexpr std::uint32_t TraceBlocks = 1006800;
constexpr std::uint32_t HotBlocks = 65536;
constexpr std::uint32_t BlockSize = 16;

std::map<std::string, double> &Seconds() {
  static std::map<std::string, double> figures;
  return figures;
}

template <class F> double TimeSeconds(F &&f) {
  const auto start = std::chrono::steady_clock::now();
  f();
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

const std::shared_ptr<const TTrace> &Trace() {
  static const std::shared_ptr<const TTrace> trace = [] {
    auto made = std::make_shared<TTrace>();
    made->Accesses.reserve(TraceAccesses);
    std::uint64_t state = 88172645463325252ull;
    auto next = [&] {
      state ^= state << 13;
      state ^= state >> 7;
      state ^= state << 17;
      return state;
    };
    for (std::size_t i = 0; i < TraceAccesses; ++i) {
      const std::uint64_t r = next();
      const auto block = static_cast<std::uint32_t>(
          (r & 1) != 0 ? (r >> 32) % TraceBlocks : (r >> 32) % HotBlocks * 13 % TraceBlocks);
      made->Accesses.push_back({block * BlockSize, (r & 6) == 0});
    }
    made->Counts.AccessesKept = static_cast<std::int64_t>(TraceAccesses);
    return std::shared_ptr<const TTrace>(std::move(made));
  }();
  return trace;
}

// Fully associative true LRU of blocks slots of 16 bytes, in the largest memory.
TSimSettings FullyAssociativeLru(std::uint32_t blocks) {
  TSimSettings s;
  s.Organization = orAssociative;
  s.Replacement = rpLRU;
  s.BlockSize = BlockSize;
  s.CacheSize = blocks * BlockSize;
  s.MemorySize = 268435456;
  s.AddressPattern = apRandom;
  return s;
}

void ReuseDistancesOfTrace(benchmark::State &state) {
  const TSimSettings settings = FullyAssociativeLru(65536);
  double fastest = 1e9;
  std::size_t bytes = 0;
  std::uint32_t distinct = 0;
  for (auto _ : state) {
    const double seconds = TimeSeconds([&] {
      const TLocalityMeter meter =
          MeasureLocality(settings, {.Trace = Trace().get(),
                                     .Accesses = static_cast<std::int64_t>(TraceAccesses),
                                     .BlockSize = BlockSize});
      bytes = meter.MemoryBytes();
      distinct = meter.DistinctBlocks();
      benchmark::DoNotOptimize(meter.Misses(65536));
    });
    fastest = std::min(fastest, seconds);
  }
  Seconds()["reuse"] = fastest;
  state.counters["seconds"] = fastest; // target <= 3
  state.counters["distinct_blocks"] = distinct;
  state.counters["MB_held"] = static_cast<double>(bytes) / 1e6; // target <= 64
}

void TrueLruOfTrace(benchmark::State &state) {
  const TSimSettings settings = FullyAssociativeLru(65536);
  double fastest = 1e9;
  for (auto _ : state) {
    const double seconds = TimeSeconds([&] {
      const TRunOutcome outcome = RunConfiguration(
          settings, {.Trace = Trace(), .Accesses = static_cast<std::int64_t>(TraceAccesses)});
      benchmark::DoNotOptimize(outcome.Figures.Hits);
    });
    fastest = std::min(fastest, seconds);
  }
  Seconds()["lru"] = fastest;
  state.counters["seconds"] = fastest;
  if (Seconds().contains("reuse"))
    state.counters["reuse_times_this"] = Seconds()["reuse"] / fastest; // target <= 3
}

// The sizes a fully associative LRU cache of 16-byte blocks may have: 64 to 65,536 blocks.
constexpr std::uint32_t SmallestBlocks = 64, LargestBlocks = 65536;
constexpr int ComparedSizes = 17;
constexpr std::int64_t CurveAccesses = 2000000;

void CurveInOnePass(benchmark::State &state) {
  double fastest = 1e9;
  for (auto _ : state) {
    const double seconds = TimeSeconds([&] {
      const TLocalityMeter meter = MeasureLocality(
          FullyAssociativeLru(LargestBlocks),
          {.Trace = Trace().get(), .Accesses = CurveAccesses, .BlockSize = BlockSize});
      for (std::uint32_t blocks = SmallestBlocks; blocks <= LargestBlocks; blocks *= 2)
        benchmark::DoNotOptimize(meter.Misses(blocks));
    });
    fastest = std::min(fastest, seconds);
  }
  Seconds()["one_pass"] = fastest;
  state.counters["seconds"] = fastest;
}

// A run of each size that a window may compare; the 17 runs of a comparison are taken as 17 runs
// of the mean of these (only 11 sizes fit between 1 kB and 1 MB).
void CurveRunBySize(benchmark::State &state) {
  double fastest = 1e9;
  int sizes = 0;
  for (auto _ : state) {
    sizes = 0;
    const double seconds = TimeSeconds([&] {
      for (std::uint32_t blocks = SmallestBlocks; blocks <= LargestBlocks; blocks *= 2, ++sizes) {
        const TRunOutcome outcome = RunConfiguration(FullyAssociativeLru(blocks),
                                                     {.Trace = Trace(), .Accesses = CurveAccesses});
        benchmark::DoNotOptimize(outcome.Figures.Hits);
      }
    });
    fastest = std::min(fastest, seconds);
  }
  const double seventeen = fastest / sizes * ComparedSizes;
  state.counters["sizes_run"] = sizes;
  state.counters["seconds"] = fastest;
  state.counters["seconds_of_17"] = seventeen;
  if (Seconds().contains("one_pass")) {
    state.counters["one_pass_share_of_17"] = Seconds()["one_pass"] / seventeen; // target <= 0.2
    state.counters["one_pass_share_of_these"] = Seconds()["one_pass"] / fastest;
  }
}

// The comparison window's fully associative LRU curve over every cache size it offers, 1 kB to
// 1 MB of 16-byte blocks, as the window takes it: from one pass (RunFromMissCurve), or a run of
// each size on one core (RunSweep on one thread); on the window's default count of accesses, of
// random addresses from the generator or of the trace.
std::vector<TSimSettings> WindowSizes() {
  std::vector<TSimSettings> sizes;
  for (std::uint32_t bytes = SettingsLimits::MinCacheSize; bytes <= SettingsLimits::MaxCacheSize;
       bytes *= 2)
    sizes.push_back(FullyAssociativeLru(bytes / BlockSize));
  return sizes;
}

TRunStream WindowStream(bool fromTrace) {
  return {.Trace = fromTrace ? Trace() : nullptr, .Seed = 1, .Accesses = 1000000};
}

void WindowCurveInOnePass(benchmark::State &state, bool fromTrace) {
  const std::vector<TSimSettings> sizes = WindowSizes();
  double fastest = 1e9;
  for (auto _ : state) {
    const double seconds = TimeSeconds([&] {
      benchmark::DoNotOptimize(RunFromMissCurve(sizes, WindowStream(fromTrace)).back().Figures);
    });
    fastest = std::min(fastest, seconds);
  }
  Seconds()[fromTrace ? "window_one_pass_trace" : "window_one_pass_generator"] = fastest;
  state.counters["seconds"] = fastest;
}

void WindowCurveRunEach(benchmark::State &state, bool fromTrace) {
  const std::vector<TSimSettings> sizes = WindowSizes();
  double fastest = 1e9;
  for (auto _ : state) {
    const double seconds = TimeSeconds([&] {
      benchmark::DoNotOptimize(RunSweep(sizes, WindowStream(fromTrace), 1).back().Figures);
    });
    fastest = std::min(fastest, seconds);
  }
  // As CurveRunBySize: 17 runs as 17 of the mean of the sizes run.
  const double seventeen = fastest / static_cast<double>(sizes.size()) * ComparedSizes;
  state.counters["sizes_run"] = static_cast<double>(sizes.size());
  state.counters["seconds"] = fastest;
  state.counters["seconds_of_17"] = seventeen;
  const std::string onePass = fromTrace ? "window_one_pass_trace" : "window_one_pass_generator";
  if (Seconds().contains(onePass)) {
    state.counters["one_pass_share_of_17"] = Seconds()[onePass] / seventeen; // target <= 0.2
    state.counters["one_pass_share_of_these"] = Seconds()[onePass] / fastest;
  }
}

// A generated stream of random addresses, from a copy of the generator (true LRU draws nothing)
// or from the model's look-ups (random replacement draws between the addresses).
void GeneratedStream(benchmark::State &state, TReplacement replacement) {
  TSimSettings settings = FullyAssociativeLru(65536);
  settings.Replacement = replacement;
  settings.MemorySize = 1u << 24;
  double fastest = 1e9;
  for (auto _ : state) {
    const double seconds = TimeSeconds([&] {
      const TLocalityMeter meter =
          MeasureLocality(settings, {.Seed = 1, .Accesses = CurveAccesses, .BlockSize = BlockSize});
      benchmark::DoNotOptimize(meter.DistinctBlocks());
    });
    fastest = std::min(fastest, seconds);
  }
  const std::string key = replacement == rpRandom ? "from_lookups" : "from_generator";
  Seconds()[key] = fastest;
  state.counters["seconds"] = fastest;
  if (Seconds().contains("from_generator") && key == "from_lookups")
    state.counters["times_generator_copy"] = fastest / Seconds()["from_generator"];
}

const bool Registered = [] {
  benchmark::RegisterBenchmark("locality/reuse_distances_trace_10M_1M_blocks",
                               ReuseDistancesOfTrace)
      ->Iterations(3)
      ->Unit(benchmark::kMillisecond);
  benchmark::RegisterBenchmark("locality/true_lru_65536_slots_same_trace", TrueLruOfTrace)
      ->Iterations(3)
      ->Unit(benchmark::kMillisecond);
  benchmark::RegisterBenchmark("locality/fa_lru_sizes_one_pass_2M", CurveInOnePass)
      ->Iterations(3)
      ->Unit(benchmark::kMillisecond);
  benchmark::RegisterBenchmark("locality/fa_lru_sizes_a_run_each_2M", CurveRunBySize)
      ->Iterations(3)
      ->Unit(benchmark::kMillisecond);
  for (const bool fromTrace : {false, true}) {
    const std::string stream = fromTrace ? "trace_1M" : "generator_1M";
    benchmark::RegisterBenchmark(("locality/window_fa_lru_curve_one_pass_" + stream).c_str(),
                                 WindowCurveInOnePass, fromTrace)
        ->Iterations(3)
        ->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark(("locality/window_fa_lru_curve_a_run_each_" + stream).c_str(),
                                 WindowCurveRunEach, fromTrace)
        ->Iterations(3)
        ->Unit(benchmark::kMillisecond);
  }
  benchmark::RegisterBenchmark("locality/generated_stream_from_generator_copy", GeneratedStream,
                               rpLRU)
      ->Iterations(3)
      ->Unit(benchmark::kMillisecond);
  benchmark::RegisterBenchmark("locality/generated_stream_from_model_lookups", GeneratedStream,
                               rpRandom)
      ->Iterations(3)
      ->Unit(benchmark::kMillisecond);
  return true;
}();

} // namespace

BENCHMARK_MAIN();
