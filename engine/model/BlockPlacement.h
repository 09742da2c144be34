#pragma once
// Finding and placing blocks: the block table's operations of the half-step, in a step shape
// (StepShape.h), for the translation units that compile the half-step and the model's public
// FindBlock, PlaceBlock and LruVictim.

#include "model/CacheModel.h"

#include "base/Random.h"

template <class Shape> void TCacheModel::AddUse(std::uint32_t slot) {
  TCacheBlock &block = BlockTable[slot];
  ++block.Uses;
  if constexpr (Shape::KeepsUseTree) {
    UseTree->Set(slot, block.Uses);
    std::int32_t &next = NextFewestUses[RangeOfSlotIn(Shape::Organization, slot).Index];
    if (next == static_cast<std::int32_t>(slot)) next = -1;
  }
}

template <class Shape> std::int32_t TCacheModel::Find(std::uint32_t address) {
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
        CurBlock >= 0 ? &BlockTable[static_cast<std::uint32_t>(CurBlock)] : nullptr;
    slot =
        last && last->Valid && last->Address == blockAddress ? CurBlock : Index.Find(blockAddress);
  }
  if (slot >= 0) AddUse<Shape>(static_cast<std::uint32_t>(slot));
  return slot;
}

template <class Shape> void TCacheModel::Fill(std::uint32_t slot, std::uint32_t blockAddress) {
  TCacheBlock &block = BlockTable[slot];
  block.Address = blockAddress;
  block.Valid = true;
  if constexpr (Shape::Associative) Index.Insert(blockAddress, static_cast<std::int32_t>(slot));
  AddUse<Shape>(slot);
}

template <class Shape> void TCacheModel::Overwrite(std::uint32_t slot, std::uint32_t blockAddress) {
  TCacheBlock &block = BlockTable[slot];
  if constexpr (Shape::Associative) Index.Erase(block.Address);
  block.Address = blockAddress;
  block.Dirty = false;
  if constexpr (Shape::Associative) Index.Insert(blockAddress, static_cast<std::int32_t>(slot));
}

template <class Shape>
std::int32_t TCacheModel::FewestUsesVictim(std::uint32_t first, std::uint32_t count) {
  // The plain scan keeps the first slot whose count is below every earlier one and below
  // FewestUsesStart: the lowest-indexed slot with the range's smallest count, when that count lies
  // below the start, which is the tree's leftmost minimum. Otherwise the first slot of the range.
  if constexpr (Shape::KeepsUseTree) {
    const TRange range = RangeOfSlotIn(Shape::Organization, first);
    if (range.First == first && range.Count == count) {
      std::int32_t &next = NextFewestUses[range.Index];
      const std::uint32_t slot =
          next >= 0 ? static_cast<std::uint32_t>(next) : FewestUsesChoice(first, count);
      AddUse<Shape>(slot);
      // The range's next choice, and what its replacement will read.
      const std::uint32_t after = FewestUsesChoice(first, count);
      next = static_cast<std::int32_t>(after);
      Index.Prefetch(BlockTable[after].Address);
      return static_cast<std::int32_t>(slot);
    }
  }
  const std::uint32_t slot = FewestUsesChoice(first, count);
  AddUse<Shape>(slot);
  return static_cast<std::int32_t>(slot);
}

template <class Shape>
std::int32_t TCacheModel::ReplacementVictim(std::uint32_t first, std::uint32_t count,
                                            TQueueLink &head, TQueueNode *&tail) {
  if constexpr (Shape::Replacement == rpRandom) {
    // count - 1: the last slot of a range is never chosen.
    return static_cast<std::int32_t>(first + NextRandom(count - 1));
  } else if constexpr (Shape::Replacement == rpLFU) {
    return FewestUsesVictim<Shape>(first, count);
  } else {
    // The head's slot is about to receive the newest block: its node moves to the tail.
    return RotateQueue(head, tail);
  }
}

template <class Shape>
std::int32_t TCacheModel::Place(std::uint32_t address, std::uint8_t &set,
                                std::uint32_t &victimAddress) {
  VictimDirty = false;
  victimAddress = 0;
  CurAccess->Flags &= static_cast<std::uint8_t>(
      ~(TStoredAccess::FEvicted | TStoredAccess::FWrittenBack | TStoredAccess::FOldDirty));
  const std::uint32_t blockNumber = address >> BlockBits;
  const std::uint32_t blockAddress = blockNumber << BlockBits;

  std::uint32_t victim = 0;
  if constexpr (Shape::Associative) {
    const TRange range = RangeOfBlockIn(Shape::Organization, blockNumber);
    if constexpr (Shape::Organization == orSetAssociative)
      set = static_cast<std::uint8_t>(range.Index);
    const std::uint32_t count = range.Count;
    const std::uint32_t first = range.First;
    TQueueLink &head = QueueHeadIn(Shape::Organization, range);
    TQueueNode *&tail = QueueTailIn(Shape::Organization, range);
    if (FilledSlots[range.Index] < count) {
      // The Valid slots of a range are a prefix of it, so this is the first empty slot.
      const std::uint32_t slot = first + FilledSlots[range.Index]++;
      CurAccess->OldSlotAddress = BlockTable[slot].Address;
      Fill<Shape>(slot, blockAddress);
      if constexpr (Shape::KeepsQueues) {
        Enqueue(head, tail, static_cast<std::int32_t>(slot));
        NodeOfSlot[slot] = tail;
      }
      return static_cast<std::int32_t>(slot);
    }
    victim = static_cast<std::uint32_t>(ReplacementVictim<Shape>(first, count, head, tail));
  } else {
    victim = blockNumber & (BlockCount - 1);
  }

  TCacheBlock &block = BlockTable[victim];
  CurAccess->OldSlotAddress = block.Address;
  if (block.Dirty) CurAccess->Flags |= TStoredAccess::FOldDirty;
  if (block.Valid) {
    ++Evictions;
    CurAccess->Flags |= TStoredAccess::FEvicted;
  }
  if (Settings.WriteHit == mpWriteBack && block.Valid && block.Dirty) {
    VictimDirty = true;
    ++MemAccesses; // the displaced block is written to memory
    ++WriteBacks;
    CurAccess->Flags |= TStoredAccess::FWrittenBack;
    victimAddress = block.Address;
  }
  if constexpr (!Shape::Associative) {
    // Every placement in the mapped slot counts a use, whatever it displaced.
    if (block.Valid) {
      Overwrite<Shape>(victim, blockAddress);
      AddUse<Shape>(victim);
    } else {
      Fill<Shape>(victim, blockAddress);
    }
    return static_cast<std::int32_t>(victim);
  }
  // Uses is not touched here: the fewest-uses choice has already counted this placement.
  Overwrite<Shape>(victim, blockAddress);
  return static_cast<std::int32_t>(victim);
}
