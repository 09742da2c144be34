#pragma once
// A trace loaded in the settings window: the accesses the reader kept, the file they came from,
// and the memory size they were read for, with the texts that tell the user about them.

#include "trace/Trace.h"

#include <QString>

#include <cstddef>
#include <cstdint>
#include <memory>

// The most accesses a trace loads: 32 MiB of accesses; reading stops there, however long the file.
inline constexpr std::size_t MaxTraceAccesses = 4194304;

struct TLoadedTrace {
  // Never null. Its addresses are below MemorySize: those at or beyond it were reduced modulo it
  // (and counted) as the file was read, as the model reduces them.
  std::shared_ptr<const TTrace> Trace;
  QString Path; // absolute
  std::uint32_t MemorySize = 0;

  QString Name() const;
};

// What the user should know about a trace just read, one short sentence a line: that it was cut
// at MaxTraceAccesses (only when withTruncation), and how many of its addresses lie beyond the
// memory. Empty when there is nothing to tell.
QString TraceNote(const TLoadedTrace &loaded, bool withTruncation);

// The smallest memory size that holds every address of the trace as its file wrote them, or the
// largest memory size there is when none does; never below the smallest there is.
std::uint32_t MemorySizeHolding(const TLoadedTrace &loaded);

// The tool tip of the choice that runs the trace: the file, its accesses and the note.
QString TraceSummary(const TLoadedTrace &loaded);
