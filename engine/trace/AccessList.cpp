#include "trace/AccessList.h"

#include "base/HexText.h"

#include <algorithm>
#include <limits>
#include <optional>

namespace {

bool IsBlank(char c) {
  return c == ' ' || c == '\t';
}

// The value of a hexadecimal or decimal digit, or nothing.
std::optional<unsigned> DigitValue(char c, unsigned base) {
  unsigned value = 0;
  if (c >= '0' && c <= '9') {
    value = static_cast<unsigned>(c - '0');
  } else if (c >= 'a' && c <= 'f') {
    value = static_cast<unsigned>(c - 'a' + 10);
  } else if (c >= 'A' && c <= 'F') {
    value = static_cast<unsigned>(c - 'A' + 10);
  } else {
    return std::nullopt;
  }
  return value < base ? std::optional(value) : std::nullopt;
}

// The number the digits write, at least one of them; one too large for 64 bits comes back as the
// largest 64-bit number, which is beyond every memory anyway.
std::optional<std::uint64_t> Number(std::string_view digits, unsigned base) {
  if (digits.empty()) return std::nullopt;
  constexpr std::uint64_t Largest = std::numeric_limits<std::uint64_t>::max();
  std::uint64_t value = 0;
  for (const char c : digits) {
    const auto digit = DigitValue(c, base);
    if (!digit) return std::nullopt;
    value = value > (Largest - *digit) / base ? Largest : value * base + *digit;
  }
  return value;
}

// An address in one of its four forms: "0x1A4", "$1A4", "1A4h" (from a digit) or "420".
std::optional<std::uint64_t> Address(std::string_view token) {
  if (token.size() > 2 && token[0] == '0' && (token[1] == 'x' || token[1] == 'X'))
    return Number(token.substr(2), 16);
  if (token.starts_with('$')) return Number(token.substr(1), 16);
  if (!token.empty() && token[0] >= '0' && token[0] <= '9' &&
      (token.ends_with('h') || token.ends_with('H')))
    return Number(token.substr(0, token.size() - 1), 16);
  return Number(token, 10);
}

// R and B are reads (branje), W and P writes (pisanje); nothing for any other word.
std::optional<bool> IsWriteKind(std::string_view token) {
  if (token.size() != 1) return std::nullopt;
  switch (token[0]) {
  case 'R':
  case 'r':
  case 'B':
  case 'b':
    return false;
  case 'W':
  case 'w':
  case 'P':
  case 'p':
    return true;
  default:
    return std::nullopt;
  }
}

// » and « around a token the user wrote, and nothing when it could garble the message.
std::string Quoted(std::string_view token) {
  constexpr std::size_t LongestShown = 24;
  if (token.empty() || token.size() > LongestShown) return {};
  for (const char c : token)
    if (c < '!' || c > '~') return {};
  return "»" + std::string(token) + "« ";
}

std::string What(TAccessListFault fault, std::string_view token, const TAccessListOptions &o) {
  switch (fault) {
  case TAccessListFault::BadAddress:
    return Quoted(token) + "ni naslov (šestnajstiško 0x1A4, $1A4 ali 1A4h, desetiško 420)";
  case TAccessListFault::BeyondMemory:
    return "naslov " + Quoted(token) + "je zunaj pomnilnika, ki ima " +
           std::to_string(o.MemorySize) + " bajtov (zadnji naslov " + HexText(o.MemorySize - 1) +
           ")";
  case TAccessListFault::UnknownKind:
    return "neznana vrsta dostopa " + Quoted(token) +
           "(znane so R in B za branje, W in P za pisanje)";
  case TAccessListFault::ExtraText:
    return "odveč besedilo " + Quoted(token) + "za vrsto dostopa";
  case TAccessListFault::EmptyEntry:
    return "prazen vnos (med vejicama ali pred prvo vejico ni naslova)";
  case TAccessListFault::NoAccesses:
    return "v seznamu ni nobenega dostopa";
  case TAccessListFault::TooManyAccesses:
    return "seznam ima več kot " + std::to_string(o.MaxAccesses) + " dostopov";
  }
  return "neznana napaka";
}

class TListReader {
public:
  TListReader(const std::string &name, const TAccessListOptions &options)
      : Name(name), Options(options) {}

  // One line without its line end; false once a fault is stored.
  bool ReadLine(std::string_view line, std::int64_t number) {
    LineNumber = number;
    const std::string_view content = line.substr(0, line.find('#'));
    bool any = false;
    std::size_t start = 0;
    for (;;) {
      const std::size_t comma = content.find(',', start);
      const std::size_t end = comma == std::string_view::npos ? content.size() : comma;
      std::size_t pos = start;
      while (pos < end && IsBlank(content[pos]))
        ++pos;
      if (pos == end) {
        // Blanks only: allowed at the end of a line (a blank line, or after its last comma).
        if (comma != std::string_view::npos) return Fault(TAccessListFault::EmptyEntry, comma, {});
      } else {
        if (!ReadEntry(content.substr(0, end), pos)) return false;
        any = true;
      }
      if (comma == std::string_view::npos) break;
      start = comma + 1;
    }
    if (any) {
      Trace.Counts.LinesRead = number;
      Trace.Counts.LinesSkipped = Skipped;
    } else {
      ++Skipped;
    }
    return true;
  }

  TAccessListResult Finish() {
    if (Error) return std::move(*Error);
    if (Trace.Accesses.empty()) {
      LineNumber = 0;
      Fault(TAccessListFault::NoAccesses, 0, {});
      return std::move(*Error);
    }
    Trace.Counts.AccessesKept = static_cast<std::int64_t>(Trace.Accesses.size());
    return std::move(Trace);
  }

private:
  // The entry starting at pos of content, which ends it.
  bool ReadEntry(std::string_view content, std::size_t pos) {
    const auto token = [&](std::size_t &at) {
      const std::size_t from = at;
      while (at < content.size() && !IsBlank(content[at]))
        ++at;
      return content.substr(from, at - from);
    };
    const auto blanks = [&](std::size_t &at) {
      while (at < content.size() && IsBlank(content[at]))
        ++at;
    };
    const std::size_t addressAt = pos;
    const std::string_view addressToken = token(pos);
    const auto address = Address(addressToken);
    if (!address) return Fault(TAccessListFault::BadAddress, addressAt, addressToken);
    if (*address >= Options.MemorySize)
      return Fault(TAccessListFault::BeyondMemory, addressAt, addressToken);
    blanks(pos);
    bool isWrite = false;
    if (pos < content.size()) {
      const std::size_t kindAt = pos;
      const std::string_view kindToken = token(pos);
      const auto kind = IsWriteKind(kindToken);
      if (!kind) return Fault(TAccessListFault::UnknownKind, kindAt, kindToken);
      isWrite = *kind;
      blanks(pos);
      if (pos < content.size()) return Fault(TAccessListFault::ExtraText, pos, content.substr(pos));
    }
    if (Trace.Accesses.size() >= Options.MaxAccesses)
      return Fault(TAccessListFault::TooManyAccesses, addressAt, {});
    Trace.Accesses.push_back({static_cast<std::uint32_t>(*address), isWrite});
    Trace.HighestAddress = std::max<std::uint64_t>(Trace.HighestAddress, *address);
    return true;
  }

  bool Fault(TAccessListFault fault, std::size_t pos, std::string_view token) {
    // Everything before a fault is ASCII, so its byte is its character.
    const auto column = static_cast<std::int64_t>(pos) + 1;
    TAccessListError error{fault, LineNumber, LineNumber > 0 ? column : 0, {}};
    const std::string where = LineNumber > 0 ? Name + ", vrstica " + std::to_string(error.Line) +
                                                   ", stolpec " + std::to_string(error.Column)
                                             : Name;
    error.Message = where + ": " + What(fault, token, Options);
    Error = std::move(error);
    return false;
  }

  const std::string &Name;
  const TAccessListOptions &Options;
  TTrace Trace;
  std::int64_t Skipped = 0; // blank and comment lines so far
  std::int64_t LineNumber = 0;
  std::optional<TAccessListError> Error;
};

} // namespace

TAccessListResult ReadAccessList(std::string_view text, const std::string &name,
                                 const TAccessListOptions &options) {
  TListReader reader(name, options);
  // A byte-order mark, which some editors write at the start of a file, belongs to no line.
  if (text.starts_with("\xEF\xBB\xBF")) text.remove_prefix(3);
  std::int64_t number = 0;
  while (!text.empty()) {
    const std::size_t end = text.find('\n');
    std::string_view line = text.substr(0, end);
    if (line.ends_with('\r')) line.remove_suffix(1);
    if (!reader.ReadLine(line, ++number)) break;
    if (end == std::string_view::npos) break;
    text.remove_prefix(end + 1);
  }
  return reader.Finish();
}

std::string AccessCountText(std::size_t accesses) {
  const std::size_t lastTwo = accesses % 100;
  const char *noun = lastTwo == 1                   ? "dostop"
                     : lastTwo == 2                 ? "dostopa"
                     : lastTwo == 3 || lastTwo == 4 ? "dostopi"
                                                    : "dostopov";
  return std::to_string(accesses) + " " + noun;
}

std::string AccessListSourceText(std::size_t accesses) {
  return "iz seznama: " + AccessCountText(accesses);
}
