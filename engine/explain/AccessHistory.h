#pragma once
// The completed accesses of a simulation, oldest first, each with what taking it back needs.

#include "explain/HistorySize.h"

#include <cstddef>
#include <cstdint>
#include <deque>
#include <memory>

// One access, in 16 bytes. Besides what the access did, it keeps what its half-steps overwrote
// that cannot be worked out from the model afterwards: the old content of the slot its placement
// took, the set indicator, what its reference changed in the replacement policy (the policy's undo
// token) and in the miss classifier's shadow cache. (The random state before the look-up follows
// from the draws the look-up made; see Undo.cpp.)
struct TStoredAccess {
  std::uint32_t Address = 0;
  // A placement that replaced a block: that block's address (the displaced block). A hit, or the
  // fill of an empty slot, displaces none: the policy's undo token of the reference (THitUndo).
  std::uint32_t OldSlotAddress = 0;
  // The slot used, as its place in its range, and above it the set indicator before the transfer
  // of a miss; the model packs them (TCacheModel::SlotOf), in the bits of a slot number.
  std::uint16_t SlotBits = 0;
  std::uint8_t Flags = 0;       // the F* bits
  std::uint8_t ReplaceUndo = 0; // the policy's undo token of a replacement (TReplaceUndo)
  std::uint32_t More = MNoSlot; // the M* bits, and above them the classifier's undo record

  bool HasSlot() const { return (More & MNoSlot) == 0; }
  // The miss classifier's TReferenceUndo for the access's reference (27 bits).
  std::uint32_t ShadowUndo() const { return More >> MShadowUndoShift; }
  void SetShadowUndo(std::uint32_t undo) {
    More = (More & ((1u << MShadowUndoShift) - 1)) | undo << MShadowUndoShift;
  }

  enum : std::uint8_t {
    FWrite = 1 << 0,
    FHit = 1 << 1,
    FEvicted = 1 << 2,     // the placement overwrote a Valid block
    FWrittenBack = 1 << 3, // ... a modified one, written back
    FNewSegment = 1 << 4,  // the look-up began a new segment
    FOldDirty = 1 << 5,    // the slot written or placed was modified before
    FVictimDirtyBefore = 1 << 6,
    FFilledFreed = 1 << 7, // the placement filled a slot that an invalidation had emptied
  };
  enum : std::uint32_t {
    MNoSlot = 1 << 0,
    MClassShift = 1, // the miss class, two bits
    MClassMask = 3 << MClassShift,
    MShadowUndoShift = 3, // the undo record, up to 29 bits
  };
};

// The segment state before a look-up that began a new segment.
struct TSegmentUndo {
  std::int64_t SegCursor = 0;
  std::uint32_t RandomBefore = 0; // the random state before the look-up: the draws of a new
                                  // segment are as many as it took to find one that fits
  std::int32_t SegStart = 0;
  std::int32_t SegSize = 0;
};

// A growing array in chunks of ChunkSize accesses, so that growing never moves what it holds; at
// most MaxChunks (at least 1) are kept, and when one more is needed the oldest chunk is dropped.
// The access under way is built in place, in the pending entry just past the last one, so that
// filing it copies nothing.
// Invariant: entries 0 .. Size() - 1 are the newest Size() accesses; Dropped() older ones are gone.
class TAccessHistory {
public:
  static constexpr std::size_t ChunkBits = HistoryChunkBits;
  static constexpr std::size_t ChunkSize = HistoryChunkAccesses;
  // A chunk's memory, huge-page backed where the system has them (HugePages.h): a history fills
  // fresh memory at full speed, and small pages would cost a fault per 4 KiB.
  static constexpr std::size_t ChunkBytes = ChunkSize * sizeof(TStoredAccess);

  explicit TAccessHistory(std::size_t maxChunks = DefaultHistoryChunks);

  std::size_t Size() const { return Count; }
  std::int64_t Dropped() const { return DroppedCount; }
  const TStoredAccess &operator[](std::size_t i) const {
    return Chunks[i >> ChunkBits][i & (ChunkSize - 1)];
  }
  const TStoredAccess &Back() const { return (*this)[Count - 1]; }
  // Whether Pending() drops the oldest chunk (whose ChunkSize accesses OldestChunk() holds until
  // then) to make room.
  bool PendingDropsOldest() const { return Next == ChunkEnd && Chunks.size() == MaxChunks; }
  const TStoredAccess *OldestChunk() const { return Chunks.front().get(); }
  // The pending entry, where the next access is built; its content is the caller's until Commit.
  TStoredAccess &Pending() {
    if (Next == ChunkEnd) StartChunk();
    return *Next;
  }
  // Appends the pending entry as it stands. Precondition: Pending() was called since the last
  // Commit or PopBack.
  void Commit() {
    ++Next;
    ++Count;
  }
  // Takes the newest access off; it stays in place as the pending entry, which is returned.
  TStoredAccess &PopBack();
  std::size_t MemoryBytes() const { return Chunks.size() * ChunkSize * sizeof(TStoredAccess); }
  // The chunks of histories that are gone are kept for the next ones (a full history's worth at
  // most); this frees them, e.g. before memory is measured.
  static void ReleaseKeptChunks();

private:
  // Makes room for the pending entry: a new chunk, or once MaxChunks are held the oldest one,
  // whose memory is taken over (pages written once stay, so a long run clears no fresh ones).
  void StartChunk();
  // The pending entry in the newest chunk, and that chunk's end; both null before the first
  // chunk. Invariant: Next == Chunks[Count >> ChunkBits] + (Count & (ChunkSize - 1)) while that
  // chunk exists, else Next == ChunkEnd (every chunk full).
  TStoredAccess *Next = nullptr;
  TStoredAccess *ChunkEnd = nullptr;
  std::size_t MaxChunks;
  struct TChunkFree {
    void operator()(TStoredAccess *chunk) const;
  };
  using TChunk = std::unique_ptr<TStoredAccess[], TChunkFree>;
  static TChunk NewChunk();

  std::deque<TChunk> Chunks;
  std::size_t Count = 0;
  std::int64_t DroppedCount = 0;
};
