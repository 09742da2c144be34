/*
 * Predicts, without changing the model, which slot the next placement of an address's block would
 * take. The block's range is found first, then the policy's state is copied out, and an empty slot
 * is preferred to the policy's victim, as in PlaceBlock.
 */
#include "CacheModel.h"

TPolicyState TCacheModel::PolicyState(std::uint32_t address) const {
  TPolicyState state;
  const std::uint32_t blockNumber = address >> BlockBits;
  if (Settings.Organization == orDirect) {
    state.FirstSlot = blockNumber & (BlockCount - 1);
    state.SlotCount = 1;
    state.NextSlot = static_cast<std::int32_t>(state.FirstSlot);
    state.NextIsEmpty = !BlockTable[state.FirstSlot].Valid;
    return state;
  }

  const bool inSets = Settings.Organization == orSetAssociative;
  const std::uint32_t range = inSets ? (blockNumber & (Settings.Sets - 1)) : 0;
  state.SlotCount = inSets ? WaysPerSet() : BlockCount;
  // With 4 ways, set 3 starts at slot 12.
  state.FirstSlot = range * state.SlotCount;
  if (inSets) state.Set = static_cast<std::int32_t>(range);

  switch (Settings.Replacement) {
  case rpFIFO: {
    const TQueueLink &head = inSets ? SetQueueHeads[range] : QueueHead;
    // Head to tail is oldest placement first.
    for (const TQueueNode *n = head.get(); n; n = n->Next.get())
      state.FifoOrder.push_back(n->Value);
    break;
  }
  case rpLRU:
    for (std::uint32_t i = 0; i < state.SlotCount; ++i)
      state.Uses.push_back(BlockTable[state.FirstSlot + i].Uses);
    break;
  case rpRandom:
    break;
  }

  // The Valid slots of a range are a prefix of it, so the first empty one follows them.
  if (FilledSlots[range] < state.SlotCount) {
    state.NextSlot = static_cast<std::int32_t>(state.FirstSlot + FilledSlots[range]);
    state.NextIsEmpty = true;
    return state;
  }
  switch (Settings.Replacement) {
  case rpFIFO:
    // Every fill enqueues its slot, so a full range has a non-empty queue.
    state.NextSlot = state.FifoOrder.front();
    break;
  case rpLRU:
    // FewestUsesVictim would also count a use and so alter later choices.
    state.NextSlot = static_cast<std::int32_t>(FewestUsesChoice(state.FirstSlot, state.SlotCount));
    break;
  case rpRandom:
    // A draw among one slot, or none (a range of one), can only give the first.
    state.DrawAmong = state.SlotCount - 1;
    // With 4 ways DrawAmong is 3 and NextSlot keeps its default: calling NextRandom here would
    // advance the shared state.
    if (state.DrawAmong <= 1) state.NextSlot = static_cast<std::int32_t>(state.FirstSlot);
    break;
  }
  return state;
}
