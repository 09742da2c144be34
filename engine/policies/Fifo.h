#pragma once

#include "policies/Policy.h"

#include <vector>

// First in, first out: the victim is the block that entered its range longest ago. A range fills
// lowest first and each replacement puts the newest block where the oldest was, so the blocks of
// a full range arrived in the cyclic order of their slots: a counter per range is its queue.
class TFifoPolicy {
public:
  static constexpr TReplacement Replacement = rpFIFO;
  static constexpr bool Draws = false;

  explicit TFifoPolicy(const TPolicySetup &setup) : OldestWay(setup.RangeCount, 0) {}

  // Neither a hit nor a fill moves the queue: a fill joins it at the tail, which is where the
  // counter already puts the range's next slot.
  THitUndo Hit(const TSlotRange &, std::uint32_t) { return 0; }
  void UndoHit(const TSlotRange &, std::uint32_t, THitUndo) {}
  THitUndo Fill(const TSlotRange &, std::uint32_t) { return 0; }
  void UndoFill(const TSlotRange &, std::uint32_t, THitUndo) {}

  std::uint32_t Replace(const TSlotRange &range, TReplaceUndo &) {
    std::uint32_t &oldest = OldestWay[range.Index];
    const std::uint32_t victim = range.First + oldest;
    oldest = (oldest + 1) & (range.Count - 1);
    return victim;
  }
  void UndoReplace(const TSlotRange &range, std::uint32_t, TReplaceUndo) {
    std::uint32_t &oldest = OldestWay[range.Index];
    oldest = (oldest - 1) & (range.Count - 1);
  }

  std::int32_t NextVictim(const TSlotRange &range) const {
    return static_cast<std::int32_t>(range.First + OldestWay[range.Index]);
  }
  std::int32_t LikelyVictim(const TSlotRange &range) const { return NextVictim(range); }

  // FifoOrder: the range's Valid slots, oldest first.
  void View(const TSlotRange &range, std::uint32_t filledSlots, TPolicyState &state) const;

private:
  // The place in each range of the block that arrived there longest ago: 0 while the range fills
  // (its blocks arrived lowest slot first), after that the slot the next replacement takes.
  std::vector<std::uint32_t> OldestWay;
};
static_assert(ReplacementPolicy<TFifoPolicy>);
