/*
 * Passes accesses from one appending thread to the models' threads through a ring indexed by a
 * mask. Changed wakes the models when the published count grows or the feed ends, and Freed wakes
 * the appender when the slowest reader moves on. Between publications Append works on its own
 * fields without the lock.
 */
#include "trace/TraceFeed.h"

#include <algorithm>
#include <bit>
#include <cassert>
#include <numeric>
#include <utility>

TTraceFeed::TTraceFeed(std::size_t windowAccesses, std::size_t readers)
    : WindowMask(windowAccesses - 1), Released(readers, 0), Passed(readers == 0 ? NoEnd : 0),
      Owned(std::make_unique_for_overwrite<TTraceAccess[]>(windowAccesses)) {
  assert(std::has_single_bit(windowAccesses) && "a window of a power of two");
  Window = Owned.get();
  RoomUntil = readers == 0 ? NoEnd : windowAccesses;
}

// WindowMask stays NoEnd, all ones, so an index is masked to itself. Relaxed stores are enough
// because no other thread has the object yet.
TTraceFeed::TTraceFeed(std::shared_ptr<const TTrace> whole) : WholeTrace(std::move(whole)) {
  Window = WholeTrace->Accesses.data();
  Written = WholeTrace->Accesses.size();
  Ended = true;
  Published.store(Written, std::memory_order_relaxed);
  End.store(Written, std::memory_order_relaxed);
}

void TTraceFeed::Append(TTraceAccess access) {
  if (Ended) return;
  // RoomUntil is a cached limit that spares a lock per access. With a window of 8 the first wait
  // comes at Written 8; if Passed is then 3, the limit becomes 11.
  if (Written == RoomUntil) WaitForRoom();
  Owned[Written & WindowMask] = access;
  ++AddressWidths[static_cast<std::size_t>(std::bit_width(access.Address))];
  if (++Written % PublishAccesses == 0) Publish(false);
}

void TTraceFeed::WaitForRoom() {
  Publish(false);
  std::unique_lock<std::mutex> lock(Lock);
  Freed.wait(lock, [&] { return Passed == NoEnd || Written - Passed <= WindowMask; });
  RoomUntil = Passed == NoEnd ? NoEnd : Passed + WindowMask + 1;
}

void TTraceFeed::Release(std::size_t reader, std::size_t count) {
  bool freed = false;
  {
    const std::lock_guard<std::mutex> lock(Lock);
    std::size_t &released = Released.at(reader);
    released = std::max(released, count);
    // Only the slowest reader frees room: with 5 and 9 released, raising the 9 to 12 leaves Passed
    // at 5 and wakes nobody.
    const std::size_t passed = std::ranges::min(Released);
    freed = passed != Passed;
    Passed = passed;
  }
  if (freed) Freed.notify_one();
}

void TTraceFeed::Finish() {
  if (Ended) return;
  Publish(true);
  Ended = true;
}

void TTraceFeed::Fail() {
  if (Ended) return;
  {
    // Setting Failed under the lock keeps a model from missing the wake-up between its check and
    // its sleep.
    const std::lock_guard<std::mutex> lock(Lock);
    Failed = true;
  }
  Changed.notify_all();
  Ended = true;
}

// For 1048576, which is 2^20, the sum takes widths 21 to 32.
std::int64_t TTraceFeed::AccessesFrom(std::uint32_t size) const {
  assert(std::has_single_bit(size) && "a size that is a power of two");
  // An address is at or beyond 2^k exactly when it has more than k significant bits.
  const auto widest = AddressWidths.begin() + std::countr_zero(size) + 1;
  return std::accumulate(widest, AddressWidths.end(), std::int64_t{0});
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
  // Needs no lock, and still serves accesses published before a failure.
  if (published >= count) return published;
  std::unique_lock<std::mutex> lock(Lock);
  Changed.wait(lock, [&] {
    return Failed || End.load(std::memory_order_relaxed) != NoEnd ||
           Published.load(std::memory_order_relaxed) >= count;
  });
  if (Failed) return std::nullopt;
  return Published.load(std::memory_order_relaxed);
}
