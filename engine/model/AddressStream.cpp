#include "base/Random.h"
#include "model/CacheModel.h"

// Addresses wrap around the end of memory, so none names memory the system lacks. Both sizes are
// powers of two, so the wrap is a mask.
bool TCacheModel::NextAddress() {
  const std::uint32_t memoryMask = Settings.MemorySize - 1;
  const std::uint32_t wordMask = ~((1u << WordBits) - 1);
  if (Trace) {
    // Addresses counts the accesses begun before this one.
    const TTraceAccess &access = Trace[static_cast<std::size_t>(Addresses)];
    CurAddress = static_cast<std::int32_t>(access.Address & memoryMask & wordMask);
    return false;
  }
  switch (Settings.AddressPattern) {
  case apRandom:
    CurAddress = static_cast<std::int32_t>(NextRandom(Settings.MemorySize) & wordMask);
    return false;
  case apSequential:
    CurAddress = static_cast<std::int32_t>(
        (static_cast<std::uint32_t>(CurAddress) + Settings.WordSize) & memoryMask);
    return false;
  case apSegment:
    break;
  }
  // The segment goes on while the previous address lies below its end. The test reads the
  // unwrapped address: a last address equal to MemorySize wraps to 0 but still ends the segment.
  if (SegCursor < static_cast<std::int64_t>(SegStart) + SegSize) {
    SegCursor += Settings.WordSize;
    CurAddress = static_cast<std::int32_t>(static_cast<std::uint32_t>(SegCursor) & memoryMask);
    return false;
  }
  do {
    SegStart = static_cast<std::int32_t>(NextRandom(Settings.MemorySize) & wordMask);
    SegSize = static_cast<std::int32_t>(NextRandom(Settings.MaxSegSize) & ~1u);
  } while (static_cast<std::int64_t>(SegStart) + SegSize >= Settings.MemorySize);
  SegCursor = SegStart;
  CurAddress = SegStart;
  return true;
}

std::uint32_t TCacheModel::LikelyNextAddress(std::uint32_t randomState) const {
  const std::uint32_t memoryMask = Settings.MemorySize - 1;
  const std::uint32_t wordMask = ~((1u << WordBits) - 1);
  if (Trace) {
    // A trace still being read may not have published the next access yet: no guess then.
    const TTrace *whole = Trace.Whole();
    const auto next = static_cast<std::size_t>(Addresses);
    return whole && next < whole->Accesses.size()
               ? whole->Accesses[next].Address & memoryMask & wordMask
               : static_cast<std::uint32_t>(CurAddress);
  }
  switch (Settings.AddressPattern) {
  case apRandom:
    return DrawnValue(StateAfter(randomState), Settings.MemorySize) & wordMask;
  case apSequential:
    return (static_cast<std::uint32_t>(CurAddress) + Settings.WordSize) & memoryMask;
  case apSegment:
    break;
  }
  return static_cast<std::uint32_t>(SegCursor + Settings.WordSize) & memoryMask;
}

bool TCacheModel::IsWriteAccess() {
  if (Trace) return Trace[static_cast<std::size_t>(Addresses) - 1].IsWrite;
  return static_cast<std::int32_t>(NextRandom(100)) < Settings.WritePercent;
}
