#pragma once
// The figures of a cache level, one table for every place that shows them: for each its name in
// the command line's JSON and CSV, its value and its text as the results box writes it. The
// results box, the analysis window's summary, the command line's outputs and the comparison window
// all read their figures here, so that a figure means the same and reads the same everywhere.

#include "explain/Statistics.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

struct TSimSettings;

enum class TFigureId : std::uint8_t {
  Addresses,
  Writes,
  Hits,
  CacheAccesses,
  MemoryAccesses,
  HitRatio,
  MissRatio,
  AverageAccessTime,
  TrafficBytes,
  CompulsoryMisses,
  CapacityMisses,
  ConflictMisses,
  Evictions,
  WriteBacks,
};
inline constexpr std::size_t FigureIdCount = 14;

// A figure's name in the command line's JSON and CSV: "hit_ratio".
std::string_view FigureKey(TFigureId id);

// The access times of the settings in nanoseconds; nothing for a time that is not a whole number
// (ParseTimeText).
struct TAccessTimes {
  std::optional<std::int32_t> CacheNs;
  std::optional<std::int32_t> MemoryNs;
};
TAccessTimes AccessTimesOf(const TSimSettings &settings);

// (cacheNs * CacheAccesses + memoryNs * MemoryAccesses * TransfersPerBlock) / (CacheAccesses +
// MemoryAccesses) in nanoseconds, rounded half to even; 0 while both counters are 0. The sum is
// formed wide enough for every count and time, so the figure is exact wherever it fits.
std::int64_t AverageAccessTime(const TLevelStatistics &statistics, std::int32_t cacheNs,
                               std::int32_t memoryNs);
// The same, nothing when a time is not a whole number.
std::optional<std::int64_t> AverageAccessTime(const TLevelStatistics &statistics,
                                              const TAccessTimes &times);

// One figure: its value is Part / Whole. A whole number (a count, nanoseconds, bytes) has Whole 1,
// a ratio its two counts; Whole is 0 where the figure has no value (an average access time whose
// times are not whole numbers, a ratio of no access).
struct TLevelFigure {
  TFigureId Id = TFigureId::Addresses;
  std::string_view Key; // its name in the JSON and the CSV: "hit_ratio"
  // Where the JSON gathers figures in an object of their own ("misses"), that object's key and
  // the figure's key in it ("compulsory"); empty for the figures written on their own.
  std::string_view Group, KeyInGroup;
  std::string_view Unit; // "ns", "B", or empty for counts and ratios
  std::int64_t Part = 0;
  std::int64_t Whole = 1;
  // A whole number in plain digits, as the results box and the command line write counts; a
  // ratio as the results box writes the hit ratio, with three decimals (FormatHitRatio, "0.000"
  // for no access) and the separator the table was made with; empty where the average access
  // time has no value.
  std::string Text;

  bool HasValue() const { return Whole != 0; }
  // Part / Whole, for a chart or for sorting. Precondition: HasValue().
  double Value() const;
};

// The figure id of the level's counters, its text with decimalSeparator: one entry of the table
// alone, for a caller that needs no other.
TLevelFigure LevelFigure(const TLevelStatistics &statistics, const TAccessTimes &times,
                         TFigureId id, std::string_view decimalSeparator);

// Every figure of a level, in the order of TFigureId.
class TFigureTable {
public:
  TFigureTable(const TLevelStatistics &statistics, const TAccessTimes &times,
               std::string_view decimalSeparator);

  std::string_view Level() const { return LevelName(LevelOfTable); }
  const TLevelFigure &operator[](TFigureId id) const {
    return Figures[static_cast<std::size_t>(id)];
  }
  auto begin() const { return Figures.begin(); }
  auto end() const { return Figures.end(); }

private:
  TLevel LevelOfTable;
  std::array<TLevelFigure, FigureIdCount> Figures;
};
