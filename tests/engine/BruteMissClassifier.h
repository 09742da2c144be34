#pragma once
// The miss classes by their definitions, as plainly as they can be written: a list of the shadow's
// blocks scanned from end to end and a set of every block referenced. Slow and obviously right;
// the tests hold the engine's classifier against it, and any stream of references (a real
// model's included) can be fed to both.

#include "MissClassifier.h"

#include <algorithm>
#include <cstdint>
#include <set>
#include <vector>

namespace test {

class TBruteMissClassifier {
public:
  explicit TBruteMissClassifier(std::uint32_t slotCount) : SlotCount(slotCount) {}

  TMissClass Reference(std::uint32_t block, bool realHit, bool allocates) {
    const bool firstReference = Seen.insert(block).second;
    const auto held = std::find(Lru.begin(), Lru.end(), block);
    const bool shadowHit = held != Lru.end();
    if (shadowHit) {
      Lru.erase(held);
      Lru.insert(Lru.begin(), block);
    } else if (!realHit && allocates) {
      if (Lru.size() == SlotCount) Lru.pop_back();
      Lru.insert(Lru.begin(), block);
    }
    if (realHit) return mcNone;
    if (firstReference) return mcCompulsory;
    return shadowHit ? mcConflict : mcCapacity;
  }

  // The shadow's blocks, the most recently used first.
  const std::vector<std::uint32_t> &ShadowOrder() const { return Lru; }
  bool Referenced(std::uint32_t block) const { return Seen.count(block) != 0; }

private:
  std::size_t SlotCount;
  std::vector<std::uint32_t> Lru;
  std::set<std::uint32_t> Seen;
};

} // namespace test
