#pragma once

#include "base/HugePages.h"

#include <cstddef>
#include <cstdint>
#include <vector>

// Tree of minima over the use counters of the slots, so the fewest-uses victim is found without
// scanning its range.
//
// A perfect binary tree in an array: node 1 is the root, node k has children 2k and 2k + 1, and the
// leaves LeafCount .. 2 * LeafCount - 1 hold the counters of slots 0 .. LeafCount - 1. Invariant:
// every inner node holds the smallest value of its two children. LeafCount is the number of cache
// slots, a power of two; the range of a victim choice (the whole cache, or one set: an aligned
// power-of-two run of slots) is exactly the leaves of one node.
class TMinTree {
public:
  explicit TMinTree(std::uint32_t leafCount);

  void Set(std::uint32_t leaf, std::uint32_t value);

  // The lowest-indexed leaf with the smallest value among leaves first .. first + count - 1.
  // Precondition: count is a power of two, first a multiple of count, and the run lies inside.
  std::uint32_t LeftmostMinimum(std::uint32_t first, std::uint32_t count) const;

private:
  std::size_t NodeOfRange(std::uint32_t first, std::uint32_t count) const;

  std::vector<std::uint32_t, THugePageAllocator<std::uint32_t>> Nodes; // index 0 unused
  std::size_t LeafCount;
};
