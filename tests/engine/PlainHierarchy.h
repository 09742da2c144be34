#pragma once
// A plain hierarchy for the tests: each level the literal model's table and policies, the
// transfers between them written out case by case as the rules word them, and the counters kept
// here, and each level's miss classes by their definitions. Nothing shared with the engine's
// hierarchy but the settings, the step results and the form of an access's path. A split first
// level is two literal models, each given its kind of the trace's accesses; the trace's order
// says which one the processor asks.

#include "BruteMissClassifier.h"
#include "LiteralCacheModel.h"
#include "hierarchy/Hierarchy.h"
#include "hierarchy/HierarchySettings.h"

#include <algorithm>
#include <memory>
#include <optional>
#include <set>
#include <vector>

namespace test {

struct TPlainCounts {
  std::int64_t Accesses = 0, Writes = 0, Hits = 0, ToBelow = 0, WriteBacks = 0, Evictions = 0;
  std::int64_t BackInvalidations = 0, InvalidatedMisses = 0;
};

class TPlainHierarchy {
public:
  // With a trace, the accesses are its own, in place of the generator's.
  explicit TPlainHierarchy(const THierarchySettings &settings,
                           std::shared_ptr<const TTrace> trace = nullptr)
      : First(settings.First), FirstClasses(First.BlockCount),
        Inclusive(settings.Inclusion == TInclusion::Inclusive),
        Invalidated(1 + settings.Lower.size()), Trace(std::move(trace)) {
    if (Trace) First.Given = PartOf(!settings.Instructions, false);
    if (settings.Instructions) {
      Instructions = std::make_unique<TLiteralCacheModel>(settings.CacheSettings(0));
      Instructions->Given = PartOf(false, true);
      InstructionClasses.emplace(Instructions->BlockCount);
    }
    for (std::size_t i = 0; i < settings.Lower.size(); ++i) {
      Levels.push_back(std::make_unique<TLiteralCacheModel>(settings.LevelSettings(i + 1)));
      Classes.emplace_back(Levels.back()->BlockCount);
      Counts.emplace_back();
    }
  }

  TLiteralCacheModel First; // L1, or L1D
  TBruteMissClassifier FirstClasses;
  std::unique_ptr<TLiteralCacheModel> Instructions; // L1I of a split first level
  std::optional<TBruteMissClassifier> InstructionClasses;
  std::vector<std::unique_ptr<TLiteralCacheModel>> Levels; // L2, L3
  std::vector<TBruteMissClassifier> Classes;               // by lower level
  std::vector<TPlainCounts> Counts;
  TPlainCounts FirstCounts; // the first level's own: its misses on invalidated blocks
  const bool Inclusive;
  // By level from L1: blocks that an eviction below emptied there, until placed there again.
  std::vector<std::set<std::uint32_t>> Invalidated;
  std::optional<TLevel> ServedBy;
  // The last access's visits, in the order the levels were asked.
  std::vector<TLevelVisit> Path;

  // One whole access of the processor.
  void Access() {
    ServedBy.reset();
    Path.clear();
    const bool fetch = Instructions && Trace->Accesses[Next].IsInstruction;
    ++Next;
    TLiteralCacheModel &first = fetch ? *Instructions : First;
    TBruteMissClassifier &classes = fetch ? *InstructionClasses : FirstClasses;
    const std::vector<TLiteralBlock> before = first.Blocks;
    std::size_t firstVisit = 0;
    do {
      const TStepResult step = first.HalfStep();
      const std::uint32_t block = first.Settings.BlockSize;
      if (step.Kind == skLookup) {
        firstVisit = Path.size();
        TLevelVisit &v = Path.emplace_back();
        v.Instructions = fetch;
        v.Kind = step.IsWrite ? TVisitKind::Write : TVisitKind::Read;
        v.Address = step.Address;
        v.Hit = step.IsHit;
        const bool allocates = !(step.IsWrite && first.Settings.WriteMiss == mpWriteAround);
        const TMissClass c =
            classes.Reference(step.Address >> first.BlockBits, step.IsHit, allocates);
        if (!step.IsHit) v.Class = c;
        if (step.IsHit) v.Slot = static_cast<std::uint32_t>(step.Slot);
        const std::uint32_t blockAddress = step.Address >> first.BlockBits << first.BlockBits;
        if (!step.IsHit && Invalidated[0].contains(blockAddress)) {
          ++FirstCounts.InvalidatedMisses;
          if (allocates) Invalidated[0].erase(blockAddress);
        }
      }
      if (step.Placed) {
        TLevelVisit &v = Path[firstVisit];
        v.Slot = static_cast<std::uint32_t>(step.Slot);
        const TLiteralBlock &old = before[static_cast<std::size_t>(step.Slot)];
        if (old.Valid) {
          v.EvictedBlock = old.Address;
          v.WroteBack = old.Dirty && first.Settings.WriteHit == mpWriteBack;
        }
      }
      if (step.Kind == skLookup && step.IsHit) ServedBy = TLevel::L1;
      if (step.Kind == skWriteBack) To(0, Kind::WriteBack, step.VictimAddress, block, false);
      if (step.Kind == skHitTransfer || step.Kind == skMissTransfer) {
        if (step.BlockFromMemory) To(0, Kind::Fetch, step.Address, block, true);
        if (step.WordToMemory) To(0, Kind::Word, step.Address, block, !step.IsHit && !step.Placed);
      }
    } while (first.Phase == TPhase::Transfer);
  }

private:
  enum class Kind { Fetch, Word, WriteBack };

  // Empties the slot that holds the block at blockAddress, as a cache told to forget it does:
  // the slot keeps its count of uses, and leaves FIFO's queue. Whether the block was modified,
  // or nothing when the level does not hold it.
  static std::optional<bool> Invalidate(TLiteralCacheModel &m, std::uint32_t blockAddress) {
    for (std::size_t slot = 0; slot < m.Blocks.size(); ++slot) {
      TLiteralBlock &b = m.Blocks[slot];
      if (!b.Valid || b.Address != blockAddress) continue;
      const bool dirty = b.Dirty;
      b = {0, b.Uses, false, false};
      for (std::deque<std::int32_t> &queue : m.Queues)
        if (const auto at = std::find(queue.begin(), queue.end(), static_cast<std::int32_t>(slot));
            at != queue.end())
          queue.erase(at);
      return dirty;
    }
    return std::nullopt;
  }

  std::shared_ptr<const TTrace> Trace;
  std::size_t Next = 0; // the trace's access the processor makes next

  // The trace's accesses, all of them or those of one kind.
  std::shared_ptr<const std::vector<TTraceAccess>> PartOf(bool all, bool instructions) const {
    auto part = std::make_shared<std::vector<TTraceAccess>>();
    for (const TTraceAccess &a : Trace->Accesses)
      if (all || a.IsInstruction == instructions) part->push_back(a);
    return part;
  }

  int ValidCount(const TLiteralCacheModel &m) const {
    int n = 0;
    for (const TLiteralBlock &b : m.Blocks)
      n += b.Valid ? 1 : 0;
    return n;
  }

  void To(std::size_t i, Kind kind, std::uint32_t address, std::uint32_t senderBlock, bool demand) {
    if (i >= Levels.size()) return; // memory: the sender counted it
    TLiteralCacheModel &m = *Levels[i];
    TPlainCounts &c = Counts[i];
    const TSimSettings &s = m.Settings;
    const std::uint32_t own = s.BlockSize;
    if (kind == Kind::WriteBack && own > senderBlock) kind = Kind::Word; // a partial write
    const bool write = kind != Kind::Fetch;
    ++c.Accesses;
    if (write) ++c.Writes;
    const std::int32_t slot = m.FindBlock(address);
    const std::size_t visit = Path.size();
    const std::uint32_t blockAddress = address >> m.BlockBits << m.BlockBits;
    const bool invalidatedMiss = slot < 0 && Invalidated[i + 1].contains(blockAddress);
    if (invalidatedMiss) ++c.InvalidatedMisses;
    {
      TLevelVisit &v = Path.emplace_back();
      v.Level = static_cast<TLevel>(i + 1);
      v.Kind = kind == Kind::Fetch       ? TVisitKind::Fetch
               : kind == Kind::WriteBack ? TVisitKind::WriteBack
                                         : TVisitKind::Word;
      v.Address = address;
      v.Hit = slot >= 0;
      const TMissClass cls = Classes[i].Reference(address >> m.BlockBits, slot >= 0,
                                                  !(write && s.WriteMiss == mpWriteAround));
      if (slot < 0) v.Class = cls;
      if (slot >= 0) v.Slot = static_cast<std::uint32_t>(slot);
    }
    if (slot >= 0) {
      ++c.Hits;
      if (demand && !ServedBy) ServedBy = static_cast<TLevel>(i + 1);
      if (write) {
        m.Blocks[static_cast<std::size_t>(slot)].Dirty = true;
        if (s.WriteHit == mpWriteThrough) {
          ++c.ToBelow;
          To(i + 1, kind, address, own, false);
        }
      }
      return;
    }
    if (write && s.WriteMiss == mpWriteAround) {
      ++c.ToBelow;
      To(i + 1, kind, address, own, demand);
      return;
    }
    const int validBefore = ValidCount(m);
    const std::vector<TLiteralBlock> before = m.Blocks;
    std::uint16_t set = 0;
    std::uint32_t victim = 0;
    const std::int32_t placed = m.PlaceBlock(address, set, victim);
    if (ValidCount(m) == validBefore) ++c.Evictions;
    {
      TLevelVisit &v = Path[visit];
      v.Slot = static_cast<std::uint32_t>(placed);
      const TLiteralBlock &old = before[static_cast<std::size_t>(placed)];
      if (old.Valid) v.EvictedBlock = old.Address;
      v.WroteBack = m.VictimDirty;
    }
    if (invalidatedMiss) Invalidated[i + 1].erase(blockAddress);
    // Inclusive: the evicted block leaves every level above, and a modified copy there makes
    // it modified.
    bool modifiedAbove = false;
    const TLiteralBlock &old = before[static_cast<std::size_t>(placed)];
    if (Inclusive && old.Valid) {
      std::uint32_t copies = 0;
      for (std::size_t above = 0; above <= i; ++above) {
        TLiteralCacheModel &upper = above == 0 ? First : *Levels[above - 1];
        for (std::uint64_t a = old.Address; a < std::uint64_t{old.Address} + own;
             a += upper.Settings.BlockSize)
          if (const auto dirty = Invalidate(upper, static_cast<std::uint32_t>(a))) {
            ++copies;
            modifiedAbove = modifiedAbove || *dirty;
            Invalidated[above].insert(static_cast<std::uint32_t>(a));
          }
      }
      c.BackInvalidations += copies;
      Path[visit].BackInvalidations = copies;
    }
    if (m.VictimDirty || modifiedAbove) {
      Path[visit].WroteBack = true;
      ++c.WriteBacks;
      ++c.ToBelow;
      To(i + 1, Kind::WriteBack, old.Address, own, false);
    }
    if (kind != Kind::WriteBack) {
      ++c.ToBelow;
      To(i + 1, Kind::Fetch, address, own, demand);
    }
    if (write) {
      m.Blocks[static_cast<std::size_t>(placed)].Dirty = true;
      if (s.WriteHit == mpWriteThrough) {
        ++c.ToBelow;
        To(i + 1, kind, address, own, false);
      }
    }
  }
};

} // namespace test
