#include "trace/TraceParser.h"

#include "trace/TraceFaultText.h"
#include "trace/TraceLine.h"

#include <algorithm>
#include <bit>
#include <cassert>
#include <cstring>
#include <utility>

namespace {

constexpr std::string_view ByteOrderMark = "\xEF\xBB\xBF";

// The smallest capacity the accesses grow to, so that small traces do not reallocate often.
constexpr std::size_t FirstCapacity = 4096;

// A line may be one byte longer than the limit while its '\r' is still to be stripped. A line
// longer than this is refused, and reaches TakeLine cut to LongestRaw + 1 bytes, however the bytes
// came in pieces.
constexpr std::size_t LongestRaw = TraceLineLimitBytes + 1;

// True when bytes hold no NUL and are well-formed UTF-8 (no overlong forms, no surrogates, nothing
// beyond U+10FFFF). A sequence cut off by the end of bytes is accepted when mayBeCut.
bool IsText(std::string_view bytes, bool mayBeCut) {
  const auto *p = reinterpret_cast<const unsigned char *>(bytes.data());
  const auto *end = p + bytes.size();
  while (p < end) {
    const unsigned char c = *p;
    if (c == 0) return false;
    if (c < 0x80) {
      ++p;
      continue;
    }
    std::size_t length = 0;
    unsigned char low = 0x80; // the bounds of the second byte
    unsigned char high = 0xBF;
    if (c >= 0xC2 && c <= 0xDF) {
      length = 2;
    } else if (c >= 0xE0 && c <= 0xEF) {
      length = 3;
      low = c == 0xE0 ? 0xA0 : 0x80;
      high = c == 0xED ? 0x9F : 0xBF;
    } else if (c >= 0xF0 && c <= 0xF4) {
      length = 4;
      low = c == 0xF0 ? 0x90 : 0x80;
      high = c == 0xF4 ? 0x8F : 0xBF;
    } else {
      return false;
    }
    for (std::size_t i = 1; i < length; ++i) {
      if (p + i == end) return mayBeCut;
      const unsigned char next = p[i];
      if (next < (i == 1 ? low : 0x80) || next > (i == 1 ? high : 0xBF)) return false;
    }
    p += length;
  }
  return true;
}

} // namespace

TTraceParser::TTraceParser(std::string name, const TTraceOptions &options, TTraceFeed *feed)
    : Name(std::move(name)), Options(options), Sink(feed) {
  assert(std::has_single_bit(Options.MemorySize) && "a memory size that is a power of two");
  assert(Options.MaxAccesses >= 1 && "room for at least one access");
  Trace.Format = Options.Format;
  Carry.reserve(TraceLineLimitBytes + 2); // the longest line, its "\r" and the byte that refuses it
}

TTraceParser::~TTraceParser() {
  if (Sink != nullptr) Sink->Fail(); // nothing once Finish has ended the feed
}

bool TTraceParser::Feed(std::string_view bytes) {
  if (Stopped()) return false;
  if (!MarkSettled) {
    // The mark is taken off the stream before any line is cut, so that it never counts towards
    // the length of the first line, whichever piece it ends in.
    while (!bytes.empty() && Carry.size() < ByteOrderMark.size() &&
           bytes.front() == ByteOrderMark[Carry.size()]) {
      Carry.push_back(bytes.front());
      bytes.remove_prefix(1);
    }
    if (Carry.size() == ByteOrderMark.size()) {
      Carry.clear();
      MarkSettled = true;
    } else if (!bytes.empty()) {
      MarkSettled = true; // no mark: what Carry holds begins the first line
    }
    if (bytes.empty()) return true;
  }
  if (!Carry.empty()) {
    const std::size_t end = std::min(bytes.find('\n'), bytes.size());
    if (Carry.size() + end > LongestRaw) {
      Carry.append(bytes.substr(0, LongestRaw + 1 - Carry.size()));
      return TakeLine(Carry);
    }
    Carry.append(bytes.substr(0, end));
    if (end == bytes.size()) return true;
    const bool more = TakeLine(Carry);
    Carry.clear();
    if (!more) return false;
    bytes.remove_prefix(end + 1);
  }
  while (!bytes.empty()) {
    const void *newline = std::memchr(bytes.data(), '\n', bytes.size());
    if (newline == nullptr) {
      // Rather than keep more than a line may hold, the line is read, and refused, at once.
      if (bytes.size() > LongestRaw) return TakeLine(bytes.substr(0, LongestRaw + 1));
      Carry.assign(bytes);
      return true;
    }
    const auto end = static_cast<std::size_t>(static_cast<const char *>(newline) - bytes.data());
    if (!TakeLine(bytes.substr(0, end))) return false;
    bytes.remove_prefix(end + 1);
  }
  return true;
}

TTraceResult TTraceParser::Finish() {
  if (!Stopped() && !Carry.empty()) TakeLine(Carry);
  Carry.clear();
  if (Trace.Counts.AccessesKept == 0)
    Fail(Trace.Counts.InstructionsLeftOut > 0 ? TTraceFault::OnlyInstructions
                                              : TTraceFault::NoAccesses,
         0);
  if (Sink != nullptr) {
    if (Error)
      Sink->Fail();
    else
      Sink->Finish();
  }
  if (Error) return std::move(*Error);
  return std::move(Trace);
}

void TTraceParser::FailFile(TTraceFault fault, std::string_view reason) {
  Fail(fault, 0, reason);
}

// The first fault is the one told; reading stops at it.
void TTraceParser::Fail(TTraceFault fault, std::int64_t line, std::string_view detail) {
  if (!Error)
    Error = TTraceError{fault, line, TraceFaultText(Name, line, fault, Trace.Format, detail)};
}

bool TTraceParser::Keep(std::uint64_t address, bool isWrite, bool isInstruction) {
  std::int64_t &kept = Trace.Counts.AccessesKept;
  if (static_cast<std::size_t>(kept) == Options.MaxAccesses) {
    Trace.Truncated = true;
    return false;
  }
  Trace.HighestAddress = std::max(Trace.HighestAddress, address);
  if (address >= Options.MemorySize) {
    address &= Options.MemorySize - 1;
    ++Trace.Counts.AddressesReduced;
  }
  const TTraceAccess access{static_cast<std::uint32_t>(address), isWrite, isInstruction};
  ++kept;
  if (Sink != nullptr) {
    Sink->Append(access);
    return true;
  }
  std::vector<TTraceAccess> &accesses = Trace.Accesses;
  if (accesses.size() == accesses.capacity())
    accesses.reserve(std::min(Options.MaxAccesses, std::max(FirstCapacity, 2 * accesses.size())));
  accesses.push_back(access);
  return true;
}

bool TTraceParser::TakeLine(std::string_view line) {
  ++LineNumber;
  // A line cut short is judged on its first LongestRaw + 1 bytes alone, as it is when it comes in
  // pieces: binary bytes behind them do not turn a line too long into one that is not text.
  const bool cut = line.size() > LongestRaw;
  if (cut)
    line = line.substr(0, LongestRaw + 1);
  else if (line.ends_with('\r'))
    line.remove_suffix(1);
  if (line.size() > TraceLineLimitBytes) {
    Fail(IsText(line, cut) ? TTraceFault::LineTooLong : TTraceFault::NotText, LineNumber);
    return false;
  }
  TTraceCounts &counts = Trace.Counts;
  if (IsBlankOrComment(line)) {
    if (!IsText(line, false)) {
      Fail(TTraceFault::NotText, LineNumber);
      return false;
    }
    ++counts.LinesSkipped;
    counts.LinesRead = LineNumber;
    return true;
  }
  if (Trace.Format == TTraceFormat::Detect) {
    Trace.Format = DetectFormat(line);
    if (Trace.Format == TTraceFormat::Detect) {
      Fail(IsText(line, false) ? TTraceFault::UnknownFormat : TTraceFault::NotText, LineNumber);
      return false;
    }
  }
  const TTraceLine parsed = ParseTraceLine(line, Trace.Format);
  // What is read of a line is plain ASCII, so bytes that are not text show up as a fault first;
  // a label line's fields that are not read are checked here.
  if ((parsed.Kind == TLineKind::Fault && !IsText(line, false)) ||
      (!parsed.Unread.empty() && !IsText(parsed.Unread, false))) {
    Fail(TTraceFault::NotText, LineNumber);
    return false;
  }
  switch (parsed.Kind) {
  case TLineKind::Fault:
    Fail(parsed.Fault, LineNumber, parsed.Token);
    return false;
  case TLineKind::Skipped:
    ++counts.LinesSkipped;
    break;
  case TLineKind::Instruction:
    if (!Options.KeepInstructions) {
      ++counts.InstructionsLeftOut;
      break;
    }
    if (!Keep(parsed.Address, false, true)) return false;
    break;
  case TLineKind::Fetch:
    if (!Keep(parsed.Address, false, true)) return false;
    break;
  case TLineKind::Read:
  case TLineKind::Write:
    if (!Keep(parsed.Address, parsed.Kind == TLineKind::Write)) return false;
    break;
  case TLineKind::Modify:
    if (!Keep(parsed.Address, false)) return false;
    // A trace cut off between the load and the store still uses the line.
    counts.LinesRead = LineNumber;
    if (!Keep(parsed.Address, true)) return false;
    break;
  }
  counts.LinesRead = LineNumber;
  return true;
}
