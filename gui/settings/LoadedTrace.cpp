#include "LoadedTrace.h"

#include "Main.h"
#include "SimSettings.h"

#include <QFileInfo>
#include <QLocale>
#include <QStringList>

#include <algorithm>
#include <bit>

namespace {
QString Count(std::int64_t count) {
  return QLocale().toString(static_cast<qlonglong>(count));
}
} // namespace

QString TLoadedTrace::Name() const {
  return QFileInfo(Path).fileName();
}

QString TraceNote(const TLoadedTrace &loaded, bool withTruncation) {
  const TTraceCounts &counts = loaded.Trace->Counts;
  QStringList lines;
  if (withTruncation && loaded.Trace->Truncated)
    lines << QStringLiteral("Sled je daljša od %1 dostopov: naloženih je prvih %1, preostanek "
                            "datoteke ni prebran.")
                 .arg(Count(static_cast<std::int64_t>(MaxTraceAccesses)));
  if (counts.AddressesReduced > 0)
    lines << QStringLiteral("Naslovi zunaj pomnilnika (%1): %2 od %3; simulacija jih vzame po "
                            "modulu velikosti pomnilnika.")
                 .arg(TfrmMain::MegaKiloText(loaded.MemorySize), Count(counts.AddressesReduced),
                      Count(counts.AccessesKept));
  return lines.join(QLatin1Char('\n'));
}

std::uint32_t MemorySizeHolding(const TLoadedTrace &loaded) {
  using SettingsLimits::MaxMemorySize, SettingsLimits::MinMemorySize;
  const std::uint64_t highest = loaded.Trace->HighestAddress;
  if (highest >= MaxMemorySize) return MaxMemorySize;
  return std::max(MinMemorySize, static_cast<std::uint32_t>(std::bit_ceil(highest + 1)));
}

QString TraceSummary(const TLoadedTrace &loaded) {
  QString summary =
      loaded.Path + QStringLiteral("\nDostopi: %1").arg(Count(loaded.Trace->Counts.AccessesKept));
  const QString note = TraceNote(loaded, true);
  if (!note.isEmpty()) summary += QLatin1Char('\n') + note;
  return summary;
}
