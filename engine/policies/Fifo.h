#pragma once

#include "policies/Lru.h"
#include "policies/Policy.h"

// First in, first out: the victim is the block that entered its range longest ago. The order of
// arrival is LRU's cycle with only the fills and replacements as references: a hit leaves it, a
// fill or a replacement makes its slot the newest, and a freed slot leaves it, so that a block
// placed in a freed slot joins the queue at its tail.
class TFifoPolicy {
public:
  static constexpr TReplacement Replacement = rpFIFO;
  static constexpr bool Draws = false;

  explicit TFifoPolicy(const TPolicySetup &setup) : Arrivals(setup) {}

  // A hit does not move the queue.
  THitUndo Hit(const TSlotRange &, std::uint32_t) { return 0; }
  void UndoHit(const TSlotRange &, std::uint32_t, THitUndo) {}
  THitUndo Fill(const TSlotRange &range, std::uint32_t slot) { return Arrivals.Fill(range, slot); }
  void UndoFill(const TSlotRange &range, std::uint32_t slot, THitUndo token) {
    Arrivals.UndoFill(range, slot, token);
  }
  THitUndo Free(const TSlotRange &range, std::uint32_t slot) { return Arrivals.Free(range, slot); }
  void UndoFree(const TSlotRange &range, std::uint32_t slot, THitUndo token) {
    Arrivals.UndoFree(range, slot, token);
  }

  std::uint32_t Replace(const TSlotRange &range, TReplaceUndo &undo) {
    return Arrivals.Replace(range, undo);
  }
  void UndoReplace(const TSlotRange &range, std::uint32_t slot, TReplaceUndo undo) {
    Arrivals.UndoReplace(range, slot, undo);
  }

  std::int32_t NextVictim(const TSlotRange &range) const { return Arrivals.NextVictim(range); }
  std::int32_t LikelyVictim(const TSlotRange &range) const { return NextVictim(range); }

  // FifoOrder: the range's Valid slots, oldest first.
  void View(const TSlotRange &range, std::uint32_t filledSlots, TPolicyState &state) const;

private:
  TLruPolicy Arrivals; // referenced by fills and replacements only
};
static_assert(ReplacementPolicy<TFifoPolicy>);
