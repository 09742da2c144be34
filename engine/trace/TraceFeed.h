#pragma once
// The accesses of a trace that models run while it is still being read: the reader (TraceReader.h)
// appends them on its thread, and the models on theirs take those published so far, waiting when
// they catch up, so that reading and simulating overlap. A trace loaded whole is a feed complete
// from the start.
//
//   reader thread: Append ... Append (published every PublishAccesses) ... Finish or Fail
//                    └─ waits while the window is full
//   model threads: Wait(count) ──> accesses [released, published) ──> operator[] ──> Release
//
// A feed being read keeps only a window of the trace, so that its memory stays the same however
// long the trace is: the models' threads (its readers, a fixed number of them) each say which
// accesses they have passed, and the reader overwrites only those that every one of them has
// passed, waiting when none are. A reader that ends (its runs finished, stopped or never started)
// leaves, and no longer holds the window back.

#include "trace/Trace.h"

#include <array>
#include <atomic>
#include <condition_variable>
#include <cstddef>
#include <cstdint>
#include <limits>
#include <memory>
#include <mutex>
#include <optional>
#include <vector>

class TTraceFeed {
public:
  // Accesses published at once: the models wait at most this many behind the reader, unless the
  // window is full first (then all of it is published).
  static constexpr std::size_t PublishAccesses = std::size_t{1} << 16;

  // Empty and growing, through a window of windowAccesses (a power of two), for readers threads of
  // models, numbered from 0. With no readers nothing holds the window, and the accesses appended
  // are only counted.
  TTraceFeed(std::size_t windowAccesses, std::size_t readers);
  // Complete from the start: the accesses of a trace loaded whole, which the feed keeps, all of
  // them in its window.
  explicit TTraceFeed(std::shared_ptr<const TTrace> whole);
  TTraceFeed(const TTraceFeed &) = delete;
  TTraceFeed &operator=(const TTraceFeed &) = delete;

  // The reader's side, from one thread. Append takes one more access, waiting while the window
  // holds only accesses that some reader has still to pass; Finish publishes the rest and
  // completes the feed; Fail ends it without completing it (the reading failed). Each after Finish
  // or Fail does nothing.
  void Append(TTraceAccess access);
  void Finish();
  void Fail();
  // Of the accesses appended (none in a trace loaded whole), those whose address is at or beyond
  // size (a power of two). On the reader's thread, or once it has ended the feed and been joined.
  std::int64_t AccessesFrom(std::uint32_t size) const;

  // The models' side, from any thread. Wait blocks until count accesses are published or the feed
  // ended; it returns how many are published (fewer than count only in a complete feed), or
  // nothing when the feed failed before count were. A reader that waits for more than its
  // released count plus WindowAccesses may wait until the other readers release theirs.
  std::optional<std::size_t> Wait(std::size_t count) const;
  // Complete, with at most count accesses.
  bool EndsAt(std::size_t count) const { return count >= End.load(std::memory_order_relaxed); }
  // Precondition: index below a count that Wait returned on this thread, or below the size of a
  // feed complete from the start, and not below what this thread's reader released.
  const TTraceAccess &operator[](std::size_t index) const { return Window[index & WindowMask]; }
  // The trace that was loaded whole; null for one being read.
  const TTrace *Whole() const { return WholeTrace.get(); }

  // The accesses the window holds at most; every access for a trace loaded whole.
  std::size_t WindowAccesses() const { return WindowMask + 1 == 0 ? NoEnd : WindowMask + 1; }
  std::size_t Readers() const { return Released.size(); }
  // reader, below Readers(), no longer needs the accesses below count (counts only grow); Leave:
  // nor any other. Each reader leaves once its runs have ended, or the reader of the feed may wait
  // for it for ever.
  void Release(std::size_t reader, std::size_t count);
  void Leave(std::size_t reader) { Release(reader, NoEnd); }

private:
  static constexpr std::size_t NoEnd = std::numeric_limits<std::size_t>::max();

  void Publish(bool complete);
  // Waits until the window has room for the access at Written; publishes first, as the readers
  // may be waiting for the accesses the window holds.
  void WaitForRoom();

  // The accesses, each at its index modulo the window's size; a window of all indexes for a trace
  // loaded whole. The models read the accesses below Published with no lock: the reader writes an
  // access before it publishes a count that covers it (a release store, and under Lock), and
  // never overwrites it until every reader has released it (under Lock); a model reads only below
  // a count it took with an acquire load or under Lock, and not below what it released.
  const TTraceAccess *Window = nullptr;
  std::size_t WindowMask = NoEnd;
  std::atomic<std::size_t> Published{0};
  // The count of a complete feed; NoEnd while it grows and after it failed. Stored before the last
  // count is published, so that a model that took that count sees the end too.
  std::atomic<std::size_t> End{NoEnd};

  // Lock guards Failed, Released and Passed, and orders every change of Published and End with
  // the waits on Changed; the reader waits on Freed for Passed to grow.
  mutable std::mutex Lock;
  mutable std::condition_variable Changed;
  std::condition_variable Freed;
  bool Failed = false;
  std::vector<std::size_t> Released; // by reader; NoEnd once it left
  std::size_t Passed = NoEnd; // the least of Released: every reader is past the accesses below

  // The reader's alone: the window it owns, where the next access goes and up to where the window
  // has room (the last Passed it saw plus the window's size), and the width of each address.
  std::unique_ptr<TTraceAccess[]> Owned;
  std::size_t Written = 0;
  std::size_t RoomUntil = 0;
  bool Ended = false;
  // AddressWidths[w]: the accesses whose address has w significant bits.
  std::array<std::int64_t, std::numeric_limits<std::uint32_t>::digits + 1> AddressWidths{};

  std::shared_ptr<const TTrace> WholeTrace; // a trace loaded whole, which Window shows
};
