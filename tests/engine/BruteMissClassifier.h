#pragma once
// The miss classes by their definitions, as plainly as they can be written: a list of the shadow's
// blocks scanned from end to end and a set of every block referenced. Slow and obviously right;
// the tests hold the engine's classifier against it, and any stream of references (a real
// model's included) can be fed to both.
//
// The shadow is a fully associative cache of the real one's size replacing its least recently
// used block, and it sees every reference: one it holds becomes the most recent; one it does not
// hold comes in as the most recent, pushing out the least recent when the shadow is full, unless
// the reference allocates nothing (a write under write-around). What the real cache did with the
// reference plays no part in it. A real miss is compulsory on the block's first reference, a
// capacity miss when the shadow missed as well, and a conflict miss when the shadow hit.

#include "explain/MissClassifier.h"

#include <algorithm>
#include <cstdint>
#include <set>
#include <vector>

namespace test {

class TBruteMissClassifier {
public:
  explicit TBruteMissClassifier(std::uint32_t slotCount) : SlotCount(slotCount) {}

  // allocates: false only for a write under write-around.
  TMissClass Reference(std::uint32_t block, bool realHit, bool allocates) {
    const bool firstReference = Seen.insert(block).second;
    const auto held = std::find(Lru.begin(), Lru.end(), block);
    const bool shadowHit = held != Lru.end();
    if (shadowHit) {
      Lru.erase(held);
      Lru.insert(Lru.begin(), block);
    } else if (allocates) {
      if (Lru.size() == SlotCount) Lru.pop_back();
      Lru.insert(Lru.begin(), block);
    }
    if (realHit) return mcNone;
    if (firstReference) return mcCompulsory;
    return shadowHit ? mcConflict : mcCapacity;
  }

  // The shadow's blocks, the most recently used first.
  const std::vector<std::uint32_t> &ShadowOrder() const { return Lru; }
  bool ShadowHolds(std::uint32_t block) const {
    return std::find(Lru.begin(), Lru.end(), block) != Lru.end();
  }
  bool Referenced(std::uint32_t block) const { return Seen.count(block) != 0; }

private:
  std::size_t SlotCount;
  std::vector<std::uint32_t> Lru;
  std::set<std::uint32_t> Seen;
};

} // namespace test
