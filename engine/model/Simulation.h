#pragma once
// The simulation behind TCacheModel (CacheModel.h): the address source, the cache level, and the
// history of the accesses with what taking them back needs. Only the engine's model sees it; the
// windows read the model through TCacheModel's accessors.
//
//   TSimulation::Step  ──look-up──>  TCacheLevel::Find, Classify
//                      ──transfer──> TCacheLevel::Place, WriteWord
//                      ──files──>    History (TStoredAccess: what the level's operations overwrote)

#include "explain/AccessHistory.h"
#include "explain/AccessRecord.h"
#include "model/CacheLevel.h"
#include "model/CacheModel.h"
#include "model/StepShape.h"

#include <deque>

class TSimulation {
public:
  TSimulation(const TSimSettings &settings, TModelOptions options);

  const TSimSettings Settings;
  const TExplanation Explanation;
  const TModelTrace Trace;     // none for the generated stream
  const std::uint8_t WordBits; // log2 WordSize

  // The access under way, or the last one completed. Invariant: the level's Addresses counts the
  // accesses begun, this one included.
  std::int32_t CurAddress = 0;
  TPhase Phase = TPhase::Lookup; // the half-step due (a write-back is a transfer half-step)
  std::int32_t SegStart = 0;
  std::int32_t SegSize = 0;  // bytes
  std::int32_t CurBlock = 0; // slot of the current access; -1 for none
  std::uint16_t PrevSet = 0; // sets: up to 32,768
  std::uint16_t CurSet = 0;
  bool IsHit = false;
  bool IsWrite = false;
  bool VictimDirty = false;
  bool FetchPending = false;

  TCacheLevel L1;

  std::int64_t Addresses() const { return L1.Statistics().Addresses; }

  bool NextAddress();
  bool IsWriteAccess();
  std::int32_t FindBlock(std::uint32_t address);
  std::int32_t PlaceBlock(std::uint32_t address, std::uint16_t &set, std::uint32_t &victimAddress);

  TStepResult HalfStep();
  std::int64_t RunHalfSteps(std::int64_t count);
  std::int64_t RunAccesses(std::int64_t count);
  std::int64_t RunAccesses(std::int64_t count, TTransferSink &below);
  bool TraceEnded() const {
    return Trace && !AccessUnderWay() && Trace.EndsAt(static_cast<std::size_t>(Addresses()));
  }
  bool AccessUnderWay() const { return Phase == TPhase::Transfer; }
  std::int64_t CompletedAccesses() const {
    return AccessUnderWay() ? Addresses() - 1 : Addresses();
  }
  std::optional<std::int64_t> HalfStepsBackToAccess(std::int64_t accessNumber) const;

  std::size_t AccessRecordCount() const { return History.Size(); }
  std::int64_t FirstAccessNumber() const { return History.Dropped() + 1; }
  TAccessRecord AccessRecord(std::size_t index) const;

  bool UndoHalfStep();
  std::int64_t UndoableHalfSteps() const { return UndoableCount; }
  std::optional<TStepResult> LastStep() const;
  std::size_t HistoryMemoryBytes() const { return History.MemoryBytes(); }

private:
  // At the end of a look-up, asks the processor for what the placement (when the access places
  // its block) and the next look-up will read, so that those reads overlap the work in between.
  // Changes nothing.
  template <class Shape> [[gnu::always_inline]] void PrefetchAhead(bool places) const;
  // The address the next look-up will most likely ask for, given the random state it will start
  // from: a hint for prefetching, wrong where a new segment begins, and only the current address
  // in a trace still being read.
  std::uint32_t LikelyNextAddress(std::uint32_t randomState) const;
  // Calls f.template operator()<Shape>() with the step shape of this model (StepShape.h).
  template <class F> decltype(auto) WithShape(F &&f) const {
    return WithStepShape(Settings.Organization, Settings.Replacement, Explanation,
                         std::forward<F>(f));
  }
  // Where a level with nothing below it sends its transfers: memory, which the counters count.
  struct TNoTransfers {
    void Transfer(TTransfer, std::uint32_t, bool) {}
  };
  // The half-step of HalfStep; without Report it fills no result (RunHalfSteps, RunAccesses).
  // Each transfer to memory goes to below as it happens.
  template <bool Report, class Shape, class Sink> void Step(TStepResult &result, Sink &below);
  // RunHalfSteps and RunAccesses in the model's shape. Flattened: every call of their loops whose
  // body the compiler sees (the block operations, the classification) is compiled into them.
  template <class Shape>
  [[gnu::flatten, gnu::noinline]] std::int64_t RunHalfStepsIn(std::int64_t count);
  template <class Shape, class Sink>
  [[gnu::flatten, gnu::noinline]] std::int64_t RunAccessesIn(std::int64_t count, Sink &below);
  // The half-step's result completed with the access as the model now holds it.
  void Complete(TStepResult &result) const;
  // Files the access under way in History, with the slot it used.
  template <class Shape> void FileAccess();
  // Before a look-up that needs History's oldest chunk for its pending entry: forgets what taking
  // the chunk's accesses back would need.
  void DropOldestAccesses();

  // Taking back (Undo.cpp): what the last half-step was, from the state it left.
  TStepKind LastKind(const TStoredAccess &access) const;
  void UndoLookup();
  void UndoPlacement();
  // The previous access's address, slot and flags, as the look-up of the next one found them.
  struct TAccessBefore {
    std::uint32_t Address = 0;
    std::int32_t Slot = 0;
    bool IsWrite = false, IsHit = false;
  };
  TAccessBefore AccessBeforeCurrent() const;
  TAccessBefore AccessBefore(const TStoredAccess &access) const;
  // An access's slot (-1 for none) and the set indicator before its transfer, which it keeps
  // together in the bits of a slot number: the slot's place in its range (the range follows from
  // the address) and above it the set (sets times places per set is the slot count).
  std::int32_t SlotOf(const TStoredAccess &access) const;
  void SetSlot(TStoredAccess &access, std::int32_t slot) const;
  std::uint16_t PrevSetBeforeOf(const TStoredAccess &access) const {
    return static_cast<std::uint16_t>(access.SlotBits >> L1.WayBitCount());
  }
  void SetPrevSetBefore(TStoredAccess &access, std::uint16_t set) const {
    access.SlotBits =
        static_cast<std::uint16_t>((access.SlotBits & WayMask()) | set << L1.WayBitCount());
  }
  std::uint32_t WayMask() const { return L1.WaysPerSet() - 1; }

  // The access under way: its look-up starts it, its placement adds what it displaced and
  // overwrote, its last half-step files it in History. Under Full it is History's pending entry
  // (from the look-up on), else ScratchAccess.
  TStoredAccess ScratchAccess;
  TStoredAccess *CurAccess = &ScratchAccess;
  TAccessHistory History;
  // The access before History's oldest, once older ones were dropped: the look-up of the oldest
  // can still be taken back.
  TAccessBefore BeforeOldest;
  // The segment state before each look-up that began a new segment, for the accesses in History
  // and the one under way, oldest first.
  std::deque<TSegmentUndo> SegmentUndos;
  // Half-steps that can be taken back: all since the start, or since History's oldest access.
  std::int64_t UndoableCount = 0;
  // Unwrapped address of the current segment access. Addresses wrap modulo MemorySize, but the
  // test that ends a segment must see the last address before it wraps.
  std::int64_t SegCursor = 0;
};
