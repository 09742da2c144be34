#include "sweep/Sweep.h"

#include "base/Random.h"
#include "explain/Figures.h"
#include "locality/LocalityRun.h"
#include "model/CacheModel.h"
#include "model/Results.h"
#include "settings/Ways.h"

#include <algorithm>
#include <bit>
#include <cassert>
#include <memory>
#include <mutex>
#include <thread>

namespace {

// Accesses between two looks at the cancel flag: a few hundred microseconds of work.
constexpr std::int64_t CancelPollAccesses = 4096;

bool Cancelled(const std::atomic<bool> *cancel) {
  return cancel != nullptr && cancel->load(std::memory_order_relaxed);
}

TRunFigures FiguresOf(const TCacheModel &model) {
  const TLevelStatistics statistics = model.Statistics();
  return {statistics, AverageAccessTime(statistics, AccessTimesOf(model.Settings()))};
}

} // namespace

TRunOutcome RunConfiguration(const TSimSettings &settings, const TRunStream &stream,
                             const std::atomic<bool> *cancel) {
  if (stream.Feed) return std::move(RunSweep({settings}, stream, 1, cancel).front());
  TRunOutcome outcome;
  outcome.Settings = settings;
  outcome.Refused = CheckSettings(settings, stream.Limits);
  if (outcome.Refused) return outcome;
  SetRandomState(stream.Seed);
  TCacheModel model(settings, TModelOptions{.Explanation = TExplanation::ClassesOnly,
                                            .Trace = stream.Trace,
                                            .Limits = stream.Limits});
  const std::int64_t accesses = std::max<std::int64_t>(1, stream.Accesses);
  bool stopped = false;
  while (model.Addresses() < accesses && !model.TraceEnded()) {
    if (Cancelled(cancel)) {
      stopped = true;
      break;
    }
    // Whole accesses, each its look-up and every half-step up to the next look-up, up to the
    // next multiple of CancelPollAccesses.
    model.RunAccesses(
        std::min(accesses, (model.Addresses() / CancelPollAccesses + 1) * CancelPollAccesses) -
        model.Addresses());
  }
  outcome.Figures = FiguresOf(model);
  outcome.Completed = !stopped;
  if (stream.Locality && outcome.Completed) {
    // A pass of its own over the same accesses, after the model's: the stream of a cache whose
    // choices draw from the random source is that of a model run again from the seed.
    const TLocalityMeter meter = MeasureLocality(settings,
                                                 {.Trace = stream.Trace.get(),
                                                  .Seed = stream.Seed,
                                                  .Accesses = model.Addresses(),
                                                  .BlockSize = settings.BlockSize},
                                                 cancel);
    outcome.Completed = !Cancelled(cancel);
    if (outcome.Completed) outcome.Locality = meter.Summary();
  }
  return outcome;
}

unsigned SweepWorkers(std::size_t configurations, unsigned threads) {
  if (threads == 0) threads = std::max(1u, std::thread::hardware_concurrency());
  return static_cast<unsigned>(std::clamp<std::size_t>(configurations, 1, threads));
}

namespace {

// One configuration of a worker's share on a feed: its model, the random state it left at the
// end of its last turn, and, when asked for, the locality of the accesses it has run.
struct TFeedRun {
  std::size_t Index;
  std::unique_ptr<TCacheModel> Model;
  std::uint32_t State;
  std::unique_ptr<TLocalityMeter> Meter;
};

// Worker reader's share of the configurations, every workers-th from reader on, run in step on the
// feed; each as it ends goes to report with its index.
void RunShareOnFeed(const std::vector<TSimSettings> &configurations, const TRunStream &stream,
                    std::size_t reader, std::size_t workers, const std::atomic<bool> *cancel,
                    const std::function<void(std::size_t, TRunOutcome)> &report) {
  TTraceFeed &feed = *stream.Feed;
  const std::int64_t accesses = std::max<std::int64_t>(1, stream.Accesses);
  auto outcomeOf = [&](const TFeedRun &run, bool completed) {
    TRunOutcome outcome;
    outcome.Settings = configurations[run.Index];
    outcome.Figures = FiguresOf(*run.Model);
    outcome.Completed = completed;
    if (completed && run.Meter) outcome.Locality = run.Meter->Summary();
    return outcome;
  };
  std::vector<TFeedRun> runs;
  for (std::size_t i = reader; i < configurations.size(); i += workers) {
    TRunOutcome outcome;
    outcome.Settings = configurations[i];
    outcome.Refused = CheckSettings(outcome.Settings, stream.Limits);
    if (outcome.Refused) {
      report(i, std::move(outcome));
      continue;
    }
    SetRandomState(stream.Seed);
    auto model = std::make_unique<TCacheModel>(
        outcome.Settings, TModelOptions{.Explanation = TExplanation::ClassesOnly,
                                        .Trace = TModelTrace(stream.Feed),
                                        .Limits = stream.Limits});
    runs.push_back({i, std::move(model), RandomState(),
                    stream.Locality ? std::make_unique<TLocalityMeter>() : nullptr});
  }
  // Every run has completed the accesses below passed, and none beyond; the feed has been told
  // of those below released. The slowest worker waits for a stretch of at most half the window
  // while it holds back less than half of it, so that the reader always has room to publish the
  // whole stretch; releasing no more often than that keeps the feed's lock quiet.
  const std::size_t halfWindow = std::max<std::size_t>(1, feed.WindowAccesses() / 2);
  const auto stretch =
      static_cast<std::int64_t>(std::min(halfWindow, static_cast<std::size_t>(CancelPollAccesses)));
  std::int64_t passed = 0;
  std::size_t released = 0;
  while (!runs.empty() && !Cancelled(cancel)) {
    std::int64_t end = std::min(
        {accesses, (passed / CancelPollAccesses + 1) * CancelPollAccesses, passed + stretch});
    const std::optional<std::size_t> published = feed.Wait(static_cast<std::size_t>(end));
    if (!published) break;
    end = std::min(end, static_cast<std::int64_t>(*published));
    for (TFeedRun &run : runs) {
      SetRandomState(run.State);
      const std::int64_t begun = run.Model->Addresses();
      run.Model->RunAccesses(end - begun);
      run.State = RandomState();
      // A trace's stream is the same whatever the cache does: its accesses, still in the window.
      if (run.Meter) {
        const TSimSettings &settings = run.Model->Settings();
        const std::uint32_t memoryMask = settings.MemorySize - 1;
        const auto blockBits = static_cast<unsigned>(std::countr_zero(settings.BlockSize));
        FeedKnownBlocks(*run.Meter, begun, run.Model->Addresses(), [&](std::int64_t i) {
          return (feed[static_cast<std::size_t>(i)].Address & memoryMask) >> blockBits;
        });
      }
    }
    passed = end;
    if (static_cast<std::size_t>(passed) - released >= halfWindow) {
      released = static_cast<std::size_t>(passed);
      feed.Release(reader, released);
    }
    std::erase_if(runs, [&](const TFeedRun &run) {
      if (run.Model->Addresses() < accesses && !run.Model->TraceEnded()) return false;
      report(run.Index, outcomeOf(run, true));
      return true;
    });
  }
  feed.Leave(reader);
  for (const TFeedRun &run : runs)
    report(run.Index, outcomeOf(run, false));
}

} // namespace

std::vector<TRunOutcome> RunSweep(const std::vector<TSimSettings> &configurations,
                                  const TRunStream &stream, unsigned threads,
                                  const std::atomic<bool> *cancel, const TRunFinished &onFinished) {
  std::vector<TRunOutcome> outcomes(configurations.size());
  for (std::size_t i = 0; i < configurations.size(); ++i)
    outcomes[i].Settings = configurations[i];
  TTraceFeed *feed = stream.Feed.get();
  threads = SweepWorkers(configurations.size(), threads);
  if (feed != nullptr) {
    assert(feed->Readers() >= 1 && "a feed that its runs may read");
    threads = static_cast<unsigned>(std::min<std::size_t>(threads, feed->Readers()));
    for (std::size_t reader = threads; reader < feed->Readers(); ++reader)
      feed->Leave(reader);
  }

  std::mutex reportLock;
  auto report = [&](std::size_t i, TRunOutcome outcome) {
    const std::lock_guard<std::mutex> lock(reportLock);
    outcomes[i] = std::move(outcome);
    if (onFinished) onFinished(i, outcomes[i]);
  };
  std::atomic<std::size_t> next{0};
  auto work = [&](unsigned worker) {
    if (feed != nullptr) {
      RunShareOnFeed(configurations, stream, worker, threads, cancel, report);
      return;
    }
    for (;;) {
      const std::size_t i = next.fetch_add(1);
      if (i >= configurations.size() || Cancelled(cancel)) return;
      report(i, RunConfiguration(configurations[i], stream, cancel));
    }
  };
  {
    std::vector<std::jthread> workers;
    workers.reserve(threads);
    for (unsigned t = 0; t < threads; ++t)
      workers.emplace_back(work, t);
  } // the workers join here
  return outcomes;
}

std::variant<std::vector<TSimSettings>, TAssignmentError>
ExpandSweep(const TSimSettings &base, const std::vector<TSweepAxis> &axes, bool baseSetsGiven,
            TLimits limits) {
  std::vector<TSimSettings> combinations{base};
  const bool setsGiven = baseSetsGiven || std::ranges::any_of(axes, [](const TSweepAxis &a) {
                           return a.Name == "Sets";
                         });
  for (const TSweepAxis &axis : axes) {
    if (axis.Values.empty())
      return TAssignmentError{axis.Name, "nastavitev " + axis.Name + " nima nobene vrednosti"};
    std::vector<TSimSettings> longer;
    longer.reserve(combinations.size() * axis.Values.size());
    for (const TSimSettings &settings : combinations)
      for (const std::string &value : axis.Values) {
        auto applied = ApplySettingAssignment(settings, axis.Name + "=" + value, limits);
        if (auto *error = std::get_if<TAssignmentError>(&applied)) return std::move(*error);
        longer.push_back(std::get<TSimSettings>(std::move(applied)));
      }
    combinations = std::move(longer);
  }
  for (TSimSettings &settings : combinations)
    ResolveWays(settings, setsGiven);
  return combinations;
}
