#pragma once

#include "policies/Policy.h"
#include "policies/SlotBits.h"

#include <array>
#include <vector>

// Static re-reference interval prediction: a 2-bit value per slot, the larger the later its block
// is expected to be referenced again. A fill sets 2, a hit 0. To choose, while no slot of the range
// is at 3, every slot ages by the amount that brings the highest to 3; the victim is the lowest
// slot at 3, and its new block starts at 2.
//
// Ageing adds the same amount to every slot of a range and never takes a value past 3, so it is
// kept as a clock per range: a slot's value is Clock - Stamp[slot], and ageing advances the clock
// alone. Both count modulo 4, which the values, 0 to 3, survive. The slots of each stamp form a
// set (TSlotBits): the lowest slot of the highest value is the lowest slot of the first stamp
// class, from the clock's oldest, that has one in the range (both the victim after ageing and the
// next-victim query, which does not age).
class TSrripPolicy {
public:
  static constexpr TReplacement Replacement = rpSRRIP;
  static constexpr bool Draws = false;
  static constexpr std::uint8_t FillValue = 2, HitValue = 0, Distant = 3;

  explicit TSrripPolicy(const TPolicySetup &setup)
      : Stamps(setup.SlotCount, 0),
        Clock(setup.RangeCount, Distant), Classes{TSlotBits(setup.SlotCount),
                                                  TSlotBits(setup.SlotCount),
                                                  TSlotBits(setup.SlotCount),
                                                  TSlotBits(setup.SlotCount)},
        Foreseen(setup.RangeCount, -1) {
    for (std::uint32_t slot = 0; slot < setup.SlotCount; ++slot)
      Classes[0].Add(slot); // every slot at 3: stamp 3 - 3
  }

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
    const std::uint32_t victim = Foreseen[range.Index] >= 0
                                     ? static_cast<std::uint32_t>(Foreseen[range.Index])
                                     : Highest(range);
    const auto ageing = static_cast<std::uint8_t>(Distant - Value(range, victim));
    Clock[range.Index] = static_cast<std::uint8_t>((Clock[range.Index] + ageing) & 3);
    Forget(range);
    undo = ageing;
    Assign(range, victim, FillValue);
    return victim;
  }
  void UndoReplace(const TSlotRange &range, std::uint32_t slot, TReplaceUndo undo) {
    Assign(range, slot, Distant);
    // The victim is at 3 again; every value drops by the ageing, the stamps stay.
    Clock[range.Index] = static_cast<std::uint8_t>((Clock[range.Index] - undo) & 3);
    Forget(range);
  }

  std::int32_t NextVictim(const TSlotRange &range) const {
    return static_cast<std::int32_t>(Highest(range));
  }
  // The search, kept until the range changes.
  std::int32_t LikelyVictim(const TSlotRange &range) const {
    std::int32_t &foreseen = Foreseen[range.Index];
    if (foreseen < 0) foreseen = NextVictim(range);
    return foreseen;
  }

  std::uint8_t Value(const TSlotRange &range, std::uint32_t slot) const {
    return static_cast<std::uint8_t>((Clock[range.Index] - Stamps[slot]) & 3);
  }

  // Rrpv: the range's values, in order.
  void View(const TSlotRange &range, std::uint32_t filledSlots, TPolicyState &state) const;

private:
  std::uint32_t Highest(const TSlotRange &range) const {
    for (int value = Distant; value > 0; --value) {
      const std::int32_t slot =
          Classes[(Clock[range.Index] - value) & 3].LowestIn(range.First, range.Count);
      if (slot >= 0) return static_cast<std::uint32_t>(slot);
    }
    return static_cast<std::uint32_t>(
        Classes[Clock[range.Index] & 3].LowestIn(range.First, range.Count));
  }
  THitUndo Assign(const TSlotRange &range, std::uint32_t slot, std::uint8_t value) {
    const std::uint8_t before = Value(range, slot);
    if (before != value) {
      Forget(range);
      Classes[Stamps[slot]].Remove(slot);
      Stamps[slot] = static_cast<std::uint8_t>((Clock[range.Index] - value) & 3);
      Classes[Stamps[slot]].Add(slot);
    }
    return before;
  }

  void Forget(const TSlotRange &range) { Foreseen[range.Index] = -1; }

  // By slot: Clock of its range minus its value, modulo 4. Every slot starts at 3 (stamp 0).
  std::vector<std::uint8_t> Stamps;
  std::vector<std::uint8_t> Clock; // by range, modulo 4
  // Classes[k]: the slots whose stamp is k. Invariant: each slot is in the class of its stamp.
  std::array<TSlotBits, 4> Classes;
  // By range: the last LikelyVictim, kept until the range changes (-1 then, and at the start).
  mutable std::vector<std::int32_t> Foreseen;
};
static_assert(ReplacementPolicy<TSrripPolicy>);
