#pragma once

#include "policies/FutureUses.h"
#include "policies/MinTree.h"
#include "policies/Policy.h"

#include <cstdint>
#include <limits>
#include <memory>
#include <vector>

// OPT (Bélády's bound): the victim is the block whose next reference lies furthest in the future,
// a block not referenced again within the look-ahead first, the lowest such slot on a tie. No
// policy misses less on the same stream. The future comes from TFutureUses; every access to a
// block is its next use, a write under write-around included.
//
// The model tells the policy where the stream stands: Begin before each look-up makes its address
// (and UndoBegin when that look-up is taken back), so that a block already cached whose next use
// comes into view gets it.
class TOptPolicy {
public:
  static constexpr TReplacement Replacement = rpOPT;
  static constexpr bool Draws = false;
  // The furthest next use moves to any slot of the range whenever the victim's next use comes
  // into view.
  static constexpr bool VictimsScatter = true;

  explicit TOptPolicy(const TPolicySetup &setup);

  // Before the look-up of access (numbered from 0): see TFutureUses::Begin. slotOf(block number)
  // is the slot holding the block, or -1; prefetch(block number) asks the processor for what
  // slotOf will read, for the block that comes into view a few accesses on.
  template <class SlotOf, class Prefetch>
  void Begin(std::int64_t access, const TStreamPosition &position, std::uint32_t random,
             const SlotOf &slotOf, const Prefetch &prefetch) {
    Now = access;
    // What the look-ups a few accesses on read: the index entry of the block that comes into
    // view then, and that of the access's own block, which the model's look-up reads.
    const std::int64_t ahead = access + TFutureUses::PrefetchAccesses;
    if (const auto due = Future->DueAt(ahead)) prefetch(due->Block);
    if (Future->Knows(ahead)) prefetch(Future->BlockOf(ahead));
    if (const auto due = Future->Begin(access, position, random)) {
      const std::int32_t slot = slotOf(due->Block);
      if (slot >= 0) SetNextUse(static_cast<std::uint32_t>(slot), due->Access);
    }
  }
  // Takes Begin(access) back: the block that got its next use then had none in view before.
  template <class SlotOf> void UndoBegin(std::int64_t access, const SlotOf &slotOf) {
    if (const auto due = Future->DueAt(access)) {
      const std::int32_t slot = slotOf(due->Block);
      if (slot >= 0) SetNextUse(static_cast<std::uint32_t>(slot), TFutureUses::NoNextUse);
    }
    Now = access - 1;
  }

  // A reference gives the slot the next use of the access under way's block.
  THitUndo Hit(const TSlotRange &, std::uint32_t slot) {
    SetNextUse(slot, NextUseNow());
    return 0;
  }
  // Before the hit, the block's next use was this very access.
  void UndoHit(const TSlotRange &, std::uint32_t slot, THitUndo) { SetNextUse(slot, Now); }
  THitUndo Fill(const TSlotRange &range, std::uint32_t slot) { return Hit(range, slot); }
  void UndoFill(const TSlotRange &, std::uint32_t slot, THitUndo) {
    SetNextUse(slot, TFutureUses::NoNextUse);
  }

  // A freed slot has no next use, as an empty one. The token: its next use before, as a
  // distance from now (0 for none); taken back within the same access.
  THitUndo Free(const TSlotRange &, std::uint32_t slot) {
    const std::int64_t before = NextUseOf(slot);
    SetNextUse(slot, TFutureUses::NoNextUse);
    return before == TFutureUses::NoNextUse ? 0 : static_cast<THitUndo>(before - Now);
  }
  void UndoFree(const TSlotRange &, std::uint32_t slot, THitUndo token) {
    SetNextUse(slot, token == 0 ? TFutureUses::NoNextUse : Now + token);
  }

  std::uint32_t Replace(const TSlotRange &range, TReplaceUndo &) {
    const auto victim = static_cast<std::uint32_t>(NextVictim(range));
    // The victim's next use, as a distance from now (0 for none), for taking the choice back.
    const std::int64_t before = NextUseOf(victim);
    VictimNextUse[Journal(Now)] =
        before == TFutureUses::NoNextUse ? 0 : static_cast<std::uint32_t>(before - Now);
    SetNextUse(victim, NextUseNow());
    return victim;
  }
  void UndoReplace(const TSlotRange &, std::uint32_t slot, TReplaceUndo) {
    const std::uint32_t distance = VictimNextUse[Journal(Now)];
    SetNextUse(slot, distance == 0 ? TFutureUses::NoNextUse : Now + distance);
  }

  std::int32_t NextVictim(const TSlotRange &range) const {
    std::int32_t &victim = Victim[range.First >> RangeBits];
    if (victim == Unknown)
      victim = static_cast<std::int32_t>(Furthest.LeftmostMinimum(range.First, range.Count));
    return victim;
  }
  std::int32_t LikelyVictim(const TSlotRange &range) const { return NextVictim(range); }

  // NextUse: the number (from 1) of the access that next references each Valid slot's block,
  // NoNextUse when none does within the look-ahead.
  void View(const TSlotRange &range, std::uint32_t filledSlots, TPolicyState &state) const;

  // The number (from 0) of the access that next references the slot's block; NoNextUse when none
  // does within the look-ahead, or the slot is empty.
  std::int64_t NextUseOf(std::uint32_t slot) const {
    const std::uint64_t key = Furthest.Get(slot);
    return key == NotInView
               ? TFutureUses::NoNextUse
               : static_cast<std::int64_t>(std::numeric_limits<std::uint64_t>::max() - key);
  }

private:
  // Keys that order the slots furthest first: the further the next use, the smaller the key, and
  // none within the look-ahead the smallest of all, so the tree's leftmost minimum is the victim.
  static constexpr std::uint64_t NotInView = 0;
  static constexpr std::int32_t Unknown = -1;
  void SetNextUse(std::uint32_t slot, std::int64_t access) {
    const std::uint64_t key =
        access == TFutureUses::NoNextUse
            ? NotInView
            : std::numeric_limits<std::uint64_t>::max() - static_cast<std::uint64_t>(access);
    // The range's victim stays the leftmost minimum unless the victim's key rises, or another
    // slot's key falls below it (or to it, left of it): most replacements keep it, or take the
    // slot that changed, without a search. A victim that rises leaves the next slot of the same
    // key to its right, if there is one (none to its left has it), which lies mostly beside it.
    // Only NotInView is shared: no two blocks have the same next use, so a victim in view that
    // rises leaves no slot of its key behind, and the search waits until a victim is asked for.
    std::int32_t &victim = Victim[slot >> RangeBits];
    const auto current = static_cast<std::uint32_t>(victim);
    const std::uint64_t least = victim == Unknown ? 0 : Furthest.Get(current);
    Furthest.Set(slot, key);
    if (victim == Unknown) return;
    if (slot == current) {
      if (key <= least) return;
      const std::optional<std::uint32_t> next =
          least == NotInView ? Furthest.NextAtMost(slot, RangeSlots(), least) : std::nullopt;
      victim = next ? static_cast<std::int32_t>(*next) : Unknown;
    } else if (key < least || (key == least && slot < current)) {
      victim = static_cast<std::int32_t>(slot);
    }
  }
  std::uint32_t RangeSlots() const { return std::uint32_t{1} << RangeBits; }
  // The journal's entry of an access: replacements of as many accesses back as the look-ahead
  // reaches can be taken back.
  static std::size_t Journal(std::int64_t access) {
    return static_cast<std::size_t>(access) &
           static_cast<std::size_t>(TFutureUses::LookAheadAccesses - 1);
  }

  // The next use of the block of the access under way.
  std::int64_t NextUseNow() const {
    return Future ? Future->NextUseAfter(Now) : TFutureUses::NoNextUse;
  }

  // The stream's future; none for a policy built without a stream (driven on its own, by
  // tests), which sees no next use at all.
  std::unique_ptr<TFutureUses> Future;
  // The access under way (or the last one completed, between accesses), numbered from 0.
  std::int64_t Now = -1;
  // Invariant: leaf i holds the key of slot i's next use (NotInView for an empty slot).
  TMinTree<std::uint64_t> Furthest;
  // The slots of a range, as a shift: range i holds slots i << RangeBits ...
  std::uint32_t RangeBits;
  // By range: its leftmost minimum in Furthest, or Unknown until asked for again.
  mutable std::vector<std::int32_t> Victim;
  // By access, modulo the look-ahead: the distance to its victim's next use before the
  // replacement (0 for none).
  std::vector<std::uint32_t> VictimNextUse;
};
static_assert(ReplacementPolicy<TOptPolicy>);
