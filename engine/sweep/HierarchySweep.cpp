#include "sweep/HierarchySweep.h"

#include "base/Random.h"
#include "hierarchy/Hierarchy.h"
#include "locality/LocalityRun.h"
#include "settings/SettingNames.h"
#include "settings/SettingsFaultText.h"

#include <algorithm>
#include <mutex>
#include <thread>

namespace {

// Accesses between two looks at the cancel flag, as a single cache's sweep has them.
constexpr std::int64_t CancelPollAccesses = 4096;

bool Cancelled(const std::atomic<bool> *cancel) {
  return cancel != nullptr && cancel->load(std::memory_order_relaxed);
}

// The first level's counters as the processor sees the hierarchy (both halves of a split one):
// what reaches memory is the last level's, charged by its blocks' transfers.
TRunFigures ProcessorFigures(const THierarchy &hierarchy) {
  TRunFigures figures{hierarchy.FirstLevelStatistics(), hierarchy.AverageAccessTime()};
  const TLevelStatistics &last = hierarchy.Statistics(hierarchy.LevelCount() - 1);
  figures.MemoryAccesses = hierarchy.MemoryAccesses();
  figures.TransfersPerBlock = last.TransfersPerBlock;
  figures.TransferBytes = last.TransferBytes;
  return figures;
}

THierarchyRun RunOne(const THierarchySettings &settings, const THierarchyStream &stream,
                     const std::atomic<bool> *cancel) {
  THierarchyRun run;
  run.Outcome.Settings = settings.First;
  run.Hierarchy.Settings = settings;
  run.Hierarchy.Refusal = HierarchyRefusal(settings);
  if (run.Hierarchy.Refusal) {
    // The record's own refusal is the hierarchy's text; this marks it refused.
    run.Outcome.Refused = CheckHierarchy(settings, TLimits::Exercises)
                              .value_or(TSettingsError{TSettingsField::CacheSize, {}, {}});
    return run;
  }
  SetRandomState(stream.Seed);
  THierarchy hierarchy(settings, TModelOptions{.Explanation = TExplanation::ClassesOnly,
                                               .Trace = stream.Trace,
                                               .Limits = TLimits::Exercises});
  const std::int64_t accesses = std::max<std::int64_t>(1, stream.Accesses);
  bool stopped = false;
  while (hierarchy.Accesses() < accesses && !hierarchy.TraceEnded()) {
    if (Cancelled(cancel)) {
      stopped = true;
      break;
    }
    hierarchy.RunAccesses(
        std::min(accesses, (hierarchy.Accesses() / CancelPollAccesses + 1) * CancelPollAccesses) -
        hierarchy.Accesses());
  }
  run.Outcome.Figures = ProcessorFigures(hierarchy);
  for (std::size_t level = 0; level < hierarchy.LevelCount(); ++level)
    run.Hierarchy.Levels.push_back(hierarchy.Statistics(level));
  run.Hierarchy.AmatNs = hierarchy.Amat();
  run.Outcome.Completed = !stopped;
  if (stream.LocalityLevel && run.Outcome.Completed) {
    // The processor's accesses, which are the first level's stream, in blocks of the level asked.
    const TLocalityMeter meter =
        MeasureLocality(settings.First,
                        {.Trace = stream.Trace.get(),
                         .Seed = stream.Seed,
                         .Accesses = hierarchy.Accesses(),
                         .BlockSize = settings.LevelSettings(*stream.LocalityLevel).BlockSize},
                        cancel);
    run.Outcome.Completed = !Cancelled(cancel);
    if (run.Outcome.Completed) run.Outcome.Locality = meter.Summary();
  }
  return run;
}

} // namespace

std::optional<THierarchyRefusal> HierarchyRefusal(const THierarchySettings &settings) {
  // Each level's own fault first, in the words the settings window has for it.
  const auto levelRefusal = [](const TSimSettings &s,
                               std::string_view prefix) -> std::optional<THierarchyRefusal> {
    const auto error = CheckSettings(s, TLimits::Exercises);
    if (!error) return std::nullopt;
    const TSettingName *setting = SettingOfField(error->Field);
    const std::string level =
        prefix.empty() ? "L1" : std::string(prefix.substr(0, prefix.size() - 1));
    return THierarchyRefusal{std::string(prefix) + (setting ? setting->Name : ""),
                             level + ": " + SettingsFaultText(s, *error, TLimits::Exercises)};
  };
  if (auto refusal = levelRefusal(settings.First, "")) return refusal;
  if (settings.Instructions)
    if (auto refusal = levelRefusal(*settings.Instructions, "L1I.")) return refusal;
  for (std::size_t level = 1; level <= settings.Lower.size(); ++level)
    if (auto refusal = levelRefusal(settings.LevelSettings(level),
                                    std::string(LevelName(static_cast<TLevel>(level))) + "."))
      return refusal;
  // What joins the levels: the blocks' order, OPT below the first level, what the engine runs.
  if (const auto error = CheckHierarchy(settings, TLimits::Exercises))
    return THierarchyRefusal{"", error->Message};
  return std::nullopt;
}

std::vector<THierarchyRun> RunHierarchies(const std::vector<THierarchySettings> &configurations,
                                          const THierarchyStream &stream,
                                          const std::atomic<bool> *cancel,
                                          const THierarchyFinished &onFinished) {
  std::vector<THierarchyRun> runs(configurations.size());
  for (std::size_t i = 0; i < configurations.size(); ++i) {
    runs[i].Outcome.Settings = configurations[i].First;
    runs[i].Hierarchy.Settings = configurations[i];
  }
  std::atomic<std::size_t> next{0};
  std::mutex reporting; // one onFinished call at a time
  const auto work = [&] {
    for (;;) {
      const std::size_t i = next.fetch_add(1);
      if (i >= configurations.size() || Cancelled(cancel)) return;
      runs[i] = RunOne(configurations[i], stream, cancel);
      if (onFinished) {
        const std::scoped_lock lock(reporting);
        onFinished(i, runs[i]);
      }
    }
  };
  {
    std::vector<std::jthread> workers;
    const unsigned threads = SweepWorkers(configurations.size());
    workers.reserve(threads);
    for (unsigned t = 0; t < threads; ++t)
      workers.emplace_back(work);
  } // the workers join here
  return runs;
}
