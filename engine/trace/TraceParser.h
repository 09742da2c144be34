#pragma once
// Turns the bytes of a trace, handed over in pieces of any size, into a TTrace: splits the lines
// (a line may straddle pieces), settles the format on the first line that is neither blank nor a
// comment, and keeps the accesses and the counts. TraceReader.h feeds it from a file.
//
// The accesses go into the trace's Accesses, or, given a feed (TraceFeed.h), into the feed as they
// are read, for models that run them meanwhile. The parser ends the feed: Finish finishes it with
// the trace or fails it with the fault, and a parser that ends without Finish (an exception) fails
// it, so that no model waits for it in vain.
//
// Memory: a line that straddles two pieces is copied, and it is at most TraceLineLimitBytes plus
// its "\r"; the accesses never take more room than MaxAccesses of them (capacity grows up to that
// bound and no further), or than the feed's window. Nothing else grows with the input.

#include "trace/Trace.h"
#include "trace/TraceFeed.h"

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

class TTraceParser {
public:
  // name is the file as the user knows it, for the messages. Asserts that options.MemorySize is a
  // power of two and options.MaxAccesses at least 1.
  TTraceParser(std::string name, const TTraceOptions &options, TTraceFeed *feed = nullptr);
  TTraceParser(const TTraceParser &) = delete;
  TTraceParser &operator=(const TTraceParser &) = delete;
  ~TTraceParser();

  // Takes the next bytes. False once more bytes would change nothing: a fault was found, or the
  // trace holds MaxAccesses accesses and another one came.
  bool Feed(std::string_view bytes);

  // After the last Feed: reads a last line that has no line end and hands over the result, whose
  // Accesses are empty when they went into a feed.
  TTraceResult Finish();

  // A fault of the file itself (one that cannot be opened or read), which loads nothing.
  void FailFile(TTraceFault fault, std::string_view reason);

private:
  // The '\n' stripped; false once reading stops.
  bool TakeLine(std::string_view line);
  // false when the trace is full (and then marks it Truncated).
  bool Keep(std::uint64_t address, bool isWrite, bool isInstruction = false);
  // line 0 for a fault of the whole file; detail as TraceFaultText takes it.
  void Fail(TTraceFault fault, std::int64_t line, std::string_view detail = {});
  bool Stopped() const { return Error.has_value() || Trace.Truncated; }

  std::string Name;
  TTraceOptions Options;
  TTraceFeed *Sink; // the feed the accesses go into; null for Trace.Accesses
  TTrace Trace;
  std::optional<TTraceError> Error;
  std::int64_t LineNumber = 0; // of the line being read, from 1
  // The start of a line whose end is still to come; it never exceeds the line limit plus a "\r".
  // Until MarkSettled, it holds all bytes read so far, each one of a byte order mark's first
  // bytes.
  std::string Carry;
  bool MarkSettled = false; // a byte order mark at the start was taken off, or there was none
};
