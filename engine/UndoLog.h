#pragma once
// The journal that lets a model take back its half-steps: one small record per half-step with
// what the half-step overwrote, newest last.

#include "VrstaRutine.h"

#include <cstddef>
#include <cstdint>
#include <deque>
#include <vector>

// What one half-step changed, as it was before. A half-step changes the scalar fields of the
// model, at most one slot of the block table (the slot found, written or placed; the structures
// kept for speed follow that slot), at most one FIFO queue by one enqueue or one rotation, and the
// random state. Counters only grow, by the amounts in Deltas.
struct TUndoRecord {
  TQueueNode *TailBefore = nullptr; // the queue's tail before an enqueue or a rotation
  std::int64_t SegCursor = 0;       // before; restored from the segment journal on a new segment
  std::uint32_t RandomState = 0;
  std::int32_t CurAddress = 0;
  std::int32_t CurBlock = 0;
  std::int32_t Slot = -1; // the slot the half-step changed, -1 for none; its old content follows
  std::uint32_t SlotAddress = 0;
  std::uint32_t SlotUses = 0;
  std::uint16_t Flags = 0;  // the model's flags and the old slot's, see the F* bits
  std::uint16_t Deltas = 0; // what the counters grew by, see the D* bits
  std::uint8_t PrevSet = 0;
  std::uint8_t CurSet = 0;
  std::uint8_t Result = 0; // the half-step's result, see the R* bits
  std::uint8_t Queue = 0;  // qaNone, qaEnqueued or qaRotated

  enum : std::uint16_t {
    FPhase2 = 1 << 0,
    FIsHit = 1 << 1,
    FIsWrite = 1 << 2,
    FVictimDirty = 1 << 3,
    FFetchPending = 1 << 4,
    FSlotValid = 1 << 5,
    FSlotDirty = 1 << 6,
  };
  enum : std::uint16_t {
    DAddress = 1 << 0,
    DWrite = 1 << 1,
    DHit = 1 << 2, // Hits and CacheAccesses
    DMemory = 1 << 3,
    DEviction = 1 << 4,
    DWriteBack = 1 << 5,
    DMissClassShift = 6, // two bits: the miss class counted, 0 for none
  };
  enum : std::uint8_t {
    RKindMask = 3,
    RNewSegment = 1 << 2,
    RWordToMemory = 1 << 3,
    RBlockToMemory = 1 << 4,
    RBlockFromMemory = 1 << 5,
    RPlaced = 1 << 6,
    RSetMoves = 1 << 7,
  };
  enum : std::uint8_t { qaNone, qaEnqueued, qaRotated };
};

// The segment state before a look-up that began a new segment; kept apart from the records, as new
// segments are rare.
struct TSegmentUndo {
  std::int64_t SegCursor = 0;
  std::int32_t SegStart = 0;
  std::int32_t SegSize = 0;
};

// The newest Capacity records, as a ring: when it is full the oldest record is dropped, and with
// it the oldest half-step that can be taken back. Invariant: SegmentUndos holds one entry for each
// record held with RNewSegment set, in the same order.
class TUndoLog {
public:
  explicit TUndoLog(std::size_t capacity) : Capacity(capacity) {}

  std::size_t Size() const { return Count; }
  std::size_t MaxSize() const { return Capacity; }
  std::size_t MemoryBytes() const {
    return Records.capacity() * sizeof(TUndoRecord) + SegmentUndos.size() * sizeof(TSegmentUndo);
  }

  void Push(const TUndoRecord &record, const TSegmentUndo *segment);
  // The newest record. Precondition: Size() > 0.
  const TUndoRecord &Top() const { return Records[Index(Count - 1)]; }
  // Removes the newest record, and its segment entry into segment when it has one.
  TUndoRecord Pop(TSegmentUndo &segment);
  void Clear();

private:
  std::size_t Index(std::size_t fromOldest) const {
    const std::size_t k = Oldest + fromOldest;
    return k < Records.size() ? k : k - Records.size();
  }

  std::size_t Capacity;
  std::vector<TUndoRecord> Records; // grows to Capacity, then is used as a ring
  std::size_t Oldest = 0;
  std::size_t Count = 0;
  std::deque<TSegmentUndo> SegmentUndos;
};
