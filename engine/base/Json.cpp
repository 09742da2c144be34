/*
 * Parses JSON text into a tree of values and writes such a tree back as indented text. TParser
 * descends recursively, one method per kind of value, and notes the line and column where each
 * value and key starts. An error anywhere is thrown as a TFailure and turned into a returned
 * TJsonError by ParseJson. Numbers are limited to whole 64-bit ones, and repeated keys are
 * refused. Reading and writing share the same UTF-8 check.
 */
#include "base/Json.h"

#include <algorithm>
#include <functional>
#include <limits>
#include <set>
#include <utility>

// Length in bytes of the valid UTF-8 sequence starting at `at`, or 0 if there is none.
// Precondition: at is below text.size(), as the lead byte is read unchecked.
std::size_t Utf8SequenceLength(std::string_view text, std::size_t at) {
  const auto byte = [&](std::size_t i) { return static_cast<unsigned char>(text[i]); };
  const unsigned char lead = byte(at);
  if (lead < 0x80) return 1;
  std::size_t length = 0;
  char32_t code = 0, smallest = 0;
  // The lead byte gives the length, its own bits of the code point, and the smallest code point
  // that needs that length (anything below it is an overlong form).
  if ((lead & 0xE0U) == 0xC0U) {
    length = 2;
    code = lead & 0x1FU;
    smallest = 0x80;
  } else if ((lead & 0xF0U) == 0xE0U) {
    length = 3;
    code = lead & 0x0FU;
    smallest = 0x800;
  } else if ((lead & 0xF8U) == 0xF0U) {
    length = 4;
    code = lead & 0x07U;
    smallest = 0x10000;
  } else {
    // A continuation byte or 0xF8 and above cannot start a sequence.
    return 0;
  }
  // The text ends in the middle of the sequence.
  if (text.size() - at < length) return 0;
  for (std::size_t i = at + 1; i < at + length; ++i) {
    if ((byte(i) & 0xC0U) != 0x80U) return 0;
    // Each continuation byte adds six bits: for C4 8D the lead leaves 4, and 4 * 64 + 0x0D gives
    // 0x10D, »č«.
    code = (code << 6U) | (byte(i) & 0x3FU);
  }
  const bool surrogate = code >= 0xD800 && code <= 0xDFFF;
  // Refuses overlong forms, such as C0 80 for 0, as well as surrogates and anything beyond the
  // last code point.
  return code < smallest || code > 0x10FFFF || surrogate ? 0 : length;
}

namespace {

void AppendUtf8(std::string &out, char32_t code) {
  if (code < 0x80) {
    out.push_back(static_cast<char>(code));
    return;
  }
  // The lead byte's marker and how many continuation bytes of six bits follow it.
  const auto [lead, continuations] = code < 0x800     ? std::pair{0xC0U, 1U}
                                     : code < 0x10000 ? std::pair{0xE0U, 2U}
                                                      : std::pair{0xF0U, 3U};
  // For 0x20AC two continuation bytes follow: the lead is E0 | 2 = E2, and the loop adds 82 and
  // AC.
  out.push_back(static_cast<char>(lead | (code >> (6U * continuations))));
  for (unsigned i = continuations; i-- > 0;)
    out.push_back(static_cast<char>(0x80U | ((code >> (6U * i)) & 0x3FU)));
}

// A failed parse unwinds to ParseJson through this, carrying its place.
struct TFailure {
  TJsonError Error;
};

// Reads one document. Line and Column follow Pos: every byte is consumed through Take, which counts
// a new line at '\n' and a character at every byte that does not continue a UTF-8 sequence.
class TParser {
public:
  explicit TParser(std::string_view text) : Text(text) {}

  TJsonValue Document() {
    // A byte order mark is skipped without Take, so the first character is still in column 1.
    if (Text.starts_with("\xEF\xBB\xBF")) Pos = 3;
    TJsonValue value = Value(1);
    SkipSpace();
    // Only white space may follow the value.
    if (Pos < Text.size()) Fail("za vrednostjo so še drugi znaki");
    return value;
  }

private:
  std::string_view Text;
  std::size_t Pos = 0, Line = 1, Column = 1;

  [[noreturn]] void Fail(std::string reason) const {
    throw TFailure{{Line, Column, std::move(reason)}};
  }
  [[noreturn]] void FailAt(std::size_t line, std::size_t column, std::string reason) const {
    throw TFailure{{line, column, std::move(reason)}};
  }

  bool AtEnd() const { return Pos >= Text.size(); }
  // Gives '\0' at the end, which a zero byte in the text gives too; where the two must be told
  // apart, AtEnd is asked as well.
  char Peek() const { return AtEnd() ? '\0' : Text[Pos]; }
  // Precondition: not at the end, as the text is indexed unchecked.
  char Take() {
    const char c = Text[Pos++];
    if (c == '\n') {
      ++Line;
      Column = 1;
    } else if ((static_cast<unsigned char>(c) & 0xC0U) != 0x80U) {
      ++Column;
    }
    return c;
  }
  void SkipSpace() {
    while (!AtEnd() && (Peek() == ' ' || Peek() == '\t' || Peek() == '\n' || Peek() == '\r'))
      Take();
  }
  // White space is skipped first, so that an error points at the offending character and not at
  // the gap before it.
  void Expect(char c, const char *reason) {
    SkipSpace();
    if (AtEnd() || Peek() != c) Unexpected(reason);
    Take();
  }
  // The character at Text[at] as a message names it: "znak »č«", or "bajt 0xFF" for a byte that
  // starts no printable character, so that the message stays valid UTF-8 and free of controls.
  std::string Named(std::size_t at) const {
    const std::size_t length = Utf8SequenceLength(Text, at);
    const auto byte = static_cast<unsigned char>(Text[at]);
    if (length > 0 && byte >= 0x20 && byte != 0x7F)
      return "znak »" + std::string(Text.substr(at, length)) + "«";
    static constexpr std::string_view Hex = "0123456789ABCDEF";
    return "bajt 0x" + std::string{Hex[byte >> 4U], Hex[byte & 0xFU]};
  }
  [[noreturn]] void Unexpected(const std::string &expected) const {
    if (AtEnd()) Fail("nepričakovan konec besedila, " + expected);
    Fail("nepričakovan " + Named(Pos) + ", " + expected);
  }

  // The first character decides the kind of value. Line and Column are stored after the white
  // space, so they name the value's own start.
  TJsonValue Value(std::size_t depth) {
    SkipSpace();
    TJsonValue value;
    value.Line = Line;
    value.Column = Column;
    switch (Peek()) {
    case '{':
      value.Data = Object(depth);
      break;
    case '[':
      value.Data = Array(depth);
      break;
    case '"':
      value.Data = String();
      break;
    case 't':
      Literal("true");
      value.Data = true;
      break;
    case 'f':
      Literal("false");
      value.Data = false;
      break;
    case 'n':
      Literal("null");
      value.Data = nullptr;
      break;
    default:
      if (Peek() == '-' || (Peek() >= '0' && Peek() <= '9')) {
        value.Data = Number();
      } else {
        Unexpected("pričakovana je vrednost");
      }
    }
    return value;
  }

  // Checks only that the word comes next. In "truex" the x is left over and refused by whoever
  // reads on after the value.
  void Literal(std::string_view word) {
    if (!Text.substr(Pos).starts_with(word)) Unexpected("pričakovana je vrednost");
    for (std::size_t i = 0; i < word.size(); ++i)
      Take();
  }

  // Called by objects and arrays alone, before they recurse, which bounds the use of the stack on
  // deeply nested input.
  void Nest(std::size_t depth) const {
    if (depth > MaxJsonDepth)
      Fail("gnezdenje je pregloboko (največ " + std::to_string(MaxJsonDepth) + " ravni)");
  }

  TJsonObject Object(std::size_t depth) {
    Nest(depth);
    Take();
    TJsonObject object;
    SkipSpace();
    // Keys seen so far, so that a long object is still checked for repeats quickly.
    std::set<std::string, std::less<>> keys;
    // An empty object is accepted only here. After a comma the loop insists on a key, so {"a":1,}
    // is an error.
    if (Peek() == '}') {
      Take();
      return object;
    }
    while (true) {
      SkipSpace();
      if (AtEnd() || Peek() != '"') Unexpected("pričakovan je ključ v narekovajih");
      TJsonMember member;
      member.Line = Line;
      member.Column = Column;
      member.Key = String();
      if (!keys.insert(member.Key).second)
        FailAt(member.Line, member.Column, "ključ »" + member.Key + "« se ponovi");
      Expect(':', "pričakovano je dvopičje");
      member.Value = Value(depth + 1);
      object.push_back(std::move(member));
      SkipSpace();
      if (!AtEnd() && Peek() == '}') {
        Take();
        return object;
      }
      Expect(',', "pričakovana je vejica ali »}«");
    }
  }

  TJsonArray Array(std::size_t depth) {
    Nest(depth);
    Take();
    TJsonArray array;
    SkipSpace();
    // As with objects, a closing bracket right after a comma is refused, because Value finds no
    // value there.
    if (Peek() == ']') {
      Take();
      return array;
    }
    while (true) {
      array.push_back(Value(depth + 1));
      SkipSpace();
      if (!AtEnd() && Peek() == ']') {
        Take();
        return array;
      }
      Expect(',', "pričakovana je vejica ali »]«");
    }
  }

  std::int64_t Number() {
    // Kept because errors about the number as a whole point at its start, while Take moves on.
    const std::size_t line = Line, column = Column;
    const bool negative = Peek() == '-';
    if (negative) Take();
    if (AtEnd() || Peek() < '0' || Peek() > '9') Unexpected("pričakovana je števka");
    // Gathered as the magnitude; the most negative number's is one more than the largest.
    const std::uint64_t limit =
        static_cast<std::uint64_t>(std::numeric_limits<std::int64_t>::max()) + (negative ? 1 : 0);
    const auto isDigit = [this] { return !AtEnd() && Peek() >= '0' && Peek() <= '9'; };
    // Refuses 01 and -01, but lets a lone 0 or -0 through.
    if (Peek() == '0' && Pos + 1 < Text.size() && Text[Pos + 1] >= '0' && Text[Pos + 1] <= '9')
      FailAt(line, column, "število se ne sme začeti z ničlo");
    std::uint64_t magnitude = 0;
    while (isDigit()) {
      const auto digit = static_cast<std::uint64_t>(Take() - '0');
      // Tested before multiplying, so the magnitude never overflows. With the limit
      // 9223372036854775807 and 922337203685477580 gathered, a 7 still fits, while an 8 lowers the
      // quotient to 922337203685477579 and is refused.
      if (magnitude > (limit - digit) / 10)
        FailAt(line, column, "število je preveliko za 64 bitov");
      magnitude = magnitude * 10 + digit;
    }
    if (Peek() == '.' || Peek() == 'e' || Peek() == 'E')
      FailAt(line, column, "število mora biti celo, brez decimalk in eksponenta");
    if (!negative) return static_cast<std::int64_t>(magnitude);
    // The magnitude of the most negative number does not fit in int64_t, so one is taken off
    // before the cast and again after negating. Zero is handled apart, as 0 - 1 would wrap around.
    return magnitude == 0 ? 0 : -static_cast<std::int64_t>(magnitude - 1) - 1;
  }

  // Four hexadecimal digits after "\u".
  char32_t Hex4() {
    char32_t code = 0;
    for (int i = 0; i < 4; ++i) {
      const char c = Peek();
      const bool digit = c >= '0' && c <= '9';
      const bool lower = c >= 'a' && c <= 'f';
      const bool upper = c >= 'A' && c <= 'F';
      // Fewer than four digits is an error at the first character that is not one.
      if (AtEnd() || !(digit || lower || upper))
        Unexpected("za \\u so potrebne štiri šestnajstiške števke");
      Take();
      const int value = digit ? c - '0' : (lower ? c - 'a' : c - 'A') + 10;
      code = code * 16 + static_cast<char32_t>(value);
    }
    return code;
  }

  // An escape after its backslash; a UTF-16 surrogate must come as a pair of escapes.
  void Escape(std::string &out, std::size_t line, std::size_t column) {
    if (AtEnd()) Unexpected("niz ni zaključen");
    const char c = Take();
    // The two strings run in parallel: the character found at place i of From stands for the one
    // at place i of To.
    static constexpr std::string_view From = "\"\\/bfnrt", To = "\"\\/\b\f\n\r\t";
    if (const std::size_t i = From.find(c); i != std::string_view::npos) {
      out.push_back(To[i]);
      return;
    }
    // A printable ASCII character can be shown as it is; for others Named describes the character
    // or byte already taken, hence Pos - 1.
    if (c != 'u' && c > 0x20 && c < 0x7F)
      FailAt(line, column, "neznano ubežno zaporedje »\\" + std::string(1, c) + "«");
    if (c != 'u') FailAt(line, column, "neznano ubežno zaporedje, za »\\« stoji " + Named(Pos - 1));
    char32_t code = Hex4();
    if (code >= 0xDC00 && code <= 0xDFFF)
      FailAt(line, column, "drugi del nadomestnega para UTF-16 brez prvega");
    if (code >= 0xD800 && code <= 0xDBFF) {
      if (!Text.substr(Pos).starts_with("\\u"))
        FailAt(line, column, "prvi del nadomestnega para UTF-16 brez drugega");
      Take();
      Take();
      const char32_t low = Hex4();
      if (low < 0xDC00 || low > 0xDFFF)
        FailAt(line, column, "prvi del nadomestnega para UTF-16 brez drugega");
      // Each half carries ten bits: D83D and DE00 give 0x10000 + (0x3D << 10) + 0x200 = 0x1F600.
      code = 0x10000 + ((code - 0xD800) << 10U) + (low - 0xDC00);
    }
    AppendUtf8(out, code);
  }

  std::string String() {
    Take();
    std::string out;
    while (true) {
      if (AtEnd()) Fail("nepričakovan konec besedila, niz ni zaključen");
      // The place of the backslash, which Escape needs for its errors after the characters have
      // been taken.
      const std::size_t line = Line, column = Column;
      const auto c = static_cast<unsigned char>(Peek());
      if (c == '"') {
        Take();
        return out;
      }
      // This covers raw line breaks too, so a string cannot run over several lines.
      if (c < 0x20) Fail("kontrolni znak v nizu mora biti zapisan kot ubežno zaporedje");
      if (c == '\\') {
        Take();
        Escape(out, line, column);
        continue;
      }
      // The whole sequence is checked before it is copied, so the parsed string holds only valid
      // UTF-8.
      const std::size_t length = Utf8SequenceLength(Text, Pos);
      if (length == 0) Fail("neveljaven zapis UTF-8");
      for (std::size_t i = 0; i < length; ++i)
        out.push_back(Take());
    }
  }
};

void WriteString(std::string &out, std::string_view text) {
  out.push_back('"');
  for (std::size_t i = 0; i < text.size();) {
    const auto c = static_cast<unsigned char>(text[i]);
    // Parallel strings again: the character at place e of Plain is written as a backslash and the
    // one at place e of Escaped.
    static constexpr std::string_view Plain = "\"\\\b\f\n\r\t", Escaped = "\"\\bfnrt";
    if (const std::size_t e = Plain.find(static_cast<char>(c)); e != std::string_view::npos) {
      out.push_back('\\');
      out.push_back(Escaped[e]);
      ++i;
    } else if (c < 0x20) {
      static constexpr std::string_view Hex = "0123456789abcdef";
      out += "\\u00";
      out.push_back(Hex[c >> 4U]);
      out.push_back(Hex[c & 0xFU]);
      ++i;
    } else if (const std::size_t length = Utf8SequenceLength(text, i); length > 0) {
      out.append(text.substr(i, length));
      i += length;
    } else {
      // A byte that starts no valid sequence is replaced by U+FFFD, and reading resumes at the
      // next byte, so the output is valid UTF-8 whatever the input.
      AppendUtf8(out, 0xFFFD);
      ++i;
    }
  }
  out.push_back('"');
}

// Appends the value at the current place and recurses into its members. indent is the level of the
// line it starts on: members go one level deeper, two spaces each, and the closing bracket returns
// to indent.
void Write(std::string &out, const TJsonValue &value, std::size_t indent) {
  const auto newLine = [&](std::size_t level) {
    out.push_back('\n');
    out.append(2 * level, ' ');
  };
  if (const auto *object = std::get_if<TJsonObject>(&value.Data)) {
    if (object->empty()) {
      out += "{}";
      return;
    }
    out.push_back('{');
    for (std::size_t i = 0; i < object->size(); ++i) {
      newLine(indent + 1);
      WriteString(out, (*object)[i].Key);
      out += ": ";
      Write(out, (*object)[i].Value, indent + 1);
      if (i + 1 < object->size()) out.push_back(',');
    }
    newLine(indent);
    out.push_back('}');
  } else if (const auto *array = std::get_if<TJsonArray>(&value.Data)) {
    if (array->empty()) {
      out += "[]";
      return;
    }
    out.push_back('[');
    for (std::size_t i = 0; i < array->size(); ++i) {
      newLine(indent + 1);
      Write(out, (*array)[i], indent + 1);
      if (i + 1 < array->size()) out.push_back(',');
    }
    newLine(indent);
    out.push_back(']');
  } else if (const auto *text = std::get_if<std::string>(&value.Data)) {
    WriteString(out, *text);
  } else if (const auto *number = std::get_if<std::int64_t>(&value.Data)) {
    out += std::to_string(*number);
  } else if (const auto *flag = std::get_if<bool>(&value.Data)) {
    out += *flag ? "true" : "false";
  } else {
    // What remains when no other alternative matched is null.
    out += "null";
  }
}

} // namespace

// Only TFailure is caught; other exceptions, such as running out of memory, pass on to the caller.
std::variant<TJsonValue, TJsonError> ParseJson(std::string_view text) {
  try {
    return TParser(text).Document();
  } catch (TFailure &failure) {
    return std::move(failure.Error);
  }
}

std::string WriteJson(const TJsonValue &value) {
  std::string out;
  Write(out, value, 0);
  out.push_back('\n');
  return out;
}

// Searches from the front, in time linear in the number of members. The pointer leads into the
// object and holds only as long as the object lives and its members are not moved; null means that
// the key is absent.
const TJsonMember *FindMember(const TJsonObject &object, std::string_view key) {
  const auto member = std::find_if(object.begin(), object.end(),
                                   [key](const TJsonMember &m) { return m.Key == key; });
  return member == object.end() ? nullptr : &*member;
}
