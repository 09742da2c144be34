#include "hierarchy/HierarchyStep.h"

#include "analysis/AnalysisTexts.h"
#include "hierarchy/Hierarchy.h"
#include "widgets/GroupedNumber.h"
#include "widgets/HexText.h"

namespace {

QString LevelText(std::size_t level) {
  return QString::fromUtf8(LevelName(static_cast<TLevel>(level)).data());
}

// "obvezna", or the classes counted with their counts when there were several.
QString ClassesText(const TLevelStep &step) {
  QStringList parts;
  const std::pair<TMissClass, std::int64_t> classes[] = {
      {mcCompulsory, step.Compulsory}, {mcCapacity, step.Capacity}, {mcConflict, step.Conflict}};
  std::int64_t total = 0;
  for (const auto &[missClass, count] : classes)
    total += count;
  for (const auto &[missClass, count] : classes)
    if (count > 0)
      parts << (total == 1 ? AnalysisTexts::MissClassName(missClass)
                           : AnalysisTexts::MissClassName(missClass) + QLatin1Char(' ') +
                                 GroupedNumber(count));
  return parts.join(QStringLiteral(", "));
}

// What the level evicted, wrote back and passed on, beyond the demand's own look-up.
void AddTraffic(QStringList &parts, const TLevelStep &step, bool last) {
  if (step.Evictions > 0)
    parts << QStringLiteral("izpodrinjenih blokov: %1").arg(GroupedNumber(step.Evictions));
  if (step.WriteBacks > 0)
    parts << QStringLiteral("zapisov nazaj: %1").arg(GroupedNumber(step.WriteBacks));
  if (step.ToNext > 0)
    parts << (last ? QStringLiteral("v pomnilnik: %1") : QStringLiteral("navzdol: %1"))
                 .arg(GroupedNumber(step.ToNext));
}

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
  if (step.ToNext > 0)
    parts << (last ? QStringLiteral("v pomnilnik: %1") : QStringLiteral("navzdol: %1"))
                 .arg(GroupedNumber(step.ToNext));
  return parts.join(QStringLiteral(", "));
}

QString LowerLine(const TLevelStep &step, bool last) {
  QStringList parts;
  if (step.Reached) {
    if (step.Hit) {
      parts << QStringLiteral("zadetek");
    } else {
      const QString classes = ClassesText(step);
      parts << (classes.isEmpty() ? QStringLiteral("zgrešitev")
                                  : QStringLiteral("zgrešitev (%1)").arg(classes));
    }
  } else if (step.References > 0) {
    parts << QStringLiteral("prenosi od zgoraj");
  } else {
    return QStringLiteral("—");
  }
  if (step.References > 1 || (!step.Reached && step.References > 0))
    parts << QStringLiteral("dostopov: %1").arg(GroupedNumber(step.References));
  AddTraffic(parts, step, last);
  return parts.join(QStringLiteral(", "));
}

} // namespace

std::vector<TLevelStatistics> LevelCounters(const THierarchy &hierarchy) {
  std::vector<TLevelStatistics> counters;
  for (std::size_t level = 0; level < hierarchy.LevelCount(); ++level)
    counters.push_back(hierarchy.Statistics(level));
  return counters;
}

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
    part.Reached = level <= deepest;
    part.Hit = step.ServedBy && level == deepest;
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
  step.MemoryAccesses = step.Levels.back().ToNext;
  return step;
}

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

QString ServedText(std::optional<TLevel> servedBy) {
  return servedBy ? QString::fromUtf8(LevelName(*servedBy).data()) : QStringLiteral("pomnilnik");
}
