#include "model/MinTree.h"

#include <algorithm>
#include <bit>
#include <cassert>

TMinTree::TMinTree(std::uint32_t leafCount)
    : Nodes(2 * std::size_t{leafCount}, 0), LeafCount(leafCount) {
  assert(std::has_single_bit(leafCount));
}

void TMinTree::Set(std::uint32_t leaf, std::uint32_t value) {
  std::size_t node = LeafCount + leaf;
  Nodes[node] = value;
  // An ancestor that keeps its value leaves every node above it as it was.
  for (node /= 2; node >= 1; node /= 2) {
    const std::uint32_t least = std::min(Nodes[2 * node], Nodes[2 * node + 1]);
    if (Nodes[node] == least) break;
    Nodes[node] = least;
  }
}

std::size_t TMinTree::NodeOfRange(std::uint32_t first, std::uint32_t count) const {
  assert(std::has_single_bit(count) && first % count == 0 && first + count <= LeafCount);
  // The node whose leaves are first .. first + count - 1 sits LeafCount / count nodes into its
  // level.
  const auto countBits = static_cast<unsigned>(std::countr_zero(count)); // shifts, not divisions
  return (LeafCount >> countBits) + (first >> countBits);
}

std::uint32_t TMinTree::LeftmostMinimum(std::uint32_t first, std::uint32_t count) const {
  std::size_t node = NodeOfRange(first, count);
  // Going left whenever the left subtree holds the minimum finds the lowest-indexed leaf with it,
  // which is what a scan keeping only strictly smaller values returns.
  while (node < LeafCount)
    node = Nodes[2 * node] <= Nodes[2 * node + 1] ? 2 * node : 2 * node + 1;
  return static_cast<std::uint32_t>(node - LeafCount);
}
