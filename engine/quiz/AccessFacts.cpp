/*
 * Copies what the model knows right after a look-up into one record, while the policy's state
 * still describes the coming placement. The miss class is read from which miss counter grew, so
 * the caller must copy the counters into before ahead of that look-up.
 */
#include "quiz/AccessFacts.h"

#include "model/CacheModel.h"

TAccessFacts FactsAtLookup(const TCacheModel &model, const TLevelStatistics &before) {
  const TSimSettings &settings = model.Settings();
  TAccessFacts f;
  f.Number = model.Addresses();
  f.Address = static_cast<std::uint32_t>(model.CurAddress());
  // With 4 block bits, address 0x1234 gives block address 0x1230 and, below, offset 4.
  f.BlockAddress = f.Address & ~((std::uint32_t{1} << model.BlockBits()) - 1);
  f.IsWrite = model.IsWrite();
  f.IsHit = model.IsHit();
  f.Fields = AddressFieldsOf(settings);
  f.Split = Split(f.Fields, f.Address);
  f.Offset = f.Address & ((std::uint32_t{1} << model.BlockBits()) - 1);
  f.Organization = settings.Organization;
  f.Replacement = settings.Replacement;
  f.WriteHit = settings.WriteHit;
  f.WriteMiss = settings.WriteMiss;
  f.Policy = model.PolicyState(f.Address);
  if (f.IsHit) {
    f.HitSlot = model.CurBlock();
  } else {
    f.Places = !(f.IsWrite && f.WriteMiss == mpWriteAround);
    f.ReplacesValid = f.Places && !f.Policy.NextIsEmpty;
    // A negative NextSlot means a draw decides: the victim stays unknown and must not index
    // Blocks.
    if (f.ReplacesValid && f.Policy.NextSlot >= 0) {
      const TCacheBlock &victim = model.Blocks()[static_cast<std::size_t>(f.Policy.NextSlot)];
      f.VictimKnown = true;
      f.VictimBlockAddress = victim.Address;
      f.VictimDirty = f.WriteHit == mpWriteBack && victim.Dirty;
    }
  }
  const TLevelStatistics &after = model.Statistics();
  const auto grew = [&](std::int64_t TLevelStatistics::*count) {
    return after.*count > before.*count;
  };
  f.Classified = model.Explanation() != TExplanation::None;
  // Conflict is the remainder: a classified miss that raised neither of the other two counters.
  if (f.IsHit || !f.Classified)
    f.Class = mcNone;
  else if (grew(&TLevelStatistics::CompulsoryMisses))
    f.Class = mcCompulsory;
  else if (grew(&TLevelStatistics::CapacityMisses))
    f.Class = mcCapacity;
  else
    f.Class = mcConflict;
  return f;
}
