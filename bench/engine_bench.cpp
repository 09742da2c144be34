// Speed of the engine on the batch run's loop (two half-steps per pass, a million passes), and
// with a result per half-step as the animated run takes them, each case run EngineRepetitions
// times and given as its median (beside the mean and spread), the same loop on the literal model
// of the tests for comparison, the memory a model of the largest
// cache takes, the miss classifier's time per reference and memory at the largest cache, and the
// trace reader's lines and megabytes per second.

#include "LiteralCacheModel.h"
#include "TempFile.h"
#include "base/Random.h"
#include "explain/AccessHistory.h"
#include "explain/MissClassifier.h"
#include "model/CacheModel.h"
#include "trace/TraceReader.h"

#include <benchmark/benchmark.h>

#include <malloc.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <map>
#include <memory>
#include <random>
#include <string>
#include <utility>
#include <vector>

namespace {

constexpr int EnginePasses = 1000000;
// On a shared machine a single run can take half as long again as the next one, and the first
// run of a process also pays for memory the system has never handed out before.
constexpr int EngineRepetitions = 7;

TSimSettings Defaults() {
  return TSimSettings{};
}

// The largest table: 65536 slots of 16 bytes, random addresses over the largest memory,
// write-back.
TSimSettings Largest(TOrganization organization, TReplacement replacement) {
  TSimSettings s;
  s.Organization = organization;
  s.Replacement = replacement;
  s.CacheSize = 1048576;
  s.BlockSize = 16;
  s.MemorySize = 268435456;
  s.AddressPattern = apRandom;
  s.WriteHit = mpWriteBack;
  s.Sets = 16;
  return s;
}

// Milliseconds of each run of each engine case for a million passes, by row name (prefix and
// case), for the literal rows' ratios and the policies' ratios to FIFO.
std::map<std::string, std::vector<double>> &EngineMilliseconds() {
  static std::map<std::string, std::vector<double>> figures;
  return figures;
}

double Median(std::vector<double> values) {
  std::sort(values.begin(), values.end());
  const std::size_t middle = values.size() / 2;
  return values.size() % 2 ? values[middle] : (values[middle - 1] + values[middle]) / 2;
}

double MillisecondsSince(std::chrono::steady_clock::time_point start) {
  return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start)
      .count();
}

// The literal model, and the engine as the window's animation drives it: a result per half-step.
template <class Model> double TimePasses(Model &model, int passes) {
  const auto start = std::chrono::steady_clock::now();
  for (int i = 0; i < passes; ++i) {
    benchmark::DoNotOptimize(model.HalfStep());
    benchmark::DoNotOptimize(model.HalfStep());
  }
  return MillisecondsSince(start);
}

// The engine as batch runs and sweeps drive it: the same half-steps, no result filled.
double TimeBatchPasses(TCacheModel &model, int passes) {
  const auto start = std::chrono::steady_clock::now();
  benchmark::DoNotOptimize(model.RunHalfSteps(std::int64_t{2} * passes));
  return MillisecondsSince(start);
}

// The engine as the windows use it (everything kept), and for comparison with the miss classes
// alone and with nothing beyond the simulation itself.
// withResults: through HalfStep, one result per half-step, as the animated run takes them.
// fifoName: the row of the same organisation under FIFO, run before this one, whose median this
// row's time is given against (empty for none).
void EngineLoop(benchmark::State &state, const std::string &name, const TSimSettings &settings,
                TExplanation explanation, bool withResults, const std::string &fifoName) {
  for (auto _ : state) {
    state.PauseTiming();
    SetRandomState(0);
    auto model = std::make_unique<TCacheModel>(settings, TModelOptions{.Explanation = explanation});
    state.ResumeTiming();
    const double ms =
        withResults ? TimePasses(*model, EnginePasses) : TimeBatchPasses(*model, EnginePasses);
    EngineMilliseconds()[name].push_back(ms);
    const auto fifo = EngineMilliseconds().find(fifoName);
    if (fifo != EngineMilliseconds().end() && Median(fifo->second) > 0)
      state.counters["times_fifo"] = ms / Median(fifo->second);
    state.PauseTiming();
    model.reset();
    state.ResumeTiming();
  }
}

// Fewer passes on the literal model, whose every look-up scans the table; the counters give the
// time per pass and the million-pass figure it extrapolates to. A short run would never leave the
// filling of empty slots, while nearly all of the engine's million passes replace blocks, so the
// literal model's table is filled before it is timed.
void LiteralLoop(benchmark::State &state, const std::string &name, const TSimSettings &settings,
                 int passes) {
  double ms = 0;
  for (auto _ : state) {
    state.PauseTiming();
    SetRandomState(0);
    auto model = std::make_unique<TLiteralCacheModel>(settings);
    if (passes < EnginePasses) {
      std::uint16_t set = 0;
      std::uint32_t victim = 0;
      for (std::uint32_t block = 0; block < model->BlockCount; ++block)
        model->PlaceBlock(block * settings.BlockSize, set, victim);
    }
    state.ResumeTiming();
    ms = TimePasses(*model, passes);
  }
  const double extrapolated = ms * EnginePasses / passes;
  state.counters["passes"] = passes;
  state.counters["us_per_pass"] = 1000.0 * ms / passes;
  state.counters["ms_per_1M_passes"] = extrapolated;
  const auto engine = EngineMilliseconds().find(name);
  if (engine != EngineMilliseconds().end() && !engine->second.empty() && Median(engine->second) > 0)
    state.counters["times_engine"] = extrapolated / Median(engine->second);
}

// Bytes the allocator hands out, also the large blocks it maps on their own (the history's chunks).
std::size_t HeapBytes() {
  const struct mallinfo2 info = mallinfo2();
  return info.uordblks + info.hblkhd;
}

// Heap bytes held by a model of the largest cache with every slot filled.
void ModelMemory(benchmark::State &state, TReplacement replacement) {
  TSimSettings s;
  s.Replacement = replacement;
  s.CacheSize = 1048576;
  s.BlockSize = 16;
  s.WordSize = 16; // sequential words of a block's size: every access fills the next slot
  for (auto _ : state) {
    // The model's history takes fresh memory, not chunks that earlier models left.
    TAccessHistory::ReleaseKeptChunks();
    const std::size_t before = HeapBytes();
    auto model = std::make_unique<TCacheModel>(s);
    // Each access a miss into the next slot (a write also writes its word through to memory).
    while (model->Addresses() < 65536 || model->Phase() != TPhase::Lookup)
      model->HalfStep();
    const std::size_t after = HeapBytes();
    state.counters["model_bytes"] =
        benchmark::Counter(static_cast<double>(after - before), benchmark::Counter::kDefaults,
                           benchmark::Counter::OneK::kIs1024);
    state.counters["slots_filled"] =
        static_cast<double>(std::count_if(model->Blocks().begin(), model->Blocks().end(),
                                          [](const TCacheBlock &block) { return block.Valid; }));
    // Then a million half-steps more, each of which can be taken back, with the history they leave
    // (which keeps the miss classifier's undo records too).
    for (int i = 0; i < 1000000; ++i)
      model->HalfStep();
    state.counters["with_1M_half_steps_bytes"] =
        benchmark::Counter(static_cast<double>(HeapBytes() - before), benchmark::Counter::kDefaults,
                           benchmark::Counter::OneK::kIs1024);
    state.counters["undoable_half_steps"] = static_cast<double>(model->UndoableHalfSteps());
  }
}

// A million references at 65536 slots over the largest memory: a direct-mapped real cache of the
// same size decides hits, one reference in eight does not allocate (a write-around write, hit or
// miss), and half of the references go back to the last few hundred blocks, so the shadow sees
// hits, fills, replacements and moves. The stream is made before the clock starts; then forward,
// each undo record kept as the model's history keeps it, and then every reference undone.
void ClassifierReferences(benchmark::State &state) {
  constexpr std::uint32_t slots = TMissClassifier::MaxSlotCount;
  constexpr std::uint32_t blocks = TMissClassifier::MaxMemoryBlockCount;
  constexpr int references = 1000000;
  struct Reference {
    std::uint32_t Block;
    bool RealHit, Allocates;
  };
  std::vector<Reference> stream;
  stream.reserve(references);
  std::vector<std::uint32_t> real(slots, ~0u);
  std::mt19937 random(1);
  for (int i = 0; i < references; ++i) {
    const std::uint32_t block =
        i > 512 && random() % 2 ? stream[static_cast<std::size_t>(i) - 1 - random() % 512].Block
                                : static_cast<std::uint32_t>(random() % (std::uint64_t{4} * slots));
    std::uint32_t &slot = real[block % slots];
    const bool hit = slot == block, allocates = random() % 8 != 0;
    if (!hit && allocates) slot = block;
    stream.push_back({block * 61 % blocks, hit, allocates});
  }
  for (auto _ : state) {
    state.PauseTiming();
    auto classifier = std::make_unique<TMissClassifier>(slots, blocks);
    const std::size_t emptyBytes = classifier->MemoryBytes();
    std::vector<TReferenceUndo> undos;
    undos.reserve(stream.size());
    state.ResumeTiming();
    const auto start = std::chrono::steady_clock::now();
    for (const Reference &r : stream) {
      const TClassified classified = classifier->Classify(r.Block, r.RealHit, r.Allocates);
      benchmark::DoNotOptimize(classified.Class);
      undos.push_back(classified.Undo);
    }
    const auto forward = std::chrono::steady_clock::now();
    for (std::size_t i = stream.size(); i-- > 0;)
      classifier->Undo(stream[i].Block, undos[i]);
    const auto back = std::chrono::steady_clock::now();
    state.counters["ns_per_reference"] =
        std::chrono::duration<double, std::nano>(forward - start).count() / references;
    state.counters["ns_per_undo"] =
        std::chrono::duration<double, std::nano>(back - forward).count() / references;
    state.counters["bytes_empty"] = static_cast<double>(emptyBytes);
    const std::size_t bitmapBytes = blocks / 8; // one bit per memory block
    state.counters["bytes_per_slot"] =
        static_cast<double>(emptyBytes - bitmapBytes) / static_cast<double>(slots);
  }
}

// A trace of TraceLines lines as an instrumentation tool writes them (instruction fetches, loads,
// stores and modifies over a program's code, heap and stack) or as label lines, written to the
// temporary directory once and read from there; the file is removed when the process ends.
constexpr int TraceLines = 4000000;

std::string TraceText(TTraceFormat format) {
  const char *const kinds[] = {"I ", " L", " S", " M"};
  std::mt19937 random(7);
  std::string text = "==1== a program's memory accesses\n";
  char line[64];
  for (int i = 0; i < TraceLines; ++i) {
    const auto draw = static_cast<std::uint32_t>(random());
    const unsigned long long address = (draw % 3 == 0   ? 0x0400d000ull
                                        : draw % 3 == 1 ? 0x0421b000ull
                                                        : 0x1fff000000ull) +
                                       draw % 65536;
    const int length = format == TTraceFormat::LabelLines
                           ? std::snprintf(line, sizeof line, "%u %llx\n", draw % 3, address)
                           : std::snprintf(line, sizeof line, "%s %llx,%u\n", kinds[draw % 4],
                                           address, 1u << (draw % 4));
    text.append(line, static_cast<std::size_t>(length));
  }
  return text;
}

void TraceReading(benchmark::State &state, TTraceFormat format) {
  const TTempFile file(format == TTraceFormat::LabelLines ? "labels.txt" : "accesses.txt",
                       TraceText(format));
  TTraceOptions options;
  options.KeepInstructions = true;
  options.MemorySize = 1u << 28;
  options.MaxAccesses = std::size_t{2} * TraceLines;
  std::int64_t lines = 0;
  for (auto _ : state) {
    const std::size_t before = HeapBytes();
    const TTraceResult result = ReadTraceFile(file.Name(), options);
    const auto *trace = std::get_if<TTrace>(&result);
    if (trace == nullptr) {
      state.SkipWithError(std::get<TTraceError>(result).Message.c_str());
      return;
    }
    lines = trace->Counts.LinesRead;
    state.counters["trace_bytes"] =
        benchmark::Counter(static_cast<double>(HeapBytes() - before), benchmark::Counter::kDefaults,
                           benchmark::Counter::OneK::kIs1024);
    state.counters["accesses"] = static_cast<double>(trace->Accesses.size());
  }
  state.counters["lines_per_s"] =
      benchmark::Counter(static_cast<double>(lines), benchmark::Counter::kIsIterationInvariantRate);
  state.counters["MB_per_s"] = benchmark::Counter(static_cast<double>(file.Size()) / 1e6,
                                                  benchmark::Counter::kIsIterationInvariantRate);
}

struct Case {
  const char *name;
  TSimSettings settings;
  int literalPasses;
  const char *fifoCase = ""; // the case of the same organisation under FIFO, for the ratio
};

// The fewest-uses rows were named "lru" before true LRU was built.
const Case Cases[] = {
    {"defaults", Defaults(), EnginePasses},
    {"assoc65536_random", Largest(orAssociative, rpRandom), 2000},
    {"assoc65536_fifo", Largest(orAssociative, rpFIFO), 2000},
    {"assoc65536_lfu", Largest(orAssociative, rpLFU), 2000},
    {"sets16x4096_lfu", Largest(orSetAssociative, rpLFU), 2000},
    {"direct65536", Largest(orDirect, rpFIFO), 2000},
    {"assoc65536_lru", Largest(orAssociative, rpLRU), 2000, "assoc65536_fifo"},
    {"assoc65536_plru", Largest(orAssociative, rpPLRU), 2000, "assoc65536_fifo"},
    {"assoc65536_srrip", Largest(orAssociative, rpSRRIP), 2000, "assoc65536_fifo"},
    {"assoc65536_opt", Largest(orAssociative, rpOPT), 0, "assoc65536_fifo"},
    {"sets16x4096_fifo", Largest(orSetAssociative, rpFIFO), 2000},
    {"sets16x4096_lru", Largest(orSetAssociative, rpLRU), 2000, "sets16x4096_fifo"},
    {"sets16x4096_plru", Largest(orSetAssociative, rpPLRU), 2000, "sets16x4096_fifo"},
    {"sets16x4096_srrip", Largest(orSetAssociative, rpSRRIP), 2000, "sets16x4096_fifo"},
    {"sets16x4096_opt", Largest(orSetAssociative, rpOPT), 0, "sets16x4096_fifo"},
};

const bool Registered = [] {
  const std::pair<const char *, TExplanation> explanations[] = {
      {"engine/", TExplanation::Full},
      {"engine_classes_only/", TExplanation::ClassesOnly},
      {"engine_bare/", TExplanation::None},
  };
  for (const auto &[prefix, explanation] : explanations)
    for (const Case &c : Cases)
      benchmark::RegisterBenchmark((std::string(prefix) + c.name).c_str(), EngineLoop,
                                   std::string(prefix) + c.name, c.settings, explanation, false,
                                   *c.fifoCase ? std::string(prefix) + c.fifoCase : std::string())
          ->Iterations(1)
          ->Repetitions(EngineRepetitions)
          ->ReportAggregatesOnly(true)
          ->Unit(benchmark::kMillisecond);
  for (const Case &c : Cases)
    benchmark::RegisterBenchmark(
        (std::string("engine_results/") + c.name).c_str(), EngineLoop,
        std::string("engine_results/") + c.name, c.settings, TExplanation::Full, true,
        *c.fifoCase ? std::string("engine_results/") + c.fifoCase : std::string())
        ->Iterations(1)
        ->Repetitions(EngineRepetitions)
        ->ReportAggregatesOnly(true)
        ->Unit(benchmark::kMillisecond);
  for (const Case &c : Cases)
    if (c.literalPasses > 0) // none for OPT, whose literal look-ahead maps four million accesses
      benchmark::RegisterBenchmark((std::string("literal/") + c.name).c_str(), LiteralLoop,
                                   std::string("engine/") + c.name, c.settings, c.literalPasses)
          ->Iterations(1)
          ->Unit(benchmark::kMillisecond);
  benchmark::RegisterBenchmark("memory/assoc65536_fifo_filled", ModelMemory, rpFIFO)
      ->Iterations(1)
      ->Unit(benchmark::kMillisecond);
  benchmark::RegisterBenchmark("memory/assoc65536_lfu_filled", ModelMemory, rpLFU)
      ->Iterations(1)
      ->Unit(benchmark::kMillisecond);
  benchmark::RegisterBenchmark("Classifier/references65536_1M", ClassifierReferences)
      ->Iterations(1)
      ->Unit(benchmark::kMillisecond);
  benchmark::RegisterBenchmark("trace/access_lines_4M", TraceReading, TTraceFormat::AccessLines)
      ->Iterations(3)
      ->Unit(benchmark::kMillisecond);
  benchmark::RegisterBenchmark("trace/label_lines_4M", TraceReading, TTraceFormat::LabelLines)
      ->Iterations(3)
      ->Unit(benchmark::kMillisecond);
  return true;
}();

} // namespace

BENCHMARK_MAIN();
