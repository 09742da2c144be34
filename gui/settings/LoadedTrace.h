#pragma once
// A trace loaded in the settings window: the accesses the reader kept, the file they came from
// (or the list or program typed in place of a file), and the memory size they were read for,
// with the texts that tell the user about them.

#include "trace/Kernels.h"
#include "trace/Trace.h"

#include <QString>

#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <variant>

// The most accesses a trace loads: 32 MiB of accesses; reading stops there, however long the file.
inline constexpr std::size_t MaxTraceAccesses = 4194304;

struct TLoadedTrace {
  // Never null. Its addresses are below MemorySize: those at or beyond it were reduced modulo it
  // (and counted) as the file was read, as the model reduces them.
  std::shared_ptr<const TTrace> Trace;
  QString Path; // absolute; empty for a typed list or a program
  std::uint32_t MemorySize = 0;
  // At most one, and then Path is empty: the text of the list typed in place of a file, or the
  // program whose loop made the accesses.
  std::optional<std::string> AccessList = {};
  std::optional<TKernelRequest> Program = {};

  // The file's name; "seznam naslovov" for a list, the request's text for a program.
  QString Name() const;
  // How the settings window's choice names the source: "iz sledi: NAME",
  // "iz seznama: 12 dostopov", "iz programa: transpose:n=64,block=8,elem=4,base=0".
  QString Caption() const;
};

// The typed list read for memorySize, or why not (the list's fault, with its line and column).
std::variant<TLoadedTrace, QString> ListTrace(const std::string &text, std::uint32_t memorySize);
// The program's accesses for memorySize, or why not (arrays beyond the memory, too many accesses).
std::variant<TLoadedTrace, QString> ProgramTrace(const TKernelRequest &request,
                                                 std::uint32_t memorySize);

// What the user should know about a trace just read, one short sentence a line: that it was cut
// at MaxTraceAccesses (only when withTruncation), and how many of its addresses lie beyond the
// memory. Empty when there is nothing to tell.
QString TraceNote(const TLoadedTrace &loaded, bool withTruncation);

// The smallest memory size that holds every address of the trace as its file wrote them, or the
// largest memory size there is when none does; never below the smallest there is.
std::uint32_t MemorySizeHolding(const TLoadedTrace &loaded);

// The tool tip of the choice that runs the trace: the file, its accesses and the note.
QString TraceSummary(const TLoadedTrace &loaded);
