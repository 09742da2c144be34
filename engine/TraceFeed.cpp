/*
 * Implements the hand-over of trace accesses from one reader thread to waiting model threads. The
 * reader fills blocks that never move and now and then publishes its count; Wait sleeps until that
 * count suffices or the feed ends.
 */
#include "TraceFeed.h"

#include <algorithm>
#include <cassert>
#include <utility>

TTraceFeed::TTraceFeed(std::size_t maxAccesses) : MaxAccesses(maxAccesses) {
  assert(MaxAccesses >= 1 && "room for at least one access");
}

TTraceFeed::TTraceFeed(std::shared_ptr<const TTrace> whole) : WholeTrace(std::move(whole)) {
  const std::vector<TTraceAccess> &accesses = WholeTrace->Accesses;
  // The blocks point straight into the loaded trace, at indexes 0, 4096, 12288 and so on; nothing
  // is copied.
  for (std::size_t block = 0; block < MaxBlocks && BlockStart(block) < accesses.size(); ++block)
    Blocks[block] = accesses.data() + BlockStart(block);
  MaxAccesses = Written = accesses.size();
  Ended = true;
  Published.store(Written, std::memory_order_relaxed);
  End.store(Written, std::memory_order_relaxed);
}

void TTraceFeed::Append(TTraceAccess access) {
  if (Ended) return;
  if (Next == BlockEnd) {
    assert(Written < MaxAccesses && "no more than maxAccesses");
    const std::size_t block = Owned.size();
    // With room for 10000 accesses the blocks get 4096 and then the remaining 5904, not 8192.
    const std::size_t size = std::min(FirstBlockAccesses << block, MaxAccesses - Written);
    Owned.push_back(std::make_unique_for_overwrite<TTraceAccess[]>(size));
    Next = Owned.back().get();
    BlockEnd = Next + size;
    Blocks[block] = Next;
  }
  *Next++ = access;
  if (++Written % PublishAccesses == 0) Publish(false);
}

void TTraceFeed::Finish() {
  if (Ended) return;
  Publish(true);
  Ended = true;
}

void TTraceFeed::Fail() {
  if (Ended) return;
  {
    // Changing Failed under the lock keeps a waiter from missing it between its check and its
    // sleep.
    const std::lock_guard<std::mutex> lock(Lock);
    Failed = true;
  }
  Changed.notify_all();
  Ended = true;
}

void TTraceFeed::Publish(bool complete) {
  {
    const std::lock_guard<std::mutex> lock(Lock);
    // End first: a model that sees the last count sees the end with it.
    if (complete) End.store(Written, std::memory_order_relaxed);
    Published.store(Written, std::memory_order_release);
  }
  Changed.notify_all();
}

std::optional<std::size_t> TTraceFeed::Wait(std::size_t count) const {
  const std::size_t published = Published.load(std::memory_order_acquire);
  // The usual case takes no lock; the acquire load makes the accesses below the count visible.
  if (published >= count) return published;
  std::unique_lock<std::mutex> lock(Lock);
  Changed.wait(lock, [&] {
    return Failed || End.load(std::memory_order_relaxed) != NoEnd ||
           Published.load(std::memory_order_relaxed) >= count;
  });
  if (Failed) return std::nullopt;
  return Published.load(std::memory_order_relaxed);
}
