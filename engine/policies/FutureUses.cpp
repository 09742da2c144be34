#include "policies/FutureUses.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cassert>

namespace {

std::int64_t ViewFor(const TModelTrace &trace) {
  const TTraceFeed *feed = trace.Source();
  if (!feed || trace.Whole()) return TFutureUses::LookAheadAccesses;
  return std::clamp<std::int64_t>(static_cast<std::int64_t>(feed->WindowAccesses() / 4), 1,
                                  TFutureUses::LookAheadAccesses);
}

// Room for the view ahead and as far behind, for taking back; a trace loaded whole needs no more
// than its own length.
std::size_t RingFor(const TModelTrace &trace, std::int64_t view) {
  auto accesses = static_cast<std::size_t>(2 * view);
  if (const TTrace *whole = trace.Whole())
    accesses = std::min(accesses, std::max<std::size_t>(1, whole->Accesses.size()));
  return std::bit_ceil(accesses);
}

} // namespace

TFutureUses::TFutureUses(const TSimSettings &settings, TModelTrace trace)
    : Settings(settings), Trace(std::move(trace)),
      BlockBits(static_cast<std::uint32_t>(std::countr_zero(settings.BlockSize))),
      MemoryMask(settings.MemorySize - 1), View(ViewFor(Trace)), Ring(RingFor(Trace, View)),
      RingMask(Ring.size() - 1), LastAccess(MemoryBlockCount(settings), 0) {}

std::size_t TFutureUses::MemoryBytes() const {
  return Ring.size() * sizeof(TKnownAccess) + LastAccess.size() * sizeof(std::uint32_t);
}

std::optional<TFutureUses::TDue>
TFutureUses::Begin(std::int64_t access, const TStreamPosition &position, std::uint32_t random) {
  if (!Started) {
    assert(access == 0);
    Started = true;
    Position = position;
    Random = random;
  }
  // A batch at a time (see LearnUntil), a little further than the view needs yet.
  if (Known <= access + View + PrefetchAccesses) LearnUntil(access + View + LearnBatch);
  return DueAt(access);
}

std::optional<TFutureUses::TDue> TFutureUses::DueAt(std::int64_t access) const {
  const std::int64_t entering = access + View;
  if (entering >= Known) return std::nullopt;
  const TKnownAccess &known = Ring[Place(entering)];
  if (!(known.Link & FirstInView)) return std::nullopt;
  return TDue{known.Block, entering};
}

int TFutureUses::NextBlocks(std::uint32_t *blocks, int count) {
  if (!Trace) {
    // The generator's copy on locals, which the compiler keeps in registers.
    TStreamPosition position = Position;
    std::uint32_t random = Random;
    for (int i = 0; i < count; ++i) {
      NextGeneratedAccess(Settings, position, random);
      blocks[i] = static_cast<std::uint32_t>(position.Address) >> BlockBits;
      __builtin_prefetch(&LastAccess[blocks[i]]);
    }
    Position = position;
    Random = random;
    return count;
  }
  const auto first = static_cast<std::size_t>(Known);
  const auto wanted = first + static_cast<std::size_t>(count);
  const TTrace *whole = Trace.Whole();
  if (!whole) {
    // A trace still being read: wait for each access not yet published, taking all that are,
    // until there are enough or the feed has no more.
    while (Published < wanted) {
      const std::optional<std::size_t> published = Trace.Source()->Wait(Published + 1);
      if (!published || *published <= Published) break;
      Published = *published;
    }
  }
  const std::size_t available = whole ? whole->Accesses.size() : Published;
  const int read = static_cast<int>(std::min(wanted, std::max(first, available)) - first);
  for (int i = 0; i < read; ++i) {
    const std::size_t index = first + static_cast<std::size_t>(i);
    blocks[i] = ((whole ? whole->Accesses[index] : Trace[index]).Address & MemoryMask) >> BlockBits;
    __builtin_prefetch(&LastAccess[blocks[i]]);
  }
  return read;
}

void TFutureUses::LearnUntil(std::int64_t end) {
  // In batches, in three passes, so that the reads at random (the last access to each block, and
  // the ring's entry of it) of a batch overlap rather than wait one after another. Only the
  // entries a batch fills are read, so they start unset.
  std::array<std::uint32_t, LearnBatch> blocks;
  std::array<std::uint32_t, LearnBatch> distances;
  while (Known < end && !Ended) {
    const int wanted = static_cast<int>(std::min<std::int64_t>(LearnBatch, end - Known));
    const int count = NextBlocks(blocks.data(), wanted);
    if (count < wanted) Ended = true;
    // The last access to each block, if it lies within the view behind (and not before access
    // 0): the 32 bits kept give its distance modulo 2^32; the ring has still to confirm that it
    // holds the block.
    for (int i = 0; i < count; ++i) {
      const std::int64_t access = Known + i;
      std::uint32_t &last = LastAccess[blocks[i]];
      const std::uint32_t distance = static_cast<std::uint32_t>(access) - last;
      last = static_cast<std::uint32_t>(access);
      const auto reach = static_cast<std::uint32_t>(std::min(View, access));
      const bool near = distance - 1 < reach; // 1 <= distance <= reach
      distances[i] = near ? distance : 0;
      if (near) __builtin_prefetch(&Ring[Place(access - distance)]);
    }
    // In order, so that an access confirms one earlier in its batch after it is written.
    for (int i = 0; i < count; ++i) {
      const std::int64_t access = Known + i;
      const std::uint32_t distance = distances[i];
      TKnownAccess &earlier = Ring[Place(access - distance)];
      const bool linked = distance != 0 && earlier.Block == blocks[i];
      if (linked) earlier.Link |= distance;
      Ring[Place(access)] = {blocks[i], linked ? 0 : FirstInView};
    }
    Known += count;
  }
}
