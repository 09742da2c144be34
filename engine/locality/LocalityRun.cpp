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
// How far ahead a known stream asks for its blocks' entries: far enough to hide a read from
// memory behind the references in between.
constexpr std::int64_t PrefetchAhead = 16;

bool Cancelled(const std::atomic<bool> *cancel) {
  return cancel != nullptr && cancel->load(std::memory_order_relaxed);
}

// Feeds meter the blocks that block(i) gives for i from 0 to count - 1, each asked for
// PrefetchAhead references before it enters.
template <class Block>
void FeedKnown(TLocalityMeter &meter, std::int64_t count, const Block &block,
               const std::atomic<bool> *cancel) {
  std::array<std::uint32_t, PrefetchAhead> ahead{};
  const std::int64_t primed = std::min(count, PrefetchAhead);
  for (std::int64_t i = 0; i < primed; ++i) {
    ahead[static_cast<std::size_t>(i)] = block(i);
    meter.Prefetch(ahead[static_cast<std::size_t>(i)]);
  }
  for (std::int64_t i = 0; i < count; ++i) {
    if (i % CancelPollReferences == 0 && Cancelled(cancel)) return;
    std::uint32_t &slot = ahead[static_cast<std::size_t>(i % PrefetchAhead)];
    const std::uint32_t current = slot;
    if (i + PrefetchAhead < count) {
      slot = block(i + PrefetchAhead);
      meter.Prefetch(slot);
    }
    meter.Reference(current);
  }
}

} // namespace

bool StreamIsFixed(const TSimSettings &settings, bool fromTrace) {
  if (fromTrace) return true;
  return WithStepShape(settings.Organization, settings.Replacement, TExplanation::None,
                       []<class Shape>() { return !(Shape::Associative && Shape::Policy::Draws); });
}

TLocalityMeter MeasureLocality(const TSimSettings &settings, const TLocalityStream &stream,
                               const std::atomic<bool> *cancel) {
  TLocalityMeter meter;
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
          return NextGeneratedAccess(settings, position, random).Address >> blockBits;
        },
        cancel);
  } else {
    SetRandomState(stream.Seed);
    TCacheModel model(settings, TModelOptions{.Explanation = TExplanation::None});
    for (std::int64_t i = 0; i < accesses; ++i) {
      if (i % CancelPollReferences == 0 && Cancelled(cancel)) break;
      model.RunAccesses(1);
      meter.Reference(static_cast<std::uint32_t>(model.CurAddress) >> blockBits);
    }
  }
  return meter;
}
