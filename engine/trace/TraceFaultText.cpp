/*
 * Composes the text for a trace that failed to load: first the place (the file's name, and the
 * line when there is one), then a colon and a phrase picked by the fault. The system's reason goes
 * into its phrase unchanged, while a kind or label copied from the trace first passes a filter
 * that may drop it. The format matters to one fault only.
 */
#include "trace/TraceFaultText.h"

namespace {

// » and « around a token the user wrote, and nothing when it could garble the message.
std::string Quoted(std::string_view token) {
  constexpr std::size_t LongestShown = 16;
  if (token.empty() || token.size() > LongestShown) return {};
  // Bytes above 127 are rejected too, whether char is signed (they are below '!') or unsigned
  // (above '~').
  for (const char c : token)
    if (c < '!' || c > '~') return {};
  // The leading space belongs to the quoted token, so a dropped token leaves no double space
  // before the bracket that follows.
  return " »" + std::string(token) + "«";
}

std::string What(TTraceFault fault, TTraceFormat format, std::string_view detail) {
  switch (fault) {
  case TTraceFault::CannotOpen:
    return "datoteke ni mogoče odpreti (" + std::string(detail) + ")";
  case TTraceFault::ReadFailed:
    return "datoteke ni mogoče prebrati (" + std::string(detail) + ")";
  case TTraceFault::NotText:
    return "ni besedilna datoteka";
  case TTraceFault::LineTooLong:
    return "predolga vrstica (več kot " + std::to_string(TraceLineLimitBytes) + " bajtov)";
  case TTraceFault::UnknownFormat:
    return "ni ne vrstica dostopa (» L 0421ba60,4«) ne vrstica z oznako (»0 7ff0a3b8«)";
  case TTraceFault::MixedFormats:
    // format is the one settled for the file, so the faulty line is of the other: with LabelLines
    // it is an access line.
    return format == TTraceFormat::LabelLines ? "vrstica dostopa med vrsticami z oznakami"
                                              : "vrstica z oznako med vrsticami dostopov";
  case TTraceFault::UnknownKind:
    return "neznana vrsta dostopa" + Quoted(detail) + " (znane so I, L, S in M)";
  case TTraceFault::BadAddress:
    return "ni šestnajstiškega naslova";
  case TTraceFault::AddressTooWide:
    return "naslov ima več kot 64 bitov";
  case TTraceFault::MissingComma:
    return "manjka vejica pred velikostjo dostopa";
  case TTraceFault::BadSize:
    return "ni desetiške velikosti dostopa";
  case TTraceFault::BadLabel:
    return "neznana oznaka" + Quoted(detail) + " (znane so 0, 1, 2, 3 in 4)";
  case TTraceFault::NoAccesses:
    return "v datoteki ni nobenega dostopa";
  case TTraceFault::OnlyInstructions:
    return "v datoteki ni nobenega dostopa razen ukazov (I), ki so izpuščeni";
  }
  // Reached only by a value outside the enumeration; without a default label, a compiler can warn
  // when a new fault has no case.
  return "neznana napaka";
}

} // namespace

std::string TraceFaultText(const std::string &name, std::int64_t line, TTraceFault fault,
                           TTraceFormat format, std::string_view detail) {
  const std::string where = line > 0 ? name + ", vrstica " + std::to_string(line) : name;
  return where + ": " + What(fault, format, detail);
}
