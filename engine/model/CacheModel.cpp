#include "model/CacheModel.h"

#include "model/BlockPlacement.h"

#include "base/Random.h"
#include "base/Rounding.h"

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
// a block up on every access: an index an eighth full answers nearly every look-up from its home
// bucket (4 MiB at the largest cache; see BlockIndex.h).
TBlockIndex IndexFor(const TSimSettings &settings, std::uint32_t blockCount) {
  constexpr std::uint32_t bucketsPerSlot = 8;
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
  if (Settings.Replacement == rpLFU && Settings.Organization != orDirect)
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
  ForgetFewestUsesChoices();
  ClearQueue(QueueHead);
  for (auto &head : SetQueueHeads)
    ClearQueue(head);
  // What taking back would restore is gone; the history of the accesses stays.
  UndoableCount = 0;
  std::fill(NodeOfSlot.begin(), NodeOfSlot.end(), nullptr);
}

void TCacheModel::SetUsesForTest(std::uint32_t slot, std::uint32_t uses) {
  BlockTable[slot].Uses = uses;
  if (UseTree) UseTree->Set(slot, uses);
  ForgetFewestUsesChoices();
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

std::int32_t TCacheModel::FindBlock(std::uint32_t address) {
  return WithShape([&]<class Shape>() { return Find<Shape>(address); });
}

std::int32_t TCacheModel::PlaceBlock(std::uint32_t address, std::uint8_t &set,
                                     std::uint32_t &victimAddress) {
  return WithShape([&]<class Shape>() { return Place<Shape>(address, set, victimAddress); });
}

std::int32_t TCacheModel::LruVictim() {
  return WithShape([&]<class Shape>() { return FewestUsesVictim<Shape>(0, BlockCount); });
}

std::int32_t TCacheModel::LruVictimInSet(std::uint8_t s) {
  return WithShape(
      [&]<class Shape>() { return FewestUsesVictim<Shape>(s * WaysPerSet(), WaysPerSet()); });
}
