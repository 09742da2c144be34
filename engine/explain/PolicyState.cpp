#include "model/CacheModel.h"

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

  const TRange range = RangeOfBlock(blockNumber);
  state.SlotCount = range.Count;
  state.FirstSlot = range.First;
  if (Settings.Organization == orSetAssociative) state.Set = static_cast<std::int32_t>(range.Index);

  switch (Settings.Replacement) {
  case rpFIFO: {
    for (const TQueueNode *n = QueueHeadOf(range).get(); n; n = n->Next.get())
      state.FifoOrder.push_back(n->Value);
    break;
  }
  case rpLFU:
    for (std::uint32_t i = 0; i < state.SlotCount; ++i)
      state.Uses.push_back(BlockTable[state.FirstSlot + i].Uses);
    break;
  case rpRandom:
  default:
    break;
  }

  // The Valid slots of a range are a prefix of it, so the first empty one follows them.
  if (FilledSlots[range.Index] < state.SlotCount) {
    state.NextSlot = static_cast<std::int32_t>(state.FirstSlot + FilledSlots[range.Index]);
    state.NextIsEmpty = true;
    return state;
  }
  switch (Settings.Replacement) {
  case rpFIFO:
    state.NextSlot = state.FifoOrder.front();
    break;
  case rpLFU:
    state.NextSlot = static_cast<std::int32_t>(FewestUsesChoice(state.FirstSlot, state.SlotCount));
    break;
  case rpRandom:
    // A draw among one slot, or none (a range of one), can only give the first.
    state.DrawAmong = state.SlotCount - 1;
    if (state.DrawAmong <= 1) state.NextSlot = static_cast<std::int32_t>(state.FirstSlot);
    break;
  default:
    break;
  }
  return state;
}
