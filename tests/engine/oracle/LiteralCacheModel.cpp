/*
 * Simulates a cache half-step by half-step: HalfStep runs the method that Due selects, and that
 * method sets Due for the next call. Lookup takes the next address and its read or write, searches
 * Blocks through FindBlock, and leaves CurAddress, CurBlock, IsWrite and IsHit for the transfers
 * that finish the access. A miss that allocates goes through PlaceBlock, whose VictimDirty decides
 * whether the fetch needs a half-step of its own. The replacement policies choose from state that
 * look-ups and fills keep up to date, so the order of these steps is part of the result.
 */
#include "LiteralCacheModel.h"

#include "base/Random.h"
#include "base/Rounding.h"

#include <algorithm>
#include <cmath>
#include <limits>

TLiteralCacheModel::TLiteralCacheModel(const TSimSettings &settings) : Settings(settings) {
  BlockBits = static_cast<std::uint8_t>(RoundHalfEven(std::log2(settings.BlockSize)));
  WordBits = static_cast<std::uint8_t>(RoundHalfEven(std::log2(settings.WordSize)));
  BlockCount = settings.CacheSize / settings.BlockSize;
  Blocks.assign(BlockCount, TLiteralBlock{});
  TransfersPerBlock = static_cast<std::int32_t>(
      RoundHalfEven(static_cast<double>(settings.BlockSize) / settings.LineWidth));
  // In the direct organisation RangeCount and SlotsPerRange stay 0: the per-range tables below are
  // then empty, and Reference, which divides by SlotsPerRange, must not be called. Otherwise 64
  // blocks in 16 sets give 4 slots per range.
  if (settings.Organization != orDirect) {
    RangeCount = settings.Organization == orSetAssociative ? settings.Sets : 1;
    SlotsPerRange = BlockCount / RangeCount;
  }
  Queues.assign(RangeCount, {});
  LastUse.assign(BlockCount, 0);
  // Nodes are numbered from 1, so SlotsPerRange elements hold the SlotsPerRange - 1 inner nodes
  // and element 0 goes unused.
  TreeBits.assign(RangeCount, std::vector<std::uint8_t>(SlotsPerRange, 0));
  Rrpv.assign(BlockCount, 3);
}

void TLiteralCacheModel::Reference(std::uint32_t slot, bool fill) {
  const std::uint32_t range = slot / SlotsPerRange;
  switch (Settings.Replacement) {
  case rpLRU:
    // Raised before it is stored, so stamps are distinct and start at 1; a stamp of 0 marks a slot
    // not yet referenced.
    LastUse[slot] = ++References;
    break;
  case rpPLRU: {
    // From the root down to the slot, each node's bit set to point to the half it is not in.
    std::uint32_t node = 1, low = range * SlotsPerRange;
    // With slots 0 to 3 and slot 2 referenced, node 1 gets 0 because the slot is in the upper
    // half, then node 3 gets 1 because it is in the lower half of that; the next victim walk turns
    // to slots 0 and 1.
    for (std::uint32_t size = SlotsPerRange; size > 1; size /= 2) {
      const bool upper = slot >= low + size / 2;
      TreeBits[range][node] = upper ? 0 : 1;
      node = 2 * node + (upper ? 1 : 0);
      if (upper) low += size / 2;
    }
    break;
  }
  case rpSRRIP:
    // The victim is a slot at 3, so a fresh block is one ageing step from eviction and a block
    // just hit is three.
    Rrpv[slot] = fill ? 2 : 0;
    break;
  default:
    break;
  }
}

// Returns the slot or -1. A hit is not a pure query: it counts a use and refreshes the replacement
// state, so one access must look up once.
std::int32_t TLiteralCacheModel::FindBlock(std::uint32_t address) {
  const std::uint32_t blockAddress = address >> BlockBits << BlockBits;
  for (std::uint32_t i = 0; i < BlockCount; ++i) {
    // Valid has to be tested, since an empty slot's Address of 0 would otherwise match the block
    // at address 0.
    if (Blocks[i].Valid && Blocks[i].Address == blockAddress) {
      ++Blocks[i].Uses;
      if (Settings.Organization != orDirect) Reference(i, false);
      return static_cast<std::int32_t>(i);
    }
  }
  return -1;
}

// Must run before the slot's Address and Dirty are overwritten, as it reads both. It also counts
// the memory access of the write-back, so Placement does not.
void TLiteralCacheModel::WriteBackCheck(std::uint32_t slot, std::uint32_t &victimAddress) {
  TLiteralBlock &b = Blocks[slot];
  if (Settings.WriteHit == mpWriteBack && b.Valid && b.Dirty) {
    VictimDirty = true;
    ++MemAccesses;
    victimAddress = b.Address;
  }
}

// Called only when the range has no empty slot, so each candidate holds a block, has been
// referenced and, under FIFO, stands in the queue.
std::int32_t TLiteralCacheModel::ChooseVictim(std::uint32_t range) {
  const std::uint32_t first = range * SlotsPerRange, count = SlotsPerRange;
  switch (Settings.Replacement) {
  case rpRandom:
    return static_cast<std::int32_t>(first + NextRandom(count - 1));
  case rpLFU: {
    std::uint32_t smallest = 2147483647;
    std::int32_t chosen = -1;
    for (std::uint32_t i = first; i < first + count; ++i) {
      // The strict comparison gives a tie to the lowest slot. If no count is below 2147483647,
      // nothing is chosen here and the first slot is taken.
      if (Blocks[i].Uses < smallest) {
        smallest = Blocks[i].Uses;
        chosen = static_cast<std::int32_t>(i);
      }
    }
    if (chosen < 0) chosen = static_cast<std::int32_t>(first);
    // Uses is not reset on replacement: the incoming block inherits its victim's count, plus one
    // for its own first use.
    ++Blocks[chosen].Uses;
    return chosen;
  }
  case rpLRU: {
    std::uint32_t oldest = first;
    for (std::uint32_t i = first; i < first + count; ++i)
      if (LastUse[i] < LastUse[oldest]) oldest = i;
    return static_cast<std::int32_t>(oldest);
  }
  case rpPLRU: {
    std::uint32_t node = 1, low = first;
    // Follows the bits that Reference set, halving the span each time; when one slot is left, low
    // is its number.
    for (std::uint32_t size = count; size > 1; size /= 2) {
      const bool upper = TreeBits[range][node] == 1;
      node = 2 * node + (upper ? 1 : 0);
      if (upper) low += size / 2;
    }
    return static_cast<std::int32_t>(low);
  }
  case rpSRRIP:
    // Ageing happens only when no slot is at 3, so values stay within 3 and the loop ends after at
    // most three rounds. Values 2, 0, 1, 2 age once to 3, 1, 2, 3, and the first slot is the
    // victim.
    for (;;) {
      for (std::uint32_t i = first; i < first + count; ++i)
        if (Rrpv[i] == 3) return static_cast<std::int32_t>(i);
      for (std::uint32_t i = first; i < first + count; ++i)
        ++Rrpv[i];
    }
  case rpOPT: {
    std::uint32_t furthest = first;
    std::int64_t furthestUse = -1;
    for (std::uint32_t i = first; i < first + count; ++i) {
      const std::int64_t next = NextUseOf(Blocks[i].Address);
      // A block with no known next use ranks as furthest away; among several such blocks the
      // lowest slot wins.
      const std::int64_t use = next < 0 ? std::numeric_limits<std::int64_t>::max() : next;
      if (use > furthestUse) {
        furthestUse = use;
        furthest = i;
      }
    }
    return static_cast<std::int32_t>(furthest);
  }
  case rpFIFO:
  default: {
    std::deque<std::int32_t> &queue = Queues[range];
    const std::int32_t v = queue.front();
    queue.pop_front();
    // The slot is about to receive the new block, so it rejoins the queue as the newest.
    queue.push_back(v);
    return v;
  }
  }
}

std::int32_t TLiteralCacheModel::FillOrReplace(std::uint32_t range, std::uint32_t blockAddress,
                                               std::uint32_t &victimAddress) {
  const std::uint32_t first = range * SlotsPerRange;
  for (std::uint32_t i = first; i < first + SlotsPerRange; ++i) {
    if (!Blocks[i].Valid) {
      Blocks[i].Address = blockAddress;
      Blocks[i].Valid = true;
      Blocks[i].Dirty = false;
      ++Blocks[i].Uses;
      // A slot enters the queue only here, on its first fill; later replacements rotate it inside
      // ChooseVictim.
      if (Settings.Replacement == rpFIFO) Queues[range].push_back(static_cast<std::int32_t>(i));
      Reference(i, true);
      return static_cast<std::int32_t>(i);
    }
  }
  const std::int32_t v = ChooseVictim(range);
  WriteBackCheck(static_cast<std::uint32_t>(v), victimAddress);
  Blocks[v].Address = blockAddress;
  Blocks[v].Dirty = false;
  Reference(static_cast<std::uint32_t>(v), true);
  return v;
}

std::int32_t TLiteralCacheModel::PlaceBlock(std::uint32_t address, std::uint16_t &set,
                                            std::uint32_t &victimAddress) {
  // Cleared for each placement, because WriteBackCheck only ever sets it and Placement reads it
  // straight afterwards.
  VictimDirty = false;
  victimAddress = 0;
  const std::uint32_t blockNumber = address >> BlockBits;
  const std::uint32_t blockAddress = blockNumber << BlockBits;
  switch (Settings.Organization) {
  case orAssociative:
    return FillOrReplace(0, blockAddress, victimAddress);
  case orSetAssociative: {
    // With 16-byte blocks and 4 sets, address 117 is in block 7 and so in set 3.
    const std::uint32_t s = blockNumber % Settings.Sets;
    set = static_cast<std::uint16_t>(s);
    return FillOrReplace(s, blockAddress, victimAddress);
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

// Moves CurAddress to the next access and returns true only when that access begins a new segment.
// In a trace it leaves GivenNext alone: IsWriteAccess advances it, so the two are called in pairs,
// this one first.
bool TLiteralCacheModel::NextAddress() {
  const std::int64_t memorySize = Settings.MemorySize;
  if (Given) {
    const std::uint32_t address = (*Given)[GivenNext].Address % Settings.MemorySize;
    CurAddress = static_cast<std::int32_t>(address >> WordBits << WordBits);
    return false;
  }
  switch (Settings.AddressPattern) {
  case apRandom:
    CurAddress = static_cast<std::int32_t>(NextRandom(Settings.MemorySize) >> WordBits << WordBits);
    return false;
  case apSequential:
    CurAddress = static_cast<std::int32_t>((CurAddress + Settings.WordSize) % memorySize);
    return false;
  case apSegment:
  default:
    // The test precedes the step, so the last address may reach or pass the segment's end: start
    // 100, size 6 and 4-byte words give 100, 104 and 108. At the start cursor, start and size are
    // all 0, which forces a first draw.
    if (SegCursor < static_cast<std::int64_t>(SegStart) + SegSize) {
      SegCursor += Settings.WordSize;
      // Only the address wraps; a wrapped cursor would fall below the segment's end again and the
      // segment would not finish.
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
  if (Given) return (*Given)[GivenNext++].IsWrite;
  // Drawn whatever WritePercent is, so the share of writes does not change how many random numbers
  // an access uses.
  const auto r = static_cast<std::int32_t>(NextRandom(100));
  return r < Settings.WritePercent;
}

// An access is a look-up followed by the half-steps of its case, as the table of access cases
// lists them:
//   read hit                         look-up, hit transfer: nothing moves
//   write hit, write-through         look-up, hit transfer: block marked, word on to memory
//   write hit, write-back            look-up, hit transfer: block marked
//   write miss, write-around         look-up, miss transfer: word to memory, nothing placed
//   miss, no modified block out      look-up, miss transfer: block placed and fetched
//   miss, modified block out under write-back
//                                    look-up, write-back: block placed, old block to memory;
//                                    miss transfer: block fetched
// Which of the last two an allocating miss is, the placement decides.
TStepResult TLiteralCacheModel::HalfStep() {
  TStepResult result;
  switch (Due) {
  case TDueHalfStep::Lookup:
    result = Lookup();
    break;
  case TDueHalfStep::HitTransfer:
    result = HitTransfer();
    break;
  case TDueHalfStep::WriteAround:
    result = WriteAroundTransfer();
    break;
  case TDueHalfStep::Placement:
    result = Placement();
    break;
  case TDueHalfStep::Fetch:
    result = Fetch();
    break;
  }
  // Every half-step reports the access as it now stands.
  result.Address = static_cast<std::uint32_t>(CurAddress);
  // Still -1 after a look-up that missed, and after a write-around.
  result.Slot = CurBlock;
  result.IsWrite = IsWrite;
  result.IsHit = IsHit;
  result.PrevSet = PrevSet;
  result.CurSet = CurSet;
  // Due already names the following half-step here. A miss that displaces a modified block thus
  // reports Transfer after the look-up, Transfer with FetchPending after the write-back, and
  // Lookup after the fetch.
  Phase = Due == TDueHalfStep::Lookup ? TPhase::Lookup : TPhase::Transfer;
  FetchPending = Due == TDueHalfStep::Fetch;
  return result;
}

TStepResult TLiteralCacheModel::Lookup() {
  TStepResult result;
  result.Kind = skLookup;
  result.PrevAddress = static_cast<std::uint32_t>(CurAddress);
  result.PrevSlot = CurBlock;
  // Has to come before NextAddress: the first call copies this model and the random state as they
  // are before any access is taken.
  if (Settings.Replacement == rpOPT && Settings.Organization != orDirect) LookAhead();
  result.NewSegment = NextAddress();
  if (result.NewSegment) {
    // The segment box shows the segment that the address begins.
    result.SegmentStart = static_cast<std::uint32_t>(SegStart);
    result.SegmentSize = static_cast<std::uint32_t>(SegSize);
  }
  // Counted before any victim is chosen, since NextUseOf takes Addresses - 1 as the number of the
  // current access.
  ++Addresses;
  IsWrite = IsWriteAccess();
  if (IsWrite) ++WriteAccesses;
  CurBlock = FindBlock(static_cast<std::uint32_t>(CurAddress));
  IsHit = CurBlock >= 0;
  if (IsHit) {
    ++Hits;
    ++CacheAccesses;
    Due = TDueHalfStep::HitTransfer;
  } else if (IsWrite && Settings.WriteMiss == mpWriteAround) {
    Due = TDueHalfStep::WriteAround;
  } else {
    Due = TDueHalfStep::Placement;
  }
  return result;
}

TStepResult TLiteralCacheModel::HitTransfer() {
  TStepResult result;
  result.Kind = skHitTransfer;
  if (IsWrite) {
    // Set under write-through too, where it has no effect on memory traffic because WriteBackCheck
    // acts only under write-back.
    Blocks[static_cast<std::size_t>(CurBlock)].Dirty = true;
    if (Settings.WriteHit == mpWriteThrough) {
      ++MemAccesses;
      result.WordToMemory = true;
    }
  }
  Due = TDueHalfStep::Lookup;
  return result;
}

TStepResult TLiteralCacheModel::WriteAroundTransfer() {
  TStepResult result;
  result.Kind = skMissTransfer;
  PrevSet = CurSet;
  CurBlock = -1;
  ++MemAccesses;
  result.WordToMemory = true;
  Due = TDueHalfStep::Lookup;
  return result;
}

TStepResult TLiteralCacheModel::Placement() {
  // Saved before PlaceBlock, which overwrites CurSet in the set-associative organisation.
  PrevSet = CurSet;
  std::uint32_t victimAddress = 0;
  CurBlock = PlaceBlock(static_cast<std::uint32_t>(CurAddress), CurSet, victimAddress);
  // With nothing to write back, the block is placed and fetched in this same half-step.
  if (!VictimDirty) return Fetch();
  TStepResult result;
  result.Kind = skWriteBack;
  result.VictimAddress = victimAddress;
  result.BlockToMemory = true;
  result.Placed = true;
  Due = TDueHalfStep::Fetch;
  return result;
}

TStepResult TLiteralCacheModel::Fetch() {
  TStepResult result;
  result.Kind = skMissTransfer;
  // A write miss under write-through counts two memory accesses, this one for the block and one
  // below for the word.
  ++MemAccesses;
  result.BlockFromMemory = true;
  result.Placed = true;
  result.SetMoves = Settings.Organization == orSetAssociative;
  // A write miss under write-allocate: with the block fetched, the word is written as on a hit.
  if (IsWrite) {
    Blocks[static_cast<std::size_t>(CurBlock)].Dirty = true;
    if (Settings.WriteHit == mpWriteThrough) {
      ++MemAccesses;
      result.WordToMemory = true;
    }
  }
  Due = TDueHalfStep::Lookup;
  return result;
}

// Needs at least one access begun; with Addresses at 0 the quotient is 0/0, which is not a number.
double TLiteralCacheModel::HitRatio() const {
  return static_cast<double>(Hits) / Addresses;
}

std::int64_t TLiteralCacheModel::AverageAccessTime(std::int32_t cacheTime,
                                                   std::int32_t memTime) const {
  const std::int64_t total = static_cast<std::int64_t>(CacheAccesses) + MemAccesses;
  if (total == 0) return 0;
  __extension__ using Wide = __int128;
  // The memory term multiplies three 32-bit values, which can exceed 64 bits.
  const Wide weighted = static_cast<Wide>(cacheTime) * CacheAccesses +
                        static_cast<Wide>(memTime) * MemAccesses * TransfersPerBlock;
  // The quotient rounded half to even, done exactly in whole numbers: within 32-bit counts and
  // times the floating-point quotient is exact and gives the same, and beyond them this is the
  // figure a floating-point division can only approximate.
  Wide quotient = weighted / total;
  // Division truncates towards zero, so a negative remainder is shifted to make the quotient a
  // floor. A tie goes to the even neighbour: 130 / 4 gives 32 and 134 / 4 gives 34.
  Wide remainder = weighted % total;
  if (remainder < 0) {
    --quotient;
    remainder += total;
  }
  if (2 * remainder > total || (2 * remainder == total && quotient % 2 != 0)) ++quotient;
  return static_cast<std::int64_t>(quotient);
}

// Extends AccessesTo to OptLookAhead accesses past the one about to begin. The first call does
// nearly all the work, 4194305 accesses unless a trace is shorter; later calls add at most one
// each.
void TLiteralCacheModel::LookAhead() {
  if (!Twin) {
    Twin = std::make_shared<TLiteralCacheModel>(*this);
    TwinRandom = RandomState();
  }
  // The random source is shared, so the twin's state is swapped in for its draws and this model's
  // put back afterwards; otherwise looking ahead would change the addresses being simulated.
  const std::uint32_t own = RandomState();
  SetRandomState(TwinRandom);
  for (; Known <= Addresses + OptLookAhead &&
         (!Given || static_cast<std::size_t>(Known) < Given->size());
       ++Known) {
    Twin->NextAddress();
    // The result is dropped, but the call is needed: it uses up the access's random draw or moves
    // the trace on, as Lookup does.
    Twin->IsWriteAccess();
    AccessesTo[static_cast<std::uint32_t>(Twin->CurAddress) >> BlockBits << BlockBits].push_back(
        Known);
  }
  TwinRandom = RandomState();
  SetRandomState(own);
}

std::int64_t TLiteralCacheModel::NextUseOf(std::uint32_t blockAddress) const {
  const std::int64_t now = Addresses - 1;
  const auto found = AccessesTo.find(blockAddress);
  if (found == AccessesTo.end()) return -1;
  // The numbers were appended in rising order, so a binary search works. For accesses 2, 5 and 9
  // with now at 5, it finds 9, not the current access itself.
  const auto next = std::upper_bound(found->second.begin(), found->second.end(), now);
  return next != found->second.end() && *next <= now + OptLookAhead ? *next : -1;
}
