#include "settings/LoadedTrace.h"

#include "settings/Main.h"
#include "settings/SimSettings.h"
#include "widgets/GroupedNumber.h"

#include <QFileInfo>
#include <QStringList>

#include <algorithm>
#include <bit>

QString TLoadedTrace::Name() const {
  return QFileInfo(Path).fileName();
}

QString TraceNote(const TLoadedTrace &loaded, bool withTruncation) {
  const TTraceCounts &counts = loaded.Trace->Counts;
  QStringList lines;
  if (withTruncation && loaded.Trace->Truncated)
    lines << QStringLiteral("Sled ima več dostopov, kot jih program naloži; naloženi dostopi (prvi "
                            "v sledi): %1, preostanek datoteke ni prebran.")
                 .arg(GroupedNumber(static_cast<std::int64_t>(MaxTraceAccesses)));
  if (counts.AddressesReduced > 0)
    lines << QStringLiteral("Naslovi zunaj pomnilnika (%1): %2 od %3; simulacija jih vzame po "
                            "modulu velikosti pomnilnika.")
                 .arg(TfrmMain::MegaKiloText(loaded.MemorySize),
                      GroupedNumber(counts.AddressesReduced), GroupedNumber(counts.AccessesKept));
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
      loaded.Path +
      QStringLiteral("\nDostopi: %1").arg(GroupedNumber(loaded.Trace->Counts.AccessesKept));
  const QString note = TraceNote(loaded, true);
  if (!note.isEmpty()) summary += QLatin1Char('\n') + note;
  return summary;
}
