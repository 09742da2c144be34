#pragma once
// A small strict JSON reader and writer for the program's own files. The syntax is that of
// RFC 8259 (objects, arrays, strings with every escape, true, false, null) with two narrowings the
// settings files want: numbers are whole and fit 64 bits, and an object names each key once.
// Strings are UTF-8 and are checked to be so. A UTF-8 byte order mark before the text is skipped.

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

struct TJsonValue;
struct TJsonMember;
using TJsonArray = std::vector<TJsonValue>;
// Members in the order of the text; no two have the same key.
using TJsonObject = std::vector<TJsonMember>;

struct TJsonValue {
  std::variant<std::nullptr_t, bool, std::int64_t, std::string, TJsonArray, TJsonObject> Data;
  // Where the value starts in the text it was read from, counted from 1 (a column counts
  // characters, not bytes); 0 for a value that was built, not read.
  std::size_t Line = 0, Column = 0;
};

struct TJsonMember {
  std::string Key;
  TJsonValue Value;
  std::size_t Line = 0, Column = 0; // where the key starts
};

// Why a text is not a JSON document: where, counted from 1, and a Slovenian account of what is
// wrong there, starting in lower case ("pričakovano je dvopičje").
struct TJsonError {
  std::size_t Line, Column;
  std::string Reason;
};

// Arrays and objects nest at most this deep; the top-level value is at depth 1.
inline constexpr std::size_t MaxJsonDepth = 32;

// The one value of text, with nothing but white space after it.
std::variant<TJsonValue, TJsonError> ParseJson(std::string_view text);

// The value as indented text (two spaces a level, members in their order), ending with a new
// line. Bytes of a string that are not UTF-8 are written as U+FFFD, so the text always reads back.
std::string WriteJson(const TJsonValue &value);

// The member of object named key, or nothing.
const TJsonMember *FindMember(const TJsonObject &object, std::string_view key);

// The length of the valid UTF-8 sequence that starts at text[at], or 0 when none starts there
// (a stray continuation byte, an overlong form, a surrogate, a code point past U+10FFFF, a
// sequence cut short).
std::size_t Utf8SequenceLength(std::string_view text, std::size_t at);
