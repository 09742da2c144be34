#pragma once

#include "policies/Policy.h"

#include "base/Random.h"

// Random replacement: a draw picks the victim among the range's slots but its last, which is never
// chosen. It keeps no state of its own; the draw is the random source's, taken back by undoing it.
class TRandomPolicy {
public:
  static constexpr TReplacement Replacement = rpRandom;
  static constexpr bool Draws = true;

  explicit TRandomPolicy(const TPolicySetup &) {}

  THitUndo Hit(const TSlotRange &, std::uint32_t) { return 0; }
  void UndoHit(const TSlotRange &, std::uint32_t, THitUndo) {}
  THitUndo Fill(const TSlotRange &, std::uint32_t) { return 0; }
  void UndoFill(const TSlotRange &, std::uint32_t, THitUndo) {}

  std::uint32_t Replace(const TSlotRange &range, TReplaceUndo &) {
    return range.First + NextRandom(range.Count - 1);
  }
  void UndoReplace(const TSlotRange &, std::uint32_t, TReplaceUndo) { UndoRandomDraw(); }

  // A draw among one slot, or none (a range of one), can only give the first.
  std::int32_t NextVictim(const TSlotRange &range) const {
    return range.Count <= 2 ? static_cast<std::int32_t>(range.First) : -1;
  }
  std::int32_t LikelyVictim(const TSlotRange &) const { return -1; }

  // DrawAmong: the slots the draw chooses among.
  void View(const TSlotRange &range, std::uint32_t filledSlots, TPolicyState &state) const;
};
static_assert(ReplacementPolicy<TRandomPolicy>);
