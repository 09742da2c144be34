// The JSON reader and writer: what they accept and give back, and where and why a text is refused.

#include "base/Json.h"

#include <gtest/gtest.h>

#include <stdexcept>
#include <string>

namespace {

// A refusal is recorded with ADD_FAILURE, which does not stop the test, because the fatal ASSERT
// macros cannot be used in a function that returns a value. The caller then goes on with a default
// TJsonValue.
TJsonValue Parsed(std::string_view text) {
  auto result = ParseJson(text);
  if (const auto *error = std::get_if<TJsonError>(&result))
    ADD_FAILURE() << text << ": " << error->Line << ":" << error->Column << " " << error->Reason;
  return std::get_if<TJsonValue>(&result) ? std::get<TJsonValue>(result) : TJsonValue{};
}

// The reference points into the object passed in, so that object must outlive it; the tests keep
// the document in a local for this reason. A missing key throws, since there is no value to refer
// to, and std::get throws when the value is not an object.
const TJsonValue &Member(const TJsonValue &object, std::string_view key) {
  const TJsonMember *member = FindMember(std::get<TJsonObject>(object.Data), key);
  if (!member) throw std::runtime_error("no member " + std::string(key));
  return member->Value;
}

TEST(JsonTest, ReadsEveryKindOfValueAndWhereItStarts) {
  // The text opens with a UTF-8 byte order mark, which has to be skipped. The second line starts
  // with a space, which counts towards the columns checked at the end.
  const TJsonValue document = Parsed("\xEF\xBB\xBF{\"a\": [1, -2, true, false, null],\n"
                                     " \"č\": {\"\": \"x\"}, \"n\": -9223372036854775808}");
  const auto &array = std::get<TJsonArray>(Member(document, "a").Data);
  // The elements are indexed below, so a wrong size has to end the test here.
  ASSERT_EQ(array.size(), 5U);
  EXPECT_EQ(std::get<std::int64_t>(array[1].Data), -2);
  EXPECT_TRUE(std::get<bool>(array[2].Data));
  EXPECT_FALSE(std::get<bool>(array[3].Data));
  EXPECT_TRUE(std::holds_alternative<std::nullptr_t>(array[4].Data));
  EXPECT_EQ(std::get<std::string>(Member(Member(document, "č"), "").Data), "x");
  // The magnitude of this number is one more than the largest int64_t, so a reader that parsed the
  // digits as a positive int64_t and then negated them would overflow.
  EXPECT_EQ(std::get<std::int64_t>(Member(document, "n").Data), INT64_MIN);
  // A column counts characters: "č" is two bytes but one column.
  const TJsonValue &inner = Member(document, "č");
  EXPECT_EQ(inner.Line, 2U);
  EXPECT_EQ(inner.Column, 7U);
}

TEST(JsonTest, DecodesEscapes) {
  const struct {
    const char *text;
    // A std::string carries its length, so the expected single NUL survives; a plain C string
    // would end there and compare as empty.
    std::string value;
  } cases[] = {
      {R"("\"\\\/\b\f\n\r\t")", "\"\\/\b\f\n\r\t"},
      {R"("\u0041\u00e9\u010D\u20AC")", "A\xC3\xA9\xC4\x8D\xE2\x82\xAC"},
      {R"("\ud83d\ude00")", "\xF0\x9F\x98\x80"}, // a surrogate pair: U+1F600
      {R"("\uDBFF\uDFFF")", "\xF4\x8F\xBF\xBF"}, // the last code point, U+10FFFF
      {R"("\u0000")", std::string(1, '\0')},     // NUL is a character like any other
      {"\"\xF0\x9F\x98\x80 \xC5\xBE\"", "\xF0\x9F\x98\x80 \xC5\xBE"}, // raw UTF-8
  };
  for (const auto &c : cases) {
    SCOPED_TRACE(c.text);
    EXPECT_EQ(std::get<std::string>(Parsed(c.text).Data), c.value);
  }
}

TEST(JsonTest, RefusesWithPlaceAndReason) {
  const struct {
    // Held as std::string because one text has a NUL byte inside, which a C string would cut off.
    std::string text;
    // Both count from 1. The place is where the offending piece starts: the second of two equal
    // keys, the backslash of a lone surrogate, the first character that is not a hex digit, or one
    // past the end of an unclosed string. Nesting may be 32 deep, objects included: after the five
    // characters of the opening object, the 32nd bracket is level 33, at column 37.
    std::size_t line, column;
    const char *reason; // a part of it
  } cases[] = {
      {"", 1, 1, "konec besedila"},
      {"{\"a\": 1} x", 1, 10, "še drugi znaki"},
      {"{\"a\": 1}}", 1, 9, "še drugi znaki"},
      {"[1, 2]\n\n  ,", 3, 3, "še drugi znaki"},
      {"{\"a\" 1}", 1, 6, "dvopičje"},
      {"{\"a\": 1,}", 1, 9, "ključ v narekovajih"},
      {"{'a': 1}", 1, 2, "znak »'«"},
      {"[1, 2,]", 1, 7, "pričakovana je vrednost"},
      {"[1 2]", 1, 4, "vejica ali »]«"},
      {"{\"a\": 1 \"b\": 2}", 1, 9, "vejica ali »}«"},
      {"{\"a\": 1, \"a\": 2}", 1, 10, "ključ »a« se ponovi"},
      {"{\"a\": {\"b\": 1, \"c\": 2, \"b\": 3}}", 1, 24, "ključ »b« se ponovi"},
      {"[tru]", 1, 2, "pričakovana je vrednost"},
      {"[nul", 1, 2, "pričakovana je vrednost"},
      {"[1.5]", 1, 2, "celo"},
      {"[1e3]", 1, 2, "celo"},
      {"[012]", 1, 2, "z ničlo"},
      {"[-]", 1, 3, "števka"},
      {"[+1]", 1, 2, "znak »+«"},
      {"[\xFF]", 1, 2, "bajt 0xFF"},
      {std::string("[\0]", 3), 1, 2, "bajt 0x00"},
      {"[9223372036854775808]", 1, 2, "preveliko"},
      {"[-9223372036854775809]", 1, 2, "preveliko"},
      {"\"abc", 1, 5, "ni zaključen"},
      {"\"a\tb\"", 1, 3, "kontrolni znak"},
      {R"(["ok", "\q"])", 1, 9, "»\\q«"},
      {"\"\\\xC4\x8D\"", 1, 2, "za »\\« stoji znak »č«"},
      {"\"\\\xFF\"", 1, 2, "za »\\« stoji bajt 0xFF"},
      {R"("\u12")", 1, 6, "štiri šestnajstiške"},
      {R"("\u12G4")", 1, 6, "štiri šestnajstiške"},
      {R"("x\ud800")", 1, 3, "brez drugega"},
      {R"("\ud800\u0041")", 1, 2, "brez drugega"},
      {R"("\ud800x")", 1, 2, "brez drugega"},
      {R"("\udc00")", 1, 2, "brez prvega"},
      {"\"\xC0\x80\"", 1, 2, "UTF-8"},         // an overlong NUL
      {"\"a\x80\"", 1, 3, "UTF-8"},            // a stray continuation byte
      {"\"\xED\xA0\x80\"", 1, 2, "UTF-8"},     // a surrogate written in UTF-8
      {"\"\xF4\x90\x80\x80\"", 1, 2, "UTF-8"}, // past U+10FFFF
      {"\"\xC5\"", 1, 2, "UTF-8"},             // cut short
      {"\"čč\" x", 1, 6, "še drugi znaki"},    // columns count characters
      {std::string(32, '[') + std::string(32, ']') + "x", 1, 65, "še drugi znaki"},
      {std::string(33, '['), 1, 33, "pregloboko"},
      {"{\"a\":" + std::string(40, '['), 1, 37, "pregloboko"},
      {std::string(1000000, '['), 1, 33, "pregloboko"}, // refused early, without a deep recursion
  };
  for (const auto &c : cases) {
    // One text is a million brackets long, so the trace shows just its first 60 bytes.
    SCOPED_TRACE(c.text.substr(0, 60));
    const auto result = ParseJson(c.text);
    const auto *error = std::get_if<TJsonError>(&result);
    // The pointer is null when the text was accepted, and it is dereferenced below.
    ASSERT_NE(error, nullptr);
    EXPECT_EQ(error->Line, c.line);
    EXPECT_EQ(error->Column, c.column);
    EXPECT_NE(error->Reason.find(c.reason), std::string::npos) << error->Reason;
  }
}

TEST(JsonTest, WritesTextThatReadsBackTheSame) {
  TJsonObject inner;
  inner.push_back({"prazno", {TJsonObject{}}});
  inner.push_back({"seznam", {TJsonArray{{std::int64_t{1}}, {nullptr}, {TJsonArray{}}}}});
  TJsonObject root;
  root.push_back({"besedilo", {std::string("\"\\\n\t\x01\x1f\x7f čšž \xF0\x9F\x98\x80")}});
  // Written as a subtraction because 9223372036854775808 does not fit a signed 64-bit literal, and
  // the minus sign is applied after the literal is read.
  root.push_back({"število", {std::int64_t{-9223372036854775807 - 1}}});
  root.push_back({"da", {true}});
  root.push_back({"notranji", {std::move(inner)}});
  const std::string text = WriteJson({root});
  // Members come out in the order they were pushed, not sorted. Nesting indents by two spaces,
  // empty containers stay on one line and the text ends with a newline.
  EXPECT_EQ(text, "{\n"
                  "  \"besedilo\": \"\\\"\\\\\\n\\t\\u0001\\u001f\x7f čšž \xF0\x9F\x98\x80\",\n"
                  "  \"število\": -9223372036854775808,\n"
                  "  \"da\": true,\n"
                  "  \"notranji\": {\n"
                  "    \"prazno\": {},\n"
                  "    \"seznam\": [\n"
                  "      1,\n"
                  "      null,\n"
                  "      []\n"
                  "    ]\n"
                  "  }\n"
                  "}\n");
  // Comparing the second writing with the first covers values, member order and escapes at once.
  EXPECT_EQ(WriteJson(Parsed(text)), text);
}

TEST(JsonTest, WritesBytesThatAreNotUtf8AsReplacementCharacters) {
  // The bytes C0 80 form no valid sequence, so they give two replacement characters, one per byte,
  // and FF gives a third.
  const std::string text = WriteJson({std::string("a\xC0\x80z\xFF")});
  EXPECT_EQ(text, "\"a\xEF\xBF\xBD\xEF\xBF\xBDz\xEF\xBF\xBD\"\n");
  // The result is valid JSON, but the original bytes cannot be recovered from it.
  EXPECT_EQ(std::get<std::string>(Parsed(text).Data), "a\xEF\xBF\xBD\xEF\xBF\xBDz\xEF\xBF\xBD");
}

} // namespace
