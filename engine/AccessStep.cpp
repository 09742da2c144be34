#include "CacheModel.h"

TStepResult TCacheModel::HalfStep() {
  TStepResult result;
  if (Phase == 1) {
    result.Kind = skLookup;
    result.NewSegment = NextAddress();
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
    return result;
  }

  if (IsHit) {
    if (IsWrite) {
      BlockTable[static_cast<std::uint32_t>(CurBlock)].Dirty = true; // under both policies
      if (Settings.WriteHit == mpWriteThrough) ++MemAccesses;        // the word goes on to memory
    }
    Phase = 1;
    result.Kind = skHitTransfer;
    return result;
  }

  if (FetchPending) {
    FetchPending = false; // the write-back is done; now the fetch
  } else {
    PrevSet = CurSet;
    if (IsWrite && Settings.WriteMiss == mpWriteAround) {
      CurBlock = -1;
    } else {
      std::uint32_t victimAddress = 0;
      CurBlock = PlaceBlock(static_cast<std::uint32_t>(CurAddress), CurSet, victimAddress);
      if (Settings.WriteHit == mpWriteBack && VictimDirty) {
        FetchPending = true;
        result.Kind = skWriteBack;
        result.VictimAddress = victimAddress;
        return result;
      }
    }
  }
  ++MemAccesses; // the block fetched, or under write-around the word written to memory
  Phase = 1;
  result.Kind = skMissTransfer;
  return result;
}
