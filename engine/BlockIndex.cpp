#include "BlockIndex.h"

#include <bit>
#include <cassert>

namespace {
// At least two buckets per slot, so the table is never more than half full and probes stay short.
std::uint32_t BucketCountFor(std::uint32_t slotCount) {
  return std::bit_ceil(std::max<std::uint32_t>(2, slotCount * 2));
}
} // namespace

TBlockIndex::TBlockIndex(std::uint32_t slotCount)
    : Buckets(BucketCountFor(slotCount), -1), Mask(BucketCountFor(slotCount) - 1),
      Shift(32 - std::countr_zero(BucketCountFor(slotCount))) {}

void TBlockIndex::Insert(std::uint32_t blockAddress, std::int32_t slot) {
  assert(slot >= 0);
  std::uint32_t b = Home(blockAddress);
  while (Buckets[b] >= 0)
    b = (b + 1) & Mask;
  Buckets[b] = slot;
}
