#pragma once

#include "policies/Policy.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cstdint>
#include <utility>
#include <vector>

namespace plru_tree {

// The tree is stored in blocks of up to six levels: a block's subtree (up to 63 nodes) lies in
// one word, so that a walk or a path reads or writes one word per six levels.
inline constexpr unsigned BlockLevels = 6;
inline constexpr unsigned MaxBlocks = 4; // 24 levels; THitUndo keeps six bits a block

// The bit that points a node's walk away from its child node: the lower child (even) sends it
// to the upper half.
constexpr std::uint64_t PointingAway(std::uint32_t child) {
  return (child & 1) ^ 1;
}

// For a node c of a subtree in heap order (1 the subtree's root, c below 128): the nodes above
// it as bits, and each of their bits pointing away from c's side.
struct TPathMasks {
  std::uint64_t Nodes = 0;
  std::uint64_t Away = 0;
};
inline constexpr std::array<TPathMasks, 2 << BlockLevels> PathMasks = [] {
  std::array<TPathMasks, 2 << BlockLevels> paths{};
  for (std::uint32_t c = 2; c < paths.size(); ++c)
    for (std::uint32_t node = c; node > 1; node /= 2) {
      paths[c].Nodes |= std::uint64_t{1} << (node / 2);
      paths[c].Away |= PointingAway(node) << (node / 2);
    }
  return paths;
}();

// A block on a walk's path: its subtree's first bit (bit 0 unused) from the start of the range's
// bits, and the leaf of the subtree the walk left it by.
struct TBlockStep {
  std::uint32_t At = 0;
  std::uint32_t Leaf = 0;
};

// The shape of a tree of Tree levels: its blocks from the root's, block b of BlockLevelsOf levels
// (six but the last) and 2^(6 b) subtrees of 2^BlockLevelsOf bits each, from bit BlockStartOf.
constexpr unsigned BlockCountOf(unsigned tree) {
  return (tree + BlockLevels - 1) / BlockLevels;
}
constexpr unsigned BlockLevelsOf(unsigned tree, unsigned block) {
  return std::min(BlockLevels, tree - BlockLevels * block);
}
constexpr std::uint32_t BlockStartOf(unsigned tree, unsigned block) {
  std::uint32_t start = 0;
  for (unsigned b = 0; b < block; ++b)
    start += std::uint32_t{1} << (BlockLevels * b + BlockLevelsOf(tree, b));
  return start;
}

// The leaf of a subtree of Levels levels its bits lead to, one shift and test a level.
template <unsigned Levels> std::uint32_t WalkBlock(std::uint64_t word) {
  std::uint32_t node = 1;
  for (unsigned level = 0; level < Levels; ++level)
    node = 2 * node + static_cast<std::uint32_t>((word >> node) & 1);
  return node;
}

// The victim's place in a range of Tree levels whose bits start at bit base of bits, and the
// blocks of its path; compiled for each depth of tree, so that the walk, the policy's hottest
// loop, runs unrolled on constant offsets.
template <unsigned Tree>
std::uint32_t WalkTree(const std::uint64_t *bits, std::uint32_t base, TBlockStep *steps) {
  std::uint32_t below = 0; // the leaves passed so far, as the index of the subtree entered
  [&]<unsigned... Block>(std::integer_sequence<unsigned, Block...>) {
    (
        [&] {
          constexpr unsigned levels = BlockLevelsOf(Tree, Block);
          const std::uint32_t at = base + BlockStartOf(Tree, Block) + (below << levels);
          const std::uint32_t leaf = WalkBlock<levels>(bits[at / 64] >> (at % 64));
          steps[Block] = {at, leaf};
          below = (below << levels) | (leaf - (std::uint32_t{1} << levels));
        }(),
        ...);
  }
  (std::make_integer_sequence<unsigned, BlockCountOf(Tree)>{});
  return below;
}

using TWalk = std::uint32_t (*)(const std::uint64_t *, std::uint32_t, TBlockStep *);
// The walk for each depth of tree, up to the largest cache's 65536 slots in one range.
inline constexpr unsigned MaxTreeLevels = 16;
static_assert(SettingsLimits::MaxCacheBlocks <= std::uint32_t{1} << MaxTreeLevels);
inline constexpr auto Walks = []<unsigned... Tree>(std::integer_sequence<unsigned, Tree...>) {
  return std::array<TWalk, sizeof...(Tree)>{&WalkTree<Tree>...};
}
(std::make_integer_sequence<unsigned, MaxTreeLevels + 1>{});

} // namespace plru_tree

// Tree pseudo-LRU: over each range a binary tree with one bit per inner node, in heap order (node 1
// the root, node k's children 2k and 2k + 1, the range's places as the leaves Count .. 2 Count -
// 1). A bit of 0 says the victim lies in the node's lower half, 1 in its upper half; all start at
// 0. A reference (hit or fill) sets every bit on its slot's path to point to the other half; the
// victim is the leaf the bits lead to from the root.
class TPlruPolicy {
public:
  static constexpr TReplacement Replacement = rpPLRU;
  static constexpr bool Draws = false;
  // Under misses alone the walk visits the leaves in bit-reversed order.
  static constexpr bool VictimsScatter = true;

  explicit TPlruPolicy(const TPolicySetup &setup);

  // The token: the path's bits before, six bits a block with the root's block lowest, within a
  // block the one nearest the leaf lowest.
  THitUndo Hit(const TSlotRange &range, std::uint32_t slot) {
    Foreseen[range.Index] = -1;
    THitUndo before = 0;
    ForPath(range, slot,
            [&](std::uint64_t &word, unsigned shift, std::uint32_t leaf, unsigned block) {
              const std::uint64_t old = word >> shift;
              THitUndo bits = 0;
              unsigned depth = 0;
              for (std::uint32_t node = leaf; node > 1; node /= 2, ++depth)
                bits |= static_cast<THitUndo>(((old >> (node / 2)) & 1) << depth);
              before |= bits << (plru_tree::BlockLevels * block);
              const plru_tree::TPathMasks &path = plru_tree::PathMasks[leaf];
              word = (word & ~(path.Nodes << shift)) | (path.Away << shift);
            });
    return before;
  }
  void UndoHit(const TSlotRange &range, std::uint32_t slot, THitUndo token) {
    Foreseen[range.Index] = -1;
    ForPath(range, slot,
            [&](std::uint64_t &word, unsigned shift, std::uint32_t leaf, unsigned block) {
              THitUndo bits = token >> (plru_tree::BlockLevels * block);
              std::uint64_t before = 0;
              for (std::uint32_t node = leaf; node > 1; node /= 2, bits >>= 1)
                before |= std::uint64_t{bits & 1} << (node / 2);
              word = (word & ~(plru_tree::PathMasks[leaf].Nodes << shift)) | (before << shift);
            });
  }
  THitUndo Fill(const TSlotRange &range, std::uint32_t slot) { return Hit(range, slot); }
  void UndoFill(const TSlotRange &range, std::uint32_t slot, THitUndo token) {
    UndoHit(range, slot, token);
  }

  // Every bit on the victim's path points to it, and its reference turns each of them; taking it
  // back turns them again.
  std::uint32_t Replace(const TSlotRange &range, TReplaceUndo &) {
    const auto victim = static_cast<std::uint32_t>(LikelyVictim(range));
    Foreseen[range.Index] = -1;
    // data(): a range of one slot has no tree, and its walk keeps no step.
    const plru_tree::TBlockStep *step = Walked.data() + std::size_t{range.Index} * BlockCount;
    for (unsigned block = 0; block < BlockCount; ++block, ++step)
      Bits[step->At / 64] ^= plru_tree::PathMasks[step->Leaf].Nodes << (step->At % 64);
    return victim;
  }
  void UndoReplace(const TSlotRange &range, std::uint32_t slot, TReplaceUndo) {
    Foreseen[range.Index] = -1;
    ForPath(range, slot, [](std::uint64_t &word, unsigned shift, std::uint32_t leaf, unsigned) {
      word ^= plru_tree::PathMasks[leaf].Nodes << shift;
    });
  }

  std::int32_t NextVictim(const TSlotRange &range) const {
    std::array<plru_tree::TBlockStep, plru_tree::MaxBlocks> steps;
    return Walk(range, steps.data());
  }
  // The walk down, kept with its path until the range changes.
  std::int32_t LikelyVictim(const TSlotRange &range) const {
    std::int32_t &foreseen = Foreseen[range.Index];
    if (foreseen < 0) foreseen = Walk(range, Walked.data() + std::size_t{range.Index} * BlockCount);
    return foreseen;
  }

  // TreeBits and TreePath.
  void View(const TSlotRange &range, std::uint32_t filledSlots, TPolicyState &state) const;

private:
  // Calls visit(word, shift, leaf, block) for each block on slot's path from the root's down:
  // the block's subtree is the bits from shift up of word, and leaf the subtree's leaf (its own
  // heap order) the path leaves it by.
  template <class TVisit> void ForPath(const TSlotRange &range, std::uint32_t slot, TVisit visit) {
    const std::uint32_t base = range.Index * RangeBits;
    const std::uint32_t place = slot - range.First;
    unsigned above = TreeLevels; // the levels below the block's top
    for (unsigned block = 0; block < BlockCount; ++block) {
      const unsigned levels = Levels[block];
      above -= levels;
      const std::uint32_t subtree = place >> (above + levels);
      const std::uint32_t leaf =
          (std::uint32_t{1} << levels) | ((place >> above) & ((std::uint32_t{1} << levels) - 1));
      const std::uint32_t at = base + BlockStart[block] + (subtree << levels);
      visit(Bits[at / 64], at % 64, leaf, block);
    }
  }

  std::uint32_t Bit(const TSlotRange &range, std::uint32_t node) const;

  std::int32_t Walk(const TSlotRange &range, plru_tree::TBlockStep *steps) const {
    return static_cast<std::int32_t>(range.First +
                                     WalkFor(Bits.data(), range.Index * RangeBits, steps));
  }

  // The levels of each range's tree (log2 Count), and its blocks: BlockCount of them, from the
  // root's, block b of Levels[b] levels (six but the last) and 2^(6 b) subtrees of 2^Levels[b]
  // bits each (bit 0 unused), from bit BlockStart[b] of the range's RangeBits.
  unsigned TreeLevels = 0;
  unsigned BlockCount = 0;
  std::array<unsigned, plru_tree::MaxBlocks> Levels{};
  std::array<std::uint32_t, plru_tree::MaxBlocks> BlockStart{};
  std::uint32_t RangeBits = 0;
  plru_tree::TWalk WalkFor = nullptr; // for TreeLevels

  // One bit a node, packed (under 9 KiB at the largest cache, so that the walk down stays in the
  // processor's nearest cache): range r's tree from bit r RangeBits. A subtree lies within one
  // word: its 2^Levels bits divide 64 or are a multiple of it.
  std::vector<std::uint64_t> Bits;
  // By range: the last LikelyVictim, kept until the range changes (-1 then, and at the start).
  mutable std::vector<std::int32_t> Foreseen;
  // By range, BlockCount steps each: the path of the walk Foreseen keeps, so that the replacement
  // turns its bits without finding them again (valid while Foreseen is).
  mutable std::vector<plru_tree::TBlockStep> Walked;
};
static_assert(ReplacementPolicy<TPlruPolicy>);

inline TPlruPolicy::TPlruPolicy(const TPolicySetup &setup)
    : TreeLevels(static_cast<unsigned>(std::countr_zero(setup.SlotCount / setup.RangeCount))) {
  for (unsigned left = TreeLevels; left > 0; ++BlockCount) {
    const unsigned levels = std::min(left, plru_tree::BlockLevels);
    Levels[BlockCount] = levels;
    BlockStart[BlockCount] = RangeBits;
    RangeBits += std::uint32_t{1} << (plru_tree::BlockLevels * BlockCount + levels);
    left -= levels;
  }
  Bits.assign(std::size_t{setup.RangeCount} * RangeBits / 64 + 1, 0);
  Foreseen.assign(setup.RangeCount, -1);
  WalkFor = plru_tree::Walks[TreeLevels];
  Walked.resize(std::size_t{setup.RangeCount} * BlockCount);
}

// Node n of level d lies in block d / 6, in the subtree of its ancestor at the block's top.
inline std::uint32_t TPlruPolicy::Bit(const TSlotRange &range, std::uint32_t node) const {
  const auto level = static_cast<unsigned>(std::bit_width(node)) - 1;
  const unsigned block = level / plru_tree::BlockLevels;
  const unsigned inBlock = level - plru_tree::BlockLevels * block;
  const std::uint32_t subtree =
      (node >> inBlock) - (std::uint32_t{1} << (plru_tree::BlockLevels * block));
  const std::uint32_t local =
      (std::uint32_t{1} << inBlock) | (node & ((std::uint32_t{1} << inBlock) - 1));
  const std::uint32_t at =
      range.Index * RangeBits + BlockStart[block] + (subtree << Levels[block]) + local;
  return (Bits[at / 64] >> (at % 64)) & 1;
}
