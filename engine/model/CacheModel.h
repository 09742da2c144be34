#pragma once
// The simulation engine, as the windows, the command line and the sweeps see it. Start here.
//
//   TSimSettings ──CheckSettings──> TCacheModel(settings)
//                                        │ HalfStep()  (look-up, then transfer, with a write-back
//                                        │              half-step between them when one is due)
//                                        ├─ the address stream (the generator, or a trace)
//                                        ├─ the cache level L1: slots, index, policy, counters
//                                        └─> TStepResult + Statistics() ──> figures (Figures.h)
//
// The window calls HalfStep, draws what the TStepResult and the accessors say, and shows the
// counters; batch runs and sweeps call RunHalfSteps / RunAccesses, the same half-steps without a
// result. Nothing here draws, and nothing here uses Qt. The simulation itself (Simulation.h,
// CacheLevel.h) stays behind this header, so that a window that reads the model compiles
// without the engine's internals.

#include "explain/AccessRecord.h"
#include "explain/HistorySize.h"
#include "explain/PolicyState.h"
#include "explain/Statistics.h"
#include "model/CacheBlock.h"
#include "model/Explanation.h"
#include "model/Invalidation.h"
#include "model/Phase.h"
#include "model/StepResult.h"
#include "model/Transfers.h"
#include "settings/SimSettings.h"
#include "trace/ModelTrace.h"

#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <stdexcept>
#include <vector>

class TSimulation;

// Thrown by the constructor for settings that CheckSettings refuses.
class TSettingsRejected : public std::invalid_argument {
public:
  explicit TSettingsRejected(TSettingsError error);
  const TSettingsError Error;
};

struct TModelOptions {
  TExplanation Explanation = TExplanation::Full;
  // Under Full: how many chunks of HistoryChunkAccesses accesses the history keeps (tests make it
  // small).
  std::size_t HistoryChunks = DefaultHistoryChunks;
  // When set, the accesses come from this trace, in order, in place of the generator: no draw
  // decides an address or a write, and the stream ends with the trace (TraceEnded). Each address
  // is taken modulo the memory size and down to its word, as the generator's are. A trace still
  // being read is run only as far as its feed has published it to the model's thread.
  TModelTrace Trace = nullptr;
  // The limits the settings are checked against: the windows' unless an exercise asks for less.
  TLimits Limits = TLimits::Windows;
};

// The state of one simulation. Built once from the settings, it lives until the window closes.
// Every figure it reports is about its one cache level, L1, and the access it stands at: the one
// under way, or the last one completed.
class TCacheModel {
public:
  // Throws TSettingsRejected when CheckSettings refuses the settings.
  explicit TCacheModel(const TSimSettings &settings, TModelOptions options = {});
  ~TCacheModel();
  TCacheModel(const TCacheModel &) = delete;
  TCacheModel &operator=(const TCacheModel &) = delete;

  const TSimSettings &Settings() const;
  TExplanation Explanation() const;
  const TModelTrace &Trace() const; // none for the generated stream

  // The level's shape.
  std::uint32_t BlockCount() const;       // number of slots, 1 .. 65536, a power of two
  std::uint8_t BlockBits() const;         // log2 BlockSize: offset bits inside a block
  std::uint8_t WordBits() const;          // log2 WordSize
  std::int32_t TransfersPerBlock() const; // bus transfers to move one block
  const std::vector<TCacheBlock> &Blocks() const;

  // The access the model stands at.
  std::int32_t CurAddress() const;
  TPhase Phase() const;          // the half-step due (a write-back is a transfer half-step)
  std::int32_t CurBlock() const; // its slot; -1 for none
  std::uint16_t PrevSet() const; // the set indicator before the last placement, and now
  std::uint16_t CurSet() const;
  bool IsHit() const;
  bool IsWrite() const;
  bool VictimDirty() const;      // its placement displaced a modified block under write-back
  bool FetchPending() const;     // ... which is written back: the fetch is still due
  std::int32_t SegStart() const; // the segment of the segment address pattern
  std::int32_t SegSize() const;  // bytes

  // The level's counters, as they stand after the last half-step.
  const TLevelStatistics &Statistics() const;
  std::int64_t Addresses() const { return Statistics().Addresses; } // accesses begun
  std::int64_t WriteAccesses() const { return Statistics().Writes; }
  std::int64_t Hits() const { return Statistics().Hits; }
  std::int64_t CacheAccesses() const { return Statistics().CacheAccesses; }
  std::int64_t MemAccesses() const { return Statistics().MemoryAccesses; }
  std::int64_t Evictions() const { return Statistics().Evictions; }
  std::int64_t WriteBacks() const { return Statistics().WriteBacks; }
  std::int64_t CompulsoryMisses() const { return Statistics().CompulsoryMisses; }
  std::int64_t CapacityMisses() const { return Statistics().CapacityMisses; }
  std::int64_t ConflictMisses() const { return Statistics().ConflictMisses; }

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
  // The same, telling below of every transfer to memory as it happens (a write-back before the
  // fetch it makes room for, then the fetch, then a word written through or around), for a level
  // below to take them (a hierarchy of caches). The counters count them as memory accesses still.
  std::int64_t RunAccesses(std::int64_t count, TTransferSink &below);
  // A trace runs out: every access of it has been completed, so no look-up is left to make.
  bool TraceEnded() const;

  // Where the half-steps stand, for a window that steps back or stops a run at an access, so
  // that it never re-derives the half-step machine.
  // Whether access number Addresses has made its look-up and its last half-step is still due.
  bool AccessUnderWay() const { return Phase() == TPhase::Transfer; }
  // The accesses whose last half-step has been taken: the next half-step belongs to access
  // CompletedAccesses() + 1.
  std::int64_t CompletedAccesses() const {
    return AccessUnderWay() ? Addresses() - 1 : Addresses();
  }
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
  // HistoryChunks * HistoryChunkAccesses once there are more; FirstAccessNumber() is the number
  // of AccessRecord(0).
  std::size_t AccessRecordCount() const;
  std::int64_t FirstAccessNumber() const;
  TAccessRecord AccessRecord(std::size_t index) const;

  // Taking half-steps back. UndoHalfStep restores every field, the block table, the policy, the
  // random state and the counters as they were before the last half-step not yet taken back, so
  // that HalfStep then performs the same half-step again, with the same draws. The newest
  // half-steps of the accesses kept (at least four million) can be taken back; false when none is
  // left.
  bool UndoHalfStep();
  std::int64_t UndoableHalfSteps() const;
  // The result of the last half-step that has not been taken back, as HalfStep returned it;
  // nothing when there is none (a new model, or every half-step taken back).
  std::optional<TStepResult> LastStep() const;
  std::size_t HistoryMemoryBytes() const;

  // For a hierarchy whose level below evicts a block held here (an inclusive hierarchy): empties
  // the slot holding blockAddress, or gives nothing when the block is not held; the half-steps
  // and their undo are untouched, so the hierarchy takes an invalidation back (UndoInvalidation)
  // before it takes back the half-steps of the access that made it. CountInvalidatedMiss counts
  // a miss here on a block so invalidated (by: +1, or -1 to take it back).
  std::optional<TInvalidation> InvalidateBlock(std::uint32_t blockAddress);
  void UndoInvalidation(std::uint32_t blockAddress, const TInvalidation &invalidation);
  void CountInvalidatedMiss(std::int64_t by);

  // Hits / Addresses. Precondition: Addresses >= 1.
  double HitRatio() const;
  // (cacheTime * CacheAccesses + memTime * MemAccesses * TransfersPerBlock) / (CacheAccesses +
  // MemAccesses) in nanoseconds, rounded half to even; 0 while both counters are 0. The sum is
  // formed wide enough for every count and time, so the figure is exact wherever it fits.
  std::int64_t AverageAccessTime(std::int32_t cacheTime, std::int32_t memTime) const;

private:
  const std::unique_ptr<TSimulation> Simulation;
};
