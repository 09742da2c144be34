/*
 * Runs trace text through the reader and compares the accesses, counts, format and faults with
 * expected ones written out or computed here. Short texts go in whole through Read; the tests on
 * pieces call the parser's Feed until it returns false or the text ends, and then Finish, which
 * gives the outcome either way; files and a named pipe go through ReadTraceFile. The outcome is a
 * TTraceResult holding a trace or an error, and TraceOf and ErrorOf open it, adding a test failure
 * when it holds the other one. Files live in a TTempDir that each test makes for itself.
 */
#include "trace/TraceReader.h"
#include "trace/TraceParser.h"

#include <gtest/gtest.h>

#include <pthread.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <csignal>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <optional>
#include <string>
#include <thread>
#include <vector>

namespace {

namespace fs = std::filesystem;

// The highest power of two that 32 bits hold. Addresses below it come through unchanged, so most
// expected values can be written as they stand in the text.
constexpr std::uint32_t LargestMemory = 1u << 31;

TTraceOptions Options(std::uint32_t memorySize = LargestMemory) {
  TTraceOptions options;
  options.MemorySize = memorySize;
  return options;
}

// The name is only what messages begin with; no file of that name is opened.
TTraceResult Read(std::string_view text, const TTraceOptions &options = Options()) {
  return ReadTraceText(text, "sled.txt", options);
}

// The trace, or a failure that shows the message.
const TTrace &TraceOf(const TTraceResult &result) {
  // Static, because the function returns a reference and the failing case has no trace in result
  // to refer to. In the good case the reference points into result, so callers that use it beyond
  // one expression keep the result in a variable.
  static const TTrace none;
  if (const auto *error = std::get_if<TTraceError>(&result)) {
    ADD_FAILURE() << error->Message;
    return none;
  }
  return std::get<TTrace>(result);
}

// Returns a copy, unlike TraceOf, so it can be called on a temporary result and the error kept.
TTraceError ErrorOf(const TTraceResult &result) {
  if (const auto *error = std::get_if<TTraceError>(&result)) return *error;
  ADD_FAILURE() << "a trace of " << std::get<TTrace>(result).Accesses.size() << " accesses";
  return {};
}

constexpr TTraceAccess R(std::uint32_t address) {
  return {address, false};
}
constexpr TTraceAccess W(std::uint32_t address) {
  return {address, true};
}
// An instruction fetch: a read that a split first level sends to its instruction half.
constexpr TTraceAccess I(std::uint32_t address) {
  // The third field sets this apart from a plain read of the same address, so a kept instruction
  // does not compare equal to R.
  return {address, false, true};
}

// A directory of its own under the system's temporary directory, removed with what it holds.
class TTempDir {
public:
  TTempDir() {
    // mkdtemp replaces the six X in place, so it needs a writable string, and pattern holds the
    // real path afterwards.
    std::string pattern = (fs::temp_directory_path() / "trace-test-XXXXXX").string();
    if (::mkdtemp(pattern.data()) == nullptr) ADD_FAILURE() << "mkdtemp failed";
    Path = pattern;
  }
  // A copy would remove the directory while the other object still uses it.
  TTempDir(const TTempDir &) = delete;
  TTempDir &operator=(const TTempDir &) = delete;
  ~TTempDir() {
    // With an error code remove_all reports a failed removal there instead of throwing, as an
    // exception that leaves a destructor ends the program.
    std::error_code ignored;
    fs::remove_all(Path, ignored);
  }
  std::string File(const std::string &name) const { return (Path / name).string(); }

private:
  fs::path Path;
};

// Binary mode and an explicit length write the bytes as given, NULs included. ASSERT_NE returns
// from this function only, so the calling test goes on after a failure.
void WriteFile(const std::string &path, std::string_view bytes) {
  std::FILE *file = std::fopen(path.c_str(), "wb");
  ASSERT_NE(file, nullptr) << path;
  EXPECT_EQ(std::fwrite(bytes.data(), 1, bytes.size(), file), bytes.size());
  std::fclose(file);
}

TEST(TraceReader, GoodLines) {
  struct Case {
    const char *name;
    std::string text;
    TTraceOptions options;
    TTraceFormat format;
    std::vector<TTraceAccess> accesses;
  };
  TTraceOptions keepInstructions = Options();
  keepInstructions.KeepInstructions = true;
  // The access takes 7 characters, so the blanks fill the line to exactly TraceLineLimitBytes. The
  // case below adds CR and LF, which do not count towards the length.
  const std::string longestLine = " L 10,4" + std::string(TraceLineLimitBytes - 7, ' ');
  // An M line gives a read and then a write of one address. Addresses keep their low bits:
  // 7ff000398 modulo 2^31 is 7f000398, and sixteen f modulo 2^20 leave fffff. Leading zeros do not
  // make an address too wide. Of the labels, 0 reads, 1 writes and 2 fetches an instruction, which
  // is kept even without KeepInstructions; 3 and 4 give no access.
  const Case cases[] = {
      {"instrumentation tool's lines, I left out",
       "==9834== Lackey\n==9834== \nI  0400d7d4,8\n L 0421ba60,4\n S 7ff000398,8\n M 0421ba60,4\n",
       Options(),
       TTraceFormat::AccessLines,
       {R(0x0421ba60), W(0x7f000398), R(0x0421ba60), W(0x0421ba60)}},
      {"I kept as a read",
       "I  0400d7d4,8\n S 10,1\n",
       keepInstructions,
       TTraceFormat::AccessLines,
       {I(0x0400d7d4), W(0x10)}},
      {"tabs, trailing blanks, CRLF, no final line end",
       "L\t10,4  \r\n\t S  AbCdEf,16\r\nM 7,2",
       Options(),
       TTraceFormat::AccessLines,
       {R(0x10), W(0xabcdef), R(7), W(7)}},
      {"64-bit addresses reduced modulo the memory",
       " L ffffffffffffffff,8\n S 00000000000000000000123,4\n",
       Options(1u << 20),
       TTraceFormat::AccessLines,
       {R(0xfffff), W(0x123)}},
      {"byte order mark and a UTF-8 comment",
       "\xEF\xBB\xBF== sled čšž\n\n L 40,4\n",
       Options(),
       TTraceFormat::AccessLines,
       {R(0x40)}},
      {"a line of the longest length",
       longestLine + "\r\n",
       Options(),
       TTraceFormat::AccessLines,
       {R(0x10)}},
      {"label lines",
       "0 7ff0a3b8\n1 0x1000\n2 400 more fields 9\n3 100\n4 0\n1\t0X1F\t5\r\n",
       Options(),
       TTraceFormat::LabelLines,
       {R(0x7ff0a3b8), W(0x1000), I(0x400), W(0x1f)}},
      {"label lines with leading blanks and comments",
       "\n== x\n  0 10\n",
       Options(),
       TTraceFormat::LabelLines,
       {R(0x10)}},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.name);
    const TTraceResult result = Read(c.text, c.options);
    const TTrace &trace = TraceOf(result);
    EXPECT_EQ(trace.Format, c.format);
    EXPECT_EQ(trace.Accesses, c.accesses);
    EXPECT_FALSE(trace.Truncated);
  }
}

TEST(TraceReader, CountsSayWhatBecameOfEveryLine) {
  const std::string text = "==1== start\n"
                           "I  0400d7d4,8\n"
                           " L 0421ba60,4\n"
                           "\n"
                           " M 7ff000398,8\n"
                           "I  0400d7d8,4\n"
                           " S 10,4\n";
  const TTraceResult result = Read(text, Options(1u << 28));
  const TTrace &trace = TraceOf(result);
  // Reductions are counted by access, not by line: only 7ff000398 lies beyond 2^28, but its M line
  // gives two accesses, so the count is 2.
  EXPECT_EQ(trace.Counts, (TTraceCounts{.LinesRead = 7,
                                        .AccessesKept = 4,
                                        .InstructionsLeftOut = 2,
                                        .AddressesReduced = 2,
                                        .LinesSkipped = 2}));
  EXPECT_EQ(trace.Accesses, (std::vector{R(0x0421ba60), R(0xf000398), W(0xf000398), W(0x10)}));
  EXPECT_EQ(trace.HighestAddress, 0x7ff000398u); // as written, before the reduction
}

TEST(TraceReader, FormatIsDetectedOrForced) {
  struct Case {
    const char *name;
    std::string text;
    TTraceFormat forced;
    TTraceFormat format;
  };
  // Comments and empty lines do not settle the format; the first line after them does.
  const Case cases[] = {
      {"access lines after comments", "==1==\n\nI  10,4\n L 20,4\n", TTraceFormat::Detect,
       TTraceFormat::AccessLines},
      {"label lines", "\n1 20\n", TTraceFormat::Detect, TTraceFormat::LabelLines},
      {"forced access lines", " S 20,4\n", TTraceFormat::AccessLines, TTraceFormat::AccessLines},
      {"forced label lines", "0 0x20\n", TTraceFormat::LabelLines, TTraceFormat::LabelLines},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.name);
    TTraceOptions options = Options();
    options.Format = c.forced;
    EXPECT_EQ(TraceOf(Read(c.text, options)).Format, c.format);
  }
  // A forced format is not given up when the first line is of the other kind: that line is an
  // error, although no label line came before it.
  TTraceOptions forced = Options();
  forced.Format = TTraceFormat::LabelLines;
  EXPECT_EQ(ErrorOf(Read(" L 20,4\n", forced)).Message,
            "sled.txt, vrstica 1: vrstica dostopa med vrsticami z oznakami");
}

// Every fault with its line and its message; nothing of the trace before it is loaded.
TEST(TraceReader, BadLinesAreNamedWithTheirLine) {
  struct Case {
    std::string text;
    TTraceFault fault;
    std::int64_t line;
    const char *message; // after "sled.txt, vrstica <line>: "
  };
  // 7 characters and TraceLineLimitBytes - 6 blanks make one byte more than the limit.
  const std::string tooLong = " L 10,4" + std::string(TraceLineLimitBytes - 6, ' ');
  // The two formats differ in what they accept: an access line takes no 0x and nothing after its
  // size, while a label line takes both 0x and further fields. A size of 0 or of ten digits is
  // refused. Texts with NULs are built with their length, since a string made from the bare
  // literal would end at the first NUL.
  const Case cases[] = {
      {" L 10,4\nX 10,4\n", TTraceFault::UnknownKind, 2,
       "neznana vrsta dostopa »X« (znane so I, L, S in M)"},
      {"l 10,4", TTraceFault::UnknownKind, 1, "neznana vrsta dostopa »l« (znane so I, L, S in M)"},
      {"LS 10,4", TTraceFault::UnknownKind, 1,
       "neznana vrsta dostopa »LS« (znane so I, L, S in M)"},
      {"\n L ,4", TTraceFault::BadAddress, 2, "ni šestnajstiškega naslova"},
      {" L", TTraceFault::BadAddress, 1, "ni šestnajstiškega naslova"},
      {" L 0x10,4", TTraceFault::BadAddress, 1, "ni šestnajstiškega naslova"},
      {" L 10g0,4", TTraceFault::BadAddress, 1, "ni šestnajstiškega naslova"},
      {" L 10000000000000000,4", TTraceFault::AddressTooWide, 1, "naslov ima več kot 64 bitov"},
      {" L 10 4", TTraceFault::MissingComma, 1, "manjka vejica pred velikostjo dostopa"},
      {"==\n L 10\r\n", TTraceFault::MissingComma, 2, "manjka vejica pred velikostjo dostopa"},
      {" L 10,", TTraceFault::BadSize, 1, "ni desetiške velikosti dostopa"},
      {" L 10,x", TTraceFault::BadSize, 1, "ni desetiške velikosti dostopa"},
      {" L 10,0", TTraceFault::BadSize, 1, "ni desetiške velikosti dostopa"},
      {" L 10,4x", TTraceFault::BadSize, 1, "ni desetiške velikosti dostopa"},
      {" L 10,4 5", TTraceFault::BadSize, 1, "ni desetiške velikosti dostopa"},
      {" L 10,1234567890", TTraceFault::BadSize, 1, "ni desetiške velikosti dostopa"},
      {"0 10\n5 100\n", TTraceFault::BadLabel, 2, "neznana oznaka »5« (znane so 0, 1, 2, 3 in 4)"},
      {"0 10\n12 100\n", TTraceFault::BadLabel, 2,
       "neznana oznaka »12« (znane so 0, 1, 2, 3 in 4)"},
      {"0 10\nx 100\n", TTraceFault::BadLabel, 2, "neznana oznaka »x« (znane so 0, 1, 2, 3 in 4)"},
      {"1", TTraceFault::BadAddress, 1, "ni šestnajstiškega naslova"},
      {"1 0x", TTraceFault::BadAddress, 1, "ni šestnajstiškega naslova"},
      {"1 10z0", TTraceFault::BadAddress, 1, "ni šestnajstiškega naslova"},
      {"0 0x10000000000000000", TTraceFault::AddressTooWide, 1, "naslov ima več kot 64 bitov"},
      {" L 10,4\n0 100\n", TTraceFault::MixedFormats, 2, "vrstica z oznako med vrsticami dostopov"},
      {"0 100\n\n L 10,4\n", TTraceFault::MixedFormats, 3,
       "vrstica dostopa med vrsticami z oznakami"},
      {"# a comment\n", TTraceFault::UnknownFormat, 1,
       "ni ne vrstica dostopa (» L 0421ba60,4«) ne vrstica z oznako (»0 7ff0a3b8«)"},
      {" L 10,4\n" + tooLong + "\n", TTraceFault::LineTooLong, 2,
       "predolga vrstica (več kot 4096 bajtov)"},
      {std::string(" L 10,4\n L 10,4\0\0\0\n", 19), TTraceFault::NotText, 2,
       "ni besedilna datoteka"},
      {"==\xFF\n", TTraceFault::NotText, 1, "ni besedilna datoteka"},
      {" L 10,4\xC3\n", TTraceFault::NotText, 1, "ni besedilna datoteka"},
      {"\xC0\x80 L 10,4\n", TTraceFault::NotText, 1, "ni besedilna datoteka"},
      // A label line's further fields are not read, but they are text like every line.
      {"0 10 \xFF\n", TTraceFault::NotText, 1, "ni besedilna datoteka"},
      {std::string("1 0x10 a\0b\n", 11), TTraceFault::NotText, 1, "ni besedilna datoteka"},
      {"0 10\n3 100 \xC3\n", TTraceFault::NotText, 2, "ni besedilna datoteka"},
      {std::string("0 10\n4\t\0\n", 9), TTraceFault::NotText, 2, "ni besedilna datoteka"},
  };
  for (const Case &c : cases) {
    // Cut to 40 characters so that the case with the overlong line does not flood the failure
    // message.
    SCOPED_TRACE(c.text.substr(0, 40));
    const TTraceError error = ErrorOf(Read(c.text));
    EXPECT_EQ(error.Fault, c.fault);
    EXPECT_EQ(error.Line, c.line);
    EXPECT_EQ(error.Message, "sled.txt, vrstica " + std::to_string(c.line) + ": " + c.message);
  }
}

TEST(TraceReader, NothingToSimulateIsAnError) {
  struct Case {
    std::string text;
    TTraceFault fault;
  };
  // Label lines with only 3 and 4 count as having no accesses. Instruction lines get a fault of
  // their own, which tells the user that the file did hold something and that it was left out.
  const Case cases[] = {
      {"", TTraceFault::NoAccesses},
      {"\n \r\n\t\n", TTraceFault::NoAccesses},
      {"==1== Lackey\n==1==\n", TTraceFault::NoAccesses},
      {"3 100\n4 0\n", TTraceFault::NoAccesses},
      {"I  0400d7d4,8\nI  0400d7d8,8\n", TTraceFault::OnlyInstructions},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.text);
    const TTraceError error = ErrorOf(Read(c.text));
    EXPECT_EQ(error.Fault, c.fault);
    // No single line is at fault, so the line is 0 and the messages below name the file alone.
    EXPECT_EQ(error.Line, 0);
  }
  EXPECT_EQ(ErrorOf(Read("")).Message, "sled.txt: v datoteki ni nobenega dostopa");
  EXPECT_EQ(ErrorOf(Read("I 10,4")).Message,
            "sled.txt: v datoteki ni nobenega dostopa razen ukazov (I), ki so izpuščeni");
}

// Reading stops at the caller's limit, also between the load and the store of a modify line.
TEST(TraceReader, LimitOnAccesses) {
  const std::string text = " L 1,1\n S 2,1\n==\n M 3,1\nI  9,1\n L 4,1\n";
  struct Case {
    std::size_t max;
    std::vector<TTraceAccess> accesses;
    std::int64_t linesRead;
    bool truncated;
  };
  const Case cases[] = {
      {1, {R(1)}, 1, true},
      {2, {R(1), W(2)}, 3, true},
      {3, {R(1), W(2), R(3)}, 4, true},
      {4, {R(1), W(2), R(3), W(3)}, 5, true},
      {5, {R(1), W(2), R(3), W(3), R(4)}, 6, false},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.max);
    TTraceOptions options = Options();
    options.MaxAccesses = c.max;
    const TTraceResult result = Read(text, options);
    const TTrace &trace = TraceOf(result);
    EXPECT_EQ(trace.Accesses, c.accesses);
    EXPECT_EQ(trace.Counts.LinesRead, c.linesRead);
    EXPECT_EQ(trace.Counts.AccessesKept, static_cast<std::int64_t>(c.max));
    EXPECT_EQ(trace.Truncated, c.truncated);
    // The limit bounds the memory as well: the vector may not grow past it, as doubling its
    // capacity would.
    EXPECT_LE(trace.Accesses.capacity(), c.max);
  }
  // Behind the limit nothing more is read, faults included; before it, a fault loads nothing.
  TTraceOptions one = Options();
  one.MaxAccesses = 1;
  EXPECT_TRUE(TraceOf(Read(" L 1,1\n L 2,1\nX", one)).Truncated);
  EXPECT_EQ(ErrorOf(Read(" L 1,1\nX", one)).Line, 2);
}

// Lines that straddle the pieces the bytes come in read as they do in one piece.
TEST(TraceReader, PiecesOfAnySize) {
  // Holds what a cut can split: the three bytes of the mark, letters of two bytes, CR from LF, and
  // a last line with no line end, which only Finish can complete.
  const std::string text = "\xEF\xBB\xBF==1== čšž\r\n L 0421ba60,4\r\n\nI  10,4\n M 7ff000398,8\n"
                           " S 20,4\n L 30,4";
  const TTraceResult whole = Read(text);
  // Refers into whole, which therefore stays in a variable for the rest of the test.
  const TTrace &expected = TraceOf(whole);
  ASSERT_EQ(expected.Accesses.size(), 5u);
  for (std::size_t piece = 1; piece <= 9; ++piece) {
    SCOPED_TRACE(piece);
    TTraceParser parser("sled.txt", Options());
    for (std::size_t at = 0; at < text.size(); at += piece)
      ASSERT_TRUE(parser.Feed(std::string_view(text).substr(at, piece)));
    const TTraceResult result = parser.Finish();
    const TTrace &trace = TraceOf(result);
    EXPECT_EQ(trace.Accesses, expected.Accesses);
    EXPECT_EQ(trace.Counts, expected.Counts);
  }
  // A line that cannot end in time is refused at once, before it is kept.
  TTraceParser endless("sled.txt", Options());
  // No line end follows the blanks, so Feed has to refuse by length alone. Finish then reports the
  // fault that Feed met.
  EXPECT_FALSE(endless.Feed(" L 1,1\n" + std::string(TraceLineLimitBytes + 2, ' ')));
  EXPECT_EQ(ErrorOf(endless.Finish()).Fault, TTraceFault::LineTooLong);
  // The longest line is taken and one byte more refused, whichever piece it ends in.
  const std::string longest(TraceLineLimitBytes, ' ');
  for (const std::size_t piece : {1u, 7u, 1000u, 4096u}) {
    SCOPED_TRACE(piece);
    for (const bool tooLong : {false, true}) {
      const std::string bad = " L 1,1\n" + longest + (tooLong ? " " : "") + "\r\n L 2,1\n";
      TTraceParser parser("sled.txt", Options());
      for (std::size_t at = 0; at < bad.size(); at += piece)
        if (!parser.Feed(std::string_view(bad).substr(at, piece))) break;
      const TTraceResult result = parser.Finish();
      if (tooLong)
        EXPECT_EQ(ErrorOf(result).Line, 2);
      else
        EXPECT_EQ(TraceOf(result).Accesses, (std::vector{R(1), R(2)}));
    }
  }
}

// The line limit holds the same whatever pieces the bytes come in, and a byte order mark does not
// count towards the first line's length.
TEST(TraceReader, LineLimitWhateverThePieces) {
  const std::string mark = "\xEF\xBB\xBF";
  const std::string longest = " L 10,4" + std::string(TraceLineLimitBytes - 7, ' ');
  // The bytes that are not text lie 1000 blanks beyond the limit. The length is given because the
  // tail holds a NUL.
  const std::string binaryTail = longest + std::string(1000, ' ') + std::string("\xFF\0\xFE", 3);
  struct Case {
    const char *name;
    std::string text;
    std::optional<TTraceFault> fault; // nothing: the trace is {R(0x10), R(0x20)}
    std::int64_t line;
  };
  // Whichever fault comes first in the line wins: a bad byte at its start gives NotText although
  // the line is also one byte too long, and bad bytes behind the limit still give LineTooLong.
  // That has to hold even when a single piece brings both. Two bytes of a mark without the third
  // are neither a mark nor valid UTF-8.
  const Case cases[] = {
      {"the longest first line behind a mark", mark + longest + "\r\n L 20,1\n", std::nullopt, 0},
      {"one byte more behind a mark", mark + longest + " \n L 20,1\n", TTraceFault::LineTooLong, 1},
      {"a mebibyte behind a mark", mark + longest + std::string(1 << 20, ' ') + "\n L 20,1\n",
       TTraceFault::LineTooLong, 1},
      {"too long, with binary bytes far behind the limit", " L 20,1\n" + binaryTail + "\n",
       TTraceFault::LineTooLong, 2},
      {"too long, with binary bytes within the limit", "\xFF" + longest + "\n",
       TTraceFault::NotText, 1},
      {"the start of a mark only", "\xEF\xBB L 10,4\n L 20,1\n", TTraceFault::NotText, 1},
  };
  constexpr std::size_t Whole = std::string::npos;
  for (const Case &c : cases) {
    for (const std::size_t piece : {std::size_t{1}, std::size_t{8}, std::size_t{4096}, Whole}) {
      SCOPED_TRACE(::testing::Message()
                   << c.name << ", " << (piece == Whole ? "whole" : std::to_string(piece)));
      TTraceParser parser("sled.txt", Options());
      // substr cuts the last piece at the end of the text. The step is held to the text's size, so
      // Whole takes a single turn.
      for (std::size_t at = 0; at < c.text.size(); at += std::min(piece, c.text.size()))
        if (!parser.Feed(std::string_view(c.text).substr(at, piece))) break;
      const TTraceResult result = parser.Finish();
      if (!c.fault) {
        EXPECT_EQ(TraceOf(result).Accesses, (std::vector{R(0x10), R(0x20)}));
        continue;
      }
      const TTraceError error = ErrorOf(result);
      EXPECT_EQ(error.Fault, *c.fault);
      EXPECT_EQ(error.Line, c.line);
    }
  }
}

// A million lines of every kind, across many of the reader's blocks, each access where it belongs.
TEST(TraceReader, MillionLineFile) {
  constexpr int Lines = 1000000;
  constexpr std::uint32_t Memory = 1u << 24;
  // Computed in 64 bits, as the products outgrow 32. Even the lowest address, 7ff000000, lies
  // beyond the memory of 2^24 bytes, so every access is a reduced one.
  auto address = [](int i) { return static_cast<std::uint64_t>(i) * 0x1234567u + 0x7ff000000u; };
  const char kinds[] = {'I', 'L', 'S', 'M'};
  std::string text;
  // The longest line takes 17 bytes: the kind, a blank, 12 digits, a comma, one digit of size and
  // the line end. So the text never has to move while it grows.
  text.reserve(static_cast<std::size_t>(Lines) * 24);
  char line[48];
  for (int i = 0; i < Lines; ++i) {
    const int length = std::snprintf(line, sizeof line, "%c %llx,%d\n", kinds[i % 4],
                                     static_cast<unsigned long long>(address(i)), 1 + i % 8);
    text.append(line, static_cast<std::size_t>(length));
  }
  const TTempDir dir;
  const std::string path = dir.File("million.txt");
  WriteFile(path, text);
  TTraceOptions options = Options(Memory);
  options.MaxAccesses = Lines;
  const TTraceResult result = ReadTraceFile(path, options);
  const TTrace &trace = TraceOf(result);
  std::vector<TTraceAccess> expected;
  for (int i = 0; i < Lines; ++i) {
    // The mask equals the remainder because Memory is a power of two.
    const auto reduced = static_cast<std::uint32_t>(address(i) & (Memory - 1));
    // For an M line this adds the load, and the next line adds the store behind it.
    if (kinds[i % 4] != 'I') expected.push_back({reduced, kinds[i % 4] == 'S'});
    if (kinds[i % 4] == 'M') expected.push_back(W(reduced));
  }
  // The sizes are compared first and the contents as one truth value, so a mismatch does not print
  // the elements.
  ASSERT_EQ(trace.Accesses.size(), expected.size());
  EXPECT_TRUE(trace.Accesses == expected);
  // Reductions again follow the accesses: the quarter of a million instructions left out also lie
  // beyond the memory, but do not add to the count.
  EXPECT_EQ(trace.Counts, (TTraceCounts{.LinesRead = Lines,
                                        .AccessesKept = Lines,
                                        .InstructionsLeftOut = Lines / 4,
                                        .AddressesReduced = Lines,
                                        .LinesSkipped = 0}));

  // Read again with a count of its bytes, for a progress display: the whole file, the same trace.
  std::atomic<std::int64_t> bytesRead = 0;
  const TTraceResult counted = ReadTraceFile(path, options, bytesRead);
  EXPECT_EQ(bytesRead.load(), static_cast<std::int64_t>(text.size()));
  EXPECT_TRUE(TraceOf(counted).Accesses == expected);
}

TEST(TraceReader, FilesThatAreNoTrace) {
  const TTempDir dir;
  const std::string missing = dir.File("ni.txt");
  // A file that cannot be opened or read has no line to name, so the message starts with the path
  // and ends with the system's reason in brackets.
  EXPECT_EQ(ErrorOf(ReadTraceFile(missing, Options())).Message,
            missing + ": datoteke ni mogoče odpreti (ni takšne datoteke ali mape)");
  const std::string folder = dir.File("mapa");
  fs::create_directory(folder);
  // A directory is reported as a failure to read, not to open.
  EXPECT_EQ(ErrorOf(ReadTraceFile(folder, Options())).Message,
            folder + ": datoteke ni mogoče prebrati (je mapa)");

  struct Case {
    const char *name;
    std::string bytes;
    TTraceFault fault;
    std::int64_t line;
  };
  std::string binary;
  // 7 is odd, so the low byte runs through all 256 values before it repeats. The first is a NUL,
  // and the first line end comes only at i = 38, so the fault lies in the line where these bytes
  // begin.
  for (int i = 0; i < 4096; ++i)
    binary.push_back(static_cast<char>(i * 7));
  const Case cases[] = {
      {"empty", "", TTraceFault::NoAccesses, 0},
      {"binary", binary, TTraceFault::NotText, 1},
      {"binary behind a good line", " L 10,4\n" + binary, TTraceFault::NotText, 2},
      {"a line of a mebibyte", " L 10,4\n L 20,4" + std::string(1 << 20, ' ') + "\n",
       TTraceFault::LineTooLong, 2},
      // The reader's first block ends inside the line.
      {"a first line of a mebibyte behind a byte order mark",
       "\xEF\xBB\xBF L 10,4" + std::string(1 << 20, ' ') + "\n L 20,4\n", TTraceFault::LineTooLong,
       1},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.name);
    const std::string path = dir.File(c.name);
    WriteFile(path, c.bytes);
    const TTraceError error = ErrorOf(ReadTraceFile(path, Options()));
    EXPECT_EQ(error.Fault, c.fault);
    EXPECT_EQ(error.Line, c.line);
  }
}

// A stream far longer than anything the reader keeps, through a pipe that cannot be held or
// mapped: the reader either stops at its limit, leaving the writer with a closed pipe, or reads it
// to the end while keeping only the accesses it wants.
TEST(TraceReader, LongStreamThroughAPipe) {
  constexpr std::size_t StreamBytes = 32u << 20;
  const TTempDir dir;
  const std::string fifo = dir.File("sled.fifo");
  // A named pipe has a path, so ReadTraceFile can open it like a file, but its bytes can be read
  // only once and its length is not known beforehand.
  ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
  // Writes lines of the same length until StreamBytes or until the reader is gone.
  auto feed = [&](const std::string &line, const std::string &last, std::size_t *written) {
    // Writing to a pipe whose reader has closed it raises SIGPIPE, which would end the whole test
    // program. Blocked in this thread, it leaves fwrite to fail with a short count, which ends the
    // loop below.
    sigset_t pipeSignal;
    sigemptyset(&pipeSignal);
    sigaddset(&pipeSignal, SIGPIPE);
    pthread_sigmask(SIG_BLOCK, &pipeSignal, nullptr);
    std::string block;
    while (block.size() + line.size() <= std::size_t{64} * 1024)
      block += line;
    // Opening a pipe for writing waits until someone opens it for reading, so this runs on a
    // thread of its own beside ReadTraceFile.
    std::FILE *file = std::fopen(fifo.c_str(), "wb");
    if (file == nullptr) return;
    // Without a buffer, written counts bytes that the pipe has taken, and fclose has nothing left
    // to send.
    std::setvbuf(file, nullptr, _IONBF, 0);
    *written = 0;
    while (*written + block.size() <= StreamBytes &&
           std::fwrite(block.data(), 1, block.size(), file) == block.size())
      *written += block.size();
    // The closing line is sent only when the loop ended at the size limit, not when the reader
    // went away.
    if (*written + block.size() > StreamBytes) std::fwrite(last.data(), 1, last.size(), file);
    std::fclose(file);
  };
  {
    std::size_t written = 0;
    std::thread writer(feed, " L 0421ba60,4\n", "", &written);
    TTraceOptions options = Options();
    options.MaxAccesses = 1000;
    const TTraceResult result = ReadTraceFile(fifo, options);
    // The writer sets written through a pointer, so it may be read only after the join.
    writer.join();
    const TTrace &trace = TraceOf(result);
    EXPECT_TRUE(trace.Truncated);
    EXPECT_EQ(trace.Accesses.size(), 1000u);
    EXPECT_LT(written, StreamBytes);
  }
  {
    std::size_t written = 0;
    const std::string instruction = "I  0400d7d4,8\n";
    std::thread writer(feed, instruction, " S 10,4\n", &written);
    const TTraceResult result = ReadTraceFile(fifo, Options());
    writer.join();
    const TTrace &trace = TraceOf(result);
    // The count holds whole blocks of 14-byte lines, so the division is exact. A block has 4681
    // lines and 512 blocks fit, which makes 2396672 instructions; the store at the end is the one
    // line more.
    const auto instructions = static_cast<std::int64_t>(written / instruction.size());
    EXPECT_EQ(trace.Accesses, (std::vector{W(0x10)}));
    EXPECT_EQ(trace.Counts.InstructionsLeftOut, instructions);
    EXPECT_EQ(trace.Counts.LinesRead, instructions + 1);
    // Millions of lines passed and one access was kept, so the room taken must not follow the
    // length of the stream.
    EXPECT_LE(trace.Accesses.capacity(), 4096u);
  }
}

#ifndef NDEBUG
// Built only without NDEBUG, which removes assert. EXPECT_DEATH runs the call in a child process
// and looks for the words in what it writes to standard error as it dies; 1000 is no power of two.
TEST(TraceReaderDeathTest, MemorySizeMustBeAPowerOfTwo) {
  EXPECT_DEATH(Read(" L 10,4", Options(1000)), "power of two");
}
#endif

} // namespace
