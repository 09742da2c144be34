#include "explain/AccessHistory.h"

#include "base/HugePages.h"

#include <cassert>
#include <mutex>
#include <vector>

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

namespace {

// The chunks of histories that are gone, kept for the next ones, at most a full history's worth:
// a new simulation then writes its accesses into memory already mapped, where fresh memory costs a
// page fault and the clearing of every page, which on some systems takes longer than the whole
// run of a small cache. Models may live on several threads.
class TChunkPool {
public:
  ~TChunkPool() { Release(); }
  void *Take() {
    const std::lock_guard lock(Mutex);
    if (Kept.empty()) return nullptr;
    void *chunk = Kept.back();
    Kept.pop_back();
    return chunk;
  }
  // Keeps chunk, or frees it when enough are kept.
  void Give(void *chunk) {
    {
      const std::lock_guard lock(Mutex);
      if (Kept.size() < DefaultHistoryChunks) {
        Kept.push_back(chunk);
        return;
      }
    }
    FreeLarge(chunk, TAccessHistory::ChunkBytes);
  }
  void Release() {
    const std::lock_guard lock(Mutex);
    for (void *chunk : Kept)
      FreeLarge(chunk, TAccessHistory::ChunkBytes);
    Kept.clear();
  }

private:
  std::mutex Mutex;
  std::vector<void *> Kept;
};

TChunkPool &Pool() {
  static TChunkPool pool;
  return pool;
}

} // namespace

TAccessHistory::TAccessHistory(std::size_t maxChunks) : MaxChunks(maxChunks) {
  // The pool is made before any history is complete, so it outlives every one, also a history
  // that lives until the program ends.
  Pool();
}

TAccessHistory::TChunk TAccessHistory::NewChunk() {
  void *chunk = Pool().Take();
  return TChunk(static_cast<TStoredAccess *>(chunk ? chunk : AllocateLarge(ChunkBytes)));
}

void TAccessHistory::TChunkFree::operator()(TStoredAccess *chunk) const {
  Pool().Give(chunk);
}

void TAccessHistory::ReleaseKeptChunks() {
  Pool().Release();
}
