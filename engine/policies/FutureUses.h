#pragma once
// The future of the address stream, for OPT: for the access under way, the number of the next
// access to its block, and for the access that has just come into view, whether its block was
// out of view until then, so that a cached block whose next use comes into view gets it.
//
// The view is the next LookAheadAccesses accesses. Under OPT nothing draws from the random source
// but the generator, so the stream does not depend on the cache: a copy of the generator, started
// where the model's starts, runs ahead on a random state of its own. A trace loaded whole is read
// at its index; a trace still being read is read ahead on its feed, as far as the view reaches,
// which the feed's window must hold beside what the model has still to pass: there the view is
// at most a quarter of the window (the runs release what they pass by half windows), so that the
// feed always has room for it and never waits for the model that waits for it.
//
// Each access known is kept in a ring at its number modulo RingAccesses: its block, the distance to
// the next access to the same block when that lies within the view, else a mark that it is the
// first access to its block in view. The ring reaches LookAheadAccesses behind the access under way
// as well as ahead of it, so that taking back up to that many accesses finds them again; accesses
// once known stay known, as the stream's future does not change.
//
// Invariant: for every known access i, Ring[i].Link holds the distance to the first later access
// to the same block when it is known and at most View away, else 0 with FirstInView
// set when no earlier access to the block lies within View before i.

#include "base/HugePages.h"
#include "model/AddressStream.h"
#include "policies/LookAhead.h"
#include "settings/SimSettings.h"
#include "trace/ModelTrace.h"

#include <cstddef>
#include <cstdint>
#include <optional>
#include <vector>

class TFutureUses {
public:
  static constexpr std::int64_t LookAheadAccesses = OptLookAheadAccesses;
  static constexpr std::int64_t NoNextUse = -1;
  // After Begin(access), DueAt answers up to this many accesses on, so that what the answer
  // leads to can be fetched early.
  static constexpr std::int64_t PrefetchAccesses = 16;

  // The stream of the settings' generator, or of trace when there is one. Throws std::bad_alloc.
  TFutureUses(const TSimSettings &settings, TModelTrace trace);

  // An access that came into view as the first to its block within it.
  struct TDue {
    std::uint32_t Block = 0; // block number (address / block size)
    std::int64_t Access = 0;
  };
  // Before the look-up of access (numbered from 0) makes its address: brings access +
  // LookAheadAccesses into view and says whether it is its block's first there. The first call is
  // for access 0, with the generator's position and random state before its first draw (the
  // copy starts from them; a trace ignores them); each later call is for the access after the
  // last one's, or for an access again once its look-up was taken back. A trace still being read
  // waits here until the feed has published that far.
  std::optional<TDue> Begin(std::int64_t access, const TStreamPosition &position,
                            std::uint32_t random);
  // What Begin(access) said, for taking its look-up back. Precondition: Begin(access) was called.
  std::optional<TDue> DueAt(std::int64_t access) const;
  // The next access after access to its block, within LookAheadAccesses of it; NoNextUse when
  // none is. Precondition: Begin(access) was called.
  std::int64_t NextUseAfter(std::int64_t access) const {
    const std::uint32_t link = Ring[Place(access)].Link & DistanceMask;
    return link == 0 ? NoNextUse : access + link;
  }
  // The block of a known access.
  std::uint32_t BlockOf(std::int64_t access) const { return Ring[Place(access)].Block; }
  // Whether access is known (BlockOf answers for it): after Begin(a), every access from a
  // to a + ViewAccesses() is, as far as the stream has them.
  bool Knows(std::int64_t access) const { return access < Known; }

  // The accesses in view after the access under way: LookAheadAccesses, or less on a trace still
  // being read whose window is too small for them.
  std::int64_t ViewAccesses() const { return View; }

  // The memory it holds: the ring, and a word per block of the memory.
  std::size_t MemoryBytes() const;

private:
  struct TKnownAccess {
    std::uint32_t Block = NoBlock;
    std::uint32_t Link = 0; // distance (DistanceMask bits), FirstInView
  };
  static constexpr std::uint32_t NoBlock = 0xffffffffu; // above every block number
  static constexpr std::uint32_t FirstInView = 1u << 31;
  static constexpr std::uint32_t DistanceMask = FirstInView - 1;

  std::size_t Place(std::int64_t access) const {
    return static_cast<std::size_t>(access) & RingMask;
  }
  static constexpr int LearnBatch = 256;
  // Makes the accesses up to end (excluded) known, as far as the stream has them.
  void LearnUntil(std::int64_t end);
  // The blocks of the next count accesses from Known into blocks, with their LastAccess entries
  // asked for; fewer at the end of a trace. Returns how many.
  int NextBlocks(std::uint32_t *blocks, int count);

  const TSimSettings Settings;
  const TModelTrace Trace;
  const std::uint32_t BlockBits;
  const std::uint32_t MemoryMask;
  const std::int64_t View;

  // The generator's copy, started at the first Begin.
  bool Started = false;
  TStreamPosition Position;
  std::uint32_t Random = 0;
  // Accesses known: 0 .. Known - 1. Ended: the trace has no access Known.
  std::int64_t Known = 0;
  bool Ended = false;
  std::size_t Published = 0; // of a trace still being read, as its feed last said

  std::vector<TKnownAccess, THugePageAllocator<TKnownAccess>> Ring;
  std::size_t RingMask = 0;
  // By block number: the low 32 bits of the number of the last known access to it (or anything,
  // before the first). Read only where the ring confirms it: an access within the view whose block
  // is that block is the last one, or a later access would have overwritten it.
  std::vector<std::uint32_t, THugePageAllocator<std::uint32_t>> LastAccess;
};
