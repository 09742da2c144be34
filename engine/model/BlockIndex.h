#pragma once

#include "base/HomeBucket.h"
#include "base/HugePages.h"

#include <cstdint>
#include <vector>

// Block address -> slot of the cache that holds it, for FindBlock in constant time.
//
// FindBlock's plain form scans every slot and returns the first Valid one holding the block. A
// block is placed only after its look-up failed, so at most one Valid slot holds any block address,
// and the first match of the scan is the only match: exactly the slot this index returns.
//
// Open addressing with linear probing over a power-of-two table at most 1 / bucketsPerSlot full.
// The emptier the table, the more look-ups end in their home bucket and the less an erase moves.
// What costs is less the memory read than the branches: whether a probe or an erase goes on to
// the next bucket cannot be foreseen, and each wrong guess throws away the work begun after it.
// An eighth full, at most one probe in eight goes on; a quarter full takes a third longer per
// access, a sixteenth full crowds the processor's caches. Invariants:
// every Valid slot of the cache has exactly one entry, under its block address; no other entries;
// an entry is reachable from its home bucket without crossing an empty bucket (kept on erase by
// shifting later entries back). Each bucket holds its key beside the slot, so a probe reads one
// bucket and not also the block table.
class TBlockIndex {
public:
  // bucketsPerSlot: a power of two, at least 2; the table has BucketCountFor(slotCount,
  // bucketsPerSlot) buckets, so it is at most 1 / bucketsPerSlot full.
  explicit TBlockIndex(std::uint32_t slotCount, std::uint32_t bucketsPerSlot = 2);

  // The slot holding blockAddress, or -1.
  std::int32_t Find(std::uint32_t blockAddress) const {
    for (std::uint32_t b = Home(blockAddress);; b = (b + 1) & Mask) {
      const TBucket &bucket = Buckets[b];
      if (bucket.Slot < 0) return -1;
      if (bucket.Key == blockAddress) return bucket.Slot;
    }
  }

  // Asks the processor to fetch the bucket where Find(blockAddress) starts, so that the look-up
  // overlaps the ones issued beside it. Changes nothing.
  [[gnu::always_inline]] void Prefetch(std::uint32_t blockAddress) const {
    __builtin_prefetch(&Buckets[Home(blockAddress)]);
  }

  // Precondition: blockAddress has no entry.
  void Insert(std::uint32_t blockAddress, std::int32_t slot);

  // Removes the entry of blockAddress. Precondition: it exists.
  void Erase(std::uint32_t blockAddress);

private:
  // The bucket where the probe for blockAddress starts.
  std::uint32_t Home(std::uint32_t blockAddress) const {
    return HomeOf(KeyHash(blockAddress), Shift);
  }

  struct TBucket {
    std::uint32_t Key = 0;  // the block address; meaningless in an empty bucket
    std::int32_t Slot = -1; // -1 for an empty bucket
  };
  std::vector<TBucket, THugePageAllocator<TBucket>> Buckets;
  std::uint32_t Mask;  // the bucket count - 1
  std::uint32_t Shift; // HomeShift of the bucket count
};
