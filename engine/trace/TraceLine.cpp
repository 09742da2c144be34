/*
 * Turns one line of a trace into its kind and address, or into a fault. DetectFormat guesses the
 * format from the first character that is not blank, and ParseTraceLine skips leading blanks and
 * hands a cursor to the parser of the given format. The cursor only moves forward, and the order
 * of the checks decides which fault a malformed line gets. Nothing is remembered between lines, so
 * the caller has to pass the settled format each time.
 */
#include "trace/TraceLine.h"

#include <array>
#include <cstddef>
#include <optional>

namespace {

bool IsBlank(char c) {
  return c == ' ' || c == '\t';
}

bool IsDigit(char c) {
  return c >= '0' && c <= '9';
}

bool IsLetter(char c) {
  return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z');
}

// Digit values of the hexadecimal digits, NotHex for every other byte.
constexpr std::uint8_t NotHex = 0xFF;
// Filled with NotHex first, because a zero left in the table would read as the digit 0. Both cases
// of a letter give the same value: 'b' and 'B' are 11.
constexpr std::array<std::uint8_t, 256> HexDigits = [] {
  std::array<std::uint8_t, 256> table{};
  table.fill(NotHex);
  for (int c = 0; c < 10; ++c)
    table['0' + c] = static_cast<std::uint8_t>(c);
  for (int c = 0; c < 6; ++c) {
    table['a' + c] = static_cast<std::uint8_t>(10 + c);
    table['A' + c] = static_cast<std::uint8_t>(10 + c);
  }
  return table;
}();

// A left-to-right reader over one line; Pos never passes Line.size().
struct TCursor {
  std::string_view Line;
  std::size_t Pos = 0;

  bool AtEnd() const { return Pos == Line.size(); }
  // Precondition: not AtEnd, which callers test first or know from an earlier check.
  char Peek() const { return Line[Pos]; }
  // Skips blanks; true when there was at least one.
  bool SkipBlanks() {
    const std::size_t start = Pos;
    while (!AtEnd() && IsBlank(Peek()))
      ++Pos;
    return Pos != start;
  }
  std::string_view Token() {
    const std::size_t start = Pos;
    while (!AtEnd() && !IsBlank(Peek()))
      ++Pos;
    return Line.substr(start, Pos - start);
  }
};

TTraceLine Fault(TTraceFault fault, std::string_view token = {}) {
  return TTraceLine{TLineKind::Fault, 0, fault, token, {}};
}

// Reads hexadecimal digits into address. Returns BadAddress when there is none and
// AddressTooWide when the value needs more than 64 bits; leading zeros do not count.
std::optional<TTraceFault> ReadHex(TCursor &cursor, std::uint64_t &address) {
  const std::size_t start = cursor.Pos;
  std::uint64_t value = 0;
  while (!cursor.AtEnd()) {
    const std::uint8_t digit = HexDigits[static_cast<unsigned char>(cursor.Peek())];
    if (digit == NotHex) break;
    // The next shift would push out the top four bits, so they must still be zero. Sixteen
    // significant digits fit and a seventeenth fails, while leading zeros leave value at 0 and can
    // go on without limit.
    if ((value >> 60) != 0) return TTraceFault::AddressTooWide;
    value = (value << 4) | digit;
    ++cursor.Pos;
  }
  // No digit was consumed. The caller's address is written only on success.
  if (cursor.Pos == start) return TTraceFault::BadAddress;
  address = value;
  return std::nullopt;
}

// Exactly one capital letter counts: "l" and "LL" are no kind.
std::optional<TLineKind> AccessKind(std::string_view token) {
  if (token.size() != 1) return std::nullopt;
  switch (token[0]) {
  case 'I':
    return TLineKind::Instruction;
  case 'L':
    return TLineKind::Read;
  case 'S':
    return TLineKind::Write;
  case 'M':
    return TLineKind::Modify;
  default:
    return std::nullopt;
  }
}

TTraceLine ParseAccessLine(TCursor cursor) {
  // Peek needs a character here, which ParseTraceLine ensures by returning early for a blank line.
  // A digit in first place marks a label line, so it is reported as mixed formats and not as an
  // unknown kind.
  if (IsDigit(cursor.Peek())) return Fault(TTraceFault::MixedFormats);
  const std::string_view token = cursor.Token();
  const std::optional<TLineKind> kind = AccessKind(token);
  if (!kind) return Fault(TTraceFault::UnknownKind, token);
  cursor.SkipBlanks();
  TTraceLine line{*kind, 0, TTraceFault::BadAddress, {}, {}};
  if (const auto fault = ReadHex(cursor, line.Address)) return Fault(*fault);
  // "0421ba60 4" lacks its comma; "0x421ba60,4" and "0421bz60,4" have no proper address.
  const bool blanks = cursor.SkipBlanks();
  // Blanks before the comma are accepted, as in "0421ba60 ,4". In "0x421ba60,4" ReadHex takes the
  // 0 and stops at the x; no blank came between, so the next check calls the address bad.
  if (cursor.AtEnd() || (blanks && cursor.Peek() != ',')) return Fault(TTraceFault::MissingComma);
  if (cursor.Peek() != ',') return Fault(TTraceFault::BadAddress);
  ++cursor.Pos;
  // The size is not simulated, but a line without a sensible one is not a trace line. Nine
  // digits are more than any access has.
  const std::size_t start = cursor.Pos;
  // Tells "0" and "00", which are refused, from "08", which passes.
  bool nonZero = false;
  while (!cursor.AtEnd() && IsDigit(cursor.Peek())) {
    nonZero = nonZero || cursor.Peek() != '0';
    ++cursor.Pos;
  }
  const std::size_t digits = cursor.Pos - start;
  cursor.SkipBlanks();
  // A blank straight after the comma leaves digits at 0 and is refused; blanks after the size are
  // allowed, but no other text.
  if (digits == 0 || digits > 9 || !nonZero || !cursor.AtEnd()) return Fault(TTraceFault::BadSize);
  return line;
}

TTraceLine ParseLabelLine(TCursor cursor) {
  const std::string_view token = cursor.Token();
  // An access letter with more behind it means a line of the other format; a lone "L" falls
  // through to the unknown label.
  if (AccessKind(token) && !cursor.AtEnd()) return Fault(TTraceFault::MixedFormats);
  if (token.size() != 1 || token[0] < '0' || token[0] > '4')
    return Fault(TTraceFault::BadLabel, token);
  // These labels are skipped without looking for an address, so whatever follows them cannot cause
  // a fault.
  if (token[0] == '3' || token[0] == '4')
    return TTraceLine{
        TLineKind::Skipped, 0, TTraceFault::BadAddress, {}, cursor.Line.substr(cursor.Pos)};
  cursor.SkipBlanks();
  TTraceLine line{token[0] == '1'   ? TLineKind::Write
                  : token[0] == '2' ? TLineKind::Fetch
                                    : TLineKind::Read,
                  0,
                  TTraceFault::BadAddress,
                  {},
                  {}};
  const std::string_view rest = cursor.Line.substr(cursor.Pos);
  // Without this step "0x1000" would be read as address 0 followed by a stray x. A bare "0x" is
  // too short for the prefix to be skipped, and fails as a bad address below.
  if (rest.size() > 2 && rest[0] == '0' && (rest[1] == 'x' || rest[1] == 'X')) cursor.Pos += 2;
  if (const auto fault = ReadHex(cursor, line.Address)) return Fault(*fault);
  // The address must end at a blank or at the end of the line; text after that blank is not
  // checked here but handed over in Unread.
  if (!cursor.AtEnd() && !IsBlank(cursor.Peek())) return Fault(TTraceFault::BadAddress);
  line.Unread = cursor.Line.substr(cursor.Pos);
  return line;
}

} // namespace

bool IsBlankOrComment(std::string_view line) {
  // Only at the very start of the line: with a blank before it, "==" is no comment.
  if (line.starts_with("==")) return true;
  for (const char c : line)
    if (!IsBlank(c) && c != '\r') return false;
  return true;
}

TTraceFormat DetectFormat(std::string_view line) {
  TCursor cursor{line};
  cursor.SkipBlanks();
  if (cursor.AtEnd()) return TTraceFormat::Detect;
  if (IsDigit(cursor.Peek())) return TTraceFormat::LabelLines;
  if (IsLetter(cursor.Peek())) return TTraceFormat::AccessLines;
  return TTraceFormat::Detect;
}

TTraceLine ParseTraceLine(std::string_view line, TTraceFormat format) {
  TCursor cursor{line};
  cursor.SkipBlanks();
  if (cursor.AtEnd()) return TTraceLine{};
  // Any format other than LabelLines, Detect included, is parsed as an access line.
  return format == TTraceFormat::LabelLines ? ParseLabelLine(cursor) : ParseAccessLine(cursor);
}
