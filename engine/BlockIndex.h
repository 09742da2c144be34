#pragma once

#include <cstdint>
#include <vector>

// Block address -> slot of the cache that holds it, for FindBlock in constant time.
//
// FindBlock's plain form scans every slot and returns the first Valid one holding the block. A
// block is placed only after its look-up failed, so at most one Valid slot holds any block address,
// and the first match of the scan is the only match: exactly the slot this index returns.
//
// Open addressing with linear probing over a power-of-two table at most half full. Invariants:
// every Valid slot of the cache has exactly one entry, under its block address; no other entries;
// an entry is reachable from its home bucket without crossing an empty bucket (kept on erase by
// shifting later entries back). Entries store only the slot; the key is read from the caller's
// table of block addresses.
class TBlockIndex {
public:
  explicit TBlockIndex(std::uint32_t slotCount);

  // The slot holding blockAddress, or -1. addressOfSlot(i) gives the block address held by slot i.
  template <class AddressOfSlot>
  std::int32_t Find(std::uint32_t blockAddress, AddressOfSlot addressOfSlot) const {
    for (std::uint32_t b = Home(blockAddress);; b = (b + 1) & Mask) {
      const std::int32_t slot = Buckets[b];
      if (slot < 0) return -1;
      if (addressOfSlot(slot) == blockAddress) return slot;
    }
  }

  // Precondition: blockAddress has no entry.
  void Insert(std::uint32_t blockAddress, std::int32_t slot);

  // Removes the entry of blockAddress. Precondition: it exists.
  template <class AddressOfSlot>
  void Erase(std::uint32_t blockAddress, AddressOfSlot addressOfSlot) {
    std::uint32_t hole = Home(blockAddress);
    while (addressOfSlot(Buckets[hole]) != blockAddress)
      hole = (hole + 1) & Mask;
    // Backward-shift deletion: move up every later entry of the run whose home does not lie
    // cyclically within (hole, its bucket], so each stays reachable.
    for (std::uint32_t next = (hole + 1) & Mask; Buckets[next] >= 0; next = (next + 1) & Mask) {
      const std::uint32_t home = Home(addressOfSlot(Buckets[next]));
      const bool reachableWithoutHole = ((next - home) & Mask) < ((next - hole) & Mask);
      if (!reachableWithoutHole) {
        Buckets[hole] = Buckets[next];
        hole = next;
      }
    }
    Buckets[hole] = -1;
  }

  // Heap bytes held by the buckets.
  std::size_t MemoryBytes() const { return Buckets.capacity() * sizeof(std::int32_t); }

  // The bucket where the probe for blockAddress starts, and the number of buckets: public so that
  // tests can choose addresses that collide.
  std::uint32_t Home(std::uint32_t blockAddress) const {
    return static_cast<std::uint32_t>((blockAddress * 0x9E3779B1u) >> Shift) & Mask;
  }
  std::uint32_t BucketCount() const { return Mask + 1; }

private:
  std::vector<std::int32_t> Buckets; // slot index, or -1 for an empty bucket
  std::uint32_t Mask;
  std::uint32_t Shift;
};
