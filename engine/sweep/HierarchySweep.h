#pragma once
// Configurations of a hierarchy of caches run side by side on one stream, for figures only: the
// command line's runs that name a level, and the comparison window's over a level's setting. Each
// configuration is a THierarchy on a worker thread of its own, from the stream's seed, so that it
// draws exactly as it would alone.
//
// Each outcome is a TRunOutcome as a single cache's run gives it, seen from the processor: its
// settings are the first level's, its hits the first level's, its memory accesses those that
// reach memory and its average access time the hierarchy's; beside it every level's counters.

#include "sweep/Sweep.h"

#include "hierarchy/HierarchySettings.h"

#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

// Why a hierarchy cannot be simulated: the setting at fault by its command-line name
// ("L2.BlockSize"; empty when no one setting is) and a Slovenian sentence that names the level.
struct THierarchyRefusal {
  std::string Setting;
  std::string Reason;
};
std::optional<THierarchyRefusal> HierarchyRefusal(const THierarchySettings &settings);

struct THierarchyOutcome {
  THierarchySettings Settings;
  std::optional<THierarchyRefusal> Refusal;
  // Every level's counters from L1 down, once the configuration ran; empty when it was refused.
  std::vector<TLevelStatistics> Levels;
  std::optional<double> AmatNs; // THierarchy::Amat
};

struct THierarchyRun {
  TRunOutcome Outcome;
  THierarchyOutcome Hierarchy;
};

struct THierarchyStream {
  std::shared_ptr<const TTrace> Trace; // null for each configuration's own generator
  std::uint32_t Seed = 0;
  std::int64_t Accesses = 1; // at least 1; a trace that ends sooner ends the run there
  // Also measure the locality of the processor's accesses, at the block size of this level (0 for
  // L1); nothing for none.
  std::optional<std::size_t> LocalityLevel;
};

// Called as each configuration ends, with its index in the list; one call at a time, from the
// worker thread that ran it.
using THierarchyFinished = std::function<void(std::size_t index, const THierarchyRun &run)>;

// Every configuration, on SweepWorkers threads; in the order of the configurations. Once cancel is
// true no configuration starts, those running stop, and whatever had not completed comes back with
// Completed false.
std::vector<THierarchyRun> RunHierarchies(const std::vector<THierarchySettings> &configurations,
                                          const THierarchyStream &stream,
                                          const std::atomic<bool> *cancel = nullptr,
                                          const THierarchyFinished &onFinished = {});
