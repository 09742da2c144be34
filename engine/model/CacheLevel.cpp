/*
 * Keeps one cache level's slots, block index, filled and freed slot records, replacement policy
 * and counters in step while accesses are taken back and blocks are invalidated or restored.
 * Placing, finding, writing and classifying leave flags, an old address or a policy token in the
 * access record, and the undo methods read that record to reverse each change. An undo expects the
 * state its operation left, so the steps of a reference are taken back last first. In the direct
 * organisation the index, the filled counts and the policy take no part, hence the tests for
 * orDirect.
 */
#include "model/CacheLevel.h"

#include "base/Rounding.h"

#include <cmath>

namespace {

// The argument must be a power of two, so that its logarithm is whole: 64 gives 6. Rounding comes
// before the narrowing cast because the cast alone would truncate a result slightly too low.
std::uint8_t Log2(std::uint32_t powerOfTwo) {
  return static_cast<std::uint8_t>(RoundHalfEven(std::log2(static_cast<double>(powerOfTwo))));
}

// The direct organisation finds a block in its mapped slot and keeps no index. The others look
// a block up on every access: an index an eighth full answers nearly every look-up from its home
// bucket (4 MiB at the largest cache; see BlockIndex.h).
TBlockIndex IndexFor(const TSimSettings &settings, std::uint32_t blockCount) {
  constexpr std::uint32_t bucketsPerSlot = 8;
  // The index is a plain member and has to be built even for the direct organisation, which
  // therefore gets one sized for a single slot.
  return TBlockIndex(settings.Organization == orDirect ? 1 : blockCount, bucketsPerSlot);
}

} // namespace

// Members are initialised in declaration order, so BlockCount is ready for those derived from it.
// As an example of WayBits, 1024 slots in 256 sets leave 4 ways, WayBits is 2, and slot 13 belongs
// to set 13 >> 2 = 3.
TCacheLevel::TCacheLevel(TLevel level, const TSimSettings &settings, TExplanation explanation,
                         const TModelTrace &trace)
    : Settings(settings), BlockCount(CacheBlockCount(settings)),
      BlockBits(Log2(settings.BlockSize)),
      PrefetchPays(BlockCount >= 8192 ||
                   (explanation != TExplanation::None && MemoryBlockCount(settings) >= (1u << 22))),
      WayBits(Log2(settings.Organization == orSetAssociative ? BlockCount / settings.Sets
                                                             : BlockCount)),
      BlockTable(BlockCount), Index(IndexFor(settings, BlockCount)),
      FreedSlots(settings.Organization == orDirect ? 1 : BlockCount) {
  Counters.Level = level;
  Counters.TransfersPerBlock = static_cast<std::int32_t>(
      RoundHalfEven(static_cast<double>(settings.BlockSize) / settings.LineWidth));
  Counters.TransferBytes = static_cast<std::int32_t>(settings.LineWidth);
  // In the direct organisation every optional in Policies stays empty, so PolicyOf and WithPolicy
  // must not be called there: they dereference the optional without a check.
  if (settings.Organization != orDirect) {
    const std::uint32_t ranges =
        settings.Organization == orSetAssociative ? settings.Sets : std::uint32_t{1};
    FilledSlots.assign(ranges, 0);
    const TPolicySetup setup{BlockCount, ranges, BlockTable, &Settings, trace};
    WithShape([&]<class Shape>() {
      std::get<std::optional<typename Shape::Policy>>(Policies).emplace(setup);
    });
  }
  // The simulation's history keeps what taking a classification back needs (the access record).
  if (explanation != TExplanation::None) Classifier.emplace(BlockCount, MemoryBlockCount(settings));
}

void TCacheLevel::CountMiss(TMissClass missClass, std::int64_t by) {
  switch (missClass) {
  case mcCompulsory:
    Counters.CompulsoryMisses += by;
    break;
  case mcCapacity:
    Counters.CapacityMisses += by;
    break;
  case mcConflict:
    Counters.ConflictMisses += by;
    break;
  case mcNone:
    break;
  }
}

void TCacheLevel::UndoFind(std::uint32_t slot, const TStoredAccess &access) {
  --Counters.Hits;
  --Counters.CacheAccesses;
  // Find added one use to the slot it found, and told the policy.
  --BlockTable[slot].Uses;
  if (Settings.Organization != orDirect)
    WithPolicy(
        [&](auto &policy) { policy.UndoHit(RangeOfSlot(slot), slot, access.OldSlotAddress); });
}

// The condition matches the one in BeginAccess: only then was there a Begin to take back, and only
// then does the OPT policy object exist.
void TCacheLevel::UndoBeginAccess(std::int64_t access) {
  if (Settings.Replacement == rpOPT && Settings.Organization != orDirect)
    PolicyOf<TOptPolicy>().UndoBegin(access, CachedSlotOf());
}

void TCacheLevel::UndoClassify(const TStoredAccess &access) {
  Classifier->Undo(access.Address >> BlockBits, access.ShadowUndo());
  CountMiss(ClassOf(access), -1);
}

void TCacheLevel::UndoWriteWord(std::uint32_t slot, const TStoredAccess &access) {
  BlockTable[slot].Dirty = (access.Flags & TStoredAccess::FOldDirty) != 0;
  if (Settings.WriteHit == mpWriteThrough) --Counters.MemoryAccesses;
}

// UndoWriteWord cannot serve here, because after a replacement FOldDirty describes the displaced
// block, not the placed one. This must run before UndoPlace, whose restored Dirty it would
// otherwise clear.
void TCacheLevel::UndoWriteIntoPlaced(std::uint32_t slot) {
  BlockTable[slot].Dirty = false;
  if (Settings.WriteHit == mpWriteThrough) --Counters.MemoryAccesses;
}

// The slot gets its old content, the structures kept for speed and the policy follow.
void TCacheLevel::UndoPlace(std::uint32_t slot, const TStoredAccess &access) {
  TCacheBlock &block = BlockTable[slot];
  const bool associative = Settings.Organization != orDirect;
  const bool wasValid = (access.Flags & TStoredAccess::FEvicted) != 0;
  // Erase searches by the placed block's address, so it has to precede the restoring of
  // block.Address; the Insert below needs the old address already back.
  if (associative) Index.Erase(block.Address);
  // A use was counted for a fill and for every placement in the direct organisation; a
  // replacement's is the policy's to take back.
  if (!wasValid || !associative) --block.Uses;
  // An empty slot held no block (the access keeps the fill's undo token in its place).
  block.Address = wasValid || !associative ? access.OldSlotAddress : 0;
  block.Valid = wasValid;
  block.Dirty = (access.Flags & TStoredAccess::FOldDirty) != 0;
  if (wasValid) {
    if (associative) Index.Insert(block.Address, static_cast<std::int32_t>(slot));
    --Counters.Evictions;
  } else if (associative) {
    --FilledSlots[RangeOfSlot(slot).Index];
    // A slot taken from FreedSlots returns there, while one never filled before becomes empty
    // again just by the lower filled count.
    if (access.Flags & TStoredAccess::FFilledFreed) {
      FreedSlots.Add(slot);
      ++FreedSlotCount;
    }
  }
  if (access.Flags & TStoredAccess::FWrittenBack) {
    --Counters.WriteBacks;
    --Counters.MemoryAccesses; // the write-back
  }
  if (associative)
    WithPolicy([&](auto &policy) {
      const TSlotRange range = RangeOfSlot(slot);
      if (wasValid)
        policy.UndoReplace(range, slot, access.ReplaceUndo);
      else
        policy.UndoFill(range, slot, access.OldSlotAddress);
    });
}

std::optional<TInvalidation> TCacheLevel::Invalidate(std::uint32_t blockAddress) {
  const bool associative = Settings.Organization != orDirect;
  std::int32_t found = -1;
  if (associative) {
    found = Index.Find(blockAddress);
  } else {
    const std::uint32_t mapped = (blockAddress >> BlockBits) & (BlockCount - 1);
    if (BlockTable[mapped].Valid && BlockTable[mapped].Address == blockAddress)
      found = static_cast<std::int32_t>(mapped);
  }
  if (found < 0) return std::nullopt;
  const auto slot = static_cast<std::uint32_t>(found);
  TCacheBlock &block = BlockTable[slot];
  // Dirty is copied before the slot is cleared, since UndoInvalidate has no other source for it.
  TInvalidation invalidation{slot, 0, block.Dirty};
  block.Valid = false;
  block.Dirty = false;
  block.Address = 0;
  if (associative) {
    Index.Erase(blockAddress);
    const TSlotRange range = RangeOfSlot(slot);
    --FilledSlots[range.Index];
    FreedSlots.Add(slot);
    ++FreedSlotCount;
    invalidation.PolicyUndo =
        WithPolicy([&](auto &policy) { return FreeSlot(policy, range, slot); });
  }
  return invalidation;
}

void TCacheLevel::UndoInvalidate(std::uint32_t blockAddress, const TInvalidation &invalidation) {
  const std::uint32_t slot = invalidation.Slot;
  TCacheBlock &block = BlockTable[slot];
  if (Settings.Organization != orDirect) {
    const TSlotRange range = RangeOfSlot(slot);
    // The steps of Invalidate run backwards from here, so the policy is called while the slot
    // still counts as freed and empty, as it was when FreeSlot returned.
    WithPolicy([&](auto &policy) { UndoFreeSlot(policy, range, slot, invalidation.PolicyUndo); });
    FreedSlots.Remove(slot);
    --FreedSlotCount;
    ++FilledSlots[range.Index];
    Index.Insert(blockAddress, static_cast<std::int32_t>(slot));
  }
  block.Address = blockAddress;
  block.Valid = true;
  block.Dirty = invalidation.Dirty;
}

// FreedSlotCount covers the whole cache, so this range may have no freed slot even when the count
// is not zero. The search must come first, as neverFilled is right only without one: with slots 8
// to 11, the first three filled and 9 then freed, the filled count is 2 and neverFilled is 10,
// still occupied, but 9 is taken.
std::uint32_t TCacheLevel::TakeFreedSlot(const TSlotRange &range, std::uint32_t neverFilled,
                                         TStoredAccess &access) {
  const std::int32_t freed = FreedSlots.LowestIn(range.First, range.Count);
  if (freed < 0) return neverFilled;
  const auto slot = static_cast<std::uint32_t>(freed);
  FreedSlots.Remove(slot);
  --FreedSlotCount;
  access.Flags |= TStoredAccess::FFilledFreed;
  return slot;
}

// Call this after Place, which clears FWrittenBack at its start.
void TCacheLevel::CountCarriedWriteBack(TStoredAccess &access) {
  access.Flags |= TStoredAccess::FWrittenBack;
  ++Counters.WriteBacks;
  ++Counters.MemoryAccesses;
}
