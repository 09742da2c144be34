#pragma once
// What a simulation runs beyond its settings: a trace loaded in the settings window, and a seed
// the user fixed (from a settings file) so that every run draws alike.

#include "trace/Trace.h"

#include <QString>

#include <cstdint>
#include <memory>
#include <optional>

struct TSimulationSource {
  // The accesses to run in place of the generator; null for the generator.
  std::shared_ptr<const TTrace> Trace;
  QString TraceName; // the trace file's name, for the window's texts
  // The random source's state before the first draw; nothing: seeded as the run mode always is.
  std::optional<std::uint32_t> Seed;
};
