#include "model/Simulation.h"

#include "base/Random.h"
#include "model/BlockPlacement.h"

#include <algorithm>
#include <cassert>

static_assert(TStoredAccess::MShadowUndoShift + ReferenceUndoBits <= 32,
              "the classifier's undo record fits above the access's own bits");

TStepResult TSimulation::HalfStep() {
  assert(!TraceEnded());
  TStepResult result;
  TNoTransfers none;
  WithShape([&]<class Shape>() { Step<true, Shape>(result, none); });
  return result;
}

std::int64_t TSimulation::RunHalfSteps(std::int64_t count) {
  return WithShape([&]<class Shape>() { return RunHalfStepsIn<Shape>(count); });
}

std::int64_t TSimulation::RunAccesses(std::int64_t count) {
  TNoTransfers none;
  return WithShape([&]<class Shape>() { return RunAccessesIn<Shape>(count, none); });
}

std::int64_t TSimulation::RunAccesses(std::int64_t count, TTransferSink &below) {
  return WithShape([&]<class Shape>() { return RunAccessesIn<Shape>(count, below); });
}

template <class Shape> std::int64_t TSimulation::RunHalfStepsIn(std::int64_t count) {
  TStepResult unused;
  TNoTransfers none;
  std::int64_t done = 0;
  for (; done < count && !TraceEnded(); ++done)
    Step<false, Shape>(unused, none);
  return done;
}

template <class Shape, class Sink>
std::int64_t TSimulation::RunAccessesIn(std::int64_t count, Sink &below) {
  TStepResult unused;
  std::int64_t begun = 0;
  while (!TraceEnded() && (AccessUnderWay() || begun < count)) {
    if (!AccessUnderWay()) ++begun;
    Step<false, Shape>(unused, below);
  }
  return begun;
}

// Inlined into the step: the compiler would take an out-of-line call for one without effect.
template <class Shape>
[[gnu::always_inline]] inline void TSimulation::PrefetchAhead(bool places) const {
  std::uint32_t stateAfterAccess = RandomState();
  // A replacement: the victim's block leaves the index.
  if (places)
    stateAfterAccess =
        L1.PrefetchVictim<Shape>(static_cast<std::uint32_t>(CurAddress), stateAfterAccess);
  const std::uint32_t next = LikelyNextAddress(stateAfterAccess);
  L1.Prefetch<Shape>(next);
  if constexpr (Shape::Policy::Draws && Shape::Associative) {
    // The next access's likely victim, should it miss in a full range: its slot, whose block the
    // index entry to be prefetched at that look-up names. The draws before it: the address (for
    // random addresses), the write and the victim.
    std::uint32_t state = stateAfterAccess;
    if (!Trace && Settings.AddressPattern == apRandom) state = StateAfter(state);
    if (!Trace) state = StateAfter(state);
    state = StateAfter(state);
    L1.PrefetchDrawnSlot<Shape>(next, state);
  }
}

// One half-step. With Report the result says what it did; without, result is left as it was and
// only the model changes, exactly as with Report.
template <bool Report, class Shape, class Sink>
void TSimulation::Step(TStepResult &result, Sink &below) {
  if constexpr (Shape::KeepsHistory) ++UndoableCount;
  if (Phase == TPhase::Lookup) {
    if constexpr (Report) {
      result.Kind = skLookup;
      result.PrevAddress = static_cast<std::uint32_t>(CurAddress);
      result.PrevSlot = CurBlock;
    }
    if constexpr (Shape::KeepsHistory) {
      if (History.PendingDropsOldest()) DropOldestAccesses();
      CurAccess = &History.Pending();
    }
    *CurAccess = TStoredAccess{};
    const TSegmentUndo segmentBefore{SegCursor, RandomState(), SegStart, SegSize};
    L1.BeginAccess<Shape>(Addresses(), {SegCursor, SegStart, SegSize, CurAddress}, RandomState());
    const bool newSegment = NextAddress();
    if constexpr (Report) result.NewSegment = newSegment;
    if (newSegment) {
      SegmentUndos.push_back(segmentBefore);
      CurAccess->Flags |= TStoredAccess::FNewSegment;
    }
    // The real cache's look-up and the classifier's are independent: start their memory reads
    // together. The end of the last look-up asked for them already (PrefetchAhead), except where
    // it could not foresee the address: in a trace still being read.
    if (L1.PrefetchPays && Trace && !Trace.Whole())
      L1.Prefetch<Shape>(static_cast<std::uint32_t>(CurAddress));
    L1.CountAccess();
    IsWrite = IsWriteAccess();
    L1.CountWrite(IsWrite);
    CurBlock = L1.Find<Shape>(static_cast<std::uint32_t>(CurAddress), CurBlock, *CurAccess);
    IsHit = CurBlock >= 0;
    CurAccess->Address = static_cast<std::uint32_t>(CurAddress);
    // Every miss places its block, except a write under write-around; the classifier's shadow
    // cache, which sees hits too, follows the same rule. (The setting first: it never changes
    // during a run, so the branch on it is always foreseen.)
    const bool allocates = !(Settings.WriteMiss == mpWriteAround && IsWrite);
    if constexpr (Shape::Classifies)
      L1.Classify<Shape>(CurAccess->Address, IsHit, allocates, *CurAccess);
    CurAccess->Flags |= static_cast<std::uint8_t>((IsWrite ? TStoredAccess::FWrite : 0) |
                                                  (IsHit ? TStoredAccess::FHit : 0));
    Phase = TPhase::Transfer;
    if (L1.PrefetchPays) PrefetchAhead<Shape>(!IsHit && allocates);
    if constexpr (Report) Complete(result);
    return;
  }

  if (IsHit) {
    if (IsWrite) {
      L1.WriteWord(static_cast<std::uint32_t>(CurBlock), *CurAccess);
      if (Settings.WriteHit == mpWriteThrough)
        below.Transfer(TTransfer::Word, static_cast<std::uint32_t>(CurAddress), false);
    }
    Phase = TPhase::Lookup;
    FileAccess<Shape>();
    if constexpr (Report) {
      result.Kind = skHitTransfer;
      Complete(result);
    }
    return;
  }

  if (FetchPending) {
    FetchPending = false; // the write-back is done; now the fetch
  } else {
    SetPrevSetBefore(*CurAccess, PrevSet);
    if (VictimDirty) CurAccess->Flags |= TStoredAccess::FVictimDirtyBefore;
    PrevSet = CurSet;
    if (Settings.WriteMiss == mpWriteAround && IsWrite) {
      CurBlock = -1;
    } else {
      std::uint32_t victimAddress = 0;
      CurBlock = L1.Place<Shape>(static_cast<std::uint32_t>(CurAddress), CurSet, victimAddress,
                                 VictimDirty, *CurAccess);
      if (Settings.WriteHit == mpWriteBack && VictimDirty) {
        FetchPending = true;
        below.Transfer(TTransfer::WriteBack, victimAddress, false);
        if constexpr (Report) {
          result.Kind = skWriteBack;
          result.VictimAddress = victimAddress;
          Complete(result);
        }
        return;
      }
    }
  }
  L1.CountMemoryAccess(+1); // the block fetched, or under write-around the word written to memory
  below.Transfer(CurBlock >= 0 ? TTransfer::Fetch : TTransfer::Word,
                 static_cast<std::uint32_t>(CurAddress), true);
  // A write that allocates is done into the block just placed, or it would be lost with it.
  if (IsWrite && CurBlock >= 0) {
    L1.WriteWord(static_cast<std::uint32_t>(CurBlock), *CurAccess);
    if (Settings.WriteHit == mpWriteThrough)
      below.Transfer(TTransfer::Word, static_cast<std::uint32_t>(CurAddress), false);
  }
  Phase = TPhase::Lookup;
  FileAccess<Shape>();
  if constexpr (Report) {
    result.Kind = skMissTransfer;
    Complete(result);
  }
}

// Fills in what the half-step did from its kind and the state it left; HalfStep and LastStep give
// only what does not follow. In place: the result is not copied through the call.
void TSimulation::Complete(TStepResult &result) const {
  switch (result.Kind) {
  case skLookup:
    if (result.NewSegment) {
      result.SegmentStart = static_cast<std::uint32_t>(SegStart);
      result.SegmentSize = static_cast<std::uint32_t>(SegSize);
    }
    break;
  case skHitTransfer:
    result.WordToMemory = IsWrite && Settings.WriteHit == mpWriteThrough;
    break;
  case skWriteBack:
    result.BlockToMemory = true;
    result.Placed = true;
    break;
  case skMissTransfer:
    // Nothing placed: a write-around write, whose word went to memory. A write placed its block
    // and was then written into it, and on to memory under write-through.
    result.Placed = CurBlock >= 0;
    result.BlockFromMemory = result.Placed;
    result.WordToMemory = !result.Placed || (IsWrite && Settings.WriteHit == mpWriteThrough);
    result.SetMoves = result.Placed && Settings.Organization == orSetAssociative;
    break;
  }
  result.Level = TLevel::L1;
  result.Address = static_cast<std::uint32_t>(CurAddress);
  result.Slot = CurBlock;
  result.IsWrite = IsWrite;
  result.IsHit = IsHit;
  result.PrevSet = PrevSet;
  result.CurSet = CurSet;
}

template <class Shape> void TSimulation::FileAccess() {
  if constexpr (!Shape::KeepsHistory) return;
  SetSlot(*CurAccess, CurBlock);
  History.Commit();
}

void TSimulation::DropOldestAccesses() {
  // The oldest accesses go, and with them the half-steps that took them back.
  const TStoredAccess *dropped = History.OldestChunk();
  for (std::size_t i = 0; i < TAccessHistory::ChunkSize; ++i) {
    if (dropped[i].Flags & TStoredAccess::FNewSegment) SegmentUndos.pop_front();
    UndoableCount -= (dropped[i].Flags & TStoredAccess::FWrittenBack) ? 3 : 2;
  }
  UndoableCount = std::max<std::int64_t>(0, UndoableCount);
  BeforeOldest = AccessBefore(dropped[TAccessHistory::ChunkSize - 1]);
}

TAccessRecord TSimulation::AccessRecord(std::size_t index) const {
  const TStoredAccess &a = History[index];
  TAccessRecord r;
  r.Number = FirstAccessNumber() + static_cast<std::int64_t>(index);
  r.Address = a.Address;
  r.Level = TLevel::L1;
  r.BlockAddress = a.Address >> L1.BlockBits << L1.BlockBits;
  r.Slot = SlotOf(a);
  if (Settings.Organization == orSetAssociative)
    r.Set = static_cast<std::uint16_t>(L1.RangeOfBlock(a.Address >> L1.BlockBits).Index);
  r.IsWrite = (a.Flags & TStoredAccess::FWrite) != 0;
  r.IsHit = (a.Flags & TStoredAccess::FHit) != 0;
  r.Evicted = (a.Flags & TStoredAccess::FEvicted) != 0;
  r.WrittenBack = (a.Flags & TStoredAccess::FWrittenBack) != 0;
  r.DisplacedBlock = r.Evicted ? a.OldSlotAddress : 0;
  r.Class = TCacheLevel::ClassOf(a);
  return r;
}

std::int32_t TSimulation::SlotOf(const TStoredAccess &access) const {
  if (!access.HasSlot()) return -1;
  const TSlotRange range = L1.RangeOfBlock(access.Address >> L1.BlockBits);
  return static_cast<std::int32_t>(range.First + (access.SlotBits & WayMask()));
}

void TSimulation::SetSlot(TStoredAccess &access, std::int32_t slot) const {
  if (slot < 0) {
    access.More |= TStoredAccess::MNoSlot;
    return;
  }
  access.More &= ~std::uint32_t{TStoredAccess::MNoSlot};
  access.SlotBits = static_cast<std::uint16_t>((access.SlotBits & ~WayMask()) |
                                               (static_cast<std::uint32_t>(slot) & WayMask()));
}
