#include "hierarchy/Hierarchy.h"

#include "hierarchy/FirstLevel.h"

#include "base/Rounding.h"
#include "model/BlockPlacement.h"
#include "model/CacheLevel.h"
#include "model/Results.h"

#include <deque>
#include <iterator>
#include <unordered_set>

namespace {

const THierarchySettings &Checked(const THierarchySettings &settings, TLimits limits) {
  if (auto error = CheckHierarchy(settings, limits)) throw TSettingsRejected(std::move(*error));
  return settings;
}

} // namespace

// The lower levels take the first level's transfers as it makes them.
struct THierarchy::TLower final : TTransferSink {
  // What one access at a lower level did, for taking it back exactly: its level's own record
  // (what Find, Place and WriteWord overwrote), the slots it used and what else it counted.
  struct TReference {
    TStoredAccess Access;
    std::uint8_t Level = 0;                // 0 for L2
    TTransfer Transfer = TTransfer::Fetch; // as the level took it (a partial write as a word)
    bool IsWrite = false;
    bool Classified = false;
    std::int32_t HitSlot = -1;    // the slot found, or -1 for a miss
    std::int32_t PlacedSlot = -1; // the slot placed in, or -1
    bool WroteHit = false;        // a write into the block found
    bool WroteIntoPlaced = false; // a write into the block just placed
    std::uint8_t Passed = 0;      // transfers counted to the level below
    // Inclusive: the copies above that its eviction invalidated (entries of Invalidated), whether
    // one of them being modified made the eviction a write-back, whether it missed on a block an
    // invalidation had emptied from its level, and whether its placement brought that block
    // back. The First* pair is the same for the first level's miss that sent this reference.
    std::uint32_t Invalidations = 0;
    bool InvalidatedMiss = false, Unmarked = false;
    bool FirstInvalidatedMiss = false, FirstUnmarked = false;
    // The processor's access it belongs to, and where that access stood served after it.
    std::int64_t ProcessorAccess = 0;
    TServed ServedAfter = TServed::First;
  };

  // A copy emptied above a lower level by its eviction, for taking it back.
  struct TInvalidated {
    std::uint32_t BlockAddress = 0;
    std::uint8_t Level = 0; // 0 for the first level
    bool Marked = false;    // it entered its level's InvalidatedBlocks
    TInvalidation Undo;
  };

  TLower(const THierarchySettings &settings, TFirstLevel &first, TExplanation explanation)
      : First(first), Explanation(explanation), KeepsUndo(explanation == TExplanation::Full),
        Inclusive(settings.Inclusion == TInclusion::Inclusive),
        InvalidatedBlocks(1 + settings.Lower.size()) {
    for (std::size_t i = 0; i < settings.Lower.size(); ++i)
      Settings.push_back(settings.LevelSettings(i + 1));
    // Built once the settings have their final place: a level keeps a reference to them.
    for (std::size_t i = 0; i < Settings.size(); ++i)
      Levels.push_back(std::make_unique<TCacheLevel>(static_cast<TLevel>(i + 1), Settings[i],
                                                     explanation, nullptr));
  }

  // From the first level (either half): its access under way sends a transfer to L2.
  void Transfer(TTransfer transfer, std::uint32_t address, bool demand) override {
    const std::int64_t access = First.Addresses();
    if (access != CurrentAccess) {
      CurrentAccess = access;
      CurrentServed = TServed::First;
    }
    // The first level missed on the block: its fetch, or its write going around.
    const bool missed = transfer == TTransfer::Fetch || (transfer == TTransfer::Word && demand);
    const bool invalidatedMiss =
        Inclusive && missed && InvalidatedBlocks[0].contains(FirstBlockOf(address));
    if (invalidatedMiss) {
      First.DataCache().CountInvalidatedMiss(+1);
      // A fetch brings the block back.
      if (transfer == TTransfer::Fetch) InvalidatedBlocks[0].erase(FirstBlockOf(address));
    }
    const std::size_t sent = References.size();
    Send(0, transfer, address, First.Settings().BlockSize, demand);
    if (invalidatedMiss && KeepsUndo) {
      References[sent].FirstInvalidatedMiss = true;
      References[sent].FirstUnmarked = transfer == TTransfer::Fetch;
    }
  }

  std::uint32_t FirstBlockOf(std::uint32_t address) const {
    const TCacheModel &first = First.DataCache();
    return address >> first.BlockBits() << first.BlockBits();
  }
  std::uint32_t BlockSizeAt(std::size_t level) const {
    return level == 0 ? First.Settings().BlockSize : Settings[level - 1].BlockSize;
  }

  // The first level's copy of a block, emptied and restored: the one place that a split first
  // level extends (CheckHierarchy refuses an inclusive hierarchy over one, so the first level is
  // its data cache alone).
  std::optional<TInvalidation> InvalidateInFirst(std::uint32_t blockAddress) {
    return First.DataCache().InvalidateBlock(blockAddress);
  }
  void UndoInFirst(std::uint32_t blockAddress, const TInvalidation &invalidation) {
    First.DataCache().UndoInvalidation(blockAddress, invalidation);
  }

  // Lower level i evicted the block at blockAddress: every copy of it above (blocks of a level
  // above are no larger) is emptied. True when one of them was modified.
  bool InvalidateAbove(std::size_t i, std::uint32_t blockAddress, TReference &r) {
    const std::uint32_t size = Settings[i].BlockSize;
    bool modified = false;
    for (std::size_t above = 0; above <= i; ++above) {
      const std::uint32_t step = BlockSizeAt(above);
      // Unsigned distances, so that the last block of the address space ends the loop too.
      for (std::uint32_t a = blockAddress; a - blockAddress < size; a += step) {
        const std::optional<TInvalidation> emptied =
            above == 0 ? InvalidateInFirst(a) : Levels[above - 1]->Invalidate(a);
        if (!emptied) continue;
        modified = modified || emptied->Dirty;
        ++r.Invalidations;
        const bool marked = InvalidatedBlocks[above].insert(a).second;
        if (KeepsUndo)
          Invalidated.push_back({a, static_cast<std::uint8_t>(above), marked, *emptied});
      }
    }
    Levels[i]->CountBackInvalidations(r.Invalidations);
    return modified;
  }

  // A transfer from the level above to lower level i (0 for L2); beyond the last, memory, which
  // the sender counted. demand: the processor's access itself going down, whose chain ends at
  // the level that hits.
  void Send(std::size_t i, TTransfer transfer, std::uint32_t address, std::uint32_t senderBlockSize,
            bool demand) {
    if (i >= Levels.size()) return;
    const TSimSettings &s = Settings[i];
    WithStepShape(s.Organization, s.Replacement, Explanation, [&]<class Shape>() {
      Reference<Shape>(i, transfer, address, senderBlockSize, demand);
    });
  }

  template <class Shape>
  void Reference(std::size_t i, TTransfer transfer, std::uint32_t address,
                 std::uint32_t senderBlockSize, bool demand) {
    TCacheLevel &level = *Levels[i];
    const TSimSettings &s = Settings[i];
    // A block written back into a larger block writes only part of it: as a word.
    if (transfer == TTransfer::WriteBack && s.BlockSize > senderBlockSize)
      transfer = TTransfer::Word;
    // Kept in the order the references begin, the order of an access's path; a level's own
    // references never nest, so each level's are still in the order its undo reverses.
    TReference scratch;
    TReference &r = KeepsUndo ? References.emplace_back() : scratch;
    r.ProcessorAccess = CurrentAccess;
    r.Level = static_cast<std::uint8_t>(i);
    r.Transfer = transfer;
    r.IsWrite = transfer != TTransfer::Fetch;
    r.Access.Address = address;
    level.CountAccess();
    level.CountWrite(r.IsWrite);
    r.HitSlot = level.Find<Shape>(address, -1, r.Access);
    const bool hit = r.HitSlot >= 0;
    const std::uint32_t block = address >> level.BlockBits << level.BlockBits;
    if (Inclusive && !hit && InvalidatedBlocks[i + 1].contains(block)) {
      level.CountInvalidatedMiss(+1);
      r.InvalidatedMiss = true;
    }
    if (demand) CurrentServed = hit ? static_cast<TServed>(i + 1) : TServed::Memory;
    const bool writeAround = r.IsWrite && s.WriteMiss == mpWriteAround;
    if constexpr (Shape::Classifies) {
      level.Classify<Shape>(address, hit, !writeAround, r.Access);
      r.Classified = true;
    }
    const bool through = s.WriteHit == mpWriteThrough;
    if (hit) {
      if (r.IsWrite) {
        // WriteWord counts the transfer of a write-through itself.
        level.WriteWord(static_cast<std::uint32_t>(r.HitSlot), r.Access);
        r.WroteHit = true;
        if (through) Send(i + 1, transfer, address, s.BlockSize, false);
      }
    } else if (writeAround) {
      level.CountMemoryAccess(+1);
      ++r.Passed;
      Send(i + 1, transfer, address, s.BlockSize, demand);
    } else {
      std::uint16_t set = 0;
      std::uint32_t victimAddress = 0;
      bool victimDirty = false;
      r.PlacedSlot = level.Place<Shape>(address, set, victimAddress, victimDirty, r.Access);
      if (r.InvalidatedMiss) {
        InvalidatedBlocks[i + 1].erase(block);
        r.Unmarked = true;
      }
      // An evicted block leaves the levels above too; a modified copy there goes down with it.
      if (Inclusive && (r.Access.Flags & TStoredAccess::FEvicted) != 0) {
        const std::uint32_t evicted = r.Access.OldSlotAddress;
        if (InvalidateAbove(i, evicted, r) && !victimDirty) {
          level.CountCarriedWriteBack(r.Access);
          victimDirty = true;
          victimAddress = evicted;
        }
      }
      // Place counted the write-back of a modified victim; it goes below first.
      if (victimDirty) Send(i + 1, TTransfer::WriteBack, victimAddress, s.BlockSize, false);
      // A whole block written back needs no fetch.
      if (transfer != TTransfer::WriteBack) {
        level.CountMemoryAccess(+1);
        ++r.Passed;
        Send(i + 1, TTransfer::Fetch, address, s.BlockSize, demand);
      }
      if (r.IsWrite) {
        level.WriteWord(static_cast<std::uint32_t>(r.PlacedSlot), r.Access);
        r.WroteIntoPlaced = true;
        if (through) Send(i + 1, transfer, address, s.BlockSize, false);
      }
    }
    r.ServedAfter = CurrentServed;
  }

  void Undo(const TReference &r) {
    TCacheLevel &level = *Levels[r.Level];
    // The invalidations came after the placement and before anything below: newest first.
    for (std::uint32_t k = 0; k < r.Invalidations; ++k) {
      const TInvalidated &e = Invalidated.back();
      if (e.Marked) InvalidatedBlocks[e.Level].erase(e.BlockAddress);
      if (e.Level == 0)
        UndoInFirst(e.BlockAddress, e.Undo);
      else
        Levels[e.Level - 1]->UndoInvalidate(e.BlockAddress, e.Undo);
      Invalidated.pop_back();
    }
    level.CountBackInvalidations(-static_cast<std::int64_t>(r.Invalidations));
    const std::uint32_t block = r.Access.Address >> level.BlockBits << level.BlockBits;
    if (r.Unmarked) InvalidatedBlocks[r.Level + 1].insert(block);
    if (r.InvalidatedMiss) level.CountInvalidatedMiss(-1);
    if (r.FirstUnmarked) InvalidatedBlocks[0].insert(FirstBlockOf(r.Access.Address));
    if (r.FirstInvalidatedMiss) First.DataCache().CountInvalidatedMiss(-1);
    if (r.WroteIntoPlaced) level.UndoWriteIntoPlaced(static_cast<std::uint32_t>(r.PlacedSlot));
    if (r.WroteHit) level.UndoWriteWord(static_cast<std::uint32_t>(r.HitSlot), r.Access);
    level.CountMemoryAccess(-r.Passed);
    if (r.PlacedSlot >= 0) level.UndoPlace(static_cast<std::uint32_t>(r.PlacedSlot), r.Access);
    if (r.Classified) level.UndoClassify(r.Access);
    if (r.HitSlot >= 0) level.UndoFind(static_cast<std::uint32_t>(r.HitSlot), r.Access);
    level.UncountAccess(r.IsWrite);
  }

  TFirstLevel &First;
  const TExplanation Explanation;
  const bool KeepsUndo;
  const bool Inclusive;
  std::vector<TSimSettings> Settings; // each lower level's, as a model of one level takes them
  std::vector<std::unique_ptr<TCacheLevel>> Levels;
  // The references of the accesses that the first level can take back, in the order they
  // began.
  std::deque<TReference> References;
  // The copies those references invalidated, in the same order.
  std::deque<TInvalidated> Invalidated;
  // By level from the first: the blocks that an eviction below emptied there and no placement
  // there has brought back since (inclusive only).
  std::vector<std::unordered_set<std::uint32_t>> InvalidatedBlocks;
  // The processor's access that made the last transfer, and where it stands served.
  std::int64_t CurrentAccess = 0;
  TServed CurrentServed = TServed::First;
};

THierarchy::THierarchy(const THierarchySettings &settings, TModelOptions options)
    : Settings(Checked(settings, options.Limits)) {
  const TExplanation explanation = options.Explanation;
  L1 = std::make_unique<TFirstLevel>(Settings, std::move(options));
  Below = std::make_unique<TLower>(Settings, *L1, explanation);
}

THierarchy::~THierarchy() = default;

const TCacheModel &THierarchy::First() const {
  return L1->DataCache();
}

std::int64_t THierarchy::Accesses() const {
  return L1->Addresses();
}

bool THierarchy::TraceEnded() const {
  return L1->TraceEnded();
}

const TLevelStatistics &THierarchy::Statistics(std::size_t level) const {
  const std::size_t first = L1->CacheCount();
  return level < first ? L1->Cache(level).Statistics() : Below->Levels[level - first]->Statistics();
}

TLevelStatistics THierarchy::FirstLevelStatistics() const {
  TLevelStatistics sum = Statistics(0);
  for (std::size_t cache = 1; cache < L1->CacheCount(); ++cache) {
    const TLevelStatistics &s = Statistics(cache);
    sum.Addresses += s.Addresses;
    sum.Writes += s.Writes;
    sum.Hits += s.Hits;
    sum.CacheAccesses += s.CacheAccesses;
    sum.MemoryAccesses += s.MemoryAccesses;
    sum.Evictions += s.Evictions;
    sum.WriteBacks += s.WriteBacks;
    sum.CompulsoryMisses += s.CompulsoryMisses;
    sum.CapacityMisses += s.CapacityMisses;
    sum.ConflictMisses += s.ConflictMisses;
  }
  return sum;
}

const std::vector<TCacheBlock> &THierarchy::Blocks(std::size_t level) const {
  const std::size_t first = L1->CacheCount();
  return level < first ? L1->Cache(level).Blocks() : Below->Levels[level - first]->Blocks();
}

std::int64_t THierarchy::RunAccesses(std::int64_t count) {
  // With no level below, the first level's memory stays its memory.
  if (Below->Levels.empty()) return L1->RunAccesses(count);
  const std::int64_t begun = L1->RunAccesses(count, *Below);
  // What the first level can no longer take back, the levels below forget too.
  const std::int64_t kept = L1->FirstAccessNumber();
  while (!Below->References.empty() && Below->References.front().ProcessorAccess < kept) {
    for (std::uint32_t k = 0; k < Below->References.front().Invalidations; ++k)
      Below->Invalidated.pop_front();
    Below->References.pop_front();
  }
  return begun;
}

std::optional<TLevel> THierarchy::ServedBy() const {
  const std::int64_t last = L1->CompletedAccesses();
  if (last == 0) return std::nullopt;
  TServed served = TServed::First;
  if (Below->Levels.empty()) {
    // The cache that took it stands at its last access: a miss went to memory.
    served = L1->Cache(L1->LastTaken().Cache).IsHit() ? TServed::First : TServed::Memory;
  } else if (Below->CurrentAccess == last) {
    // An access that sent nothing on as its own was a hit in the first level.
    served = Below->CurrentServed;
  }
  if (served == TServed::Memory) return std::nullopt;
  return static_cast<TLevel>(served);
}

namespace {

TVisitKind VisitKindOf(TTransfer transfer) {
  switch (transfer) {
  case TTransfer::WriteBack:
    return TVisitKind::WriteBack;
  case TTransfer::Fetch:
    break;
  case TTransfer::Word:
    return TVisitKind::Word;
  }
  return TVisitKind::Fetch;
}

} // namespace

std::span<const TLevelVisit> THierarchy::LastPath() const {
  Path.clear();
  const std::int64_t last = L1->CompletedAccesses();
  if (last == 0 || L1->Explanation() != TExplanation::Full) return Path;
  const TFirstLevel::TTaken taken = L1->LastTaken();
  const TCacheModel &cache = L1->Cache(taken.Cache);
  if (cache.AccessRecordCount() == 0 ||
      cache.FirstAccessNumber() + static_cast<std::int64_t>(cache.AccessRecordCount()) - 1 !=
          taken.Number)
    return Path;
  const TAccessRecord a = cache.AccessRecord(cache.AccessRecordCount() - 1);
  TLevelVisit &first = Path.emplace_back();
  first.Instructions = taken.Cache + 1 < L1->CacheCount();
  first.Kind = a.IsWrite ? TVisitKind::Write : TVisitKind::Read;
  first.Address = a.Address;
  first.Hit = a.IsHit;
  if (!a.IsHit) first.Class = a.Class;
  if (a.Slot >= 0) first.Slot = static_cast<std::uint32_t>(a.Slot);
  if (a.Evicted) first.EvictedBlock = a.DisplacedBlock;
  first.WroteBack = a.WrittenBack;
  // The access's references are the newest ones, in the order they began.
  auto begin = Below->References.end();
  while (begin != Below->References.begin() && std::prev(begin)->ProcessorAccess == last)
    --begin;
  for (auto r = begin; r != Below->References.end(); ++r) {
    TLevelVisit &v = Path.emplace_back();
    v.Level = static_cast<TLevel>(r->Level + 1);
    v.Kind = VisitKindOf(r->Transfer);
    v.Address = r->Access.Address;
    v.Hit = r->HitSlot >= 0;
    if (r->Classified && !v.Hit) v.Class = TCacheLevel::ClassOf(r->Access);
    if (v.Hit) v.Slot = static_cast<std::uint32_t>(r->HitSlot);
    v.BackInvalidations = r->Invalidations;
    if (r->PlacedSlot >= 0) {
      v.Slot = static_cast<std::uint32_t>(r->PlacedSlot);
      if ((r->Access.Flags & TStoredAccess::FEvicted) != 0)
        v.EvictedBlock = r->Access.OldSlotAddress;
      v.WroteBack = (r->Access.Flags & TStoredAccess::FWrittenBack) != 0;
    }
  }
  return Path;
}

bool THierarchy::UndoAccess() {
  const std::int64_t last = L1->CompletedAccesses();
  if (last == 0) return false;
  // Only the cache that took the access goes back; the other half of a split level stays.
  const TFirstLevel::TTaken taken = L1->LastTaken();
  TCacheModel &cache = L1->Taking(taken);
  const auto back = cache.HalfStepsBackToAccess(taken.Number - 1);
  if (!back || *back > cache.UndoableHalfSteps()) return false;
  if (!Below->Levels.empty()) {
    if (!Below->KeepsUndo) return false;
    while (!Below->References.empty() && Below->References.back().ProcessorAccess == last) {
      Below->Undo(Below->References.back());
      Below->References.pop_back();
    }
    // Where the access before stood served: its last reference says, if it made one.
    const bool before =
        !Below->References.empty() && Below->References.back().ProcessorAccess == last - 1;
    Below->CurrentAccess = before ? last - 1 : 0;
    Below->CurrentServed = before ? Below->References.back().ServedAfter : TServed::First;
  }
  for (std::int64_t i = 0; i < *back; ++i)
    cache.UndoHalfStep();
  return true;
}

std::size_t THierarchy::FirstToMemory() const {
  return Below->Levels.empty() ? 0 : LevelCount() - 1;
}

std::int64_t THierarchy::MemoryAccesses() const {
  std::int64_t accesses = 0;
  for (std::size_t cache = FirstToMemory(); cache < LevelCount(); ++cache)
    accesses += Statistics(cache).MemoryAccesses;
  return accesses;
}

std::optional<std::int32_t> THierarchy::LevelNs(std::size_t level) const {
  return ParseTimeText(Settings.CacheSettings(level).CacheAccessTime);
}

std::optional<std::int64_t> THierarchy::AverageAccessTime() const {
  TInt128 weighted = 0;
  std::int64_t total = 0;
  for (std::size_t level = 0; level < LevelCount(); ++level) {
    const auto ns = LevelNs(level);
    if (!ns) return std::nullopt;
    weighted += TInt128{*ns} * Statistics(level).Hits;
    total += Statistics(level).Hits;
  }
  const auto memoryNs = ParseTimeText(Settings.First.MemAccessTime);
  if (!memoryNs) return std::nullopt;
  // Each cache that talks to memory by its own blocks' transfers.
  for (std::size_t cache = FirstToMemory(); cache < LevelCount(); ++cache) {
    const TLevelStatistics &s = Statistics(cache);
    weighted += TInt128{*memoryNs} * s.MemoryAccesses * s.TransfersPerBlock;
    total += s.MemoryAccesses;
  }
  if (total == 0) return 0;
  return RoundedQuotientHalfEven(weighted, total);
}

std::optional<double> THierarchy::Amat() const {
  const auto memoryNs = ParseTimeText(Settings.First.MemAccessTime);
  if (!memoryNs) return std::nullopt;
  // What a miss of the cache above costs: from memory up, t + m × below at each lower level.
  const auto fromMemory = [&](std::size_t cache) {
    return static_cast<double>(*memoryNs) * Statistics(cache).TransfersPerBlock;
  };
  double below = fromMemory(LevelCount() - 1);
  const std::size_t firstCaches = L1->CacheCount();
  const auto missRatio = [](const TLevelStatistics &s) {
    return static_cast<double>(s.Addresses - s.Hits) / static_cast<double>(s.Addresses);
  };
  for (std::size_t level = LevelCount(); level-- > firstCaches;) {
    const TLevelStatistics &s = Statistics(level);
    const auto ns = LevelNs(level);
    if (!ns || s.Addresses == 0) return std::nullopt;
    below = *ns + missRatio(s) * below;
  }
  // The first level: each of its caches' t + m × below, weighted by its share of the processor's
  // accesses (one cache has all of them).
  const std::int64_t processor = L1->Addresses();
  if (processor == 0) return std::nullopt;
  double amat = 0;
  for (std::size_t cache = 0; cache < firstCaches; ++cache) {
    const TLevelStatistics &s = Statistics(cache);
    const auto ns = LevelNs(cache);
    if (!ns) return std::nullopt;
    if (s.Addresses == 0) continue;
    const double share = static_cast<double>(s.Addresses) / static_cast<double>(processor);
    // With no level below, each half fetches its own blocks from memory.
    amat += share * (*ns + missRatio(s) * (Below->Levels.empty() ? fromMemory(cache) : below));
  }
  return amat;
}

bool THierarchy::BeginAccess() {
  if (L1->CacheCount() != 1) return false;
  TCacheModel &first = L1->DataCache();
  if (first.AccessUnderWay() || first.TraceEnded()) return false;
  // A look-up sends nothing below: the levels below hear of the access at its transfers.
  first.HalfStep();
  return true;
}
