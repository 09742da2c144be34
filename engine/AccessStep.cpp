#include "CacheModel.h"

TStepResult TCacheModel::HalfStep() {
  BeginRecord();
  const TStepResult result = PerformHalfStep();
  EndRecord(result);
  return result;
}

TStepResult TCacheModel::PerformHalfStep() {
  TStepResult result;
  if (Phase == 1) {
    result.Kind = skLookup;
    result.PrevAddress = static_cast<std::uint32_t>(CurAddress);
    result.PrevSlot = CurBlock;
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
    CurAccess = TStoredAccess{};
    CurAccess.Address = static_cast<std::uint32_t>(CurAddress);
    CurAccess.Flags = static_cast<std::uint8_t>((IsWrite ? SAWrite : 0) | (IsHit ? SAHit : 0));
    Phase = 2;
    return Reported(result);
  }

  if (IsHit) {
    if (IsWrite) {
      NoteSlot(static_cast<std::uint32_t>(CurBlock));
      BlockTable[static_cast<std::uint32_t>(CurBlock)].Dirty = true; // under both policies
      if (Settings.WriteHit == mpWriteThrough) {
        ++MemAccesses; // the word goes on to memory
        result.WordToMemory = true;
      }
    }
    Phase = 1;
    result.Kind = skHitTransfer;
    FileAccess();
    return Reported(result);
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
  FileAccess();
  return Reported(result);
}

TStepResult TCacheModel::Reported(TStepResult result) const {
  result.Address = static_cast<std::uint32_t>(CurAddress);
  result.Slot = CurBlock;
  result.IsWrite = IsWrite;
  result.IsHit = IsHit;
  result.PrevSet = PrevSet;
  result.CurSet = CurSet;
  return result;
}

void TCacheModel::FileAccess() {
  CurAccess.Slot = CurBlock;
  if (Settings.Organization == orSetAssociative)
    CurAccess.Set =
        static_cast<std::uint8_t>((CurAccess.Address >> BlockBits) & (Settings.Sets - 1));
  History.push_back(CurAccess);
}

TAccessRecord TCacheModel::AccessRecord(std::size_t index) const {
  const TStoredAccess &a = History[index];
  TAccessRecord r;
  r.Number = static_cast<std::int64_t>(index) + 1;
  r.Address = a.Address;
  r.BlockAddress = a.Address >> BlockBits << BlockBits;
  r.Slot = a.Slot;
  r.Set = a.Set;
  r.IsWrite = (a.Flags & SAWrite) != 0;
  r.IsHit = (a.Flags & SAHit) != 0;
  r.Evicted = (a.Flags & SAEvicted) != 0;
  r.WrittenBack = (a.Flags & SAWrittenBack) != 0;
  r.DisplacedBlock = a.DisplacedBlock;
  r.Class = static_cast<TMissClass>(a.Flags >> SAClassShift);
  return r;
}
