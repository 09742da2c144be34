#pragma once

#include "policies/MinTree.h"
#include "policies/Policy.h"

#include <vector>

// Static re-reference interval prediction: a 2-bit value per slot, the larger the later its block
// is expected to be referenced again. A fill sets 2, a hit 0. To choose, while no slot of the range
// is at 3, every slot ages by the amount that brings the highest to 3; the victim is the lowest
// slot at 3, and its new block starts at 2.
//
// Ageing adds the same amount to every slot of a range and never takes a value past 3, so it is
// kept as a clock per range: a slot's value is Clock - Stamp[slot], and ageing advances the clock
// alone. The lowest slot of the highest value is then the lowest slot of the least stamp, which a
// tree of minima finds (both the victim after ageing and the next-victim query, which does not
// age).
class TSrripPolicy {
public:
  static constexpr TReplacement Replacement = rpSRRIP;
  static constexpr bool Draws = false;
  static constexpr std::uint8_t FillValue = 2, HitValue = 0, Distant = 3;

  explicit TSrripPolicy(const TPolicySetup &setup)
      : Stamps(setup.SlotCount), Clock(setup.RangeCount, Distant) {}

  // The token: the slot's value before.
  THitUndo Hit(const TSlotRange &range, std::uint32_t slot) {
    return Assign(range, slot, HitValue);
  }
  void UndoHit(const TSlotRange &range, std::uint32_t slot, THitUndo token) {
    Assign(range, slot, static_cast<std::uint8_t>(token));
  }
  THitUndo Fill(const TSlotRange &range, std::uint32_t slot) {
    return Assign(range, slot, FillValue);
  }
  void UndoFill(const TSlotRange &range, std::uint32_t slot, THitUndo token) {
    Assign(range, slot, static_cast<std::uint8_t>(token));
  }

  // The undo token: the amount the range aged by.
  std::uint32_t Replace(const TSlotRange &range, TReplaceUndo &undo) {
    const std::uint32_t victim = Highest(range);
    const std::uint8_t ageing = static_cast<std::uint8_t>(Distant - Value(range, victim));
    Clock[range.Index] += ageing;
    undo = ageing;
    Assign(range, victim, FillValue);
    return victim;
  }
  void UndoReplace(const TSlotRange &range, std::uint32_t slot, TReplaceUndo undo) {
    Assign(range, slot, Distant);
    // The victim is at 3 again; every value drops by the ageing, the stamps stay.
    Clock[range.Index] -= undo;
  }

  std::int32_t NextVictim(const TSlotRange &range) const {
    return static_cast<std::int32_t>(Highest(range));
  }
  std::int32_t LikelyVictim(const TSlotRange &) const { return -1; }

  std::uint8_t Value(const TSlotRange &range, std::uint32_t slot) const {
    return static_cast<std::uint8_t>(Clock[range.Index] - Stamps.Get(slot));
  }

  // Rrpv: the range's values, in order.
  void View(const TSlotRange &range, std::uint32_t filledSlots, TPolicyState &state) const;

private:
  std::uint32_t Highest(const TSlotRange &range) const {
    return Stamps.LeftmostMinimum(range.First, range.Count);
  }
  THitUndo Assign(const TSlotRange &range, std::uint32_t slot, std::uint8_t value) {
    const std::uint8_t before = Value(range, slot);
    if (before != value) Stamps.Set(slot, Clock[range.Index] - value);
    return before;
  }

  // By slot: Clock of its range minus its value. Every slot starts at 3 (stamp 0). 64 bits: the
  // clock advances at most 3 per replacement and never wraps.
  TMinTree<std::uint64_t> Stamps;
  std::vector<std::uint64_t> Clock; // by range; at least 3
};
static_assert(ReplacementPolicy<TSrripPolicy>);
