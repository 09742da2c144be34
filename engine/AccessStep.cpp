/*
 * Moves a simulated access forward by one half-step per call: first the look-up, then the
 * transfer, with a separate write-back in between when a miss displaces a modified block under
 * write-back. So a hit takes two calls and such a miss three. What one call finds out (IsHit,
 * IsWrite, CurBlock, FetchPending) stays in the model for the next, and Phase tells which half is
 * due. Each path ends in Reported, which copies the state common to all kinds of step into the
 * result.
 */
#include "CacheModel.h"

TStepResult TCacheModel::HalfStep() {
  TStepResult result;
  if (Phase == 1) {
    result.Kind = skLookup;
    // The previous address and slot are read before NextAddress and FindBlock replace them;
    // afterwards the model no longer holds them.
    result.PrevAddress = static_cast<std::uint32_t>(CurAddress);
    result.PrevSlot = CurBlock;
    result.NewSegment = NextAddress();
    if (result.NewSegment) {
      result.SegmentStart = static_cast<std::uint32_t>(SegStart);
      result.SegmentSize = static_cast<std::uint32_t>(SegSize);
    }
    ++Addresses;
    IsWrite = IsWriteAccess();
    if (IsWrite) ++WriteAccesses;
    CurBlock = FindBlock(static_cast<std::uint32_t>(CurAddress));
    IsHit = CurBlock >= 0;
    if (IsHit) {
      ++Hits;
      ++CacheAccesses;
    }
    Phase = 2;
    return Reported(result);
  }

  if (IsHit) {
    if (IsWrite) {
      BlockTable[static_cast<std::uint32_t>(CurBlock)].Dirty = true; // under both policies
      if (Settings.WriteHit == mpWriteThrough) {
        ++MemAccesses; // the word goes on to memory
        result.WordToMemory = true;
      }
    }
    Phase = 1;
    result.Kind = skHitTransfer;
    return Reported(result);
  }

  if (FetchPending) {
    FetchPending = false; // the write-back is done; now the fetch
  } else {
    // Runs once per miss: the fetch that follows a write-back takes the other branch, so PrevSet
    // keeps its value from before the placement.
    PrevSet = CurSet;
    if (IsWrite && Settings.WriteMiss == mpWriteAround) {
      // No slot is taken, and the negative value makes Placed false below, so the step reports a
      // word sent to memory instead of a block fetched.
      CurBlock = -1;
    } else {
      std::uint32_t victimAddress = 0;
      CurBlock = PlaceBlock(static_cast<std::uint32_t>(CurAddress), CurSet, victimAddress);
      // The policy is tested as well as VictimDirty, because a write hit marks its block Dirty
      // under write-through too.
      if (Settings.WriteHit == mpWriteBack && VictimDirty) {
        // Phase stays 2, so the next call comes back to this miss and goes straight to the fetch;
        // calling PlaceBlock again would place the block twice.
        FetchPending = true;
        result.Kind = skWriteBack;
        result.VictimAddress = victimAddress;
        result.BlockToMemory = true;
        result.Placed = true;
        return Reported(result);
      }
    }
  }
  ++MemAccesses; // the block fetched, or under write-around the word written to memory
  Phase = 1;
  result.Kind = skMissTransfer;
  result.Placed = CurBlock >= 0;
  result.BlockFromMemory = result.Placed;
  result.WordToMemory = !result.Placed;
  result.SetMoves = result.Placed && Settings.Organization == orSetAssociative;
  return Reported(result);
}

// Called after the step has changed the model, so Slot is the slot found or just filled, and
// negative after a look-up that missed or a write-around.
TStepResult TCacheModel::Reported(TStepResult result) const {
  result.Address = static_cast<std::uint32_t>(CurAddress);
  result.Slot = CurBlock;
  result.IsWrite = IsWrite;
  result.IsHit = IsHit;
  result.PrevSet = PrevSet;
  result.CurSet = CurSet;
  return result;
}
