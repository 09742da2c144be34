#pragma once
// What a simulation runs beyond its settings: a trace loaded in the settings window (or a typed
// list, or a program's accesses), and a seed
// the user fixed (from a settings file) so that every run draws alike.

#include "trace/Kernels.h"
#include "trace/Trace.h"

#include <QString>

#include <cstdint>
#include <memory>
#include <optional>

struct TSimulationSource {
  // The accesses to run in place of the generator; null for the generator.
  std::shared_ptr<const TTrace> Trace;
  QString TraceName; // the trace file's name (or the list's, the program's), for the window's texts
  // The random source's state before the first draw; nothing: seeded as the run mode always is.
  std::optional<std::uint32_t> Seed;
  // The program whose loop made Trace, for the analysis window to show its code.
  std::optional<TKernelRequest> Program = {};
};
