#pragma once
// One line of a trace, read on its own: what it asks for, or what is wrong with it. The reader
// (TraceParser.h) settles the format, splits the lines and keeps the counts.
//
// Access lines:  [blanks] kind blanks hex-address "," decimal-size [blanks]
//                kind: I instruction fetch, L load, S store, M modify (a load, then a store)
// Label lines:   [blanks] label blanks ["0x"]hex-address [blanks further fields, not read]
//                label: 0 read, 1 write, 2 instruction fetch (a read), 3 and 4 skipped
// Blanks are spaces and tabs.

#include "trace/Trace.h"

#include <cstdint>
#include <string_view>

enum class TLineKind : std::uint8_t {
  Skipped, // blank, a "==" comment, or label 3 or 4
  Read,
  Write,
  Modify,      // a read and then a write of the same address
  Instruction, // an "I" line, kept as a read only when the caller asks for it
  Fetch,       // label 2: an instruction fetch that is always kept, as a read
  Fault,
};

struct TTraceLine {
  TLineKind Kind = TLineKind::Skipped;
  std::uint64_t Address = 0;                   // the start address, as written (64 bits)
  TTraceFault Fault = TTraceFault::BadAddress; // when Kind is Fault
  std::string_view Token;                      // the unknown kind or label, for the message
  // A label line's fields that are not read: those after the address, or after label 3 or 4.
  // Empty for an access line, which has none.
  std::string_view Unread;
};

// Blank lines and lines that start with "==" (an instrumentation tool's own remarks).
bool IsBlankOrComment(std::string_view line);

// The format a line that is neither blank nor a comment is written in, judged by its first
// character: a decimal label or an access kind letter. Detect when it is neither.
TTraceFormat DetectFormat(std::string_view line);

// line is neither blank nor a comment and has no line end ("\n" or "\r\n"); format is AccessLines
// or LabelLines.
TTraceLine ParseTraceLine(std::string_view line, TTraceFormat format);
