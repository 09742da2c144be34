#pragma once
// A memory trace of a real program, as the trace reader (TraceReader.h) loads it: the data
// accesses in the order the program made them, ready to be simulated one by one, and what the
// reader did with the lines it read.

#include <cstddef>
#include <cstdint>
#include <string>
#include <variant>
#include <vector>

// How the lines of a trace are written.
enum class TTraceFormat : std::uint8_t {
  Detect,      // decided by the first line that is not blank or a comment
  AccessLines, // "I  0400d7d4,8", " L 0421ba60,4", " S 7ff000398,8", " M 0421ba60,4"
  LabelLines,  // "0 7ff0a3b8" (read), "1 0x1000" (write), "2 400d7d4" (instruction fetch)
};

// One access. Only the start address is kept: an access that spans two blocks is simulated once,
// at its start, so its size plays no part. An instruction fetch is a read (never IsWrite) that
// only a first level split into instructions and data tells apart from a load.
struct TTraceAccess {
  std::uint32_t Address = 0; // below the memory size the trace was read for
  bool IsWrite = false;
  bool IsInstruction = false; // an "I" line or label 2, kept when the caller asked for them
  bool operator==(const TTraceAccess &) const = default;
};
static_assert(sizeof(TTraceAccess) <= 8, "a trace of millions of accesses stays compact");

// What became of the lines. Every line read is an access line (a modify line gives two accesses),
// an instruction line left out, or a skipped line.
struct TTraceCounts {
  std::int64_t LinesRead = 0;           // up to and including the last line the trace used
  std::int64_t AccessesKept = 0;        // the size of TTrace::Accesses, or of the feed read into
  std::int64_t InstructionsLeftOut = 0; // "I" lines, when the caller did not ask for them
  std::int64_t AddressesReduced = 0;    // accesses at or beyond the memory size, taken modulo it
  std::int64_t LinesSkipped = 0;        // blank lines, "==" comment lines, labels 3 and 4
  bool operator==(const TTraceCounts &) const = default;
};

struct TTrace {
  TTraceFormat Format = TTraceFormat::AccessLines; // as detected or forced; never Detect
  std::vector<TTraceAccess> Accesses;
  TTraceCounts Counts;
  // Reading stopped at the caller's limit on accesses while the trace had more of them.
  bool Truncated = false;
  // The highest start address of the accesses kept, as the file wrote it (before any reduction):
  // a memory of more than this many bytes holds every address unreduced.
  std::uint64_t HighestAddress = 0;
};

enum class TTraceFault : std::uint8_t {
  CannotOpen,       // the system's reason is in the message
  ReadFailed,       // likewise, e.g. a folder in place of a file
  NotText,          // a NUL byte or bytes that are not UTF-8
  LineTooLong,      // longer than TraceLineLimitBytes
  UnknownFormat,    // the first line is neither an access line nor a label line
  MixedFormats,     // a line of the other format after the format was settled
  UnknownKind,      // an access line whose kind is not I, L, S or M
  BadAddress,       // no hexadecimal address where one belongs
  AddressTooWide,   // more than 64 bits
  MissingComma,     // an access line without the comma before the size
  BadSize,          // an access line without a decimal size of at least 1
  BadLabel,         // a label line whose label is not 0 to 4
  NoAccesses,       // nothing to simulate: an empty file, or only blank lines and comments
  OnlyInstructions, // nothing to simulate but the instruction lines the caller left out
};

// Why nothing was loaded. Message is for the user, in Slovenian: the file, the line (when the fault
// lies in one) and what is wrong, e.g. "sled.txt, vrstica 1234: ni šestnajstiškega naslova".
struct TTraceError {
  TTraceFault Fault = TTraceFault::CannotOpen;
  std::int64_t Line = 0; // counted from 1; 0 when the fault is the file's as a whole
  std::string Message;
};

// The longest line accepted, in bytes without its line end. Real access lines are under 40.
inline constexpr std::size_t TraceLineLimitBytes = 4096;

// What the caller asks of the reader.
struct TTraceOptions {
  TTraceFormat Format = TTraceFormat::Detect;
  // "I" lines and label 2 become reads marked as instruction fetches; otherwise they are left out.
  bool KeepInstructions = false;
  // A power of two: addresses at or beyond it are reduced modulo it, and counted.
  std::uint32_t MemorySize = 1048576;
  // The most accesses the caller will simulate, at least 1; reading stops there. The trace takes
  // at most this many times sizeof(TTraceAccess) bytes, however long the file.
  std::size_t MaxAccesses = 1000000;
};

// Either the whole trace or why none was loaded; never a part of a trace.
using TTraceResult = std::variant<TTrace, TTraceError>;
