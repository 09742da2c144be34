#pragma once
// The completed accesses of a simulation, oldest first, each with what taking it back needs.

#include <cstddef>
#include <cstdint>
#include <deque>
#include <memory>

// One access. Besides what the access did, it keeps what its half-steps overwrote that cannot be
// worked out from the model afterwards: the random state before its look-up, the old content of
// the slot its placement took, the queue's tail before that placement and the set indicator.
struct TStoredAccess {
  std::uint32_t Address = 0;
  std::uint32_t OldSlotAddress = 0;  // the placed slot's block address before (the displaced block)
  std::int32_t Slot = -1;            // the slot used; -1 for a write-around write miss
  std::uint32_t RandomBefore = 0;    // the random state before the look-up
  std::int32_t QueueTailBefore = -1; // FIFO placement: the slot queued last before it; -1 for none
  std::uint8_t Set = 0;              // the block's set (set-associative cache)
  std::uint8_t Flags = 0;            // the F* bits and the miss class
  std::uint8_t PrevSetBefore = 0;    // PrevSet before the transfer of a miss
  std::uint8_t Spare = 0;

  enum : std::uint8_t {
    FWrite = 1 << 0,
    FHit = 1 << 1,
    FEvicted = 1 << 2,     // the placement overwrote a Valid block
    FWrittenBack = 1 << 3, // ... a modified one, written back
    FNewSegment = 1 << 4,  // the look-up began a new segment
    FOldDirty = 1 << 5,    // the slot written or placed was modified before
    FVictimDirtyBefore = 1 << 6,
    ClassShift = 7, // with Spare's low bit: the miss class, two bits
  };
};

// The segment state before a look-up that began a new segment.
struct TSegmentUndo {
  std::int64_t SegCursor = 0;
  std::int32_t SegStart = 0;
  std::int32_t SegSize = 0;
};

// A growing array in chunks of ChunkSize accesses, so that growing never moves what it holds; at
// most MaxChunks (at least 1) are kept, and when one more is needed the oldest chunk is dropped.
// Invariant: entries 0 .. Size() - 1 are the newest Size() accesses; Dropped() older ones are gone.
class TAccessHistory {
public:
  static constexpr std::size_t ChunkBits = 16;
  static constexpr std::size_t ChunkSize = std::size_t{1} << ChunkBits;
  static constexpr std::size_t DefaultMaxChunks = 32; // 2,097,152 accesses, 48 MiB

  explicit TAccessHistory(std::size_t maxChunks = DefaultMaxChunks) : MaxChunks(maxChunks) {}

  std::size_t Size() const { return Count; }
  std::int64_t Dropped() const { return DroppedCount; }
  const TStoredAccess &operator[](std::size_t i) const {
    return Chunks[i >> ChunkBits][i & (ChunkSize - 1)];
  }
  const TStoredAccess &Back() const { return (*this)[Count - 1]; }
  // Appends an access; returns the chunk that had to give way (null when none), whose accesses
  // the caller may still read until the next Push.
  const TStoredAccess *Push(const TStoredAccess &access) {
    if (Next == ChunkEnd) return PushIntoNewChunk(access);
    *Next++ = access;
    ++Count;
    return nullptr;
  }
  TStoredAccess PopBack();
  std::size_t MemoryBytes() const { return Chunks.size() * ChunkSize * sizeof(TStoredAccess); }

private:
  const TStoredAccess *PushIntoNewChunk(const TStoredAccess &access);
  // Where the next access goes in the newest chunk, and that chunk's end; both null before the
  // first chunk. Invariant: Next == Chunks[Count >> ChunkBits] + (Count & (ChunkSize - 1)) while
  // that chunk exists.
  TStoredAccess *Next = nullptr;
  TStoredAccess *ChunkEnd = nullptr;
  std::size_t MaxChunks;
  // A chunk's memory, aligned to 2 MiB and marked for huge pages where the system has them: a
  // history fills fresh memory at full speed, and small pages would cost a fault per 4 KiB.
  struct TChunkFree {
    void operator()(TStoredAccess *chunk) const;
  };
  using TChunk = std::unique_ptr<TStoredAccess[], TChunkFree>;
  static TChunk NewChunk();

  std::deque<TChunk> Chunks;
  TChunk DroppedChunk;
  std::size_t Count = 0;
  std::int64_t DroppedCount = 0;
};
