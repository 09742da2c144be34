/*
 * Turns the raw counters of a cache level into named, printable figures. LevelFigure joins a row
 * of the constant name table with the part and whole that QuotientOf picks from the counters, then
 * writes the text from those two numbers. TFigureTable does this once for every id and keeps the
 * results, so later reads compute nothing. Access times enter as optionals parsed from the
 * settings' text, and one that failed to parse leaves only the average access time without a
 * value.
 */
#include "explain/Figures.h"

#include "base/Rounding.h"
#include "model/Results.h"
#include "settings/SimSettings.h"

#include <cassert>

namespace {

// What a figure is called, in the order of TFigureId.
struct TFigureName {
  TFigureId Id;
  std::string_view Key, Group, KeyInGroup, Unit;
};
// Looked up by position, with the id cast to an index, so a row in the wrong place would give a
// figure another one's name. Group and KeyInGroup are filled only for the three classes of misses.
constexpr std::array<TFigureName, FigureIdCount> FigureNames{{
    {TFigureId::Addresses, "addresses", "", "", ""},
    {TFigureId::Writes, "writes", "", "", ""},
    {TFigureId::Hits, "hits", "", "", ""},
    {TFigureId::CacheAccesses, "cache_accesses", "", "", ""},
    {TFigureId::MemoryAccesses, "memory_accesses", "", "", ""},
    {TFigureId::HitRatio, "hit_ratio", "", "", ""},
    {TFigureId::MissRatio, "miss_ratio", "", "", ""},
    {TFigureId::AverageAccessTime, "average_access_time_ns", "", "", "ns"},
    {TFigureId::TrafficBytes, "traffic_bytes", "", "", "B"},
    {TFigureId::CompulsoryMisses, "compulsory_misses", "misses", "compulsory", ""},
    {TFigureId::CapacityMisses, "capacity_misses", "misses", "capacity", ""},
    {TFigureId::ConflictMisses, "conflict_misses", "misses", "conflict", ""},
    {TFigureId::Evictions, "evictions", "", "", ""},
    {TFigureId::WriteBacks, "write_backs", "", "", ""},
}};
// Also catches a row left out: the array's last element would then be value-initialized, with Id 0
// at index 13, and the check would fail.
constexpr bool InIdOrder() {
  for (std::size_t i = 0; i < FigureNames.size(); ++i)
    if (static_cast<std::size_t>(FigureNames[i].Id) != i) return false;
  return true;
}
static_assert(InIdOrder(), "FigureNames lists the figures in the order of TFigureId");

// The part and the whole of a figure (see TLevelFigure).
struct TQuotient {
  std::int64_t Part, Whole;
};

// A Whole of 1 marks a plain number. Ratios keep both counts undivided, so the text can be rounded
// from exact integers.
TQuotient QuotientOf(const TLevelStatistics &s, const TAccessTimes &times, TFigureId id) {
  switch (id) {
  case TFigureId::Addresses:
    return {s.Addresses, 1};
  case TFigureId::Writes:
    return {s.Writes, 1};
  case TFigureId::Hits:
    return {s.Hits, 1};
  case TFigureId::CacheAccesses:
    return {s.CacheAccesses, 1};
  case TFigureId::MemoryAccesses:
    return {s.MemoryAccesses, 1};
  case TFigureId::HitRatio:
    return {s.Hits, s.Addresses};
  case TFigureId::MissRatio:
    // With 100 addresses and 90 hits this is 10 / 100. With no addresses it is 0 / 0, which
    // HasValue reports as no value.
    return {s.Addresses - s.Hits, s.Addresses};
  case TFigureId::AverageAccessTime:
    if (const std::optional<std::int64_t> ns = AverageAccessTime(s, times)) return {*ns, 1};
    return {0, 0};
  case TFigureId::TrafficBytes:
    // Every memory access is charged the bus transfers of a whole block, each as wide as the
    // bus: the transfers the average access time counts, in bytes.
    return {s.MemoryAccesses * s.TransfersPerBlock * std::int64_t{s.TransferBytes}, 1};
  case TFigureId::CompulsoryMisses:
    return {s.CompulsoryMisses, 1};
  case TFigureId::CapacityMisses:
    return {s.CapacityMisses, 1};
  case TFigureId::ConflictMisses:
    return {s.ConflictMisses, 1};
  case TFigureId::Evictions:
    return {s.Evictions, 1};
  case TFigureId::WriteBacks:
    return {s.WriteBacks, 1};
  }
  // Reached only by an id outside the enumeration; a Whole of 0 makes it a figure without a value.
  return {0, 0};
}

bool IsRatio(TFigureId id) {
  return id == TFigureId::HitRatio || id == TFigureId::MissRatio;
}

} // namespace

std::string_view FigureKey(TFigureId id) {
  return FigureNames[static_cast<std::size_t>(id)].Key;
}

TAccessTimes AccessTimesOf(const TSimSettings &settings) {
  return {ParseTimeText(settings.CacheAccessTime), ParseTimeText(settings.MemAccessTime)};
}

std::int64_t AverageAccessTime(const TLevelStatistics &statistics, std::int32_t cacheNs,
                               std::int32_t memoryNs) {
  // Written for counters of up to 64 bits: a term is then at most 2^31 * 2^63 * 2^14 = 2^108 in
  // magnitude, so the sum of the two stays well inside 128 bits; the total of two counts that grow
  // by at most one per half-step never comes near 2^63.
  const std::int64_t total = statistics.CacheAccesses + statistics.MemoryAccesses;
  // Avoids a division by zero before the first access.
  if (total == 0) return 0;
  // The cast stands on the first factor of each product, so every multiplication after it is done
  // in 128 bits too. With 10 ns and 50 ns, 8 cache accesses, 2 memory accesses and 4 transfers per
  // block: (80 + 400) / 10 = 48 ns. A tie such as 5 / 2 gives 2, the even neighbour.
  const TInt128 weighted =
      TInt128{cacheNs} * statistics.CacheAccesses +
      TInt128{memoryNs} * statistics.MemoryAccesses * statistics.TransfersPerBlock;
  return RoundedQuotientHalfEven(weighted, total);
}

std::optional<std::int64_t> AverageAccessTime(const TLevelStatistics &statistics,
                                              const TAccessTimes &times) {
  // Both times are required, even if one of the counters is 0.
  if (!times.CacheNs || !times.MemoryNs) return std::nullopt;
  return AverageAccessTime(statistics, *times.CacheNs, *times.MemoryNs);
}

double TLevelFigure::Value() const {
  assert(HasValue());
  return static_cast<double>(Part) / static_cast<double>(Whole);
}

TLevelFigure LevelFigure(const TLevelStatistics &statistics, const TAccessTimes &times,
                         TFigureId id, std::string_view decimalSeparator) {
  const TFigureName &name = FigureNames[static_cast<std::size_t>(id)];
  const TQuotient q = QuotientOf(statistics, times, id);
  // The names are views of string literals, so they stay valid however long the figure is kept.
  TLevelFigure figure{.Id = id,
                      .Key = name.Key,
                      .Group = name.Group,
                      .KeyInGroup = name.KeyInGroup,
                      .Unit = name.Unit,
                      .Part = q.Part,
                      .Whole = q.Whole,
                      .Text = {}};
  // Ratios are tested first because they get a text even when Whole is 0; any other figure without
  // a value keeps its text empty.
  if (IsRatio(id))
    figure.Text = FormatHitRatio(q.Part, q.Whole, decimalSeparator);
  else if (figure.HasValue())
    figure.Text = std::to_string(q.Part);
  return figure;
}

TFigureTable::TFigureTable(const TLevelStatistics &statistics, const TAccessTimes &times,
                           std::string_view decimalSeparator)
    : LevelOfTable(statistics.Level) {
  // Index i holds the figure whose id is i, which operator[] relies on.
  for (std::size_t i = 0; i < FigureIdCount; ++i)
    Figures[i] = LevelFigure(statistics, times, static_cast<TFigureId>(i), decimalSeparator);
}
