/*
 * Simulates cache configurations over one stream of accesses and gathers the figures of each run.
 * ExpandSweep multiplies a base configuration by lists of values, and RunSweep spreads a list of
 * configurations over worker threads that each go through RunConfiguration. The workers share an
 * atomic counter that deals out the work, and a mutex under which outcomes are stored and
 * reported. Cancelling is cooperative: the flag is looked at before each configuration and between
 * chunks of accesses within a run.
 */
#include "Sweep.h"

#include "CacheModel.h"
#include "Random.h"
#include "Results.h"

#include <algorithm>
#include <mutex>
#include <thread>

namespace {

// Accesses between two looks at the cancel flag: a few hundred microseconds of work.
constexpr std::int64_t CancelPollAccesses = 4096;

bool Cancelled(const std::atomic<bool> *cancel) {
  return cancel != nullptr && cancel->load(std::memory_order_relaxed);
}

// The average access time is filled in only when both time texts parse; otherwise the field keeps
// its default.
TRunFigures FiguresOf(const TCacheModel &model) {
  TRunFigures f;
  f.Addresses = model.Addresses;
  f.Writes = model.WriteAccesses;
  f.Hits = model.Hits;
  f.CacheAccesses = model.CacheAccesses;
  f.MemoryAccesses = model.MemAccesses;
  f.TransfersPerBlock = model.TransfersPerBlock;
  const std::optional<std::int32_t> cacheTime = ParseTimeText(model.Settings.CacheAccessTime);
  const std::optional<std::int32_t> memTime = ParseTimeText(model.Settings.MemAccessTime);
  if (cacheTime && memTime) f.AverageAccessTimeNs = model.AverageAccessTime(*cacheTime, *memTime);
  f.CompulsoryMisses = model.CompulsoryMisses;
  f.CapacityMisses = model.CapacityMisses;
  f.ConflictMisses = model.ConflictMisses;
  f.Evictions = model.Evictions;
  f.WriteBacks = model.WriteBacks;
  return f;
}

} // namespace

TRunOutcome RunConfiguration(const TSimSettings &settings, const TRunStream &stream,
                             const std::atomic<bool> *cancel) {
  TRunOutcome outcome;
  outcome.Settings = settings;
  // Refused settings return here, before a model is built from them.
  outcome.Refused = CheckSettings(settings);
  if (outcome.Refused) return outcome;
  // Set before the model is built, so that every run starts from the stream's seed and not from
  // what ran earlier.
  SetRandomState(stream.Seed);
  const TTraceFeed *feed = stream.Feed.get();
  TCacheModel model(settings,
                    TModelOptions{.Explanation = TExplanation::ClassesOnly,
                                  .Trace = feed ? TModelTrace(stream.Feed) : stream.Trace});
  // A count of zero or less still simulates one access.
  const std::int64_t accesses = std::max<std::int64_t>(1, stream.Accesses);
  bool stopped = false;
  while (model.Addresses < accesses && !model.TraceEnded()) {
    if (Cancelled(cancel)) {
      stopped = true;
      break;
    }
    // Whole accesses, each its look-up and every half-step up to the next look-up, up to the
    // next multiple of CancelPollAccesses, or as far as the feed has published.
    std::int64_t end =
        std::min(accesses, (model.Addresses / CancelPollAccesses + 1) * CancelPollAccesses);
    // With a feed, the chunk must be published before the model may read it. Wait gives nothing
    // when the reading failed, and the run then counts as stopped.
    if (feed != nullptr) {
      const std::optional<std::size_t> published = feed->Wait(static_cast<std::size_t>(end));
      if (!published) {
        stopped = true;
        break;
      }
      // The feed may have published more than this chunk needs, or fewer if it is complete and
      // shorter.
      end = std::min(end, static_cast<std::int64_t>(*published));
    }
    model.RunAccesses(end - model.Addresses);
  }
  // A stopped run still reports the figures reached so far; Completed tells it from a full one.
  outcome.Figures = FiguresOf(model);
  outcome.Completed = !stopped;
  return outcome;
}

std::vector<TRunOutcome> RunSweep(const std::vector<TSimSettings> &configurations,
                                  const TRunStream &stream, unsigned threads,
                                  const std::atomic<bool> *cancel, const TRunFinished &onFinished) {
  std::vector<TRunOutcome> outcomes(configurations.size());
  // Filled in up front, so that a configuration skipped by a cancel still says which one it was.
  for (std::size_t i = 0; i < configurations.size(); ++i)
    outcomes[i].Settings = configurations[i];
  // hardware_concurrency may return 0 when the number is unknown.
  if (threads == 0) threads = std::max(1u, std::thread::hardware_concurrency());
  threads = static_cast<unsigned>(std::min<std::size_t>(threads, configurations.size()));

  std::atomic<std::size_t> next{0};
  std::mutex reportLock;
  auto work = [&] {
    for (;;) {
      // The atomic increment gives each index to one worker only, so no configuration runs twice.
      const std::size_t i = next.fetch_add(1);
      if (i >= configurations.size() || Cancelled(cancel)) return;
      TRunOutcome outcome = RunConfiguration(configurations[i], stream, cancel);
      // Held during the callback too, so calls to onFinished never overlap. They come in order of
      // finishing, not of index.
      const std::lock_guard<std::mutex> lock(reportLock);
      outcomes[i] = std::move(outcome);
      if (onFinished) onFinished(i, outcomes[i]);
    }
  };
  {
    std::vector<std::jthread> workers;
    workers.reserve(threads);
    for (unsigned t = 0; t < threads; ++t)
      workers.emplace_back(work);
  } // the workers join here
  return outcomes;
}

// Builds the product axis by axis, the first axis varying slowest: values 1, 2 and then a, b give
// 1a, 1b, 2a, 2b. Without axes the result is the base alone. The first empty axis or rejected
// value ends the expansion with its error.
std::variant<std::vector<TSimSettings>, TAssignmentError>
ExpandSweep(const TSimSettings &base, const std::vector<TSweepAxis> &axes) {
  std::vector<TSimSettings> combinations{base};
  for (const TSweepAxis &axis : axes) {
    if (axis.Values.empty())
      return TAssignmentError{axis.Name, "nastavitev " + axis.Name + " nima nobene vrednosti"};
    std::vector<TSimSettings> longer;
    longer.reserve(combinations.size() * axis.Values.size());
    for (const TSimSettings &settings : combinations)
      for (const std::string &value : axis.Values) {
        auto applied = ApplySettingAssignment(settings, axis.Name + "=" + value);
        if (auto *error = std::get_if<TAssignmentError>(&applied)) return std::move(*error);
        longer.push_back(std::get<TSimSettings>(std::move(applied)));
      }
    combinations = std::move(longer);
  }
  return combinations;
}
