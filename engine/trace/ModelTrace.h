#pragma once
// The trace a model runs, as the model holds it: one loaded whole (Trace.h), which the windows
// give, or one still being read (TraceFeed.h), which the command-line runner gives. The model reads
// both alike, through the feed; a trace loaded whole becomes a feed that is complete from the
// start. A trace still being read keeps only a window of it, which the model reads forward, an
// access at a time; what looks back or ahead (stepping back, the guess of the next address) has a
// trace loaded whole.

#include "trace/Trace.h"
#include "trace/TraceFeed.h"

#include <concepts>
#include <cstddef>
#include <memory>

class TModelTrace {
public:
  TModelTrace() = default;
  // Implicit, so that a trace loaded whole, or none, is given as before, as a pointer.
  TModelTrace(std::nullptr_t) {}
  template <std::convertible_to<std::shared_ptr<const TTrace>> Whole>
  TModelTrace(const Whole &whole) {
    std::shared_ptr<const TTrace> trace = whole;
    if (trace) Feed = std::make_shared<TTraceFeed>(std::move(trace));
  }
  explicit TModelTrace(std::shared_ptr<const TTraceFeed> feed) : Feed(std::move(feed)) {}

  explicit operator bool() const { return Feed != nullptr; }
  // Precondition: a trace. The trace loaded whole; null for one still being read.
  const TTrace *operator->() const { return Feed->Whole(); }
  // The same without the precondition: null also without a trace.
  const TTrace *Whole() const { return Feed ? Feed->Whole() : nullptr; }
  // Precondition: a trace, and index below what it has published to this thread.
  const TTraceAccess &operator[](std::size_t index) const { return (*Feed)[index]; }
  // Precondition: a trace. It is complete, with at most count accesses.
  bool EndsAt(std::size_t count) const { return Feed->EndsAt(count); }
  // The feed itself, for what reads ahead of the model; null without a trace.
  const TTraceFeed *Source() const { return Feed.get(); }

private:
  std::shared_ptr<const TTraceFeed> Feed;
};
