#include "CacheModel.h"

#include "Random.h"
#include "Rounding.h"

#include <cassert>
#include <cmath>
#include <limits>

namespace {

const TSimSettings &Checked(const TSimSettings &settings) {
  if (auto error = CheckSettings(settings)) throw TSettingsRejected(std::move(*error));
  return settings;
}

std::uint8_t Log2(std::uint32_t powerOfTwo) {
  return static_cast<std::uint8_t>(RoundHalfEven(std::log2(static_cast<double>(powerOfTwo))));
}

// The fewest-uses choice starts from the largest signed 32-bit count, so a slot is chosen only
// when its count lies below it.
constexpr std::uint32_t FewestUsesStart = std::numeric_limits<std::int32_t>::max();

// The direct organisation finds a block in its mapped slot and keeps no index. The others look
// a block up on every access: an index a quarter full answers nearly every look-up from its home
// bucket (2 MiB at the largest cache; emptier, it would crowd the processor's caches).
TBlockIndex IndexFor(const TSimSettings &settings, std::uint32_t blockCount) {
  constexpr std::uint32_t bucketsPerSlot = 4;
  return TBlockIndex(settings.Organization == orDirect ? 1 : blockCount, bucketsPerSlot);
}

} // namespace

TSettingsRejected::TSettingsRejected(TSettingsError error)
    : std::invalid_argument(error.Message), Error(std::move(error)) {}

TCacheModel::TCacheModel(const TSimSettings &settings, TModelOptions options)
    : Settings(Checked(settings)), Explanation(options.Explanation),
      Trace(std::move(options.Trace)), BlockCount(CacheBlockCount(Settings)),
      BlockBits(Log2(Settings.BlockSize)), WordBits(Log2(Settings.WordSize)),
      TransfersPerBlock(static_cast<std::int32_t>(
          RoundHalfEven(static_cast<double>(Settings.BlockSize) / Settings.LineWidth))),
      WayBits(Log2(Settings.Organization == orSetAssociative ? BlockCount / Settings.Sets
                                                             : BlockCount)),
      PrefetchPays(BlockCount >= 8192 ||
                   (Explanation != TExplanation::None && MemoryBlockCount(Settings) >= (1u << 22))),
      History(std::max<std::size_t>(1, options.HistoryChunks)), BlockTable(BlockCount),
      Index(IndexFor(Settings, BlockCount)) {
  if (Settings.Replacement == rpLRU && Settings.Organization != orDirect)
    UseTree.emplace(BlockCount);
  if (Settings.Replacement == rpFIFO && Settings.Organization != orDirect)
    NodeOfSlot.assign(BlockCount, nullptr);
  if (Explanation != TExplanation::None)
    Classifier.emplace(BlockCount, MemoryBlockCount(Settings), false); // the history keeps undo
  ClearBlocks();
}

TCacheModel::~TCacheModel() {
  ClearQueue(QueueHead);
  for (auto &head : SetQueueHeads)
    ClearQueue(head);
}

void TCacheModel::ClearBlocks() {
  for (auto &block : BlockTable) {
    block.Valid = false;
    block.Dirty = false;
    block.Uses = 0;
  }
  // The structures kept for speed follow the table: nothing indexed, nothing filled, no use
  // counted, nothing queued.
  Index = IndexFor(Settings, BlockCount);
  FilledSlots.fill(0);
  if (UseTree) *UseTree = TMinTree(BlockCount);
  ClearQueue(QueueHead);
  for (auto &head : SetQueueHeads)
    ClearQueue(head);
  // What taking back would restore is gone; the history of the accesses stays.
  UndoableCount = 0;
  std::fill(NodeOfSlot.begin(), NodeOfSlot.end(), nullptr);
}

void TCacheModel::AddUse(std::uint32_t slot) {
  TCacheBlock &block = BlockTable[slot];
  ++block.Uses;
  if (UseTree) UseTree->Set(slot, block.Uses);
}

void TCacheModel::SetUsesForTest(std::uint32_t slot, std::uint32_t uses) {
  BlockTable[slot].Uses = uses;
  if (UseTree) UseTree->Set(slot, uses);
}

std::int32_t TCacheModel::FindBlock(std::uint32_t address) {
  const std::uint32_t blockAddress = address >> BlockBits << BlockBits;
  std::int32_t slot = -1;
  if (Settings.Organization == orDirect) {
    // A block is only ever placed in its mapped slot, so that slot is the only one the scan
    // could find it in.
    const std::uint32_t mapped = (address >> BlockBits) & (BlockCount - 1);
    const TCacheBlock &block = BlockTable[mapped];
    if (block.Valid && block.Address == blockAddress) slot = static_cast<std::int32_t>(mapped);
  } else {
    slot = Index.Find(blockAddress);
  }
  if (slot >= 0) AddUse(static_cast<std::uint32_t>(slot));
  return slot;
}

void TCacheModel::Fill(std::uint32_t slot, std::uint32_t blockAddress) {
  TCacheBlock &block = BlockTable[slot];
  block.Address = blockAddress;
  block.Valid = true;
  if (Settings.Organization != orDirect)
    Index.Insert(blockAddress, static_cast<std::int32_t>(slot));
  AddUse(slot);
}

void TCacheModel::Overwrite(std::uint32_t slot, std::uint32_t blockAddress) {
  TCacheBlock &block = BlockTable[slot];
  if (Settings.Organization != orDirect) Index.Erase(block.Address);
  block.Address = blockAddress;
  block.Dirty = false;
  if (Settings.Organization != orDirect)
    Index.Insert(blockAddress, static_cast<std::int32_t>(slot));
}

std::uint32_t TCacheModel::FewestUsesChoice(std::uint32_t first, std::uint32_t count) const {
  if (!UseTree) {
    // Models of the other policies keep no tree: the plain scan.
    std::uint32_t slot = first;
    std::uint32_t fewest = FewestUsesStart;
    for (std::uint32_t i = first; i < first + count; ++i)
      if (BlockTable[i].Uses < fewest) {
        fewest = BlockTable[i].Uses;
        slot = i;
      }
    return slot;
  }
  const std::uint32_t slot = UseTree->LeftmostMinimum(first, count);
  return BlockTable[slot].Uses >= FewestUsesStart ? first : slot;
}

std::int32_t TCacheModel::FewestUsesVictim(std::uint32_t first, std::uint32_t count) {
  // The plain scan keeps the first slot whose count is below every earlier one and below
  // FewestUsesStart: the lowest-indexed slot with the range's smallest count, when that count lies
  // below the start, which is the tree's leftmost minimum. Otherwise the first slot of the range.
  const std::uint32_t slot = FewestUsesChoice(first, count);
  AddUse(slot);
  return static_cast<std::int32_t>(slot);
}

std::int32_t TCacheModel::LruVictim() {
  return FewestUsesVictim(0, BlockCount);
}

std::int32_t TCacheModel::LruVictimInSet(std::uint8_t s) {
  return FewestUsesVictim(s * WaysPerSet(), WaysPerSet());
}

std::int32_t TCacheModel::ReplacementVictim(std::uint32_t first, std::uint32_t count,
                                            TQueueLink &head, TQueueNode *&tail) {
  switch (Settings.Replacement) {
  case rpRandom:
    // count - 1: the last slot of a range is never chosen.
    return static_cast<std::int32_t>(first + NextRandom(count - 1));
  case rpLRU:
    return FewestUsesVictim(first, count);
  case rpFIFO:
    break;
  }
  // The head's slot is about to receive the newest block: its node moves to the tail.
  return RotateQueue(head, tail);
}

std::int32_t TCacheModel::PlaceBlock(std::uint32_t address, std::uint8_t &set,
                                     std::uint32_t &victimAddress) {
  VictimDirty = false;
  victimAddress = 0;
  CurAccess.Flags &= static_cast<std::uint8_t>(
      ~(TStoredAccess::FEvicted | TStoredAccess::FWrittenBack | TStoredAccess::FOldDirty));
  const std::uint32_t blockNumber = address >> BlockBits;
  const std::uint32_t blockAddress = blockNumber << BlockBits;

  std::uint32_t victim = 0;
  switch (Settings.Organization) {
  case orAssociative:
  case orSetAssociative: {
    const TRange range = RangeOfBlock(blockNumber);
    if (Settings.Organization == orSetAssociative) set = static_cast<std::uint8_t>(range.Index);
    const std::uint32_t count = range.Count;
    const std::uint32_t first = range.First;
    TQueueLink &head = QueueHeadOf(range);
    TQueueNode *&tail = QueueTailOf(range);
    if (FilledSlots[range.Index] < count) {
      // The Valid slots of a range are a prefix of it, so this is the first empty slot.
      const std::uint32_t slot = first + FilledSlots[range.Index]++;
      CurAccess.OldSlotAddress = BlockTable[slot].Address;
      Fill(slot, blockAddress);
      if (Settings.Replacement == rpFIFO) {
        Enqueue(head, tail, static_cast<std::int32_t>(slot));
        NodeOfSlot[slot] = tail;
      }
      return static_cast<std::int32_t>(slot);
    }
    victim = static_cast<std::uint32_t>(ReplacementVictim(first, count, head, tail));
    break;
  }
  case orDirect:
    victim = blockNumber & (BlockCount - 1);
    break;
  }

  TCacheBlock &block = BlockTable[victim];
  CurAccess.OldSlotAddress = block.Address;
  if (block.Dirty) CurAccess.Flags |= TStoredAccess::FOldDirty;
  if (block.Valid) {
    ++Evictions;
    CurAccess.Flags |= TStoredAccess::FEvicted;
  }
  if (Settings.WriteHit == mpWriteBack && block.Valid && block.Dirty) {
    VictimDirty = true;
    ++MemAccesses; // the displaced block is written to memory
    ++WriteBacks;
    CurAccess.Flags |= TStoredAccess::FWrittenBack;
    victimAddress = block.Address;
  }
  if (Settings.Organization == orDirect) {
    // Every placement in the mapped slot counts a use, whatever it displaced.
    if (block.Valid) {
      Overwrite(victim, blockAddress);
      AddUse(victim);
    } else {
      Fill(victim, blockAddress);
    }
    return static_cast<std::int32_t>(victim);
  }
  // Uses is not touched here: the fewest-uses choice has already counted this placement.
  Overwrite(victim, blockAddress);
  return static_cast<std::int32_t>(victim);
}
