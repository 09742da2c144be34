#pragma once
// Memory block number -> node of the miss classifier's shadow cache, for its look-ups in constant
// time, in 32 bytes per node.
//
// Open addressing with linear probing over a power-of-two table of eight buckets per node, so
// never more than an eighth full: nearly every look-up of a block that is not held ends in its
// home bucket, and an erase rarely finds a bucket after it taken, so the branches of both are
// foreseen (see BlockIndex.h). A bucket is 4 bytes: the node plus one (17 bits; 0 marks an empty
// bucket), the entry's distance from its home bucket (5 bits; FarDistance stands for that distance
// or more, and the true one then follows from the block its node holds), and a tag of 10 bits of
// the block's hash. The block number itself is kept only in the node: a probe compares tags and
// reads the node only when the tags agree, to confirm, and an erase finds the homes of the entries
// it moves back from their distances. So the answers are those of a table that keeps each block
// beside its node. The owner keeps each node's bucket (Insert gives it, EraseAt tells of every
// entry it moves), so that taking a node's entry out needs no search.
//
// Invariants: every node that holds a block has exactly one entry, and no other entries exist; an
// entry is reachable from its home bucket without crossing an empty bucket (kept on erase by
// shifting later entries back); its distance field and tag are those of the block its node holds.
//
// BlockOf is any callable giving the block a node holds, block = blockOf(node).

#include "base/HomeBucket.h"
#include "base/HugePages.h"

#include <algorithm>
#include <cstdint>
#include <vector>

class TShadowIndex {
public:
  // The table has BucketCountFor(nodeCount, BucketsPerNode) buckets.
  static constexpr std::uint32_t BucketsPerNode = 8;
  // The largest distance from its home bucket that an entry's distance field holds; it stands
  // for this distance or more.
  static constexpr std::uint32_t FarDistance = 31;

  // Throws std::bad_alloc. Precondition: 1 <= nodeCount <= 65536.
  explicit TShadowIndex(std::uint32_t nodeCount);

  // The node holding block, or -1.
  template <class BlockOf> std::int32_t Find(std::uint32_t block, const BlockOf &blockOf) const {
    const std::uint32_t hash = KeyHash(block);
    const std::uint32_t tag = TagOf(hash);
    for (std::uint32_t b = HomeOf(hash, Shift);; b = (b + 1) & Mask) {
      const std::uint32_t entry = Buckets[b];
      if (entry == 0) return -1;
      if (entry >> TagShift == tag) {
        const std::uint32_t node = NodeOf(entry);
        if (blockOf(node) == block) return static_cast<std::int32_t>(node);
      }
    }
  }

  // Enters node, which holds block, and gives the bucket of its entry. Precondition: block has no
  // entry and node none either.
  std::uint32_t Insert(std::uint32_t block, std::uint32_t node);

  // Removes the entry in `bucket`. Every entry moved to keep the others reachable is told as
  // moved(node, its new bucket). The node of the entry removed may already hold another block:
  // blockOf is asked only about the nodes of the entries after it. Precondition: `bucket` holds
  // an entry.
  template <class BlockOf, class Moved>
  void EraseAt(std::uint32_t bucket, const BlockOf &blockOf, const Moved &moved) {
    std::uint32_t hole = bucket;
    // Backward-shift deletion: every later entry of the run that may move up to the hole (its
    // distance at least the gap) does, so each stays reachable.
    for (std::uint32_t next = (hole + 1) & Mask; Buckets[next] != 0; next = (next + 1) & Mask) {
      const std::uint32_t distance = DistanceAt(next, blockOf);
      const std::uint32_t gap = (next - hole) & Mask;
      if (distance >= gap) {
        Buckets[hole] = WithDistance(Buckets[next], distance - gap);
        moved(NodeOf(Buckets[hole]), hole);
        hole = next;
      }
    }
    Buckets[hole] = 0;
  }

  // The node whose entry `bucket` holds, or -1 for an empty bucket.
  std::int32_t NodeAt(std::uint32_t bucket) const {
    return Buckets[bucket] == 0 ? -1 : static_cast<std::int32_t>(NodeOf(Buckets[bucket]));
  }

  // Ask the processor to fetch the bucket where Find(block) starts, or a given bucket. They change
  // nothing.
  [[gnu::always_inline]] void Prefetch(std::uint32_t block) const {
    __builtin_prefetch(&Buckets[Home(block)]);
  }
  [[gnu::always_inline]] void PrefetchBucket(std::uint32_t bucket) const {
    __builtin_prefetch(&Buckets[bucket]);
  }

  // Heap bytes held by the buckets.
  std::size_t MemoryBytes() const { return Buckets.capacity() * sizeof(std::uint32_t); }

private:
  static constexpr unsigned DistanceShift = 17, TagShift = 22;
  static constexpr std::uint32_t NodeMask = (1u << DistanceShift) - 1;

  // The bucket where the probe for block starts.
  std::uint32_t Home(std::uint32_t block) const { return HomeOf(KeyHash(block), Shift); }
  // The ten hash bits below those of the home bucket.
  std::uint32_t TagOf(std::uint32_t hash) const { return (hash >> (Shift - 10)) & 1023u; }
  static std::uint32_t NodeOf(std::uint32_t entry) { return (entry & NodeMask) - 1; }
  static std::uint32_t WithDistance(std::uint32_t entry, std::uint32_t distance) {
    return (entry & ~(FarDistance << DistanceShift)) | std::min(distance, FarDistance)
                                                           << DistanceShift;
  }
  template <class BlockOf>
  std::uint32_t DistanceAt(std::uint32_t bucket, const BlockOf &blockOf) const {
    const std::uint32_t field = Buckets[bucket] >> DistanceShift & FarDistance;
    if (field < FarDistance) return field;
    return (bucket - Home(blockOf(NodeOf(Buckets[bucket])))) & Mask;
  }

  std::vector<std::uint32_t, THugePageAllocator<std::uint32_t>> Buckets;
  std::uint32_t Mask;  // the bucket count - 1
  std::uint32_t Shift; // HomeShift of the bucket count
};
