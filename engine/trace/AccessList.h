#pragma once
// An address list typed from an exercise sheet, read into a trace (Trace.h) that a model runs as
// it runs the trace of a real program. The grammar, for a text box and a file alike:
//
//   list    = line { line-end line }
//   line    = [ entry { "," entry } [ "," ] ] [ "#" comment ]
//   entry   = address [ blanks kind ]                 blanks around an entry are free
//   address = "0x" hex | "$" hex | digit { hex } "h" | digit { digit }
//   kind    = "R" | "B" (a read: branje) | "W" | "P" (a write: pisanje); none is a read
//
// The letters of the hexadecimal digits, of "0x", of "h" and of the kinds may be in either case
// ("0X1a4", "1A4H", "w"). A comma after the last entry of a line is allowed, so that a list
// written one access a line may keep its commas; an empty entry elsewhere is a fault. Every
// address lies below the memory size the list is read for: one beyond it is a fault like any
// other, as an exercise means the address it names.
//
// The whole list is checked before anything is produced: the result is every access or the first
// fault, with its line and column and a Slovenian message.

#include "trace/Trace.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <variant>

enum class TAccessListFault : std::uint8_t {
  BadAddress,     // no address in one of the four forms where one belongs
  BeyondMemory,   // an address at or beyond the memory size
  UnknownKind,    // a kind that is not R, B, W or P
  ExtraText,      // more after the kind
  EmptyEntry,     // nothing between two commas, or before the first
  NoAccesses,     // only blanks and comments
  TooManyAccesses // more than the caller's limit
};

struct TAccessListError {
  TAccessListFault Fault = TAccessListFault::BadAddress;
  std::int64_t Line = 0;   // from 1; 0 when the fault is the list's as a whole
  std::int64_t Column = 0; // from 1, in characters, where the fault starts; 0 with Line 0
  std::string Message;     // "seznam, vrstica 2, stolpec 7: ..."
};

struct TAccessListOptions {
  // A power of two: every address lies below it.
  std::uint32_t MemorySize = 1048576;
  // The most accesses the list may have, at least 1; the list takes at most this many times
  // sizeof(TTraceAccess) bytes.
  std::size_t MaxAccesses = 1000000;
};

using TAccessListResult = std::variant<TTrace, TAccessListError>;

// name is the list's name in the messages ("seznam", a file's name). The trace has the format
// AccessLines, LinesRead up to the last line with an access, AccessesKept accesses, blank and
// comment lines counted in LinesSkipped, and nothing reduced or left out.
TAccessListResult ReadAccessList(std::string_view text, const std::string &name,
                                 const TAccessListOptions &options);

// The address source as the windows and the runner name it: "iz seznama: 12 dostopov".
std::string AccessListSourceText(std::size_t accesses);

// "12 dostopov", "1 dostop", "2 dostopa", "3 dostopi": the Slovenian noun after a count.
std::string AccessCountText(std::size_t accesses);
