/*
 * Describes, without changing the cache, where the next block placed for an address would go and
 * why. A direct mapping is answered at once from its single slot; otherwise the policy reports its
 * own state first, and an empty slot in the range then overrides its choice.
 */
#include "model/CacheLevel.h"

#include <string>

TPolicyState TCacheLevel::PolicyState(std::uint32_t address) const {
  TPolicyState state;
  const std::uint32_t blockNumber = address >> BlockBits;
  if (Settings.Organization == orDirect) {
    // The mask takes the block number modulo BlockCount, a power of two: block 21 of 8 slots maps
    // to slot 5.
    state.FirstSlot = blockNumber & (BlockCount - 1);
    state.SlotCount = 1;
    state.NextSlot = static_cast<std::int32_t>(state.FirstSlot);
    state.NextIsEmpty = !BlockTable[state.FirstSlot].Valid;
    state.Sentence = "Blok se lahko preslika le v režo " + std::to_string(state.FirstSlot) +
                     ", zato ni kaj izbirati.";
    return state;
  }

  const TSlotRange range = RangeOfBlock(blockNumber);
  state.SlotCount = range.Count;
  state.FirstSlot = range.First;
  if (Settings.Organization == orSetAssociative) state.Set = static_cast<std::int32_t>(range.Index);
  const std::uint32_t filled = FilledSlots[range.Index];
  WithPolicy([&](const auto &policy) {
    policy.View(range, filled, state);
    if (filled == range.Count) state.NextSlot = policy.NextVictim(range);
  });
  // The next fill takes the lowest empty slot: a freed one, else the first after the filled ones.
  if (filled < range.Count) {
    const std::int32_t freed =
        FreedSlotCount != 0 ? FreedSlots.LowestIn(range.First, range.Count) : -1;
    // With First 8, 2 filled slots and none freed, this is slot 10.
    state.NextSlot = freed >= 0 ? freed : static_cast<std::int32_t>(range.First + filled);
    state.NextIsEmpty = true;
    state.Sentence = "Obseg ima še prazno režo " + std::to_string(state.NextSlot) +
                     ", ki se napolni pred vsako zamenjavo.";
  }
  return state;
}
