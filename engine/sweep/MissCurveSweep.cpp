#include "sweep/MissCurveSweep.h"

#include "locality/LocalityRun.h"

#include <algorithm>
#include <cstddef>

namespace {

// What of settings its stream depends on: everything but the cache's own size, which is what the
// one pass leaves open. Two configurations with the same key see the same references at the same
// block size.
TSimSettings StreamKey(TSimSettings settings) {
  settings.CacheSize = 0;
  settings.Sets = 0;
  settings.Ways = 0;
  settings.AddressCount = 0;
  return settings;
}

bool Cancelled(const std::atomic<bool> *cancel) {
  return cancel != nullptr && cancel->load(std::memory_order_relaxed);
}

} // namespace

bool HitsFollowFromMissCurve(const TSimSettings &settings, const TRunStream &stream) {
  return !stream.Feed && settings.Organization == orAssociative && settings.Replacement == rpLRU &&
         settings.WriteMiss == mpWriteAllocate && !CheckSettings(settings, stream.Limits);
}

std::vector<TRunOutcome> RunFromMissCurve(const std::vector<TSimSettings> &configurations,
                                          const TRunStream &stream, const std::atomic<bool> *cancel,
                                          const TRunFinished &onFinished) {
  std::vector<TRunOutcome> outcomes(configurations.size());
  for (std::size_t i = 0; i < configurations.size(); ++i) {
    outcomes[i].Settings = configurations[i];
    outcomes[i].FromMissCurve = true;
  }
  // The same count of accesses as RunConfiguration runs.
  const std::int64_t accesses = std::max<std::int64_t>(1, stream.Accesses);
  std::vector<bool> measured(configurations.size(), false);
  for (std::size_t first = 0; first < configurations.size(); ++first) {
    if (measured[first]) continue;
    if (Cancelled(cancel)) break;
    const TSimSettings key = StreamKey(configurations[first]);
    const TLocalityMeter meter = MeasureLocality(configurations[first],
                                                 {.Trace = stream.Trace.get(),
                                                  .Seed = stream.Seed,
                                                  .Accesses = accesses,
                                                  .BlockSize = configurations[first].BlockSize},
                                                 cancel);
    if (Cancelled(cancel)) break;
    const auto references = static_cast<std::int64_t>(meter.References());
    for (std::size_t i = first; i < configurations.size(); ++i) {
      if (measured[i] || StreamKey(configurations[i]) != key) continue;
      measured[i] = true;
      TRunFigures &figures = outcomes[i].Figures;
      figures.Addresses = references;
      // A power of two of blocks, where the meter is exact at every size.
      figures.Hits = references - meter.Misses(CacheBlockCount(configurations[i]));
      outcomes[i].Completed = true;
      if (onFinished) onFinished(i, outcomes[i]);
    }
  }
  return outcomes;
}
