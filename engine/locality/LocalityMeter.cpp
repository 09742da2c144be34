#include "locality/LocalityMeter.h"

std::size_t TLocalityMeter::MemoryBytes() const {
  return Distances.MemoryBytes() + TReuseHistogram::ExactBelow * sizeof(std::int64_t) +
         Window.MemoryBytes();
}

TLocalitySummary TLocalityMeter::Summary() const {
  TLocalitySummary summary;
  summary.References = Histogram.References();
  summary.DistinctBlocks = Distances.DistinctBlocks();
  summary.Histogram = Histogram.Buckets();
  summary.MeanDistance = Histogram.MeanDistance();
  summary.MedianDistance = Histogram.MedianDistance();
  const std::uint64_t distinct = summary.DistinctBlocks;
  for (std::uint64_t blocks = 1; blocks < distinct; blocks *= 2)
    summary.MissRatioCurve.push_back({blocks, Histogram.Misses(blocks)});
  // No distance reaches the distinct blocks, so this point holds for any number of blocks, exact or
  // not.
  if (distinct != 0) summary.MissRatioCurve.push_back({distinct, Histogram.FirstReferences()});
  summary.WorkingSet = Window.Figures();
  return summary;
}
