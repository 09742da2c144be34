#pragma once

#include "policies/Policy.h"

#include <vector>

// Tree pseudo-LRU: over each range a binary tree with one bit per inner node, in heap order (node 1
// the root, node k's children 2k and 2k + 1, the range's places as the leaves Count .. 2 Count -
// 1). A bit of 0 says the victim lies in the node's lower half, 1 in its upper half; all start at
// 0. A reference (hit or fill) sets every bit on its slot's path to point to the other half; the
// victim is the leaf the bits lead to from the root.
class TPlruPolicy {
public:
  static constexpr TReplacement Replacement = rpPLRU;
  static constexpr bool Draws = false;

  explicit TPlruPolicy(const TPolicySetup &setup) : Bits(setup.SlotCount, 0) {}

  // The token: the path's bits before, the one nearest the leaf lowest (at most 16).
  THitUndo Hit(const TSlotRange &range, std::uint32_t slot) {
    std::uint8_t *bits = &Bits[range.First];
    THitUndo before = 0;
    unsigned depth = 0;
    for (std::uint32_t node = range.Count + slot - range.First; node > 1; node /= 2, ++depth) {
      before |= THitUndo{bits[node / 2]} << depth;
      bits[node / 2] = PointingAway(node);
    }
    return before;
  }
  void UndoHit(const TSlotRange &range, std::uint32_t slot, THitUndo token) {
    std::uint8_t *bits = &Bits[range.First];
    for (std::uint32_t node = range.Count + slot - range.First; node > 1; node /= 2, token >>= 1)
      bits[node / 2] = static_cast<std::uint8_t>(token & 1);
  }
  THitUndo Fill(const TSlotRange &range, std::uint32_t slot) { return Hit(range, slot); }
  void UndoFill(const TSlotRange &range, std::uint32_t slot, THitUndo token) {
    UndoHit(range, slot, token);
  }

  // Every bit on the victim's path pointed to it, and its reference turns each of them: taking it
  // back points them to it again.
  std::uint32_t Replace(const TSlotRange &range, TReplaceUndo &) {
    const auto victim = static_cast<std::uint32_t>(NextVictim(range));
    Hit(range, victim);
    return victim;
  }
  void UndoReplace(const TSlotRange &range, std::uint32_t slot, TReplaceUndo) {
    std::uint8_t *bits = &Bits[range.First];
    for (std::uint32_t node = range.Count + slot - range.First; node > 1; node /= 2)
      bits[node / 2] = static_cast<std::uint8_t>(node & 1);
  }

  std::int32_t NextVictim(const TSlotRange &range) const {
    const std::uint8_t *bits = &Bits[range.First];
    std::uint32_t node = 1;
    while (node < range.Count)
      node = 2 * node + bits[node];
    return static_cast<std::int32_t>(range.First + node - range.Count);
  }
  // Finding it is the walk down the tree, as dear as the choice.
  std::int32_t LikelyVictim(const TSlotRange &) const { return -1; }

  // TreeBits and TreePath.
  void View(const TSlotRange &range, std::uint32_t filledSlots, TPolicyState &state) const;

private:
  // The bit that points a node's walk away from its child node: the lower child (even) sends it
  // to the upper half.
  static std::uint8_t PointingAway(std::uint32_t child) {
    return static_cast<std::uint8_t>((child & 1) ^ 1);
  }

  // By range: the range's inner nodes 1 .. Count - 1 at First + node (a range of Count slots has
  // Count - 1 of them; First + 0 is unused).
  std::vector<std::uint8_t> Bits;
};
static_assert(ReplacementPolicy<TPlruPolicy>);
