#include "model/BlockIndex.h"

#include <cassert>

TBlockIndex::TBlockIndex(std::uint32_t slotCount, std::uint32_t bucketsPerSlot)
    : Buckets(BucketCountFor(slotCount, bucketsPerSlot)),
      Mask(static_cast<std::uint32_t>(Buckets.size()) - 1),
      Shift(HomeShift(static_cast<std::uint32_t>(Buckets.size()))) {}

void TBlockIndex::Insert(std::uint32_t blockAddress, std::int32_t slot) {
  assert(slot >= 0);
  std::uint32_t b = Home(blockAddress);
  while (Buckets[b].Slot >= 0)
    b = (b + 1) & Mask;
  Buckets[b] = {blockAddress, slot};
}

void TBlockIndex::Erase(std::uint32_t blockAddress) {
  std::uint32_t hole = Home(blockAddress);
  while (Buckets[hole].Key != blockAddress || Buckets[hole].Slot < 0)
    hole = (hole + 1) & Mask;
  // Backward-shift deletion: move up every later entry of the run whose home does not lie
  // cyclically within (hole, its bucket], so each stays reachable.
  for (std::uint32_t next = (hole + 1) & Mask; Buckets[next].Slot >= 0; next = (next + 1) & Mask) {
    const std::uint32_t home = Home(Buckets[next].Key);
    const bool reachableWithoutHole = ((next - home) & Mask) < ((next - hole) & Mask);
    if (!reachableWithoutHole) {
      Buckets[hole] = Buckets[next];
      hole = next;
    }
  }
  Buckets[hole].Slot = -1;
}
