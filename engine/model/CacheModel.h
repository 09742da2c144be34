#pragma once
// The simulation engine. Start here.
//
//   TSimSettings ──CheckSettings──> TCacheModel(settings)
//                                        │ HalfStep()  (look-up, then transfer, with a write-back
//                                        │              half-step between them when one is due)
//                                        ├─ NextAddress / IsWriteAccess   the address stream
//                                        ├─ FindBlock / PlaceBlock        the block table
//                                        │     └─ victim choice: the policy (policies/)
//                                        └─> TStepResult + counters ──> HitRatio, AverageAccessTime
//
// The window calls HalfStep, draws what the TStepResult and the model's fields say, and shows the
// counters; batch runs and sweeps call RunHalfSteps / RunAccesses, the same half-steps without a
// result. Nothing here draws, and nothing here uses Qt.

#include "explain/AccessHistory.h"
#include "explain/AccessRecord.h"
#include "explain/MissClassifier.h"
#include "explain/PolicyState.h"
#include "model/BlockIndex.h"
#include "model/CacheBlock.h"
#include "model/Phase.h"
#include "model/StepResult.h"
#include "model/StepShape.h"
#include "settings/SimSettings.h"
#include "trace/ModelTrace.h"

#include <array>
#include <cstdint>
#include <deque>
#include <memory>
#include <optional>
#include <stdexcept>
#include <utility>
#include <vector>

// Thrown by the constructor for settings that CheckSettings refuses.
class TSettingsRejected : public std::invalid_argument {
public:
  explicit TSettingsRejected(TSettingsError error);
  const TSettingsError Error;
};

struct TModelOptions {
  TExplanation Explanation = TExplanation::Full;
  // Under Full: how many chunks of TAccessHistory::ChunkSize accesses the history keeps (tests
  // make it small).
  std::size_t HistoryChunks = TAccessHistory::DefaultMaxChunks;
  // When set, the accesses come from this trace, in order, in place of the generator: no draw
  // decides an address or a write, and the stream ends with the trace (TraceEnded). Each address
  // is taken modulo the memory size and down to its word, as the generator's are. A trace still
  // being read is run only as far as its feed has published it to the model's thread.
  TModelTrace Trace = nullptr;
};

// The state of one simulation. Built once from the settings, it lives until the window closes.
//
// Invariants while the model exists:
// - a block address is held by at most one Valid slot (a block is placed only after its look-up
//   failed);
// - a slot that is not Valid is not Dirty, and no operation empties a slot;
// - the Valid slots of each range (the whole cache, a set, or the one mapped slot) are a prefix of
//   the range, since empty slots are filled lowest first and never emptied again;
// - in orDirect a Valid slot i holds a block whose number mod BlockCount is i; in orSetAssociative
//   a Valid slot of set s holds a block whose number mod Sets is s;
// - a slot that is not Valid holds block address 0 (nothing empties a slot, so its undo token
//   can stand where a replacement keeps the displaced address; see TStoredAccess);
// - CacheAccesses == Hits.
class TCacheModel {
public:
  // Throws TSettingsRejected when CheckSettings refuses the settings.
  explicit TCacheModel(const TSimSettings &settings, TModelOptions options = {});
  ~TCacheModel();
  TCacheModel(const TCacheModel &) = delete;
  TCacheModel &operator=(const TCacheModel &) = delete;

  const TSimSettings Settings;
  const TExplanation Explanation;
  const TModelTrace Trace; // none for the generated stream

  std::int32_t CurAddress = 0;
  TPhase Phase = TPhase::Lookup;  // the half-step due (a write-back is a transfer half-step)
  const std::uint32_t BlockCount; // number of slots, 1 .. 65536, a power of two
  const std::uint8_t BlockBits;   // log2 BlockSize: offset bits inside a block
  const std::uint8_t WordBits;    // log2 WordSize
  std::int32_t SegStart = 0;
  std::int32_t SegSize = 0; // bytes
  std::int64_t Addresses = 0;
  std::int64_t WriteAccesses = 0;
  std::int64_t Hits = 0;
  std::int64_t CacheAccesses = 0;
  std::int64_t MemAccesses = 0;
  std::int32_t CurBlock = 0;            // slot of the current access; -1 for none
  const std::int32_t TransfersPerBlock; // bus transfers to move one block
  std::uint16_t PrevSet = 0;            // sets: up to 32,768
  std::uint16_t CurSet = 0;
  bool IsHit = false;
  bool IsWrite = false;
  bool VictimDirty = false;
  bool FetchPending = false;

  // Counted beside the counters above, for the explanation of the accesses: valid blocks
  // overwritten, modified blocks written back, and the misses by class (see MissClassifier.h).
  std::int64_t Evictions = 0;
  std::int64_t WriteBacks = 0;
  std::int64_t CompulsoryMisses = 0;
  std::int64_t CapacityMisses = 0;
  std::int64_t ConflictMisses = 0;

  const std::vector<TCacheBlock> &Blocks() const { return BlockTable; }

  // The slot holding the block of address, adding one to its Uses; -1 when it is not cached.
  std::int32_t FindBlock(std::uint32_t address);
  // Brings the block of address into the cache and returns its slot. Precondition: the block is
  // not cached. In orSetAssociative the block's set goes into set (untouched otherwise);
  // victimAddress becomes the block address of a modified block displaced under write-back, else 0.
  std::int32_t PlaceBlock(std::uint32_t address, std::uint16_t &set, std::uint32_t &victimAddress);

  // The next address of the stream into CurAddress; true when it began a new segment.
  bool NextAddress();
  // Whether the access is a write: one draw against WritePercent.
  bool IsWriteAccess();

  // Performs the half-step that Phase and the flags call for. Precondition: !TraceEnded().
  TStepResult HalfStep();
  // The next count half-steps, or as many as there are before a trace ends, exactly as count
  // calls of HalfStep would take them, for runs that need no result; returns how many ran.
  std::int64_t RunHalfSteps(std::int64_t count);
  // Completes the access under way, if any, then performs count whole accesses (each up to the
  // next look-up), stopping early where a trace ends; returns how many accesses it began.
  std::int64_t RunAccesses(std::int64_t count);
  // A trace runs out: every access of it has been completed, so no look-up is left to make.
  bool TraceEnded() const {
    return Trace && !AccessUnderWay() && Trace.EndsAt(static_cast<std::size_t>(Addresses));
  }

  // Where the half-steps stand, for a window that steps back or stops a run at an access, so
  // that it never re-derives the half-step machine.
  // Whether access number Addresses has made its look-up and its last half-step is still due.
  bool AccessUnderWay() const { return Phase == TPhase::Transfer; }
  // The accesses whose last half-step has been taken: the next half-step belongs to access
  // CompletedAccesses() + 1.
  std::int64_t CompletedAccesses() const { return AccessUnderWay() ? Addresses - 1 : Addresses; }
  // How many half-steps back the end of access accessNumber lies (0 for the model's start): the
  // half-steps taken of the access under way, then those of each completed access after it, three
  // for one that wrote a block back and two for the others. Nothing when accessNumber is not
  // completed, or when an access after it is no longer kept to count its half-steps. Whether they
  // can all be taken back is UndoableHalfSteps()'s to say.
  std::optional<std::int64_t> HalfStepsBackToAccess(std::int64_t accessNumber) const;

  // The replacement policy's view of the slots that the block of address maps to. Changes
  // nothing: no draw, no use counted.
  TPolicyState PolicyState(std::uint32_t address) const;

  // The completed accesses that are kept, oldest first: all of them, or the newest
  // historyChunks * TAccessHistory::ChunkSize once there are more; FirstAccessNumber() is the
  // number of AccessRecord(0).
  std::size_t AccessRecordCount() const { return History.Size(); }
  std::int64_t FirstAccessNumber() const { return History.Dropped() + 1; }
  TAccessRecord AccessRecord(std::size_t index) const;

  // Taking half-steps back. UndoHalfStep restores every field, the block table, the policy, the
  // random state and the counters as they were before the last half-step not yet taken back, so
  // that HalfStep then performs the same half-step again, with the same draws. The newest
  // half-steps of the accesses kept (at least four million) can be taken back; false when none is
  // left.
  bool UndoHalfStep();
  std::int64_t UndoableHalfSteps() const { return UndoableCount; }
  // The result of the last half-step that has not been taken back, as HalfStep returned it;
  // nothing when there is none (a new model, or every half-step taken back).
  std::optional<TStepResult> LastStep() const;
  std::size_t HistoryMemoryBytes() const { return History.MemoryBytes(); }

  // Hits / Addresses. Precondition: Addresses >= 1.
  double HitRatio() const;
  // (cacheTime * CacheAccesses + memTime * MemAccesses * TransfersPerBlock) / (CacheAccesses +
  // MemAccesses) in nanoseconds, rounded half to even; 0 while both counters are 0. The sum is
  // formed wide enough for every count and time, so the figure is exact wherever it fits.
  std::int64_t AverageAccessTime(std::int32_t cacheTime, std::int32_t memTime) const;

private:
  std::uint32_t WaysPerSet() const { return std::uint32_t{1} << WayBits; }
  // The range of slots that a block may take in the two associative organisations: the whole
  // cache, range 0, or the block's set. Sets are aligned runs of WaysPerSet() slots.
  using TRange = TSlotRange;
  TRange RangeOfBlock(std::uint32_t blockNumber) const {
    return RangeOfBlockIn(Settings.Organization, blockNumber);
  }
  // The same for the organisation given, which the shaped half-step knows at compile time.
  TRange RangeOfBlockIn(TOrganization organization, std::uint32_t blockNumber) const {
    if (organization != orSetAssociative) return {0, 0, BlockCount};
    const std::uint32_t set = blockNumber & (Settings.Sets - 1);
    return {set, set * WaysPerSet(), WaysPerSet()};
  }
  TRange RangeOfSlot(std::uint32_t slot) const {
    return RangeOfSlotIn(Settings.Organization, slot);
  }
  TRange RangeOfSlotIn(TOrganization organization, std::uint32_t slot) const {
    if (organization != orSetAssociative) return {0, 0, BlockCount};
    const std::uint32_t set = slot >> WayBits;
    return {set, set * WaysPerSet(), WaysPerSet()};
  }
  // The policy of the model's settings (the one of the step shape: Shape::Policy). Precondition:
  // an associative organisation.
  template <class P> P &PolicyOf() { return *std::get<std::optional<P>>(Policies); }
  template <class P> const P &PolicyOf() const { return *std::get<std::optional<P>>(Policies); }
  // Calls f(policy) with the model's policy, for what is not compiled per shape.
  template <class F> decltype(auto) WithPolicy(F &&f) const {
    return WithShape([&]<class Shape>() { return f(PolicyOf<typename Shape::Policy>()); });
  }
  template <class F> decltype(auto) WithPolicy(F &&f) {
    return WithShape([&]<class Shape>() { return f(PolicyOf<typename Shape::Policy>()); });
  }
  // The slot holding a block number, or -1: what OPT asks of a block whose next use comes into
  // view.
  auto CachedSlotOf() const {
    return [this](std::uint32_t block) { return Index.Find(block << BlockBits); };
  }
  // Asks the processor to fetch what the look-up of address reads: the mapped slot or the index
  // bucket, and the classifier's entries. Changes nothing. Always inlined, here and in the parts
  // it calls: the compiler takes a function that only prefetches for one without effect, and
  // drops its calls.
  template <class Shape> [[gnu::always_inline]] void Prefetch(std::uint32_t address) const {
    const std::uint32_t blockNumber = address >> BlockBits;
    if constexpr (Shape::Associative)
      Index.Prefetch(blockNumber << BlockBits);
    else
      __builtin_prefetch(&BlockTable[blockNumber & (BlockCount - 1)]);
    if constexpr (Shape::Classifies) Classifier->Prefetch(blockNumber);
  }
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
  // The half-step of HalfStep; without Report it fills no result (RunHalfSteps, RunAccesses).
  template <bool Report, class Shape> void Step(TStepResult &result);
  // RunHalfSteps and RunAccesses in the model's shape. Flattened: every call of their loops whose
  // body the compiler sees (the block operations, the classification) is compiled into them.
  template <class Shape>
  [[gnu::flatten, gnu::noinline]] std::int64_t RunHalfStepsIn(std::int64_t count);
  template <class Shape>
  [[gnu::flatten, gnu::noinline]] std::int64_t RunAccessesIn(std::int64_t count);
  // The half-step's result completed with the access as the model now holds it.
  void Complete(TStepResult &result) const;
  // A write into a cached block, as a write hit does it and a write miss that places its block:
  // the block is modified under both write-hit policies, and under write-through the word also
  // goes on to memory.
  void WriteWord(TCacheBlock &block);
  // Files the access under way in History, with the slot it used.
  template <class Shape> void FileAccess();
  // Before a look-up that needs History's oldest chunk for its pending entry: forgets what taking
  // the chunk's accesses back would need.
  void DropOldestAccesses();
  static TMissClass ClassOf(const TStoredAccess &access);
  static void SetClass(TStoredAccess &access, TMissClass missClass);
  void CountMiss(TMissClass missClass, std::int64_t by);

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
    return static_cast<std::uint16_t>(access.SlotBits >> WayBits);
  }
  void SetPrevSetBefore(TStoredAccess &access, std::uint16_t set) const {
    access.SlotBits = static_cast<std::uint16_t>((access.SlotBits & WayMask()) | set << WayBits);
  }
  std::uint32_t WayMask() const { return WaysPerSet() - 1; }

  // log2 of the slots per set in the set-associative organisation (BlockCount / Sets, both powers
  // of two); log2 BlockCount otherwise. Found once: a set's range is needed at every placement.
  const std::uint8_t WayBits;
  // Whether what a look-up reads outgrows the processor's own caches (a large block index or
  // table, a large record of referenced blocks), so that asking for it early (Prefetch,
  // PrefetchAhead) saves more than working out what to ask for costs.
  const bool PrefetchPays;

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
  // The block operations of FindBlock and PlaceBlock in a step shape (BlockPlacement.h).
  template <class Shape> std::int32_t Find(std::uint32_t address);
  template <class Shape>
  std::int32_t Place(std::uint32_t address, std::uint16_t &set, std::uint32_t &victimAddress);
  template <class Shape> void Fill(std::uint32_t slot, std::uint32_t blockAddress);
  template <class Shape> void Overwrite(std::uint32_t slot, std::uint32_t blockAddress);

  std::vector<TCacheBlock> BlockTable;
  TBlockIndex Index; // the two associative organisations only
  // Sees every reference, for the miss classes of the accesses.
  std::optional<TMissClassifier> Classifier; // all but TExplanation::None
  // The replacement policy, in the two associative organisations: the one of Settings.Replacement
  // is built, the others stay empty.
  TPolicies::TAny Policies;
  // Number of Valid slots in the whole cache (orAssociative) or in each set (orSetAssociative):
  // because the Valid slots of a range are a prefix of it, the first empty slot that the plain
  // scan finds is first + FilledSlots[range].
  std::vector<std::uint32_t> FilledSlots;
  // Unwrapped address of the current segment access. Addresses wrap modulo MemorySize, but the
  // test that ends a segment must see the last address before it wraps.
  std::int64_t SegCursor = 0;
};
