// The set of slots with its summary levels: the lowest member of every aligned range, as a scan of
// the range finds it, after members come and go, at every size a cache has (one to three levels).

#include "policies/SlotBits.h"

#include <gtest/gtest.h>

#include <bit>
#include <random>
#include <vector>

namespace {

std::int32_t ScanLowest(const std::vector<bool> &members, std::uint32_t first,
                        std::uint32_t count) {
  for (std::uint32_t i = first; i < first + count; ++i)
    if (members[i]) return static_cast<std::int32_t>(i);
  return -1;
}

TEST(SlotBits, LowestMemberOfEveryAlignedRangeIsTheScansAnswer) {
  for (const std::uint32_t slotCount : {1u, 64u, 128u, 4096u, 65536u}) {
    SCOPED_TRACE(::testing::Message() << slotCount << " slots");
    std::mt19937 rng(slotCount);
    TSlotBits bits(slotCount);
    std::vector<bool> members(slotCount, false);
    for (int step = 0; step < 4000; ++step) {
      // Mostly few members, so that words and whole summary words empty again.
      const std::uint32_t slot = static_cast<std::uint32_t>(rng()) % slotCount;
      if (members[slot] || rng() % 4 == 0) {
        bits.Remove(slot);
        members[slot] = false;
      } else {
        bits.Add(slot);
        members[slot] = true;
      }
      ASSERT_EQ(bits.Has(slot), members[slot]);
      const std::uint32_t count = slotCount >> (rng() % (std::countr_zero(slotCount) + 1));
      const std::uint32_t first = static_cast<std::uint32_t>(rng()) % (slotCount / count) * count;
      ASSERT_EQ(bits.LowestIn(first, count), ScanLowest(members, first, count))
          << "slots " << first << " .. " << first + count - 1 << ", step " << step;
    }
  }
}

} // namespace
