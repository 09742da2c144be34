/*
 * Feeds a stream's block numbers to a TLocalityMeter by one of three routes: read from a trace,
 * drawn from the generator on a local random state, or taken from a running model when replacement
 * draws alter the stream. Each route checks the cancel flag between stretches of references.
 */
#include "locality/LocalityRun.h"

#include "base/Random.h"
#include "model/AddressStream.h"
#include "model/CacheModel.h"
#include "model/StepShape.h"

#include <algorithm>
#include <array>
#include <bit>

namespace {

// References between two looks at the cancel flag.
constexpr std::int64_t CancelPollReferences = 4096;
bool Cancelled(const std::atomic<bool> *cancel) {
  return cancel != nullptr && cancel->load(std::memory_order_relaxed);
}

// FeedKnownBlocks over references 0 to count - 1, a stretch at a time, until cancel is true.
template <class Block>
void FeedKnown(TLocalityMeter &meter, std::int64_t count, const Block &block,
               const std::atomic<bool> *cancel) {
  // The end is exclusive: 5000 references run as 0 to 4095, then 4096 to 4999.
  for (std::int64_t first = 0; first < count && !Cancelled(cancel); first += CancelPollReferences)
    FeedKnownBlocks(meter, first, std::min(count, first + CancelPollReferences), block);
}

} // namespace

bool StreamIsFixed(const TSimSettings &settings, bool fromTrace) {
  if (fromTrace) return true;
  // A drawing policy matters only where there is a choice of slot, so a direct-mapped cache keeps
  // its stream fixed even under one.
  return WithStepShape(settings.Organization, settings.Replacement, TExplanation::None,
                       []<class Shape>() { return !(Shape::Associative && Shape::Policy::Draws); });
}

TLocalityMeter MeasureLocality(const TSimSettings &settings, const TLocalityStream &stream,
                               const std::atomic<bool> *cancel) {
  TLocalityMeter meter;
  // Blocks of 64 bytes give a shift of 6, so address 300 lies in block 4.
  const auto blockBits = static_cast<std::uint32_t>(std::countr_zero(stream.BlockSize));
  const std::uint32_t memoryMask = settings.MemorySize - 1;
  const std::int64_t accesses = std::max<std::int64_t>(0, stream.Accesses);
  if (stream.Trace != nullptr) {
    const auto &trace = stream.Trace->Accesses;
    FeedKnown(
        meter, std::min(accesses, static_cast<std::int64_t>(trace.size())),
        [&](std::int64_t i) {
          return (trace[static_cast<std::size_t>(i)].Address & memoryMask) >> blockBits;
        },
        cancel);
  } else if (StreamIsFixed(settings, false)) {
    // The generator's draws, the model's own first (TStreamPosition starts where a model does).
    TStreamPosition position;
    std::uint32_t random = stream.Seed;
    FeedKnown(
        meter, accesses,
        [&](std::int64_t) {
          // The index is ignored because each call advances position and random; this relies on
          // FeedKnownBlocks asking for every reference once, in ascending order.
          return NextGeneratedAccess(settings, position, random).Address >> blockBits;
        },
        cancel);
  } else {
    // The model draws from the thread's random state, so the seed must be set before it runs.
    SetRandomState(stream.Seed);
    // The caller has checked the settings, under whichever limits.
    TCacheModel model(
        settings, TModelOptions{.Explanation = TExplanation::None, .Limits = TLimits::Exercises});
    for (std::int64_t i = 0; i < accesses; ++i) {
      if (i % CancelPollReferences == 0 && Cancelled(cancel)) break;
      model.RunAccesses(1);
      // CurAddress is read after the access has run, since the model's own draws decide it.
      meter.Reference(static_cast<std::uint32_t>(model.CurAddress()) >> blockBits);
    }
  }
  return meter;
}
