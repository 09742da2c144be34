#pragma once
// The locality of the stream a model runs on: its trace, or its generator from a seed. Random
// replacement draws from the random source that the generator draws from, so among several slots
// its generated stream depends on the cache's choices and is taken from the model's own look-ups;
// every other stream is known before the cache sees it and is read straight from the trace or a
// copy of the generator, which is several times faster than running the model.

#include "locality/LocalityMeter.h"
#include "settings/SimSettings.h"
#include "trace/Trace.h"

#include <algorithm>
#include <array>
#include <atomic>
#include <cstdint>

// Feeds meter the blocks block(i) for i from first to end - 1, in order, each asked for a few
// references before it enters, so that the reads from memory of the blocks' entries overlap.
template <class Block>
void FeedKnownBlocks(TLocalityMeter &meter, std::int64_t first, std::int64_t end,
                     const Block &block) {
  // Far enough ahead to hide a read from memory behind the references in between.
  constexpr std::int64_t Ahead = 16;
  std::array<std::uint32_t, Ahead> ahead{};
  for (std::int64_t i = first; i < std::min(end, first + Ahead); ++i) {
    ahead[static_cast<std::size_t>(i % Ahead)] = block(i);
    meter.Prefetch(ahead[static_cast<std::size_t>(i % Ahead)]);
  }
  for (std::int64_t i = first; i < end; ++i) {
    std::uint32_t &slot = ahead[static_cast<std::size_t>(i % Ahead)];
    const std::uint32_t current = slot;
    if (i + Ahead < end) {
      slot = block(i + Ahead);
      meter.Prefetch(slot);
    }
    meter.Reference(current);
  }
}

// Whether the stream of a model of settings is fixed before it runs: a trace, or a generator that
// shares its draws with no cache decision.
bool StreamIsFixed(const TSimSettings &settings, bool fromTrace);

struct TLocalityStream {
  const TTrace *Trace = nullptr; // the accesses in order; null for the generator
  std::uint32_t Seed = 0;        // the random state before the first draw
  std::int64_t Accesses = 0;     // at most this many; a trace that ends sooner ends it there
  // The bytes of a block the distances count in, a power of two up to the memory size: the
  // settings' BlockSize for the cache of the settings themselves.
  std::uint32_t BlockSize = 0;
};

// The references of the stream that a model of settings (settings CheckSettings accepts) runs on
// stream, each address taken modulo the memory size as the model takes it. Stops early, with what
// it measured so far, once cancel is true (read every few thousand references). May leave the
// thread's random state changed.
TLocalityMeter MeasureLocality(const TSimSettings &settings, const TLocalityStream &stream,
                               const std::atomic<bool> *cancel = nullptr);
