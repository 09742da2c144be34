#include "hierarchy/Hierarchy.h"

#include "base/Rounding.h"
#include "explain/Figures.h"
#include "model/BlockPlacement.h"
#include "model/CacheLevel.h"
#include "model/Results.h"

#include <deque>

namespace {

const THierarchySettings &Checked(const THierarchySettings &settings) {
  if (auto error = CheckHierarchy(settings)) throw TSettingsRejected(std::move(*error));
  return settings;
}

enum class TTransfer : std::uint8_t {
  Fetch,     // a block read for a miss above
  Word,      // a word written through or around the level above
  WriteBack, // a modified block written back from above
};

} // namespace

struct THierarchy::TLower {
  // What one access at a lower level did, for taking it back exactly: its level's own record
  // (what Find, Place and WriteWord overwrote), the slots it used and what else it counted.
  struct TReference {
    TStoredAccess Access;
    std::uint8_t Level = 0; // 0 for L2
    bool IsWrite = false;
    bool Classified = false;
    std::int32_t HitSlot = -1;    // the slot found, or -1 for a miss
    std::int32_t PlacedSlot = -1; // the slot placed in, or -1
    bool WroteHit = false;        // a write into the block found
    bool WroteIntoPlaced = false; // a write into the block just placed
    std::uint8_t Passed = 0;      // transfers counted to the level below
  };

  TLower(const THierarchySettings &settings, TExplanation explanation)
      : Explanation(explanation), KeepsUndo(explanation == TExplanation::Full) {
    for (std::size_t i = 0; i < settings.Lower.size(); ++i)
      Settings.push_back(settings.LevelSettings(i + 1));
    // Built once the settings have their final place: a level keeps a reference to them.
    for (std::size_t i = 0; i < Settings.size(); ++i)
      Levels.push_back(std::make_unique<TCacheLevel>(static_cast<TLevel>(i + 1), Settings[i],
                                                     explanation, nullptr));
  }

  // A transfer from the level above lower level i (0 for L2); beyond the last, memory, which
  // the sender counted. demand: the transfer is the processor's access itself going down (the
  // fetch or write of its miss), whose first hit says where the access was served.
  void Send(std::size_t i, TTransfer transfer, std::uint32_t address, std::uint32_t senderBlockSize,
            bool demand, std::optional<TLevel> &servedBy) {
    if (i >= Levels.size()) return;
    const TSimSettings &s = Settings[i];
    WithStepShape(s.Organization, s.Replacement, Explanation, [&]<class Shape>() {
      Reference<Shape>(i, transfer, address, senderBlockSize, demand, servedBy);
    });
  }

  template <class Shape>
  void Reference(std::size_t i, TTransfer transfer, std::uint32_t address,
                 std::uint32_t senderBlockSize, bool demand, std::optional<TLevel> &servedBy) {
    TCacheLevel &level = *Levels[i];
    const TSimSettings &s = Settings[i];
    // A block written back into a larger block writes only part of it: as a word.
    if (transfer == TTransfer::WriteBack && s.BlockSize > senderBlockSize)
      transfer = TTransfer::Word;
    TReference r;
    r.Level = static_cast<std::uint8_t>(i);
    r.IsWrite = transfer != TTransfer::Fetch;
    r.Access.Address = address;
    level.CountAccess();
    level.CountWrite(r.IsWrite);
    r.HitSlot = level.Find<Shape>(address, -1, r.Access);
    const bool hit = r.HitSlot >= 0;
    if (demand && hit && !servedBy) servedBy = static_cast<TLevel>(i + 1);
    const bool writeAround = r.IsWrite && s.WriteMiss == mpWriteAround;
    if constexpr (Shape::Classifies) {
      level.Classify<Shape>(address, hit, !writeAround, r.Access);
      r.Classified = true;
    }
    const auto pass = [&](TTransfer below, bool demandBelow) {
      level.CountMemoryAccess(+1);
      ++r.Passed;
      Send(i + 1, below, address, s.BlockSize, demandBelow, servedBy);
    };
    const bool through = s.WriteHit == mpWriteThrough;
    if (hit) {
      if (r.IsWrite) {
        // WriteWord counts the transfer of a write-through itself.
        level.WriteWord(static_cast<std::uint32_t>(r.HitSlot), r.Access);
        r.WroteHit = true;
        if (through) Send(i + 1, transfer, address, s.BlockSize, false, servedBy);
      }
    } else if (writeAround) {
      pass(transfer, demand);
    } else {
      std::uint16_t set = 0;
      std::uint32_t victimAddress = 0;
      bool victimDirty = false;
      r.PlacedSlot = level.Place<Shape>(address, set, victimAddress, victimDirty, r.Access);
      // Place counted the write-back of a modified victim; it goes below first.
      if (victimDirty)
        Send(i + 1, TTransfer::WriteBack, victimAddress, s.BlockSize, false, servedBy);
      // A whole block written back needs no fetch.
      if (transfer != TTransfer::WriteBack) pass(TTransfer::Fetch, demand);
      if (r.IsWrite) {
        level.WriteWord(static_cast<std::uint32_t>(r.PlacedSlot), r.Access);
        r.WroteIntoPlaced = true;
        if (through) Send(i + 1, transfer, address, s.BlockSize, false, servedBy);
      }
    }
    if (KeepsUndo) References.push_back(r);
  }

  void Undo(const TReference &r) {
    TCacheLevel &level = *Levels[r.Level];
    if (r.WroteIntoPlaced) level.UndoWriteIntoPlaced(static_cast<std::uint32_t>(r.PlacedSlot));
    if (r.WroteHit) level.UndoWriteWord(static_cast<std::uint32_t>(r.HitSlot), r.Access);
    level.CountMemoryAccess(-r.Passed);
    if (r.PlacedSlot >= 0) level.UndoPlace(static_cast<std::uint32_t>(r.PlacedSlot), r.Access);
    if (r.Classified) level.UndoClassify(r.Access);
    if (r.HitSlot >= 0) level.UndoFind(static_cast<std::uint32_t>(r.HitSlot), r.Access);
    level.UncountAccess(r.IsWrite);
  }

  const TExplanation Explanation;
  const bool KeepsUndo;
  std::vector<TSimSettings> Settings; // each lower level's, as a model of one level takes them
  std::vector<std::unique_ptr<TCacheLevel>> Levels;
  // The references of the accesses that can be taken back, in the order they were completed
  // (ReferencesDropped older ones are gone), and for each such access, oldest first: the number
  // of its first reference, its half-steps at L1 and where the access before it was served.
  std::deque<TReference> References;
  std::size_t ReferencesDropped = 0;
  struct TAccessUndo {
    std::size_t FirstReference = 0;
    std::uint8_t HalfSteps = 0;
    std::optional<TLevel> ServedBefore;
  };
  std::deque<TAccessUndo> Accesses;
};

THierarchy::THierarchy(const THierarchySettings &settings, TModelOptions options)
    : Settings(Checked(settings)) {
  const TExplanation explanation = options.Explanation;
  L1 = std::make_unique<TCacheModel>(Settings.First, std::move(options));
  Below = std::make_unique<TLower>(Settings, explanation);
}

THierarchy::~THierarchy() = default;

const TLevelStatistics &THierarchy::Statistics(std::size_t level) const {
  return level == 0 ? L1->Statistics() : Below->Levels[level - 1]->Statistics();
}

void THierarchy::Forward(const TStepResult &step) {
  const std::uint32_t blockSize = Settings.First.BlockSize;
  switch (step.Kind) {
  case skLookup:
    return;
  case skWriteBack:
    Below->Send(0, TTransfer::WriteBack, step.VictimAddress, blockSize, false, LastServedBy);
    return;
  case skHitTransfer:
  case skMissTransfer:
    break;
  }
  if (step.BlockFromMemory)
    Below->Send(0, TTransfer::Fetch, step.Address, blockSize, true, LastServedBy);
  // A write-around miss's word is the access itself going down; a write-through's is not.
  if (step.WordToMemory)
    Below->Send(0, TTransfer::Word, step.Address, blockSize, !step.Placed && !step.IsHit,
                LastServedBy);
}

std::int64_t THierarchy::RunAccesses(std::int64_t count) {
  if (Below->Levels.empty()) {
    const std::int64_t begun = L1->RunAccesses(count);
    if (L1->CompletedAccesses() > 0) {
      const std::size_t last = L1->AccessRecordCount();
      LastServedBy = last > 0 && L1->AccessRecord(last - 1).IsHit
                         ? std::optional<TLevel>(TLevel::L1)
                         : std::nullopt;
    }
    return begun;
  }
  std::int64_t begun = 0;
  while (!L1->TraceEnded() && (L1->AccessUnderWay() || begun < count)) {
    const bool starts = !L1->AccessUnderWay();
    if (starts) ++begun;
    TLower::TAccessUndo undo{Below->ReferencesDropped + Below->References.size(), 0, LastServedBy};
    if (starts) LastServedBy.reset();
    do {
      const TStepResult step = L1->HalfStep();
      ++undo.HalfSteps;
      if (step.Kind == skLookup && step.IsHit) LastServedBy = TLevel::L1;
      Forward(step);
    } while (L1->AccessUnderWay());
    if (Below->KeepsUndo && starts) {
      Below->Accesses.push_back(undo);
      // As many as the first level can take back.
      while (Below->Accesses.size() > L1->AccessRecordCount()) {
        Below->Accesses.pop_front();
        const std::size_t keptFrom = Below->Accesses.empty()
                                         ? Below->ReferencesDropped + Below->References.size()
                                         : Below->Accesses.front().FirstReference;
        while (Below->ReferencesDropped < keptFrom) {
          Below->References.pop_front();
          ++Below->ReferencesDropped;
        }
      }
    }
  }
  return begun;
}

bool THierarchy::UndoAccess() {
  if (Below->Levels.empty() || !Below->KeepsUndo) {
    const auto back = L1->HalfStepsBackToAccess(L1->CompletedAccesses() - 1);
    if (!back || *back > L1->UndoableHalfSteps() || L1->CompletedAccesses() == 0) return false;
    for (std::int64_t i = 0; i < *back; ++i)
      L1->UndoHalfStep();
    return true;
  }
  if (Below->Accesses.empty()) return false;
  const TLower::TAccessUndo undo = Below->Accesses.back();
  if (undo.HalfSteps > L1->UndoableHalfSteps()) return false;
  Below->Accesses.pop_back();
  while (Below->ReferencesDropped + Below->References.size() > undo.FirstReference) {
    Below->Undo(Below->References.back());
    Below->References.pop_back();
  }
  for (int i = 0; i < undo.HalfSteps; ++i)
    L1->UndoHalfStep();
  LastServedBy = undo.ServedBefore;
  return true;
}

std::optional<std::int64_t> THierarchy::AverageAccessTime() const {
  TInt128 weighted = 0;
  std::int64_t total = 0;
  for (std::size_t level = 0; level < LevelCount(); ++level) {
    const auto ns = ParseTimeText(level == 0 ? Settings.First.CacheAccessTime
                                             : Settings.Lower[level - 1].CacheAccessTime);
    if (!ns) return std::nullopt;
    weighted += TInt128{*ns} * Statistics(level).Hits;
    total += Statistics(level).Hits;
  }
  const auto memoryNs = ParseTimeText(Settings.First.MemAccessTime);
  if (!memoryNs) return std::nullopt;
  const TLevelStatistics &last = Statistics(LevelCount() - 1);
  weighted += TInt128{*memoryNs} * last.MemoryAccesses * last.TransfersPerBlock;
  total += last.MemoryAccesses;
  if (total == 0) return 0;
  return RoundedQuotientHalfEven(weighted, total);
}

std::optional<double> THierarchy::Amat() const {
  const auto memoryNs = ParseTimeText(Settings.First.MemAccessTime);
  if (!memoryNs) return std::nullopt;
  const TLevelStatistics &last = Statistics(LevelCount() - 1);
  double below = static_cast<double>(*memoryNs) * last.TransfersPerBlock;
  for (std::size_t level = LevelCount(); level-- > 0;) {
    const TLevelStatistics &s = Statistics(level);
    const auto ns = ParseTimeText(level == 0 ? Settings.First.CacheAccessTime
                                             : Settings.Lower[level - 1].CacheAccessTime);
    if (!ns || s.Addresses == 0) return std::nullopt;
    const double missRatio =
        static_cast<double>(s.Addresses - s.Hits) / static_cast<double>(s.Addresses);
    below = *ns + missRatio * below;
  }
  return below;
}
