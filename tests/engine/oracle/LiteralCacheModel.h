#pragma once
// A deliberately plain second model of the simulation, for the tests and the benchmark to hold
// the engine against. Every rule is written the way the program's rules are worded: look-up scans
// the whole table, filling scans the range for the first empty slot, the fewest-uses choice scans
// the range, the FIFO queues are plain deques, LRU keeps a time stamp per slot and scans for the
// oldest, PLRU keeps its tree bits per range and walks them from the root, SRRIP keeps a value per
// slot and ages them one step at a time, and a half-step is the next one of its access's case, each
// case saying what it moves. No index, no tree of minima, nothing shared with the engine but its
// value types and the one random source.

#include "model/Phase.h"
#include "model/StepResult.h"
#include "settings/SimSettings.h"
#include "trace/Trace.h"

#include <cstdint>
#include <deque>
#include <memory>
#include <unordered_map>
#include <vector>

struct TLiteralBlock {
  std::uint32_t Address = 0;
  std::uint32_t Uses = 0;
  bool Valid = false;
  bool Dirty = false;
};

// Precondition: the settings are ones the engine accepts (the oracle checks nothing).
class TLiteralCacheModel {
public:
  explicit TLiteralCacheModel(const TSimSettings &settings);

  const TSimSettings Settings;

  std::int32_t CurAddress = 0;
  TPhase Phase = TPhase::Lookup;
  std::uint32_t BlockCount = 0;
  std::uint8_t BlockBits = 0;
  std::uint8_t WordBits = 0;
  std::int32_t SegStart = 0;
  std::int32_t SegSize = 0;
  std::int32_t Addresses = 0;
  std::int32_t WriteAccesses = 0;
  std::int32_t Hits = 0;
  std::int32_t CacheAccesses = 0;
  std::int32_t MemAccesses = 0;
  std::int32_t CurBlock = 0;
  std::int32_t TransfersPerBlock = 0;
  std::uint16_t PrevSet = 0;
  std::uint16_t CurSet = 0;
  bool IsHit = false;
  bool IsWrite = false;
  bool VictimDirty = false;
  bool FetchPending = false;

  std::vector<TLiteralBlock> Blocks;
  // When set, the accesses come from here in order (a trace), in place of the draws.
  std::shared_ptr<const std::vector<TTraceAccess>> Given;
  std::size_t GivenNext = 0;
  // The ranges a block may take: the whole cache, or the sets; none in the direct organisation.
  std::uint32_t RangeCount = 0;
  std::uint32_t SlotsPerRange = 0;
  std::vector<std::deque<std::int32_t>> Queues; // FIFO, by range: oldest first
  std::vector<std::int64_t> LastUse;            // LRU, by slot: References at its last reference
  std::int64_t References = 0;
  // PLRU, by range: element k the bit of inner node k (node 1 the root, children 2k and 2k + 1);
  // 0 means the victim lies in the lower half.
  std::vector<std::vector<std::uint8_t>> TreeBits;
  std::vector<std::uint8_t> Rrpv; // SRRIP, by slot: 3 until filled
  // OPT: the number (from 0) of the next access to the block after the last one begun, within
  // the next OptLookAhead accesses; -1 when there is none.
  static constexpr std::int64_t OptLookAhead = std::int64_t{1} << 22;
  std::int64_t NextUseOf(std::uint32_t blockAddress) const;

  std::int32_t FindBlock(std::uint32_t address);
  std::int32_t PlaceBlock(std::uint32_t address, std::uint16_t &set, std::uint32_t &victimAddress);
  bool NextAddress();
  bool IsWriteAccess();
  TStepResult HalfStep();
  double HitRatio() const;
  std::int64_t AverageAccessTime(std::int32_t cacheTime, std::int32_t memTime) const;

private:
  // The half-step that the access calls for next; Phase and FetchPending follow from it.
  enum class TDueHalfStep { Lookup, HitTransfer, WriteAround, Placement, Fetch };
  TStepResult Lookup();
  TStepResult HitTransfer();
  TStepResult WriteAroundTransfer();
  // The block placed; under write-back a modified block displaced goes to memory first, in a
  // half-step of its own, and the fetch follows.
  TStepResult Placement();
  TStepResult Fetch();

  std::int32_t ChooseVictim(std::uint32_t range);
  std::int32_t FillOrReplace(std::uint32_t range, std::uint32_t blockAddress,
                             std::uint32_t &victimAddress);
  // A hit (fill false) or a fill of slot, in LRU, PLRU and SRRIP.
  void Reference(std::uint32_t slot, bool fill);
  void WriteBackCheck(std::uint32_t slot, std::uint32_t &victimAddress);

  // The segment's current address before it is wrapped into the memory, so the test that ends a
  // segment sees how far the segment has really gone.
  std::int64_t SegCursor = 0;
  TDueHalfStep Due = TDueHalfStep::Lookup;

  // OPT: a copy of this model, made before the first access, runs its stream ahead on a random
  // state of its own; by block address, the numbers of the accesses to it so far known, in order.
  void LookAhead();
  std::shared_ptr<TLiteralCacheModel> Twin;
  std::uint32_t TwinRandom = 0;
  std::int64_t Known = 0;
  std::unordered_map<std::uint32_t, std::vector<std::int64_t>> AccessesTo;
};
