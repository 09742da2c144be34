#include "explain/ShadowIndex.h"

#include <bit>
#include <cassert>

namespace {
constexpr std::uint32_t BucketsPerNode = 8;
}

TShadowIndex::TShadowIndex(std::uint32_t nodeCount)
    : Buckets(std::bit_ceil(std::max<std::uint32_t>(1, nodeCount) * BucketsPerNode)),
      Mask(static_cast<std::uint32_t>(Buckets.size()) - 1),
      Shift(32u - static_cast<std::uint32_t>(std::countr_zero(Buckets.size()))) {
  assert(nodeCount <= NodeMask && Shift >= 10);
}

std::uint32_t TShadowIndex::Insert(std::uint32_t block, std::uint32_t node) {
  const std::uint32_t hash = Hash(block);
  std::uint32_t b = hash >> Shift;
  std::uint32_t distance = 0;
  while (Buckets[b] != 0) {
    b = (b + 1) & Mask;
    ++distance;
  }
  Buckets[b] = WithDistance((node + 1) | TagOf(hash) << TagShift, distance);
  return b;
}
