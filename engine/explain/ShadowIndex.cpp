/*
 * Builds the table and enters blocks by linear probing, counting the steps from home for the
 * entry's distance field.
 */
#include "explain/ShadowIndex.h"

#include <cassert>

TShadowIndex::TShadowIndex(std::uint32_t nodeCount)
    : Buckets(BucketCountFor(nodeCount, BucketsPerNode)),
      Mask(static_cast<std::uint32_t>(Buckets.size()) - 1),
      Shift(HomeShift(static_cast<std::uint32_t>(Buckets.size()))) {
  assert(nodeCount <= NodeMask && Shift >= 10);
}

std::uint32_t TShadowIndex::Insert(std::uint32_t block, std::uint32_t node) {
  const std::uint32_t hash = KeyHash(block);
  std::uint32_t b = HomeOf(hash, Shift);
  std::uint32_t distance = 0;
  // Ends because the table has more buckets than nodes. Home 5 with 5 and 6 taken gives bucket 7,
  // distance 2.
  while (Buckets[b] != 0) {
    b = (b + 1) & Mask;
    ++distance;
  }
  Buckets[b] = WithDistance((node + 1) | TagOf(hash) << TagShift, distance);
  return b;
}
