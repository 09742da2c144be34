#pragma once
// The generated address stream: the rule that makes the next access (its address, whether it is a
// write, whether it began a new segment) from an explicit state, the generator's position and a
// 32-bit random state. The model runs it on the thread's random state (Random.h); the look-ahead
// of OPT runs a copy of it ahead on a state of its own. Both make the same draws in the same
// order, so from the same state they make the same stream.

#include "base/Random.h"
#include "settings/SimSettings.h"

#include <cstdint>

// Where the generator stands after an access.
struct TStreamPosition {
  // Unwrapped address of the current segment access. Addresses wrap modulo MemorySize, but the
  // test that ends a segment must see the last address before it wraps.
  std::int64_t SegCursor = 0;
  std::int32_t SegStart = 0;
  std::int32_t SegSize = 0; // bytes
  std::int32_t Address = 0; // the access's address, a word of the memory
};

struct TGeneratedAccess {
  std::uint32_t Address = 0;
  bool IsWrite = false;
  bool NewSegment = false;
};

namespace address_stream {
// A value from 0 to n - 1 from the state after random, which it becomes: NextRandom's draw.
inline std::uint32_t Draw(std::uint32_t &random, std::uint32_t n) {
  random = StateAfter(random);
  return DrawnValue(random, n);
}
} // namespace address_stream

// The next address into position.Address; true when it began a new segment. Draws from random
// for a random address and for a new segment. Addresses wrap around the end of memory, so none
// names memory the system lacks; both sizes are powers of two, so the wrap is a mask.
inline bool NextGeneratedAddress(const TSimSettings &settings, TStreamPosition &position,
                                 std::uint32_t &random) {
  using address_stream::Draw;
  const std::uint32_t memoryMask = settings.MemorySize - 1;
  const std::uint32_t wordMask = ~(settings.WordSize - 1);
  switch (settings.AddressPattern) {
  case apRandom:
    position.Address = static_cast<std::int32_t>(Draw(random, settings.MemorySize) & wordMask);
    return false;
  case apSequential:
    position.Address = static_cast<std::int32_t>(
        (static_cast<std::uint32_t>(position.Address) + settings.WordSize) & memoryMask);
    return false;
  case apSegment:
    break;
  }
  // The segment goes on while the previous address lies below its end. The test reads the
  // unwrapped address: a last address equal to MemorySize wraps to 0 but still ends the segment.
  if (position.SegCursor < static_cast<std::int64_t>(position.SegStart) + position.SegSize) {
    position.SegCursor += settings.WordSize;
    position.Address =
        static_cast<std::int32_t>(static_cast<std::uint32_t>(position.SegCursor) & memoryMask);
    return false;
  }
  do {
    position.SegStart = static_cast<std::int32_t>(Draw(random, settings.MemorySize) & wordMask);
    position.SegSize = static_cast<std::int32_t>(Draw(random, settings.MaxSegSize) & ~1u);
  } while (static_cast<std::int64_t>(position.SegStart) + position.SegSize >= settings.MemorySize);
  position.SegCursor = position.SegStart;
  position.Address = position.SegStart;
  return true;
}

// Whether the access whose address was just made is a write: one draw against WritePercent.
inline bool NextGeneratedIsWrite(const TSimSettings &settings, std::uint32_t &random) {
  return static_cast<std::int32_t>(address_stream::Draw(random, 100)) < settings.WritePercent;
}

// A whole access: the address, then the write.
inline TGeneratedAccess NextGeneratedAccess(const TSimSettings &settings, TStreamPosition &position,
                                            std::uint32_t &random) {
  TGeneratedAccess access;
  access.NewSegment = NextGeneratedAddress(settings, position, random);
  access.Address = static_cast<std::uint32_t>(position.Address);
  access.IsWrite = NextGeneratedIsWrite(settings, random);
  return access;
}
