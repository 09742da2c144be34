#pragma once
// The runner's results as text for people, JSON or CSV for other programs. One record per
// configuration, in the order of the sweep's combinations; a configuration the settings refuse
// has its record too, saying why, with no figures.
//
// - text: Slovenian labels, a block for each configuration;
// - json: one object per line (JSON Lines), with the keys addresses, writes, hits,
//   memory_accesses, hit_ratio, average_access_time_ns, traffic_bytes, misses {compulsory,
//   capacity, conflict}, evictions, write_backs, seed, trace, refused and settings {every setting
//   by its own name},
//   always all of them; a figure that does not exist is null;
// - csv: RFC 4180, a header row then one row per configuration, lines ended by CR LF.
//
// The hit ratio is written as the simulation window writes it, exactly three decimals with a half
// rounded up (FormatHitRatio), with "." as the decimal separator in all three forms. The text
// output writes a control character of a value the user gave as "\n", "\t" or "\xHH"; JSON
// escapes it as every JSON string does, and CSV quotes a field with a line break.

#include "Options.h"
#include "sweep/Sweep.h"
#include "trace/Trace.h"

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

// The trace the configurations ran, and what became of its lines.
struct TTraceSummary {
  std::string File; // as given
  TTraceFormat Format = TTraceFormat::AccessLines;
  TTraceCounts Counts;
  bool Truncated = false; // the file had more accesses than were run
};

struct TRunReport {
  std::uint32_t Seed = 0;              // the random source's state before the first draw
  std::optional<TTraceSummary> Trace;  // nothing: the generator ran
  std::vector<std::string> SweptNames; // the swept settings, in the order of the axes
  std::vector<TRunOutcome> Outcomes;
  // With a trace, for each outcome: the accesses run whose address was at or beyond that
  // configuration's memory size and so was taken modulo it.
  std::vector<std::int64_t> AddressesReduced;
};

std::string FormatReport(const TRunReport &report, TOutputFormat format);

// One Slovenian sentence for each access time that is 0 or negative in a configuration that ran,
// for a note beside the text output: the average access time it enters is then no measure of
// anything. Empty when every time is positive or not a whole number.
std::vector<std::string> MeaninglessTimeWarnings(const TRunReport &report);
