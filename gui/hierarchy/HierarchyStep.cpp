/*
 * Turns the last access of a hierarchy into a record of what it did at each level, and that record
 * into lines of text. The caller copies the counters with LevelCounters before the access and
 * hands them to StepOf after it; the differences are the access's own share. L1's details come
 * from its access record, those of the lower levels from the hierarchy's last path. PathLines then
 * words the record without needing the hierarchy again.
 */
#include "hierarchy/HierarchyStep.h"

#include "analysis/AnalysisTexts.h"
#include "widgets/GroupedNumber.h"
#include "widgets/HexText.h"

namespace {

QString LevelText(std::size_t level) {
  return QString::fromUtf8(LevelName(static_cast<TLevel>(level)).data());
}

// What brought an access to a lower level.
QString VisitKindText(TVisitKind kind) {
  switch (kind) {
  case TVisitKind::Read:
    return QStringLiteral("branje");
  case TVisitKind::Write:
    return QStringLiteral("pisanje");
  case TVisitKind::Fetch:
    return QStringLiteral("prenos bloka");
  case TVisitKind::WriteBack:
    return QStringLiteral("pisanje nazaj bloka");
  case TVisitKind::Word:
    return QStringLiteral("pisanje besede");
  // Leaves the switch for the final return, which also gives a text to a value that no case names.
  case TVisitKind::VictimFill:
    break;
  }
  return QStringLiteral("sprejem izpodrinjenega bloka");
}

// One access at a lower level: "prenos bloka $00000040: zgrešitev (obvezna), v režo 3".
QString VisitText(const TLevelVisit &visit) {
  QStringList parts;
  if (visit.Hit) {
    parts << (visit.Slot ? QStringLiteral("zadetek v reži %1").arg(*visit.Slot)
                         : QStringLiteral("zadetek"));
  } else {
    QString miss = QStringLiteral("zgrešitev");
    // A class that is absent and one that is mcNone both leave the brackets out.
    if (visit.Class && *visit.Class != mcNone)
      miss += QStringLiteral(" (%1)").arg(AnalysisTexts::MissClassName(*visit.Class));
    parts << miss;
    // A miss without a slot placed nothing at this level; the access went on down.
    parts << (visit.Slot ? QStringLiteral("v režo %1").arg(*visit.Slot)
                         : QStringLiteral("naprej navzdol"));
  }
  if (visit.EvictedBlock)
    parts << (visit.WroteBack ? QStringLiteral("izpodrinjen spremenjeni blok %1, zapisan nazaj")
                              : QStringLiteral("izpodrinjen blok %1"))
                 .arg(HexText(*visit.EvictedBlock, 8));
  return VisitKindText(visit.Kind) + QLatin1Char(' ') + HexText(visit.Address, 8) +
         QStringLiteral(": ") + parts.join(QStringLiteral(", "));
}

// L1 is described from its single look-up, not from visits. A negative slot on a miss means that
// the write went around the cache, so no block was placed and no eviction is told.
QString FirstLine(const THierarchyStep &access, const TLevelStep &step, bool last) {
  QStringList parts;
  if (step.Hit) {
    parts << QStringLiteral("zadetek v reži %1").arg(step.Slot);
  } else {
    QString miss = QStringLiteral("zgrešitev");
    if (step.Class != mcNone)
      miss += QStringLiteral(" (%1)").arg(AnalysisTexts::MissClassName(step.Class));
    parts << miss;
    if (step.Slot < 0) {
      parts << QStringLiteral("pisanje mimo predpomnilnika");
    } else {
      parts << QStringLiteral("blok %1 v režo %2")
                   .arg(HexText(access.BlockAddress, 8))
                   .arg(step.Slot);
      if (step.Evicted)
        parts << (step.WrittenBack
                      ? QStringLiteral("izpodrinjen spremenjeni blok %1, zapisan nazaj")
                      : QStringLiteral("izpodrinjen blok %1"))
                     .arg(HexText(step.DisplacedBlock, 8));
    }
  }
  // What left this level goes to memory if the level is the last, otherwise to the next one.
  if (step.ToNext > 0)
    parts << (last ? QStringLiteral("v pomnilnik: %1") : QStringLiteral("navzdol: %1"))
                 .arg(GroupedNumber(step.ToNext));
  return parts.join(QStringLiteral(", "));
}

// One access can visit a lower level more than once, say with a block written back and then a
// fetch; the visits are joined with semicolons in the order they were stored. A dash means that
// the level was not touched.
QString LowerLine(const TLevelStep &step, bool last) {
  if (step.Visits.empty()) return QStringLiteral("—");
  QStringList parts;
  for (const TLevelVisit &visit : step.Visits)
    parts << VisitText(visit);
  QString line = parts.join(QStringLiteral("; "));
  if (step.ToNext > 0)
    line += (last ? QStringLiteral("; v pomnilnik: %1") : QStringLiteral("; navzdol: %1"))
                .arg(GroupedNumber(step.ToNext));
  return line;
}

} // namespace

// Returns copies, so the values stay as they were while the hierarchy counts the next access.
std::vector<TLevelStatistics> LevelCounters(const THierarchy &hierarchy) {
  std::vector<TLevelStatistics> counters;
  for (std::size_t level = 0; level < hierarchy.LevelCount(); ++level)
    counters.push_back(hierarchy.Statistics(level));
  return counters;
}

// Needs at least one recorded access, as the index of the last record would otherwise wrap around,
// and a before with an entry for each level, taken just before that access.
THierarchyStep StepOf(const THierarchy &hierarchy, const std::vector<TLevelStatistics> &before) {
  const TCacheModel &first = hierarchy.First();
  const TAccessRecord record = first.AccessRecord(first.AccessRecordCount() - 1);
  THierarchyStep step;
  step.Number = record.Number;
  step.Address = record.Address;
  step.BlockAddress = record.BlockAddress;
  step.IsWrite = record.IsWrite;
  step.ServedBy = hierarchy.ServedBy();
  // The demand goes down to the level that serves it, or through every level to memory.
  const std::size_t deepest =
      step.ServedBy ? static_cast<std::size_t>(*step.ServedBy) : hierarchy.LevelCount() - 1;
  for (std::size_t level = 0; level < hierarchy.LevelCount(); ++level) {
    const TLevelStatistics &now = hierarchy.Statistics(level);
    const TLevelStatistics &was = before[level];
    TLevelStep part;
    // If L2 of three levels serves the access, deepest is 1: L1 and L2 are reached, L2 alone has
    // the hit, and L3 is not reached. If memory serves it, all three are reached and none has the
    // hit.
    part.Reached = level <= deepest;
    part.Hit = step.ServedBy && level == deepest;
    // The counters run on from access to access, so 40 addresses before and 42 after mean 2
    // references by this one.
    part.References = now.Addresses - was.Addresses;
    part.Compulsory = now.CompulsoryMisses - was.CompulsoryMisses;
    part.Capacity = now.CapacityMisses - was.CapacityMisses;
    part.Conflict = now.ConflictMisses - was.ConflictMisses;
    part.Evictions = now.Evictions - was.Evictions;
    part.WriteBacks = now.WriteBacks - was.WriteBacks;
    part.ToNext = now.MemoryAccesses - was.MemoryAccesses;
    if (level == 0) {
      part.Slot = record.Slot;
      part.Evicted = record.Evicted;
      part.WrittenBack = record.WrittenBack;
      part.DisplacedBlock = record.DisplacedBlock;
      part.Class = record.Class;
    }
    step.Levels.push_back(part);
  }
  // A lower level's visits; the slot drawn as current is its demand's, else its first visit's.
  for (const TLevelVisit &visit : hierarchy.LastPath()) {
    const auto level = static_cast<std::size_t>(visit.Level);
    // L1 was already filled in from the access record.
    if (level == 0 || level >= step.Levels.size()) continue;
    TLevelStep &part = step.Levels[level];
    part.Visits.push_back(visit);
    const bool demand = visit.Kind == TVisitKind::Fetch && part.Reached;
    // The first visit with a slot sets it, and a demand fetch replaces it even when it comes
    // later. A write-back into slot 5 followed by the fetch into slot 3 leaves 3; in the opposite
    // order 3 stays as well.
    if (visit.Slot && (part.Slot < 0 || demand)) part.Slot = static_cast<std::int32_t>(*visit.Slot);
  }
  // What the last level passes on is what reaches memory.
  step.MemoryAccesses = step.Levels.back().ToNext;
  return step;
}

// Gives a line per level, L1 first, and one more for memory, which shows a dash if the access did
// not get that far.
QStringList PathLines(const THierarchyStep &step) {
  QStringList lines;
  for (std::size_t level = 0; level < step.Levels.size(); ++level) {
    const bool last = level + 1 == step.Levels.size();
    lines << LevelText(level) + QStringLiteral(": ") +
                 (level == 0 ? FirstLine(step, step.Levels[0], last)
                             : LowerLine(step.Levels[level], last));
  }
  lines << (step.MemoryAccesses > 0
                ? QStringLiteral("Pomnilnik: dostopov: %1").arg(GroupedNumber(step.MemoryAccesses))
                : QStringLiteral("Pomnilnik: —"));
  return lines;
}

// An empty level means that no cache had the block, so memory is named.
QString ServedText(std::optional<TLevel> servedBy) {
  return servedBy ? QString::fromUtf8(LevelName(*servedBy).data()) : QStringLiteral("pomnilnik");
}
