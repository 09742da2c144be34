/*
 * Copies a cache model's running counters into the plain record that reports use, so the result is
 * a snapshot that later accesses do not change.
 */
#include "explain/Statistics.h"

#include "model/CacheModel.h"

TLevelStatistics StatisticsOf(const TCacheModel &model) {
  // BackInvalidations and InvalidatedMisses are left out, so they keep their default of 0.
  return {.Level = FirstLevelName,
          .Addresses = model.Addresses,
          .Writes = model.WriteAccesses,
          .Hits = model.Hits,
          .CacheAccesses = model.CacheAccesses,
          .MemoryAccesses = model.MemAccesses,
          .TransfersPerBlock = model.TransfersPerBlock,
          .TransferBytes = static_cast<std::int32_t>(model.Settings.LineWidth),
          .Evictions = model.Evictions,
          .WriteBacks = model.WriteBacks,
          .CompulsoryMisses = model.CompulsoryMisses,
          .CapacityMisses = model.CapacityMisses,
          .ConflictMisses = model.ConflictMisses};
}
