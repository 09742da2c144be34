#pragma once
// The accesses of a trace that models run while it is still being read: the reader (TraceReader.h)
// appends them on its thread, and the models on theirs take those published so far, waiting when
// they catch up, so that reading and simulating overlap. A trace loaded whole is a feed complete
// from the start.
//
//   reader thread: Append ... Append (published every PublishAccesses) ... Finish or Fail
//   model threads: Wait(count) ──> accesses [0, published) ──> operator[]

#include "Trace.h"

#include <array>
#include <atomic>
#include <bit>
#include <condition_variable>
#include <cstddef>
#include <limits>
#include <memory>
#include <mutex>
#include <optional>
#include <vector>

class TTraceFeed {
public:
  // Accesses published at once: the models wait at most this many behind the reader.
  static constexpr std::size_t PublishAccesses = std::size_t{1} << 16;

  // Empty and growing, with room for maxAccesses (at least 1), which bounds its memory.
  explicit TTraceFeed(std::size_t maxAccesses);
  // Complete from the start: the accesses of a trace loaded whole, which the feed keeps.
  explicit TTraceFeed(std::shared_ptr<const TTrace> whole);
  TTraceFeed(const TTraceFeed &) = delete;
  TTraceFeed &operator=(const TTraceFeed &) = delete;

  // The reader's side, from one thread. Append takes one more access, at most maxAccesses in all;
  // Finish publishes the rest and completes the feed; Fail ends it without completing it (the
  // reading failed). Each after Finish or Fail does nothing.
  void Append(TTraceAccess access);
  void Finish();
  void Fail();

  // The models' side, from any thread. Wait blocks until count accesses are published or the feed
  // ended; it returns how many are published (fewer than count only in a complete feed), or
  // nothing when the feed failed before count were.
  std::optional<std::size_t> Wait(std::size_t count) const;
  // Complete, with at most count accesses.
  bool EndsAt(std::size_t count) const { return count >= End.load(std::memory_order_relaxed); }
  // Precondition: index below a count that Wait returned on this thread, or below the size of a
  // feed complete from the start.
  const TTraceAccess &operator[](std::size_t index) const {
    // Block k holds the indexes from FirstBlockAccesses * (2^k - 1) on: shifted by
    // FirstBlockAccesses, its indexes are those whose highest bit is bit k of the first block's.
    const std::size_t shifted = index + FirstBlockAccesses;
    const std::size_t highest = std::bit_width(shifted) - 1;
    return Blocks[highest - FirstBlockBits][shifted - (std::size_t{1} << highest)];
  }
  // The trace that was loaded whole; null for one being read.
  const TTrace *Whole() const { return WholeTrace.get(); }

private:
  static constexpr std::size_t FirstBlockBits = 12;
  static constexpr std::size_t FirstBlockAccesses = std::size_t{1} << FirstBlockBits;
  static constexpr std::size_t NoEnd = std::numeric_limits<std::size_t>::max();
  // Block k has FirstBlockAccesses * 2^k accesses, so that a fixed table covers any count.
  static constexpr std::size_t MaxBlocks =
      std::numeric_limits<std::size_t>::digits - FirstBlockBits;

  // The first index of block k.
  static std::size_t BlockStart(std::size_t block) {
    return (FirstBlockAccesses << block) - FirstBlockAccesses;
  }
  void Publish(bool complete);

  // The models read the accesses below Published, and the entries of Blocks that hold them, with
  // no lock: the reader writes an access, and a block's entry, before it publishes a count that
  // covers it (a release store, and under Lock), and never touches either again; a model reads
  // only below a count it took with an acquire load or under Lock. A block never moves: the feed
  // grows by adding blocks, each twice the size of the one before, the last cut to maxAccesses.
  std::array<const TTraceAccess *, MaxBlocks> Blocks{};
  std::atomic<std::size_t> Published{0};
  // The count of a complete feed; NoEnd while it grows and after it failed. Stored before the last
  // count is published, so that a model that took that count sees the end too.
  std::atomic<std::size_t> End{NoEnd};

  // Lock guards Failed and orders every change of Published and End with the waits on Changed.
  mutable std::mutex Lock;
  mutable std::condition_variable Changed;
  bool Failed = false;

  // The reader's alone: the blocks it owns, and where the next access goes.
  std::vector<std::unique_ptr<TTraceAccess[]>> Owned;
  std::size_t MaxAccesses = 0;
  std::size_t Written = 0;
  TTraceAccess *Next = nullptr;
  TTraceAccess *BlockEnd = nullptr;
  bool Ended = false;

  std::shared_ptr<const TTrace> WholeTrace; // a trace loaded whole, whose accesses Blocks holds
};
