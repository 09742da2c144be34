// Speed of a hierarchy of caches against its first level alone, on one stream of 1,000,000
// accesses: L1 32 kb 8-way LRU, L2 1 Mb 16-way LRU (three levels: L2 256 kb 8-way, L3 1 Mb
// 16-way), 64-byte blocks, write-back, with and without the miss classes, non-inclusive and
// inclusive. The counter "times_one_level" is a row's time over the one-level row's of the same
// explanation.

#include "base/Random.h"
#include "hierarchy/Hierarchy.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <map>
#include <string>

namespace {

constexpr std::int64_t Accesses = 1000000;

TSimSettings Level(std::uint32_t size, std::uint32_t ways) {
  TSimSettings s;
  s.Organization = orSetAssociative;
  s.Replacement = rpLRU;
  s.WriteHit = mpWriteBack;
  s.CacheSize = size;
  s.BlockSize = 64;
  s.Sets = size / 64 / ways;
  s.LineWidth = 8;
  s.AddressPattern = apSegment;
  s.CacheAccessTime = "20";
  return s;
}

THierarchySettings Levels(int count, TInclusion inclusion) {
  THierarchySettings h;
  h.Inclusion = inclusion;
  h.First = Level(32768, 8);
  h.First.CacheAccessTime = "1";
  if (count == 2) h.Lower.push_back(Level(1048576, 16));
  if (count == 3) {
    h.Lower.push_back(Level(262144, 8));
    h.Lower.push_back(Level(1048576, 16));
  }
  return h;
}

std::map<std::string, double> &OneLevelMs() {
  static std::map<std::string, double> ms;
  return ms;
}

void Run(benchmark::State &state, int levels, TInclusion inclusion, TExplanation explanation,
         const std::string &key) {
  double ms = 0;
  for (auto _ : state) {
    state.PauseTiming();
    SetRandomState(1);
    THierarchy h(Levels(levels, inclusion), {.Explanation = explanation});
    state.ResumeTiming();
    const auto start = std::chrono::steady_clock::now();
    h.RunAccesses(Accesses);
    ms =
        std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
    benchmark::DoNotOptimize(h.MemoryAccesses());
  }
  state.counters["ms"] = ms;
  if (levels == 1)
    OneLevelMs()[key] = ms;
  else if (OneLevelMs().count(key))
    state.counters["times_one_level"] = ms / OneLevelMs()[key];
}

// "hierarchy_classes/levels2", or with the inclusion that is not the default after it:
// "hierarchy_classes/levels2_inclusive".
std::string RowName(const std::string &explanation, int levels, TInclusion inclusion) {
  std::string name = "hierarchy_" + explanation + "/levels" + std::to_string(levels);
  if (inclusion != TInclusion::NonInclusive) name.append("_").append(InclusionName(inclusion));
  return name;
}

void Register() {
  for (const auto &[name, explanation] :
       {std::pair{"classes", TExplanation::ClassesOnly}, std::pair{"bare", TExplanation::None}})
    for (const TInclusion inclusion : {TInclusion::NonInclusive, TInclusion::Inclusive})
      for (int levels = inclusion == TInclusion::NonInclusive ? 1 : 2; levels <= 3; ++levels)
        benchmark::RegisterBenchmark(RowName(name, levels, inclusion).c_str(),
                                     [levels, inclusion, explanation = explanation,
                                      key = std::string(name)](benchmark::State &state) {
                                       Run(state, levels, inclusion, explanation, key);
                                     })
            ->Unit(benchmark::kMillisecond)
            ->Iterations(1)
            ->Repetitions(5)
            ->ReportAggregatesOnly(true);
}

} // namespace

int main(int argc, char **argv) {
  Register();
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
}
