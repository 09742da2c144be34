#include "AccessHistory.h"

#include "HugePages.h"

#include <cassert>

static_assert(sizeof(TStoredAccess) == 16);

void TAccessHistory::StartChunk() {
  // Every chunk held is full (a PopBack keeps the chunk of the pending entry, so Next would point
  // into it).
  assert(Count == Chunks.size() * ChunkSize);
  if (Chunks.size() == MaxChunks) {
    Chunks.push_back(std::move(Chunks.front()));
    Chunks.pop_front();
    Count -= ChunkSize;
    DroppedCount += static_cast<std::int64_t>(ChunkSize);
  } else {
    Chunks.push_back(NewChunk());
  }
  Next = Chunks.back().get();
  ChunkEnd = Next + ChunkSize;
}

TStoredAccess &TAccessHistory::PopBack() {
  assert(Count > 0 && "PopBack on an empty history");
  --Count;
  // Keeps the chunk that now holds the pending entry, frees any beyond it.
  while (Chunks.size() > (Count >> ChunkBits) + 1)
    Chunks.pop_back();
  Next = Chunks.back().get() + (Count & (ChunkSize - 1));
  ChunkEnd = Chunks.back().get() + ChunkSize;
  return *Next;
}

TAccessHistory::TChunk TAccessHistory::NewChunk() {
  return TChunk(static_cast<TStoredAccess *>(AllocateLarge(ChunkBytes)));
}

void TAccessHistory::TChunkFree::operator()(TStoredAccess *chunk) const {
  FreeLarge(chunk, ChunkBytes);
}
