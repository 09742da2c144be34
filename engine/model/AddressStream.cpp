#include "model/AddressStream.h"
#include "base/Random.h"
#include "model/Simulation.h"

// A trace's addresses are reduced as the generator's are: modulo the memory size (a power of two,
// so a mask) and down to their word.
bool TSimulation::NextAddress() {
  const std::uint32_t memoryMask = Settings.MemorySize - 1;
  const std::uint32_t wordMask = ~((1u << WordBits) - 1);
  if (Trace) {
    // Addresses counts the accesses begun before this one.
    const TTraceAccess &access = Trace[static_cast<std::size_t>(Addresses())];
    CurAddress = static_cast<std::int32_t>(access.Address & memoryMask & wordMask);
    return false;
  }
  // The generator's rule on the model's position and the thread's random state.
  TStreamPosition position{SegCursor, SegStart, SegSize, CurAddress};
  const bool newSegment = NextGeneratedAddress(Settings, position, random_source::State);
  SegCursor = position.SegCursor;
  SegStart = position.SegStart;
  SegSize = position.SegSize;
  CurAddress = position.Address;
  return newSegment;
}

std::uint32_t TSimulation::LikelyNextAddress(std::uint32_t randomState) const {
  const std::uint32_t memoryMask = Settings.MemorySize - 1;
  const std::uint32_t wordMask = ~((1u << WordBits) - 1);
  if (Trace) {
    // A trace still being read may not have published the next access yet: no guess then.
    const TTrace *whole = Trace.Whole();
    const auto next = static_cast<std::size_t>(Addresses());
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

bool TSimulation::IsWriteAccess() {
  if (Trace) return Trace[static_cast<std::size_t>(Addresses()) - 1].IsWrite;
  return NextGeneratedIsWrite(Settings, random_source::State);
}
