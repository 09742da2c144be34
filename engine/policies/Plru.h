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
  // Under misses alone the walk visits the leaves in bit-reversed order.
  static constexpr bool VictimsScatter = true;

  explicit TPlruPolicy(const TPolicySetup &setup)
      : Bits(setup.SlotCount / 64 + 1, 0), Foreseen(setup.RangeCount, -1) {}

  // The token: the path's bits before, the one nearest the leaf lowest (at most 16).
  THitUndo Hit(const TSlotRange &range, std::uint32_t slot) {
    THitUndo before = 0;
    unsigned depth = 0;
    for (std::uint32_t node = range.Count + slot - range.First; node > 1; node /= 2, ++depth) {
      before |= THitUndo{Bit(range, node / 2)} << depth;
      SetBit(range, node / 2, PointingAway(node));
    }
    return before;
  }
  void UndoHit(const TSlotRange &range, std::uint32_t slot, THitUndo token) {
    for (std::uint32_t node = range.Count + slot - range.First; node > 1; node /= 2, token >>= 1)
      SetBit(range, node / 2, token & 1);
  }
  THitUndo Fill(const TSlotRange &range, std::uint32_t slot) { return Hit(range, slot); }
  void UndoFill(const TSlotRange &range, std::uint32_t slot, THitUndo token) {
    UndoHit(range, slot, token);
  }

  // Every bit on the victim's path points to it, and its reference turns each of them: taking it
  // back points them to it again.
  std::uint32_t Replace(const TSlotRange &range, TReplaceUndo &) {
    const std::uint32_t victim = Foreseen[range.Index] >= 0
                                     ? static_cast<std::uint32_t>(Foreseen[range.Index])
                                     : static_cast<std::uint32_t>(NextVictim(range));
    Hit(range, victim);
    return victim;
  }
  void UndoReplace(const TSlotRange &range, std::uint32_t slot, TReplaceUndo) {
    for (std::uint32_t node = range.Count + slot - range.First; node > 1; node /= 2)
      SetBit(range, node / 2, node & 1);
  }

  std::int32_t NextVictim(const TSlotRange &range) const {
    std::uint32_t node = 1;
    while (node < range.Count)
      node = 2 * node + Bit(range, node);
    return static_cast<std::int32_t>(range.First + node - range.Count);
  }
  // The walk down, kept until the range changes.
  std::int32_t LikelyVictim(const TSlotRange &range) const {
    std::int32_t &foreseen = Foreseen[range.Index];
    if (foreseen < 0) foreseen = NextVictim(range);
    return foreseen;
  }

  // TreeBits and TreePath.
  void View(const TSlotRange &range, std::uint32_t filledSlots, TPolicyState &state) const;

private:
  // The bit that points a node's walk away from its child node: the lower child (even) sends it
  // to the upper half.
  static std::uint32_t PointingAway(std::uint32_t child) { return (child & 1) ^ 1; }

  std::uint32_t Bit(const TSlotRange &range, std::uint32_t node) const {
    const std::uint32_t at = range.First + node;
    return (Bits[at >> 6] >> (at & 63)) & 1;
  }
  void SetBit(const TSlotRange &range, std::uint32_t node, std::uint32_t bit) {
    Foreseen[range.Index] = -1;
    const std::uint32_t at = range.First + node;
    const std::uint64_t mask = std::uint64_t{1} << (at & 63);
    Bits[at >> 6] = bit ? Bits[at >> 6] | mask : Bits[at >> 6] & ~mask;
  }

  // One bit a node, packed (8 KiB at the largest cache, so that the walk down stays in the
  // processor's nearest cache): a range's inner nodes 1 .. Count - 1 at bits First + node (a range
  // of Count slots has Count - 1 of them; bit First + 0 is unused).
  std::vector<std::uint64_t> Bits;
  // By range: the last LikelyVictim, kept until the range changes (-1 then, and at the start).
  mutable std::vector<std::int32_t> Foreseen;
};
static_assert(ReplacementPolicy<TPlruPolicy>);
