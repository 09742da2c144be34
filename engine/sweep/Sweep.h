#pragma once
// Running configurations side by side on one stream, for figures only: the command-line runner and
// the comparison window both run their configurations here.
//
//   base settings + axes ──ExpandSweep──> configurations
//   configurations + TRunStream ──RunSweep (a worker thread per core)──> TRunOutcome each
//                                   └─ RunConfiguration: one model, whole accesses, no window
//
// Every configuration sees the same stream: the same trace, or the generator started from the same
// seed. A trace may still be being read (a feed): then every run takes the accesses as the reader
// publishes them and waits when it catches up, so that reading and simulating overlap. As the feed
// keeps only a window of the trace, every configuration runs at once, in one pass over it: each
// worker thread, one of the feed's readers, takes its share of the configurations and runs them in
// step, a stretch of accesses each in turn, then releases the stretch. Each worker thread has its
// own random state (Random.h), and a configuration run in turn with others keeps its own state
// across its turns, so a configuration draws exactly as it would alone, whatever runs beside it.

#include "explain/Statistics.h"
#include "locality/LocalityMeter.h"
#include "settings/SettingAssignment.h"
#include "settings/SimSettings.h"
#include "trace/Trace.h"
#include "trace/TraceFeed.h"

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <variant>
#include <vector>

struct TRunStream {
  // The accesses to run, in order; null for each configuration's own generator.
  std::shared_ptr<const TTrace> Trace = nullptr;
  // The random source's state before the first draw: the generated addresses and writes, and
  // random replacement's choices, follow from it.
  std::uint32_t Seed = 0;
  // Whole accesses to run, at least 1; a trace that ends sooner ends the run there.
  std::int64_t Accesses = 1;
  // In place of Trace, a trace still being read; a run ends where it ends, or unfinished where the
  // reading failed. The runs release what they have passed, so that the reader may go on.
  std::shared_ptr<TTraceFeed> Feed = nullptr;
  // Also measure each configuration's stream: its reuse distances at its BlockSize, its
  // miss-ratio curve and its working set (LocalityRun.h).
  bool Locality = false;
  // The limits each configuration is checked against, and refused beyond.
  TLimits Limits = TLimits::Windows;
};

// The figures of one run: the level's counters (its figures are a TFigureTable of them and the
// settings' access times), and the average access time as the results box shows it, in
// nanoseconds; nothing when an access time of the settings is not a number.
struct TRunFigures : TLevelStatistics {
  std::optional<std::int64_t> AverageAccessTimeNs;
  bool operator==(const TRunFigures &) const = default;
};

struct TRunOutcome {
  TSimSettings Settings;
  // Why the settings cannot be simulated (more sets than blocks, ...); Figures are empty then.
  std::optional<TSettingsError> Refused;
  TRunFigures Figures;
  // With TRunStream::Locality, once completed: the locality of the stream it ran.
  std::optional<TLocalitySummary> Locality;
  // Ran to its count of accesses or to the end of the trace; false when refused or cancelled.
  bool Completed = false;
  // Its Addresses and Hits come from its stream's miss-ratio curve (MissCurveSweep.h), not from a
  // run of its own; its other figures were not counted.
  bool FromMissCurve = false;
};

// One configuration on the calling thread. The thread's random state is set to the stream's seed
// first. cancel, when given, is read every few thousand accesses: once it is true the run stops
// with the accesses completed so far. A run on a feed is its reader 0 (and the other readers
// leave); it blocks while it waits for accesses (cancel is not read then) and stops, not
// completed, when the feed fails.
TRunOutcome RunConfiguration(const TSimSettings &settings, const TRunStream &stream,
                             const std::atomic<bool> *cancel = nullptr);

// The worker threads RunSweep starts for that many configurations: threads (0: one per core),
// never more than there are configurations, and at least 1. A feed for the sweep has as many
// readers.
unsigned SweepWorkers(std::size_t configurations, unsigned threads = 0);

// Called as each configuration ends, with its index in the list; one call at a time, from the
// worker thread that ran it.
using TRunFinished = std::function<void(std::size_t index, const TRunOutcome &outcome)>;

// Every configuration, on SweepWorkers(configurations.size(), threads) worker threads at once; on
// a feed, no more than it has readers, worker k its reader k, and the readers without a worker
// leave at once. Returns the outcomes in the order of the configurations; once cancel is true no
// configuration starts, those running stop, and whatever had not completed comes back with
// Completed false. On a feed every configuration's model is held until the end of the trace: the
// memory of all of them at once.
std::vector<TRunOutcome> RunSweep(const std::vector<TSimSettings> &configurations,
                                  const TRunStream &stream, unsigned threads = 0,
                                  const std::atomic<bool> *cancel = nullptr,
                                  const TRunFinished &onFinished = {});

// One setting and the values it takes in a sweep, each as an assignment's value ("4k", "rpLRU").
struct TSweepAxis {
  std::string Name;
  std::vector<std::string> Values;
};

// Every combination of the axes' values applied to base, the last axis varying fastest; no axis
// gives base alone. A value that its setting refuses outright (not a number, an unknown name)
// makes the whole sweep an error; combinations whose settings do not fit together are left for
// RunSweep to report as refused. Each combination's sets then follow its ways (Ways.h), so that
// with Ways fixed they follow a swept CacheSize; baseSetsGiven says that base's Sets was given
// beside its ways, and a Sets axis gives them too: the two must then agree.
std::variant<std::vector<TSimSettings>, TAssignmentError>
ExpandSweep(const TSimSettings &base, const std::vector<TSweepAxis> &axes,
            bool baseSetsGiven = false, TLimits limits = TLimits::Windows);
