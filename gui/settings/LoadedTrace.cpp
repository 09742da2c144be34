/*
 * Makes loaded traces out of typed access lists and program requests, and words what the user
 * reads about a loaded trace. ListTrace and ProgramTrace return either the finished trace or the
 * text of what went wrong, and note the source in AccessList or Program. Name, Caption and
 * TraceSummary later tell the kinds of source apart by those fields, while TraceNote and
 * MemorySizeHolding work from the figures stored with the trace.
 */
#include "settings/LoadedTrace.h"

#include "settings/Main.h"
#include "settings/SimSettings.h"
#include "trace/AccessList.h"
#include "widgets/GroupedNumber.h"

#include <QFileInfo>
#include <QStringList>

#include <algorithm>
#include <bit>

QString TLoadedTrace::Name() const {
  if (AccessList) return QStringLiteral("seznam naslovov");
  if (Program) return QString::fromStdString(KernelRequestText(*Program));
  return QFileInfo(Path).fileName();
}

QString TLoadedTrace::Caption() const {
  if (AccessList)
    return QString::fromStdString(
        AccessListSourceText(static_cast<std::size_t>(Trace->Counts.AccessesKept)));
  if (Program) return QString::fromStdString(KernelSourceText(*Program));
  return QStringLiteral("iz sledi: ") + Name();
}

std::variant<TLoadedTrace, QString> ListTrace(const std::string &text, std::uint32_t memorySize) {
  TAccessListResult read =
      ReadAccessList(text, "seznam", {.MemorySize = memorySize, .MaxAccesses = MaxTraceAccesses});
  if (const auto *error = std::get_if<TAccessListError>(&read))
    return QString::fromStdString(error->Message);
  TLoadedTrace loaded;
  // The error case has returned above, so the variant holds a trace here; it is moved, not copied,
  // into the shared object, and read must not be used for it afterwards.
  loaded.Trace = std::make_shared<const TTrace>(std::get<TTrace>(std::move(read)));
  loaded.MemorySize = memorySize;
  loaded.AccessList = text;
  return loaded;
}

std::variant<TLoadedTrace, QString> ProgramTrace(const TKernelRequest &request,
                                                 std::uint32_t memorySize) {
  std::variant<TTrace, std::string> made = MakeKernelTrace(request, memorySize);
  if (const auto *why = std::get_if<std::string>(&made)) {
    QString text = QString::fromStdString(*why);
    // An empty text has no first character to raise.
    if (!text.isEmpty()) text[0] = text[0].toUpper();
    return text + QLatin1Char('.');
  }
  TLoadedTrace loaded;
  loaded.Trace = std::make_shared<const TTrace>(std::get<TTrace>(std::move(made)));
  loaded.MemorySize = memorySize;
  loaded.Program = request;
  return loaded;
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
  // Tested while still 64 bits wide, so that an address too large for the cast below never reaches
  // it.
  if (highest >= MaxMemorySize) return MaxMemorySize;
  // Addresses 0 to highest take highest + 1 bytes: 4095 gives 4096 and stays 4096, while 4096
  // gives 4097 and is rounded up to 8192, before the lower bound applies.
  return std::max(MinMemorySize, static_cast<std::uint32_t>(std::bit_ceil(highest + 1)));
}

QString TraceSummary(const TLoadedTrace &loaded) {
  QString summary =
      (loaded.Path.isEmpty() ? loaded.Caption() : loaded.Path) +
      QStringLiteral("\nDostopi: %1").arg(GroupedNumber(loaded.Trace->Counts.AccessesKept));
  const QString note = TraceNote(loaded, true);
  if (!note.isEmpty()) summary += QLatin1Char('\n') + note;
  return summary;
}
