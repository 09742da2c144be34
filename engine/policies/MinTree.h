#pragma once

#include "base/HugePages.h"

#include <algorithm>
#include <bit>
#include <cassert>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <vector>

// Tree of minima over a value per slot, so that the least value of a range, and its lowest slot,
// are found without scanning the range.
//
// A perfect binary tree in an array: node 1 is the root, node k has children 2k and 2k + 1, and the
// leaves LeafCount .. 2 * LeafCount - 1 hold the values of slots 0 .. LeafCount - 1. Invariant:
// every inner node holds the smallest value of its two children. LeafCount is the number of cache
// slots, a power of two; the range of a victim choice (the whole cache, or one set: an aligned
// power-of-two run of slots) is exactly the leaves of one node.
template <class Value> class TMinTree {
public:
  explicit TMinTree(std::uint32_t leafCount)
      : Nodes(2 * std::size_t{leafCount}, Value{}), LeafCount(leafCount) {
    assert(std::has_single_bit(leafCount));
  }

  Value Get(std::uint32_t leaf) const { return Nodes[LeafCount + leaf]; }

  void Set(std::uint32_t leaf, Value value) {
    std::size_t node = LeafCount + leaf;
    if (Nodes[node] == value) return;
    Nodes[node] = value;
    // An ancestor that keeps its value leaves every node above it as it was.
    for (node /= 2; node >= 1; node /= 2) {
      const Value least = std::min(Nodes[2 * node], Nodes[2 * node + 1]);
      if (Nodes[node] == least) break;
      Nodes[node] = least;
    }
  }

  // The lowest-indexed leaf with the smallest value among leaves first .. first + count - 1.
  // Precondition: count is a power of two, first a multiple of count, and the run lies inside.
  std::uint32_t LeftmostMinimum(std::uint32_t first, std::uint32_t count) const {
    std::size_t node = NodeOfRange(first, count);
    // Going left whenever the left subtree holds the minimum finds the lowest-indexed leaf with
    // it, which is what a scan keeping only strictly smaller values returns. Each step asks for
    // the nodes of its subtree PrefetchLevels below, which the walk reads that many steps on:
    // the lower levels' reads, which miss the processor's caches, overlap rather than queue.
    while (node < LeafCount) {
      const std::size_t below = node << PrefetchLevels;
      if (below < Nodes.size())
        for (std::size_t n = below; n < below + (std::size_t{1} << PrefetchLevels); n += LineNodes)
          __builtin_prefetch(&Nodes[n]);
      node = Nodes[2 * node] <= Nodes[2 * node + 1] ? 2 * node : 2 * node + 1;
    }
    return static_cast<std::uint32_t>(node - LeafCount);
  }

  // The lowest leaf after leaf, within the aligned run of count leaves that holds it, whose value
  // is at most bound, if any. Climbs from the leaf rather than descending from the run's node,
  // so that a leaf near it is found among the nodes the last Set of it read.
  std::optional<std::uint32_t> NextAtMost(std::uint32_t leaf, std::uint32_t count,
                                          Value bound) const {
    const std::size_t top = NodeOfRange(leaf & ~(count - 1), count);
    for (std::size_t node = LeafCount + leaf; node != top; node /= 2) {
      if (node % 2 != 0 || Nodes[node + 1] > bound) continue;
      // The right sibling's subtree holds one: its leftmost.
      node += 1;
      while (node < LeafCount)
        node = Nodes[2 * node] <= bound ? 2 * node : 2 * node + 1;
      return static_cast<std::uint32_t>(node - LeafCount);
    }
    return std::nullopt;
  }

private:
  static constexpr unsigned PrefetchLevels = 4;
  static constexpr std::size_t LineNodes = std::max<std::size_t>(1, 64 / sizeof(Value));

  std::size_t NodeOfRange(std::uint32_t first, std::uint32_t count) const {
    assert(std::has_single_bit(count) && first % count == 0 && first + count <= LeafCount);
    // The node whose leaves are first .. first + count - 1 sits LeafCount / count nodes into its
    // level.
    const auto countBits = static_cast<unsigned>(std::countr_zero(count)); // shifts, not divisions
    return (LeafCount >> countBits) + (first >> countBits);
  }

  std::vector<Value, THugePageAllocator<Value>> Nodes; // index 0 unused
  std::size_t LeafCount;
};
