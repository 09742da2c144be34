// The journal of half-steps: what each one overwrote, so that it can be taken back exactly.

#include "CacheModel.h"

#include "Random.h"

#include <cassert>

// Opens the record of a half-step and must run before the half-step changes anything, as it copies
// the scalar state and the random state. NoteSlot and NoteQueue add to the record along the way,
// and EndRecord completes and files it.
void TCacheModel::BeginRecord() {
  TUndoRecord &r = Pending;
  r = TUndoRecord{};
  r.SegCursor = SegCursor;
  r.RandomState = RandomState();
  r.CurAddress = CurAddress;
  r.CurBlock = CurBlock;
  r.PrevSet = PrevSet;
  r.CurSet = CurSet;
  r.Flags = static_cast<std::uint16_t>(
      (Phase == 2 ? TUndoRecord::FPhase2 : 0) | (IsHit ? TUndoRecord::FIsHit : 0) |
      (IsWrite ? TUndoRecord::FIsWrite : 0) | (VictimDirty ? TUndoRecord::FVictimDirty : 0) |
      (FetchPending ? TUndoRecord::FFetchPending : 0));
  // Kept aside for every half-step, but filed by EndRecord only if a new segment began.
  PendingSegment = {SegCursor, SegStart, SegSize};
  // The counters as they stand now; EndRecord compares against them to find which ones grew.
  CountsBefore = {Addresses, WriteAccesses, Hits, MemAccesses, Evictions, WriteBacks};
  Recording = true;
}

// Must be called before the slot is changed. Only the first call in a half-step copies the slot,
// so a later call cannot replace the old content with a half-changed one.
void TCacheModel::NoteSlot(std::uint32_t slot) {
  if (!Recording) return;
  TUndoRecord &r = Pending;
  if (r.Slot >= 0) {
    assert(r.Slot == static_cast<std::int32_t>(slot) && "a half-step changed two slots");
    return;
  }
  const TCacheBlock &block = BlockTable[slot];
  r.Slot = static_cast<std::int32_t>(slot);
  r.SlotAddress = block.Address;
  r.SlotUses = block.Uses;
  if (block.Valid) r.Flags |= TUndoRecord::FSlotValid;
  if (block.Dirty) r.Flags |= TUndoRecord::FSlotDirty;
}

// The caller passes the tail as it was before the change, since the singly linked queue cannot be
// walked backwards to find it.
void TCacheModel::NoteQueue(std::uint8_t action, TQueueNode *tailBefore) {
  if (!Recording) return;
  Pending.Queue = action;
  Pending.TailBefore = tailBefore;
}

// Packs the result and the counter growth into bits. Recording goes off first, so later notes
// leave the finished record alone.
void TCacheModel::EndRecord(const TStepResult &result) {
  Recording = false;
  TUndoRecord &r = Pending;
  // One bit per counter is enough because a half-step adds at most one to each: Hits going from 7
  // to 8 sets DHit, and undoing subtracts one.
  const auto grew = [](std::int64_t now, std::int64_t before, std::uint16_t bit) {
    assert(now - before <= 1 && "a counter grew by more than one in a half-step");
    return now != before ? bit : std::uint16_t{0};
  };
  r.Deltas = static_cast<std::uint16_t>(
      grew(Addresses, CountsBefore.Addresses, TUndoRecord::DAddress) |
      grew(WriteAccesses, CountsBefore.WriteAccesses, TUndoRecord::DWrite) |
      grew(Hits, CountsBefore.Hits, TUndoRecord::DHit) |
      grew(MemAccesses, CountsBefore.MemAccesses, TUndoRecord::DMemory) |
      grew(Evictions, CountsBefore.Evictions, TUndoRecord::DEviction) |
      grew(WriteBacks, CountsBefore.WriteBacks, TUndoRecord::DWriteBack));
  r.Result = static_cast<std::uint8_t>(
      result.Kind | (result.NewSegment ? TUndoRecord::RNewSegment : 0) |
      (result.WordToMemory ? TUndoRecord::RWordToMemory : 0) |
      (result.BlockToMemory ? TUndoRecord::RBlockToMemory : 0) |
      (result.BlockFromMemory ? TUndoRecord::RBlockFromMemory : 0) |
      (result.Placed ? TUndoRecord::RPlaced : 0) | (result.SetMoves ? TUndoRecord::RSetMoves : 0));
  Undo.Push(r, result.NewSegment ? &PendingSegment : nullptr);
}

// A set-associative cache has one queue per set; with 4 ways, slot 9 belongs to set 9 / 4 = 2.
// Other organizations use the single queue.
TQueueLink &TCacheModel::QueueHeadOfSlot(std::uint32_t slot) {
  return Settings.Organization == orSetAssociative ? SetQueueHeads[slot / WaysPerSet()] : QueueHead;
}

TQueueNode *&TCacheModel::QueueTailOfSlot(std::uint32_t slot) {
  return Settings.Organization == orSetAssociative ? SetQueueTails[slot / WaysPerSet()] : QueueTail;
}

// Takes back the newest recorded half-step and returns false when none is left. The slot and the
// structures that follow it are restored first, then the scalar fields, the counters and the
// history.
bool TCacheModel::UndoHalfStep() {
  if (Undo.Size() == 0) return false;
  TSegmentUndo segment;
  const TUndoRecord r = Undo.Pop(segment);

  if (r.Slot >= 0) {
    const auto slot = static_cast<std::uint32_t>(r.Slot);
    TCacheBlock &block = BlockTable[slot];
    const bool wasValid = (r.Flags & TUndoRecord::FSlotValid) != 0;
    // True when the slot now holds a block that was not there before, whether the slot was empty
    // or held another address. If it went from 0x10 to 0x20, the index drops 0x20 and regains
    // 0x10; if it was empty, it only drops 0x20.
    const bool addressChanged = block.Valid && (!wasValid || block.Address != r.SlotAddress);
    const auto addressOfSlot = [this](std::int32_t i) {
      return BlockTable[static_cast<std::uint32_t>(i)].Address;
    };
    // Done while the slot still holds the new address, because the lookup passed to Erase reads
    // addresses from BlockTable.
    if (addressChanged) Index.Erase(block.Address, addressOfSlot);
    // The half-step filled an empty slot, so the count of its set, or of the whole cache, goes
    // back by one. A direct-mapped cache is left out.
    if (block.Valid && !wasValid && Settings.Organization != orDirect)
      --FilledSlots[Settings.Organization == orSetAssociative ? slot / WaysPerSet() : 0];
    block.Address = r.SlotAddress;
    block.Uses = r.SlotUses;
    block.Valid = wasValid;
    block.Dirty = (r.Flags & TUndoRecord::FSlotDirty) != 0;
    if (addressChanged && wasValid) Index.Insert(block.Address, r.Slot);
    // The tree of use counts, when there is one, must agree with the restored slot.
    if (UseTree) UseTree->Set(slot, block.Uses);

    switch (r.Queue) {
    case TUndoRecord::qaEnqueued:
      RemoveTail(QueueHeadOfSlot(slot), QueueTailOfSlot(slot), r.TailBefore);
      break;
    case TUndoRecord::qaRotated:
      UnrotateQueue(QueueHeadOfSlot(slot), QueueTailOfSlot(slot), r.TailBefore);
      break;
    default:
      break;
    }
  }

  // The record has no room for the segment's start and size; they come from the entry that Pop
  // filled in, which is set only for a new segment.
  if (r.Result & TUndoRecord::RNewSegment) {
    SegStart = segment.SegStart;
    SegSize = segment.SegSize;
  }
  SegCursor = r.SegCursor;
  // Putting the random state back makes a repeated half-step draw the same numbers as before.
  SetRandomState(r.RandomState);
  CurAddress = r.CurAddress;
  CurBlock = r.CurBlock;
  PrevSet = r.PrevSet;
  CurSet = r.CurSet;
  Phase = (r.Flags & TUndoRecord::FPhase2) ? 2 : 1;
  IsHit = (r.Flags & TUndoRecord::FIsHit) != 0;
  IsWrite = (r.Flags & TUndoRecord::FIsWrite) != 0;
  VictimDirty = (r.Flags & TUndoRecord::FVictimDirty) != 0;
  FetchPending = (r.Flags & TUndoRecord::FFetchPending) != 0;
  if (r.Deltas & TUndoRecord::DAddress) --Addresses;
  if (r.Deltas & TUndoRecord::DWrite) --WriteAccesses;
  // Both counters share the one bit, so they must go down together.
  if (r.Deltas & TUndoRecord::DHit) {
    --Hits;
    --CacheAccesses;
  }
  if (r.Deltas & TUndoRecord::DMemory) --MemAccesses;
  if (r.Deltas & TUndoRecord::DEviction) --Evictions;
  if (r.Deltas & TUndoRecord::DWriteBack) --WriteBacks;
  // The last half-step of an access filed it; the access is under way again.
  const auto kind = static_cast<TStepKind>(r.Result & TUndoRecord::RKindMask);
  if (kind == skHitTransfer || kind == skMissTransfer) {
    CurAccess = History.back();
    History.pop_back();
  }
  return true;
}

// Rebuilds the newest half-step's result from its record without undoing it; nothing is returned
// when the log is empty.
std::optional<TStepResult> TCacheModel::LastStep() const {
  if (Undo.Size() == 0) return std::nullopt;
  const TUndoRecord &r = Undo.Top();
  TStepResult result;
  result.Kind = static_cast<TStepKind>(r.Result & TUndoRecord::RKindMask);
  result.NewSegment = (r.Result & TUndoRecord::RNewSegment) != 0;
  result.WordToMemory = (r.Result & TUndoRecord::RWordToMemory) != 0;
  result.BlockToMemory = (r.Result & TUndoRecord::RBlockToMemory) != 0;
  result.BlockFromMemory = (r.Result & TUndoRecord::RBlockFromMemory) != 0;
  result.Placed = (r.Result & TUndoRecord::RPlaced) != 0;
  result.SetMoves = (r.Result & TUndoRecord::RSetMoves) != 0;
  // A look-up replaces the current address and block, so the previous ones are those saved in the
  // record.
  if (result.Kind == skLookup) {
    result.PrevAddress = static_cast<std::uint32_t>(r.CurAddress);
    result.PrevSlot = r.CurBlock;
  }
  // The write-back half-step overwrote the victim's slot, whose old address is in the record.
  if (result.Kind == skWriteBack) result.VictimAddress = r.SlotAddress;
  return Reported(result);
}
