// An address list typed from an exercise sheet: every form of an address and a kind, and every
// fault with the place it names; nothing comes of a list with a fault.

#include "trace/AccessList.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// The tables below write their expected accesses with R and W; the second member is the write
// flag, so R(420) is a read of address 420.
constexpr TTraceAccess R(std::uint32_t address) {
  return {address, false};
}
constexpr TTraceAccess W(std::uint32_t address) {
  return {address, true};
}

// With 4096 bytes of memory the valid addresses run from 0 to 4095. The name "seznam" is what the
// expected messages start with. The default limit of 1000 is far above the longest valid case, so
// only a test that passes its own limit can exceed it.
TAccessListResult Read(std::string_view text, std::size_t maxAccesses = 1000) {
  return ReadAccessList(text, "seznam", {.MemorySize = 4096, .MaxAccesses = maxAccesses});
}

struct TValidCase {
  std::string_view Text;
  std::vector<TTraceAccess> Accesses;
};

TEST(AccessList, ReadsEveryFormOfAnAddressAndAKind) {
  // An access with no kind is expected as a read, and a line break separates accesses just as a
  // comma does. Bare digits are decimal, so "420" and "0x1A4" name the same address.
  const TValidCase cases[] = {
      {"0x1A4", {R(0x1A4)}},
      {"0X1a4 w", {W(0x1A4)}},
      {"$1A4 P", {W(0x1A4)}},
      {"1A4h r", {R(0x1A4)}},
      {"0FFFH\tB", {R(0xFFF)}},
      {"420", {R(420)}},
      {"0x1A4, 0x2B0 W", {R(0x1A4), W(0x2B0)}},
      {"  16 ,32 W ,  48  ", {R(16), W(32), R(48)}},
      {"1\n2 W\r\n3", {R(1), W(2), R(3)}},
      {"1,\n2,", {R(1), R(2)}},                  // a comma may end a line
      {"# naloga 3\n\n8 W # pisanje\n", {W(8)}}, // comments and blank lines
      {"4095", {R(4095)}},
      {"\xEF\xBB\xBF"
       "1",
       {R(1)}}, // a file's byte-order mark                       // the last address of the memory
      {"0x000000000000000010", {R(16)}}, // leading zeros are no width
  };
  for (const TValidCase &c : cases) {
    SCOPED_TRACE(std::string(c.Text));
    // The trace is read through references into this result, so it has to stay a named local for
    // the whole pass.
    const auto result = Read(c.Text);
    // The streamed message is evaluated only when the assertion fails. On a pass the result holds
    // a trace, and std::get of the error would throw.
    ASSERT_TRUE(std::holds_alternative<TTrace>(result))
        << std::get<TAccessListError>(result).Message;
    const auto &trace = std::get<TTrace>(result);
    EXPECT_EQ(trace.Accesses, c.Accesses);
    EXPECT_EQ(trace.Counts.AccessesKept, static_cast<std::int64_t>(c.Accesses.size()));
  }
}

// Line and Column count from 1, and both are 0 when the fault belongs to the list as a whole, as
// with NoAccesses. An empty Message means that the wording is not compared.
struct TFaultCase {
  std::string_view Text;
  TAccessListFault Fault;
  std::int64_t Line, Column;
  std::string_view Message;
};

TEST(AccessList, NamesEveryFaultWithItsLineAndColumn) {
  using enum TAccessListFault;
  // Each column is that of the text at fault: in "1,,2" it is 3, the second comma, where an entry
  // was due. Address 0x1000 is 4096, one past the last byte.
  const TFaultCase cases[] = {
      {"1A4", BadAddress, 1, 1,
       "seznam, vrstica 1, stolpec 1: »1A4« ni naslov (šestnajstiško 0x1A4, $1A4 ali 1A4h, "
       "desetiško 420)"},
      {"1, A4h", BadAddress, 1, 4, {}}, // h needs a leading digit
      {"0x", BadAddress, 1, 1, {}},
      {"$", BadAddress, 1, 1, {}},
      {"-4", BadAddress, 1, 1, {}},
      {"8\n0x1000 W", BeyondMemory, 2, 1,
       "seznam, vrstica 2, stolpec 1: naslov »0x1000« je zunaj pomnilnika, ki ima 4096 bajtov "
       "(zadnji naslov 0xFFF)"},
      {"99999999999999999999999", BeyondMemory, 1, 1, {}}, // beyond 64 bits
      {"8 X", UnknownKind, 1, 3,
       "seznam, vrstica 1, stolpec 3: neznana vrsta dostopa »X« (znane so R in B za branje, W in "
       "P za pisanje)"},
      {"8 RW", UnknownKind, 1, 3, {}},
      {"8 W 9", ExtraText, 1, 5,
       "seznam, vrstica 1, stolpec 5: odveč besedilo »9« za vrsto dostopa"},
      {"1,,2", EmptyEntry, 1, 3, {}},
      {", 1", EmptyEntry, 1, 1, {}},
      {"# čšž\n  čž, 1", BadAddress, 2, 3,
       "seznam, vrstica 2, stolpec 3: ni naslov (šestnajstiško 0x1A4, $1A4 ali 1A4h, desetiško "
       "420)"}, // a token that is not ASCII is not shown
      {"# le komentar\n\n", NoAccesses, 0, 0, "seznam: v seznamu ni nobenega dostopa"},
      {"", NoAccesses, 0, 0, {}},
      {"1, 2, 3, 4", TooManyAccesses, 1, 10,
       "seznam, vrstica 1, stolpec 10: seznam ima več kot 3 dostopov"},
  };
  for (const TFaultCase &c : cases) {
    SCOPED_TRACE(std::string(c.Text));
    // The limit of 3 makes "1, 2, 3, 4" fail at its fourth entry, in column 10. A new row for
    // another fault should stay within three accesses.
    const auto result = Read(c.Text, 3);
    ASSERT_TRUE(std::holds_alternative<TAccessListError>(result));
    const auto &error = std::get<TAccessListError>(result);
    EXPECT_EQ(error.Fault, c.Fault);
    EXPECT_EQ(error.Line, c.Line);
    EXPECT_EQ(error.Column, c.Column);
    if (!c.Message.empty()) {
      EXPECT_EQ(error.Message, c.Message);
    }
  }
}

TEST(AccessList, CountsTheLinesAsATraceDoes) {
  // Five lines: the two comments and the two accesses make the 4 read, the comments alone the 2
  // skipped, and the blank line is in neither count.
  const auto result = Read("# naloga\n1\n\n2 W\n# konec\n");
  const auto &trace = std::get<TTrace>(result);
  EXPECT_EQ(trace.Counts.LinesRead, 4);
  EXPECT_EQ(trace.Counts.LinesSkipped, 2);
  EXPECT_EQ(trace.HighestAddress, 2u);
  EXPECT_FALSE(trace.Truncated);
}

TEST(AccessList, NamesTheSourceWithTheSlovenianNounForItsCount) {
  EXPECT_EQ(AccessListSourceText(12), "iz seznama: 12 dostopov");
  // The noun follows the last two digits: 1, 2, and 3 or 4 each take their own form, and the rest
  // take "dostopov". So 101 goes with 1, but 111 goes with 11 and not with 1.
  const std::pair<std::size_t, std::string_view> counts[] = {
      {1, "1 dostop"},      {2, "2 dostopa"},     {3, "3 dostopi"},    {4, "4 dostopi"},
      {5, "5 dostopov"},    {11, "11 dostopov"},  {101, "101 dostop"}, {102, "102 dostopa"},
      {104, "104 dostopi"}, {111, "111 dostopov"}};
  for (const auto &[count, text] : counts)
    EXPECT_EQ(AccessCountText(count), text);
}

} // namespace
