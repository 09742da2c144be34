#pragma once

#include "policies/Policy.h"

#include <vector>

// Least recently used: the victim is the slot whose block was referenced longest ago.
//
// The Valid slots of each range form a cycle ordered by their last reference: from Head, the most
// recent, Older leads to ever older slots and from the oldest back to Head; Newer is the reverse,
// so Newer[Head] is the oldest. A replacement references the oldest, which so becomes the newest:
// only Head moves. Slots are kept as their place in the range (at most 65,536, 16 bits). A freed
// slot leaves the cycle and a fill joins it as the newest, whichever slot of the range it takes.
class TLruPolicy {
public:
  static constexpr TReplacement Replacement = rpLRU;
  static constexpr bool Draws = false;

  explicit TLruPolicy(const TPolicySetup &setup)
      : Older(setup.SlotCount, 0), Newer(setup.SlotCount, 0), Head(setup.RangeCount, Empty) {}

  // The token: the place of the slot that was just newer than slot (so that undo puts slot back
  // just older than it), or slot's own place when slot was already the newest.
  THitUndo Hit(const TSlotRange &range, std::uint32_t slot) {
    const std::uint32_t way = slot - range.First;
    std::uint32_t &head = Head[range.Index];
    if (way == head) return way;
    const std::uint32_t newer = NewerOf(range, way);
    if (way != NewerOf(range, head)) { // the oldest is moved by moving Head alone
      Unlink(range, way);
      LinkNewerThan(range, way, head);
    }
    head = way;
    return newer;
  }
  void UndoHit(const TSlotRange &range, std::uint32_t slot, THitUndo token) {
    const std::uint32_t way = slot - range.First;
    if (token == way) return;
    Head[range.Index] = OlderOf(range, way);
    Unlink(range, way);
    LinkOlderThan(range, way, token);
  }

  // The token: Alone when the range was empty.
  THitUndo Fill(const TSlotRange &range, std::uint32_t slot) {
    const std::uint32_t way = slot - range.First;
    std::uint32_t &head = Head[range.Index];
    const bool alone = head == Empty;
    if (alone) {
      SetOlder(range, way, way);
      SetNewer(range, way, way);
    } else {
      LinkNewerThan(range, way, head);
    }
    head = way;
    return alone ? Alone : 0;
  }
  void UndoFill(const TSlotRange &range, std::uint32_t slot, THitUndo token) {
    const std::uint32_t way = slot - range.First;
    if (token & Alone) {
      Head[range.Index] = Empty;
      return;
    }
    Head[range.Index] = OlderOf(range, way);
    Unlink(range, way);
  }

  // The token: the place of the slot that was just newer than slot, with WasHead when slot was the
  // newest and Alone when it was the range's only Valid slot.
  THitUndo Free(const TSlotRange &range, std::uint32_t slot) {
    const std::uint32_t way = slot - range.First;
    std::uint32_t &head = Head[range.Index];
    const std::uint32_t newer = NewerOf(range, way);
    if (newer == way) {
      head = Empty;
      return Alone;
    }
    THitUndo token = newer;
    if (way == head) {
      head = OlderOf(range, way);
      token |= WasHead;
    }
    Unlink(range, way);
    return token;
  }
  void UndoFree(const TSlotRange &range, std::uint32_t slot, THitUndo token) {
    const std::uint32_t way = slot - range.First;
    std::uint32_t &head = Head[range.Index];
    if (token & Alone) {
      SetOlder(range, way, way);
      SetNewer(range, way, way);
      head = way;
      return;
    }
    LinkOlderThan(range, way, token & PlaceMask);
    if (token & WasHead) head = way;
  }

  std::uint32_t Replace(const TSlotRange &range, TReplaceUndo &) {
    std::uint32_t &head = Head[range.Index];
    head = NewerOf(range, head);
    return range.First + head;
  }
  void UndoReplace(const TSlotRange &range, std::uint32_t slot, TReplaceUndo) {
    Head[range.Index] = OlderOf(range, slot - range.First);
  }

  std::int32_t NextVictim(const TSlotRange &range) const {
    return static_cast<std::int32_t>(range.First + NewerOf(range, Head[range.Index]));
  }
  std::int32_t LikelyVictim(const TSlotRange &range) const { return NextVictim(range); }

  // RecencyOrder: the range's Valid slots, the most recently referenced first.
  void View(const TSlotRange &range, std::uint32_t filledSlots, TPolicyState &state) const;

private:
  static constexpr std::uint32_t Empty = ~std::uint32_t{0}; // Head of a range with no Valid slot
  static constexpr THitUndo PlaceMask = 0xFFFF, WasHead = 1u << 16, Alone = 1u << 17;

  std::uint32_t OlderOf(const TSlotRange &range, std::uint32_t way) const {
    return Older[range.First + way];
  }
  std::uint32_t NewerOf(const TSlotRange &range, std::uint32_t way) const {
    return Newer[range.First + way];
  }
  void SetOlder(const TSlotRange &range, std::uint32_t way, std::uint32_t older) {
    Older[range.First + way] = static_cast<std::uint16_t>(older);
  }
  void SetNewer(const TSlotRange &range, std::uint32_t way, std::uint32_t newer) {
    Newer[range.First + way] = static_cast<std::uint16_t>(newer);
  }
  // Takes way out of the cycle (which keeps at least one other slot).
  void Unlink(const TSlotRange &range, std::uint32_t way) {
    const std::uint32_t older = OlderOf(range, way), newer = NewerOf(range, way);
    SetNewer(range, older, newer);
    SetOlder(range, newer, older);
  }
  // Puts way into the cycle between at and the slot newer than it.
  void LinkNewerThan(const TSlotRange &range, std::uint32_t way, std::uint32_t at) {
    const std::uint32_t newer = NewerOf(range, at);
    SetOlder(range, way, at);
    SetNewer(range, way, newer);
    SetNewer(range, at, way);
    SetOlder(range, newer, way);
  }
  // Puts way into the cycle between at and the slot older than it.
  void LinkOlderThan(const TSlotRange &range, std::uint32_t way, std::uint32_t at) {
    LinkNewerThan(range, way, OlderOf(range, at));
  }

  std::vector<std::uint16_t> Older, Newer; // by slot: places in the slot's range
  std::vector<std::uint32_t> Head;         // by range: the place of its most recent slot, or Empty
};
static_assert(ReplacementPolicy<TLruPolicy>);
