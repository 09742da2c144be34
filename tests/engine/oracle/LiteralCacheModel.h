#pragma once
// A deliberately plain second model of the simulation, for the tests and the benchmark to hold
// the engine against. Every rule is written the way the program's rules are worded: look-up scans
// the whole table, filling scans the range for the first empty slot, the fewest-uses choice scans
// the range, the FIFO queues are plain deques, and a half-step is the next one of its access's
// case, each case saying what it moves. No index, no tree, nothing shared with the engine but its
// value types and the one random source.

#include "model/StepResult.h"
#include "settings/SimSettings.h"

#include <array>
#include <cstdint>
#include <deque>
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
  std::int32_t Phase = 1;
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
  std::uint8_t PrevSet = 0;
  std::uint8_t CurSet = 0;
  bool IsHit = false;
  bool IsWrite = false;
  bool VictimDirty = false;
  bool FetchPending = false;

  std::vector<TLiteralBlock> Blocks;
  std::deque<std::int32_t> Queue;                     // FIFO queue of the whole cache
  std::array<std::deque<std::int32_t>, 16> SetQueues; // FIFO queues of the sets

  std::int32_t FindBlock(std::uint32_t address);
  std::int32_t PlaceBlock(std::uint32_t address, std::uint8_t &set, std::uint32_t &victimAddress);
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

  std::int32_t ChooseVictim(std::uint32_t first, std::uint32_t count,
                            std::deque<std::int32_t> &queue);
  std::int32_t FillOrReplace(std::uint32_t first, std::uint32_t count, std::uint32_t blockAddress,
                             std::deque<std::int32_t> &queue, std::uint32_t &victimAddress);
  void WriteBackCheck(std::uint32_t slot, std::uint32_t &victimAddress);

  // The segment's current address before it is wrapped into the memory, so the test that ends a
  // segment sees how far the segment has really gone.
  std::int64_t SegCursor = 0;
  TDueHalfStep Due = TDueHalfStep::Lookup;
};
