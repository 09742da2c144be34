// Taking half-steps back. What a half-step overwrote is kept with its access (TStoredAccess);
// everything else follows from the state the half-step left and the rules of the step.

#include "model/Simulation.h"

#include "base/Random.h"

TSimulation::TAccessBefore TSimulation::AccessBefore(const TStoredAccess &a) const {
  return {a.Address, SlotOf(a), (a.Flags & TStoredAccess::FWrite) != 0,
          (a.Flags & TStoredAccess::FHit) != 0};
}

TSimulation::TAccessBefore TSimulation::AccessBeforeCurrent() const {
  // With no access kept: the model's start, or the last access dropped from the history.
  return History.Size() == 0 ? BeforeOldest : AccessBefore(History.Back());
}

// The kind of the last half-step of the access under way, from where its state machine stands:
// after the look-up the transfer is due; after a write-back FetchPending is set; an access in
// History ended with the transfer of a hit or of a miss.
TStepKind TSimulation::LastKind(const TStoredAccess &access) const {
  if (Phase == TPhase::Transfer) return FetchPending ? skWriteBack : skLookup;
  return (access.Flags & TStoredAccess::FHit) ? skHitTransfer : skMissTransfer;
}

bool TSimulation::UndoHalfStep() {
  if (UndoableCount == 0) return false;
  --UndoableCount;
  // After the last half-step of an access the access is in History; it is under way again.
  if (Phase == TPhase::Lookup) CurAccess = &History.PopBack();
  const TStoredAccess &a = *CurAccess;

  switch (LastKind(a)) {
  case skLookup:
    UndoLookup();
    return true;
  case skHitTransfer:
    if (IsWrite) L1.UndoWriteWord(static_cast<std::uint32_t>(CurBlock), a);
    break;
  case skWriteBack:
    UndoPlacement(); // the write-back with it
    FetchPending = false;
    return true;
  case skMissTransfer:
    L1.CountMemoryAccess(-1); // the fetch, or the write-around write
    if (IsWrite && CurBlock >= 0) L1.UndoWriteIntoPlaced(static_cast<std::uint32_t>(CurBlock));
    if (a.Flags & TStoredAccess::FWrittenBack) {
      FetchPending = true; // the placement belongs to the write-back half-step before
    } else if (CurBlock >= 0) {
      UndoPlacement();
    } else {
      PrevSet = PrevSetBeforeOf(a); // a write-around write placed nothing
      VictimDirty = (a.Flags & TStoredAccess::FVictimDirtyBefore) != 0;
    }
    break;
  }
  Phase = TPhase::Transfer;
  return true;
}

void TSimulation::UndoLookup() {
  const TStoredAccess &a = *CurAccess;
  if (IsHit) L1.UndoFind(static_cast<std::uint32_t>(CurBlock), a);
  L1.UncountAccess(IsWrite);
  L1.UndoBeginAccess(Addresses());
  // Under Full, the only explanation that takes half-steps back, the classifier exists.
  L1.UndoClassify(a);
  // The look-up drew once for read or write, once more for a random address, and for a new
  // segment as often as it took to find one, which the segment journal keeps.
  if (a.Flags & TStoredAccess::FNewSegment) {
    const TSegmentUndo segment = SegmentUndos.back();
    SegmentUndos.pop_back();
    SegCursor = segment.SegCursor;
    SegStart = segment.SegStart;
    SegSize = segment.SegSize;
    SetRandomState(segment.RandomBefore);
  } else if (!Trace) {
    if (Settings.AddressPattern == apSegment) SegCursor -= Settings.WordSize;
    UndoRandomDraw();
    if (Settings.AddressPattern == apRandom) UndoRandomDraw();
  }
  const TAccessBefore before = AccessBeforeCurrent();
  CurAddress = static_cast<std::int32_t>(before.Address);
  CurBlock = before.Slot;
  IsWrite = before.IsWrite;
  IsHit = before.IsHit;
  Phase = TPhase::Lookup;
  *CurAccess = TStoredAccess{};
}

// Takes back PlaceBlock and what the transfer did around it: the slot CurBlock gets its old
// content, and the set indicator and the victim flag are as before.
void TSimulation::UndoPlacement() {
  const TStoredAccess &a = *CurAccess;
  L1.UndoPlace(static_cast<std::uint32_t>(CurBlock), a);
  CurBlock = -1;
  CurSet = PrevSet;
  PrevSet = PrevSetBeforeOf(a);
  VictimDirty = (a.Flags & TStoredAccess::FVictimDirtyBefore) != 0;
}

std::optional<std::int64_t> TSimulation::HalfStepsBackToAccess(std::int64_t accessNumber) const {
  const std::int64_t completed = CompletedAccesses();
  if (accessNumber < 0 || accessNumber > completed) return std::nullopt;
  if (accessNumber < completed && accessNumber + 1 < FirstAccessNumber()) return std::nullopt;
  std::int64_t back = !AccessUnderWay() ? 0 : (FetchPending ? 2 : 1);
  for (std::int64_t n = accessNumber + 1; n <= completed; ++n)
    back += AccessRecord(static_cast<std::size_t>(n - FirstAccessNumber())).WrittenBack ? 3 : 2;
  return back;
}

std::optional<TStepResult> TSimulation::LastStep() const {
  const bool underWay = AccessUnderWay();
  if (!underWay && History.Size() == 0) return std::nullopt;
  const TStoredAccess &a = underWay ? *CurAccess : History.Back();
  TStepResult result;
  result.Kind = LastKind(a);
  if (result.Kind == skLookup) {
    result.NewSegment = (a.Flags & TStoredAccess::FNewSegment) != 0;
    const TAccessBefore before = AccessBeforeCurrent();
    result.PrevAddress = before.Address;
    result.PrevSlot = before.Slot;
  }
  // The write-back half-step overwrote the victim's slot, whose old address the access keeps.
  if (result.Kind == skWriteBack) result.VictimAddress = a.OldSlotAddress;
  Complete(result);
  return result;
}
