#pragma once
// Finding and placing blocks: the level's operations of the half-step, in a step shape
// (StepShape.h), for the translation units that compile the half-step.

#include "base/Random.h"
#include "model/CacheLevel.h"

template <class Shape>
std::int32_t TCacheLevel::Find(std::uint32_t address, std::int32_t lastSlot,
                               TStoredAccess &access) {
  const std::uint32_t blockAddress = address >> BlockBits << BlockBits;
  std::int32_t slot = -1;
  if constexpr (!Shape::Associative) {
    // A block is only ever placed in its mapped slot, so that slot is the only one the scan
    // could find it in.
    const std::uint32_t mapped = (address >> BlockBits) & (BlockCount - 1);
    const TCacheBlock &block = BlockTable[mapped];
    if (block.Valid && block.Address == blockAddress) slot = static_cast<std::int32_t>(mapped);
  } else {
    // The slot of the access before first: a program stepping through a block asks for it again
    // and again. A Valid slot holding the block is the only one (see the invariants).
    const TCacheBlock *last =
        lastSlot >= 0 ? &BlockTable[static_cast<std::uint32_t>(lastSlot)] : nullptr;
    slot =
        last && last->Valid && last->Address == blockAddress ? lastSlot : Index.Find(blockAddress);
  }
  if (slot >= 0) {
    const auto found = static_cast<std::uint32_t>(slot);
    ++BlockTable[found].Uses;
    ++Counters.Hits;
    ++Counters.CacheAccesses;
    // A hit displaces no block: its undo token stands where a placement keeps the displaced one.
    if constexpr (Shape::Associative)
      access.OldSlotAddress =
          PolicyOf<typename Shape::Policy>().Hit(RangeOfSlotIn(Shape::Organization, found), found);
  }
  return slot;
}

template <class Shape> void TCacheLevel::Fill(std::uint32_t slot, std::uint32_t blockAddress) {
  TCacheBlock &block = BlockTable[slot];
  block.Address = blockAddress;
  block.Valid = true;
  ++block.Uses;
  if constexpr (Shape::Associative) Index.Insert(blockAddress, static_cast<std::int32_t>(slot));
}

template <class Shape> void TCacheLevel::Overwrite(std::uint32_t slot, std::uint32_t blockAddress) {
  TCacheBlock &block = BlockTable[slot];
  if constexpr (Shape::Associative) Index.Erase(block.Address);
  block.Address = blockAddress;
  block.Dirty = false;
  if constexpr (Shape::Associative) Index.Insert(blockAddress, static_cast<std::int32_t>(slot));
}

template <class Shape>
std::int32_t TCacheLevel::Place(std::uint32_t address, std::uint16_t &set,
                                std::uint32_t &victimAddress, bool &victimDirty,
                                TStoredAccess &access) {
  victimDirty = false;
  victimAddress = 0;
  access.Flags &=
      static_cast<std::uint8_t>(~(TStoredAccess::FEvicted | TStoredAccess::FWrittenBack |
                                  TStoredAccess::FOldDirty | TStoredAccess::FFilledFreed));
  const std::uint32_t blockNumber = address >> BlockBits;
  const std::uint32_t blockAddress = blockNumber << BlockBits;

  std::uint32_t victim = 0;
  if constexpr (Shape::Associative) {
    auto &policy = PolicyOf<typename Shape::Policy>();
    const TSlotRange range = RangeOfBlockIn(Shape::Organization, blockNumber);
    if constexpr (Shape::Organization == orSetAssociative)
      set = static_cast<std::uint16_t>(range.Index);
    if (FilledSlots[range.Index] < range.Count) {
      // The lowest empty slot: a freed one, else the first never filled, which follows the
      // filled ones. It held no block: the fill's undo token stands where a replacement keeps
      // the displaced one.
      std::uint32_t slot = range.First + FilledSlots[range.Index];
      // Most levels never free a slot: the search stays out of the half-step's code.
      if (FreedSlotCount != 0) [[unlikely]]
        slot = TakeFreedSlot(range, slot, access);
      ++FilledSlots[range.Index];
      Fill<Shape>(slot, blockAddress);
      access.OldSlotAddress = policy.Fill(range, slot);
      return static_cast<std::int32_t>(slot);
    }
    victim = policy.Replace(range, access.ReplaceUndo);
    // What the range's next replacement reads, fetched while this one goes on.
    if (PrefetchPays) {
      const std::int32_t next = policy.LikelyVictim(range);
      // Victims all over the table: their slot first, its block's index entry at the look-up
      // before their replacement (PrefetchVictim), as reading the slot now would wait for it.
      if constexpr (VictimsScatter<typename Shape::Policy>) {
        if (next >= 0) __builtin_prefetch(&BlockTable[static_cast<std::uint32_t>(next)]);
      } else {
        if (next >= 0) Index.Prefetch(BlockTable[static_cast<std::uint32_t>(next)].Address);
      }
    }
  } else {
    victim = blockNumber & (BlockCount - 1);
  }

  TCacheBlock &block = BlockTable[victim];
  access.OldSlotAddress = block.Address;
  if (block.Dirty) access.Flags |= TStoredAccess::FOldDirty;
  if (block.Valid) {
    ++Counters.Evictions;
    access.Flags |= TStoredAccess::FEvicted;
  }
  if (Settings.WriteHit == mpWriteBack && block.Valid && block.Dirty) {
    victimDirty = true;
    ++Counters.MemoryAccesses; // the displaced block is written to memory
    ++Counters.WriteBacks;
    access.Flags |= TStoredAccess::FWrittenBack;
    victimAddress = block.Address;
  }
  if constexpr (!Shape::Associative) {
    // Every placement in the mapped slot counts a use, whatever it displaced.
    if (block.Valid) {
      Overwrite<Shape>(victim, blockAddress);
      ++block.Uses;
    } else {
      Fill<Shape>(victim, blockAddress);
    }
    return static_cast<std::int32_t>(victim);
  }
  // Uses is not touched here: a replacement counts a use only under the fewest-uses rule, whose
  // choice has counted it.
  Overwrite<Shape>(victim, blockAddress);
  return static_cast<std::int32_t>(victim);
}

template <class Shape>
void TCacheLevel::Classify(std::uint32_t address, bool isHit, bool allocates,
                           TStoredAccess &access) {
  const TClassified classified = Classifier->Classify(address >> BlockBits, isHit, allocates);
  CountMiss(classified.Class, +1);
  access.More = (access.More & ~std::uint32_t{TStoredAccess::MClassMask}) |
                std::uint32_t{classified.Class} << TStoredAccess::MClassShift;
  access.SetShadowUndo(classified.Undo);
}

inline void TCacheLevel::WriteWord(std::uint32_t slot, TStoredAccess &access) {
  TCacheBlock &block = BlockTable[slot];
  if (block.Dirty) access.Flags |= TStoredAccess::FOldDirty;
  block.Dirty = true;                                                 // under both policies
  if (Settings.WriteHit == mpWriteThrough) ++Counters.MemoryAccesses; // the word goes on
}

template <class Shape>
void TCacheLevel::BeginAccess(std::int64_t access, const TStreamPosition &position,
                              std::uint32_t random) {
  if constexpr (Shape::Associative && Shape::Policy::Replacement == rpOPT)
    PolicyOf<typename Shape::Policy>().Begin(
        access, position, random, CachedSlotOf(),
        [this](std::uint32_t block) { Index.Prefetch(block << BlockBits); });
}

template <class Shape>
[[gnu::always_inline]] inline void TCacheLevel::Prefetch(std::uint32_t address) const {
  const std::uint32_t blockNumber = address >> BlockBits;
  if constexpr (Shape::Associative)
    Index.Prefetch(blockNumber << BlockBits);
  else
    __builtin_prefetch(&BlockTable[blockNumber & (BlockCount - 1)]);
  if constexpr (Shape::Classifies) Classifier->Prefetch(blockNumber);
}

template <class Shape>
[[gnu::always_inline]] inline std::uint32_t
TCacheLevel::PrefetchVictim(std::uint32_t address, std::uint32_t randomState) const {
  if constexpr (Shape::Associative) {
    const TSlotRange range = RangeOfBlockIn(Shape::Organization, address >> BlockBits);
    if (FilledSlots[range.Index] != range.Count) return randomState;
    std::int32_t victim = -1;
    if constexpr (Shape::Policy::Draws) {
      randomState = StateAfter(randomState);
      victim = static_cast<std::int32_t>(range.First + DrawnValue(randomState, range.Count - 1));
    } else {
      victim = PolicyOf<typename Shape::Policy>().LikelyVictim(range);
    }
    if (victim >= 0) Index.Prefetch(BlockTable[static_cast<std::uint32_t>(victim)].Address);
  }
  return randomState;
}

template <class Shape>
[[gnu::always_inline]] inline void TCacheLevel::PrefetchDrawnSlot(std::uint32_t address,
                                                                  std::uint32_t randomState) const {
  const TSlotRange range = RangeOfBlockIn(Shape::Organization, address >> BlockBits);
  __builtin_prefetch(&BlockTable[range.First + DrawnValue(randomState, range.Count - 1)]);
}
