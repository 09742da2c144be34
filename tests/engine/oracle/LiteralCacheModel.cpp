#include "LiteralCacheModel.h"

#include "Random.h"
#include "Rounding.h"

#include <cmath>

TLiteralCacheModel::TLiteralCacheModel(const TSimSettings &settings) : Settings(settings) {
  BlockBits = static_cast<std::uint8_t>(RoundHalfEven(std::log2(settings.BlockSize)));
  WordBits = static_cast<std::uint8_t>(RoundHalfEven(std::log2(settings.WordSize)));
  BlockCount = settings.CacheSize / settings.BlockSize;
  Blocks.assign(BlockCount, TLiteralBlock{});
  TransfersPerBlock = static_cast<std::int32_t>(
      RoundHalfEven(static_cast<double>(settings.BlockSize) / settings.LineWidth));
}

std::int32_t TLiteralCacheModel::FindBlock(std::uint32_t address) {
  const std::uint32_t blockAddress = address >> BlockBits << BlockBits;
  for (std::uint32_t i = 0; i < BlockCount; ++i) {
    if (Blocks[i].Valid && Blocks[i].Address == blockAddress) {
      ++Blocks[i].Uses;
      return static_cast<std::int32_t>(i);
    }
  }
  return -1;
}

void TLiteralCacheModel::WriteBackCheck(std::uint32_t slot, std::uint32_t &victimAddress) {
  TLiteralBlock &b = Blocks[slot];
  if (Settings.WriteHit == mpWriteBack && b.Valid && b.Dirty) {
    VictimDirty = true;
    ++MemAccesses;
    victimAddress = b.Address;
  }
}

std::int32_t TLiteralCacheModel::ChooseVictim(std::uint32_t first, std::uint32_t count,
                                              std::deque<std::int32_t> &queue) {
  if (Settings.Replacement == rpRandom)
    return static_cast<std::int32_t>(first + NextRandom(count - 1));
  if (Settings.Replacement == rpLRU) {
    std::uint32_t smallest = 2147483647;
    std::int32_t chosen = -1;
    for (std::uint32_t i = first; i < first + count; ++i) {
      if (Blocks[i].Uses < smallest) {
        smallest = Blocks[i].Uses;
        chosen = static_cast<std::int32_t>(i);
      }
    }
    if (chosen < 0) chosen = static_cast<std::int32_t>(first);
    ++Blocks[chosen].Uses;
    return chosen;
  }
  const std::int32_t v = queue.front();
  queue.pop_front();
  queue.push_back(v);
  return v;
}

std::int32_t TLiteralCacheModel::FillOrReplace(std::uint32_t first, std::uint32_t count,
                                               std::uint32_t blockAddress,
                                               std::deque<std::int32_t> &queue,
                                               std::uint32_t &victimAddress) {
  for (std::uint32_t i = first; i < first + count; ++i) {
    if (!Blocks[i].Valid) {
      Blocks[i].Address = blockAddress;
      Blocks[i].Valid = true;
      Blocks[i].Dirty = false;
      ++Blocks[i].Uses;
      if (Settings.Replacement == rpFIFO) queue.push_back(static_cast<std::int32_t>(i));
      return static_cast<std::int32_t>(i);
    }
  }
  const std::int32_t v = ChooseVictim(first, count, queue);
  WriteBackCheck(static_cast<std::uint32_t>(v), victimAddress);
  Blocks[v].Address = blockAddress;
  Blocks[v].Dirty = false;
  return v;
}

std::int32_t TLiteralCacheModel::PlaceBlock(std::uint32_t address, std::uint8_t &set,
                                            std::uint32_t &victimAddress) {
  VictimDirty = false;
  victimAddress = 0;
  const std::uint32_t blockNumber = address >> BlockBits;
  const std::uint32_t blockAddress = blockNumber << BlockBits;
  switch (Settings.Organization) {
  case orAssociative:
    return FillOrReplace(0, BlockCount, blockAddress, Queue, victimAddress);
  case orSetAssociative: {
    const std::uint32_t s = blockNumber % Settings.Sets;
    set = static_cast<std::uint8_t>(s);
    const std::uint32_t ways = BlockCount / Settings.Sets;
    return FillOrReplace(s * ways, ways, blockAddress, SetQueues[s], victimAddress);
  }
  case orDirect:
  default: {
    const std::uint32_t v = blockNumber % BlockCount;
    WriteBackCheck(v, victimAddress);
    Blocks[v].Address = blockAddress;
    Blocks[v].Dirty = false;
    Blocks[v].Valid = true;
    ++Blocks[v].Uses;
    return static_cast<std::int32_t>(v);
  }
  }
}

bool TLiteralCacheModel::NextAddress() {
  const std::int64_t memorySize = Settings.MemorySize;
  switch (Settings.AddressPattern) {
  case apRandom:
    CurAddress = static_cast<std::int32_t>(NextRandom(Settings.MemorySize) >> WordBits << WordBits);
    return false;
  case apSequential:
    CurAddress = static_cast<std::int32_t>((CurAddress + Settings.WordSize) % memorySize);
    return false;
  case apSegment:
  default:
    if (SegCursor < static_cast<std::int64_t>(SegStart) + SegSize) {
      SegCursor += Settings.WordSize;
      CurAddress = static_cast<std::int32_t>(SegCursor % memorySize);
      return false;
    }
    do {
      SegStart = static_cast<std::int32_t>(NextRandom(Settings.MemorySize) >> WordBits << WordBits);
      SegSize = static_cast<std::int32_t>(NextRandom(Settings.MaxSegSize));
      if (SegSize % 2 == 1) --SegSize;
    } while (!(static_cast<std::int64_t>(SegStart) + SegSize < memorySize));
    SegCursor = SegStart;
    CurAddress = SegStart;
    return true;
  }
}

bool TLiteralCacheModel::IsWriteAccess() {
  const auto r = static_cast<std::int32_t>(NextRandom(100));
  return r < Settings.WritePercent;
}

TStepResult TLiteralCacheModel::HalfStep() {
  TStepResult result;
  if (Phase == 1) {
    result.Kind = skLookup;
    result.NewSegment = NextAddress();
    ++Addresses;
    IsWrite = IsWriteAccess();
    if (IsWrite) ++WriteAccesses;
    CurBlock = FindBlock(static_cast<std::uint32_t>(CurAddress));
    IsHit = CurBlock >= 0;
    if (IsHit) {
      ++Hits;
      ++CacheAccesses;
    }
    Phase = 2;
    return result;
  }
  if (IsHit) {
    if (IsWrite) {
      Blocks[CurBlock].Dirty = true;
      if (Settings.WriteHit == mpWriteThrough) ++MemAccesses;
    }
    Phase = 1;
    result.Kind = skHitTransfer;
    return result;
  }
  if (FetchPending) {
    FetchPending = false;
  } else {
    PrevSet = CurSet;
    if (IsWrite && Settings.WriteMiss == mpWriteAround) {
      CurBlock = -1;
    } else {
      std::uint32_t victimAddress = 0;
      CurBlock = PlaceBlock(static_cast<std::uint32_t>(CurAddress), CurSet, victimAddress);
      if (Settings.WriteHit == mpWriteBack && VictimDirty) {
        FetchPending = true;
        result.Kind = skWriteBack;
        result.VictimAddress = victimAddress;
        return result;
      }
    }
  }
  ++MemAccesses;
  Phase = 1;
  result.Kind = skMissTransfer;
  return result;
}

double TLiteralCacheModel::HitRatio() const {
  return static_cast<double>(Hits) / Addresses;
}

std::int64_t TLiteralCacheModel::AverageAccessTime(std::int32_t cacheTime,
                                                   std::int32_t memTime) const {
  const std::int64_t total = static_cast<std::int64_t>(CacheAccesses) + MemAccesses;
  if (total == 0) return 0;
  __extension__ using Wide = __int128;
  const Wide weighted = static_cast<Wide>(cacheTime) * CacheAccesses +
                        static_cast<Wide>(memTime) * MemAccesses * TransfersPerBlock;
  // The quotient rounded half to even, done exactly in whole numbers: within 32-bit counts and
  // times the floating-point quotient is exact and gives the same, and beyond them this is the
  // figure a floating-point division can only approximate.
  Wide quotient = weighted / total;
  Wide remainder = weighted % total;
  if (remainder < 0) {
    --quotient;
    remainder += total;
  }
  if (2 * remainder > total || (2 * remainder == total && quotient % 2 != 0)) ++quotient;
  return static_cast<std::int64_t>(quotient);
}
