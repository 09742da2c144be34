/*
 * Derives misses, listed buckets, mean and median from the counters that Add and Remove keep. A
 * walk by distance passes from the single counters of Exact to the power-of-two buckets of Beyond
 * at ExactBits. Totals are summed anew on each call.
 */
#include "locality/ReuseHistogram.h"

#include <bit>
#include <cassert>
#include <numeric>

namespace {
constexpr unsigned ExactBits = std::countr_zero(TReuseHistogram::ExactBelow);
static_assert(std::has_single_bit(TReuseHistogram::ExactBelow));
// Buckets needs both: its second loop starts exactly where the first ends, and the first stays
// inside Exact.
static_assert(std::has_single_bit(TReuseHistogram::ListedExactBelow) &&
              TReuseHistogram::ListedExactBelow <= TReuseHistogram::ExactBelow);

TDistanceRange PowerBucket(unsigned k) {
  return {std::uint64_t{1} << k, (std::uint64_t{2} << k) - 1};
}
} // namespace

std::int64_t TReuseHistogram::References() const {
  return FirstCount + std::accumulate(Exact.begin(), Exact.end(), std::int64_t{0}) +
         std::accumulate(Beyond.begin(), Beyond.end(), std::int64_t{0});
}

std::int64_t TReuseHistogram::Misses(std::uint64_t blocks) const {
  // A size of 100,000 would split the bucket 65,536 to 131,071, whose count cannot be divided;
  // 131,072 leaves it out whole.
  assert(blocks >= 1 && (blocks <= ExactBelow || std::has_single_bit(blocks)));
  std::int64_t misses = FirstCount;
  for (std::uint64_t d = blocks; d < ExactBelow; ++d)
    misses += Exact[d];
  // Every bucket beyond starts at a power of two, so a bucket lies wholly at or above blocks, or
  // wholly below.
  for (unsigned k = ExactBits; k < Beyond.size(); ++k)
    if ((std::uint64_t{1} << k) >= blocks) misses += Beyond[k];
  return misses;
}

std::vector<TReuseBucket> TReuseHistogram::Buckets() const {
  std::vector<TReuseBucket> buckets;
  for (std::uint32_t d = 0; d < ListedExactBelow; ++d)
    if (Exact[d] != 0) buckets.push_back({{d, d}, Exact[d]});
  for (unsigned k = std::countr_zero(ListedExactBelow); k < Beyond.size(); ++k) {
    std::int64_t count = Beyond[k];
    // Add leaves Beyond at zero below ExactBits, so Exact is summed instead: k = 10 takes
    // distances 1024 to 2047.
    if (k < ExactBits)
      count = std::accumulate(Exact.begin() + (std::int64_t{1} << k),
                              Exact.begin() + (std::int64_t{2} << k), std::int64_t{0});
    if (count != 0) buckets.push_back({PowerBucket(k), count});
  }
  if (FirstCount != 0) buckets.push_back({{}, FirstCount});
  return buckets;
}

double TReuseHistogram::MeanDistance() const {
  const std::int64_t reuses = References() - FirstCount;
  return reuses == 0 ? 0.0 : DistanceSum / static_cast<double>(reuses);
}

std::optional<TDistanceRange> TReuseHistogram::MedianDistance() const {
  const std::int64_t reuses = References() - FirstCount;
  if (reuses == 0) return std::nullopt;
  // Rounded up: 5 reuses need 3, and 4 need 2, the lower middle one.
  const std::int64_t half = (reuses + 1) / 2;
  std::int64_t below = 0;
  for (std::uint32_t d = 0; d < ExactBelow; ++d)
    if ((below += Exact[d]) >= half) return TDistanceRange{d, d};
  // Needs no bound: reuses sums the same counters, so below reaches half by the last bucket.
  for (unsigned k = ExactBits;; ++k)
    if ((below += Beyond[k]) >= half) return PowerBucket(k);
}
