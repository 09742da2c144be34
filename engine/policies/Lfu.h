#pragma once

#include "policies/MinTree.h"
#include "policies/Policy.h"

#include <limits>
#include <vector>

// Fewest uses: the victim is the slot whose Uses is the smallest of its range, the lowest such
// slot on a tie. The counts belong to the slots: the model counts every fill and hit, they are
// never reset, and the choice itself counts one more, so the block placed in the victim starts
// from the victim's count plus one.
class TLfuPolicy {
public:
  static constexpr TReplacement Replacement = rpLFU;
  static constexpr bool Draws = false;

  explicit TLfuPolicy(const TPolicySetup &setup)
      : Blocks(setup.Blocks), UseTree(setup.SlotCount), NextChoice(setup.RangeCount, -1) {}

  // The model has counted the reference (or taken it back) in the slot's Uses: the tree follows.
  THitUndo Hit(const TSlotRange &range, std::uint32_t slot) {
    Follow(range, slot);
    return 0;
  }
  void UndoHit(const TSlotRange &range, std::uint32_t slot, THitUndo) { Follow(range, slot); }
  THitUndo Fill(const TSlotRange &range, std::uint32_t slot) { return Hit(range, slot); }
  void UndoFill(const TSlotRange &range, std::uint32_t slot, THitUndo) { Follow(range, slot); }

  std::uint32_t Replace(const TSlotRange &range, TReplaceUndo &) {
    std::int32_t &next = NextChoice[range.Index];
    const std::uint32_t slot = next >= 0 ? static_cast<std::uint32_t>(next) : Choice(range);
    ++Blocks[slot].Uses;
    UseTree.Set(slot, Blocks[slot].Uses);
    // Worked out now, so that its slot and index entry can be fetched before the next miss.
    next = static_cast<std::int32_t>(Choice(range));
    return slot;
  }
  void UndoReplace(const TSlotRange &range, std::uint32_t slot, TReplaceUndo) {
    --Blocks[slot].Uses;
    Follow(range, slot);
  }

  std::int32_t NextVictim(const TSlotRange &range) const {
    return static_cast<std::int32_t>(Choice(range));
  }
  std::int32_t LikelyVictim(const TSlotRange &range) const { return NextChoice[range.Index]; }

  // Uses: the range's counts, in order.
  void View(const TSlotRange &range, std::uint32_t filledSlots, TPolicyState &state) const;

private:
  // The choice starts from the largest signed 32-bit count, so a slot is chosen only when its
  // count lies below it: the scan that this tree replaces kept the first slot whose count was
  // below every earlier one and below that start, which is the tree's leftmost minimum when that
  // count lies below the start, and otherwise the range's first slot.
  static constexpr std::uint32_t ChoiceStart = std::numeric_limits<std::int32_t>::max();
  std::uint32_t Choice(const TSlotRange &range) const {
    const std::uint32_t slot = UseTree.LeftmostMinimum(range.First, range.Count);
    return Blocks[slot].Uses >= ChoiceStart ? range.First : slot;
  }
  // The slot's count changed. A known choice stays the choice when another slot's count grows,
  // since counts only grow and the choice is the leftmost least count; a change of its own, or
  // any decrease (taking back), makes it unknown.
  void Follow(const TSlotRange &range, std::uint32_t slot) {
    const std::uint32_t uses = Blocks[slot].Uses;
    std::int32_t &next = NextChoice[range.Index];
    if (uses < UseTree.Get(slot) || next == static_cast<std::int32_t>(slot)) next = -1;
    UseTree.Set(slot, uses);
  }

  std::span<TCacheBlock> Blocks;
  // Invariant: leaf i holds Blocks[i].Uses.
  TMinTree<std::uint32_t> UseTree;
  // Each range's next choice, or -1 when not known. Invariant: a known choice is Choice(range).
  std::vector<std::int32_t> NextChoice;
};
static_assert(ReplacementPolicy<TLfuPolicy>);
