#pragma once
// The command line of the runner, read into a record before anything runs: which settings, which
// stream of accesses, which sweep and which form of output. Only the form of each option is
// checked here; the settings' values are checked when they are applied (Runner.h), as a settings
// file comes first and the assignments apply on top of it.

#include "sweep/Sweep.h"
#include "trace/Kernels.h"
#include "trace/Trace.h"

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <variant>
#include <vector>

enum class TOutputFormat : std::uint8_t { Text, Json, Csv };

// The most accesses one run takes: a count the 64-bit counters hold with room to spare.
inline constexpr std::int64_t MaxRunAccesses = std::int64_t{1} << 62;

// One of N contiguous parts of a sweep's combinations: Index from 0 to Count - 1.
struct TShard {
  std::uint32_t Index = 0;
  std::uint32_t Count = 1;
};

struct TCliOptions {
  bool Help = false;
  bool Version = false;
  std::optional<std::string> ConfigPath;
  std::vector<std::string> Assignments; // NAME=VALUE, in the order given
  std::optional<std::string> TracePath;
  std::optional<TTraceFormat> TraceFormat; // nothing: not given, detected
  bool WithInstructions = false;
  // The accesses of an exercise in place of a trace or the generator: an address list from a file
  // or the command line (AccessList.h), or the loop of a program (Kernels.h). At most one of these
  // and TracePath is given.
  std::optional<std::string> AccessListPath;
  std::optional<std::string> AccessListText;
  std::optional<TKernelRequest> Program;
  std::optional<std::int64_t> Accesses; // 1 .. MaxRunAccesses
  std::optional<std::uint32_t> Seed;
  std::vector<TSweepAxis> Sweeps; // in the order given; the last varies fastest
  TOutputFormat Output = TOutputFormat::Text;
  // Each record also gets its stream's reuse distances, miss-ratio curve and working set; with CSV
  // they go to a file of their own, ReuseOutputPath, which is then given.
  bool Reuse = false;
  std::optional<std::string> ReuseOutputPath;
  // With Reuse: the level whose block size the distances count in (0 for L1, 1 for L2, 2 for L3);
  // nothing for L1's.
  std::optional<std::size_t> ReuseLevel;
  std::optional<TShard> Shard;
};

// Why a command line is refused: the option at fault ("--seed"; the argument itself when it is
// no option) and a Slovenian sentence that names it.
struct TOptionError {
  std::string Option;
  std::string Message;
};

// args without the program's name. Each option takes its value as the next argument or after
// "=" ("--seed 7", "--seed=7"); a next argument that starts with "--" is the next option, so a
// value that starts so is given after "=".
std::variant<TCliOptions, TOptionError> ParseOptions(std::span<const std::string> args);
