#pragma once
// How often each reuse distance occurs, and what follows from it: the misses of a fully associative
// LRU cache of any number of blocks (a reference misses in C blocks exactly when its distance is C
// or more, or it is the block's first), the mean and the median distance.

#include <array>
#include <cstdint>
#include <optional>
#include <vector>

// A range of distances, both ends included; nothing for both ends: the first references.
struct TDistanceRange {
  std::optional<std::uint64_t> From;
  std::optional<std::uint64_t> To;
  bool operator==(const TDistanceRange &) const = default;
};

struct TReuseBucket {
  TDistanceRange Distances;
  std::int64_t Count = 0;
  bool operator==(const TReuseBucket &) const = default;
};

class TReuseHistogram {
public:
  // Distances below this are counted one by one, so that the misses are exact for every cache up
  // to the largest the settings allow (65,536 slots); beyond, by powers of two.
  static constexpr std::uint32_t ExactBelow = 65536;
  // The buckets listed name each distance below this; from it on, one bucket per power of two.
  static constexpr std::uint32_t ListedExactBelow = 1024;

  // One reference: its distance, nothing for a first reference.
  void Add(std::optional<std::uint32_t> distance) {
    if (!distance) {
      ++FirstCount;
    } else if (*distance < ExactBelow) {
      ++Exact[*distance];
      DistanceSum += *distance;
    } else {
      ++Beyond[static_cast<std::size_t>(31 - __builtin_clz(*distance))];
      DistanceSum += *distance;
    }
  }

  // Takes back one reference that Add counted, for a view whose stream steps back.
  void Remove(std::optional<std::uint32_t> distance) {
    if (!distance) {
      --FirstCount;
    } else if (*distance < ExactBelow) {
      --Exact[*distance];
      DistanceSum -= *distance;
    } else {
      --Beyond[static_cast<std::size_t>(31 - __builtin_clz(*distance))];
      DistanceSum -= *distance;
    }
  }

  std::int64_t References() const;
  std::int64_t FirstReferences() const { return FirstCount; }
  // The misses of a fully associative LRU cache of blocks blocks under write-allocate.
  // Precondition: blocks >= 1, and at most ExactBelow or a power of two.
  std::int64_t Misses(std::uint64_t blocks) const;
  // The buckets that are not empty, by distance, the first references last.
  std::vector<TReuseBucket> Buckets() const;
  // Of the references that are not first ones; 0 when there are none.
  double MeanDistance() const;
  // The distance (or the bucket beyond ExactBelow) below and at which at least half of the
  // references that are not first ones lie; nothing when there are none.
  std::optional<TDistanceRange> MedianDistance() const;

private:
  // Exact[d]: references at distance d; Beyond[k]: at distances from 2^k to 2^(k+1) - 1, for
  // distances of ExactBelow or more (k >= 16).
  std::vector<std::int64_t> Exact = std::vector<std::int64_t>(ExactBelow);
  std::array<std::int64_t, 32> Beyond{};
  std::int64_t FirstCount = 0;
  // Exact while below 2^53, which a stream reaches only after billions of long reuses.
  double DistanceSum = 0;
};
