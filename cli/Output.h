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
//   always all of them; a figure that does not exist is null; with Reuse also reuse_histogram
//   [{distance, distance_to, count}] (null distances for first references), miss_ratio_curve
//   [{blocks, misses}] and working_set [{tau, mean, max}], null for a refused configuration;
//   a run that names a level also amat_ns and levels [{name, accesses, reads, writes, hits,
//   misses {...}, local_miss_ratio, global_miss_ratio, evictions, write_backs,
//   back_invalidations, bytes_to_next}] (LevelFigures.h), and the levels' settings by prefix;
// - csv: RFC 4180, a header row then one row per configuration, lines ended by CR LF; with levels
//   also amat_ns and a column per level figure ("L2.hits"), empty where a record has no such level.
//
// The hit ratio is written as the simulation window writes it, exactly three decimals with a half
// rounded up (FormatHitRatio), with "." as the decimal separator in all three forms. The text
// output writes a control character of a value the user gave as "\n", "\t" or "\xHH"; JSON
// escapes it as every JSON string does, and CSV quotes a field with a line break.

#include "Options.h"
#include "sweep/HierarchySweep.h"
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
  // A shard's outcomes are the sweep's combinations from FirstCombination (from 0) on, of
  // Combinations in all; 0 for the whole sweep, numbered by its outcomes.
  std::size_t FirstCombination = 0;
  std::size_t Combinations = 0;
  // Only the first shard writes the CSV's header rows, so that the shards' files concatenate.
  bool CsvHeader = true;
  // Each outcome has its stream's locality (TRunOutcome::Locality), which the records show, in
  // blocks of level ReuseLevel (0 for L1).
  bool Reuse = false;
  std::size_t ReuseLevel = 0;
  // A run that names a level (LevelSettings.h) has for each outcome its hierarchy: its settings,
  // every level's counters and the AMAT, which its record shows beside the processor's figures.
  // Empty for a run of single caches, whose records are what they have always been.
  std::vector<THierarchyOutcome> Hierarchies;
};

std::string FormatReport(const TRunReport &report, TOutputFormat format);

// With Reuse, the locality of every configuration as CSV of its own (RFC 4180, CR LF): the header
// configuration,table,distance,distance_to,count,blocks,misses,tau,mean,max, then a row for each
// bucket of the histogram (table reuse_histogram; first references with no distances), each
// point of the miss-ratio curve (miss_ratio_curve) and each window of the working set
// (working_set), each filling its own columns; configuration is the combination's number in the
// sweep, from 1.
std::string FormatReuseCsv(const TRunReport &report);

// Whether a configuration that ran takes write misses around the cache: its distances and curve
// then describe the stream as a write-allocate cache takes it, which the outputs say.
bool ReuseAssumesWriteAllocate(const TRunReport &report);

// One Slovenian sentence for each access time that is 0 or negative in a configuration that ran,
// for a note beside the text output: the average access time it enters is then no measure of
// anything. Empty when every time is positive or not a whole number.
std::vector<std::string> MeaninglessTimeWarnings(const TRunReport &report);
