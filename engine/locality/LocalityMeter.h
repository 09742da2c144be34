#pragma once
// The locality of one stream of block references, measured as it passes, one reference at a time:
// the reuse distances' histogram, the miss-ratio curve of a fully associative LRU cache of every
// size that follows from it, and the working set over time. Every reference enters as a write-
// allocate cache would take it: under write-around a write miss brings no block in, and the
// figures then describe the same stream under write-allocate.
//
//   block ──TReuseDistances──> distance, previous reference ──> TReuseHistogram, TWorkingSet
//                                                                    └─> Summary()

#include "locality/ReuseDistance.h"
#include "locality/ReuseHistogram.h"
#include "locality/WorkingSet.h"

#include <cstdint>
#include <vector>

// One point of the miss-ratio curve: the misses of a fully associative LRU cache of Blocks blocks.
struct TMissCurvePoint {
  std::uint64_t Blocks = 0;
  std::int64_t Misses = 0;
  bool operator==(const TMissCurvePoint &) const = default;
};

// What a stream's locality comes to, small enough to keep for each configuration of a sweep.
struct TLocalitySummary {
  std::int64_t References = 0;
  std::uint32_t DistinctBlocks = 0;
  std::vector<TReuseBucket> Histogram; // TReuseHistogram::Buckets
  double MeanDistance = 0;
  std::optional<TDistanceRange> MedianDistance;
  // For every power of two from 1 below the distinct blocks, then the distinct blocks themselves,
  // from which on only the first references miss; empty for an empty stream.
  std::vector<TMissCurvePoint> MissRatioCurve;
  std::vector<TWorkingSetFigure> WorkingSet;
  bool operator==(const TLocalitySummary &) const = default;
};

class TLocalityMeter {
public:
  // The next reference of the stream, and its reuse (for a view that shows each access's).
  TReuseDistances::TReuse Reference(std::uint32_t block) {
    const std::uint64_t now = Distances.References();
    const TReuseDistances::TReuse reuse = Distances.Reference(block);
    Histogram.Add(reuse.Distance);
    Window.Add(now, reuse.PreviousReference);
    return reuse;
  }
  void Prefetch(std::uint32_t block) const { Distances.Prefetch(block); }

  const TReuseHistogram &Reuses() const { return Histogram; }
  const TWorkingSet &WorkingSet() const { return Window; }
  std::uint32_t DistinctBlocks() const { return Distances.DistinctBlocks(); }
  std::uint64_t References() const { return Distances.References(); }
  // The misses of a fully associative LRU cache of blocks blocks. Precondition: blocks >= 1, and
  // at most TReuseHistogram::ExactBelow or a power of two.
  std::int64_t Misses(std::uint64_t blocks) const { return Histogram.Misses(blocks); }
  std::size_t MemoryBytes() const;
  TLocalitySummary Summary() const;

private:
  TReuseDistances Distances;
  TReuseHistogram Histogram;
  TWorkingSet Window;
};
