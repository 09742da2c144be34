#pragma once
// The figures of the completed accesses, counted from the model's records and kept at a bounded
// number of points for the charts: the hits by reads and writes, the misses by class, and the
// hits among the last RecentCount accesses.
//
//   records ── Sync ──> Tally (all counted accesses) + the recent outcomes
//                    └─> Points: the same figures after every Stride() accesses
//
// Sync counts only the records that appeared since the last call; accesses taken back are
// uncounted by going back to the last point before them and counting on from there, so no call
// costs more than the new records and one stride.

#include "explain/AccessRecord.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <vector>

class TCacheModel;

struct TAccessTally {
  std::int64_t Accesses = 0;
  std::int64_t Hits = 0;
  std::int64_t Reads = 0;
  std::int64_t ReadHits = 0;
  std::int64_t Writes = 0;
  std::int64_t WriteHits = 0;
  std::int64_t Compulsory = 0;
  std::int64_t Capacity = 0;
  std::int64_t Conflict = 0;

  void Add(const TAccessRecord &record);
  bool operator==(const TAccessTally &) const = default;
};

// The figures after the access numbered Number.
struct TSeriesPoint {
  std::int64_t Number = 0;
  TAccessTally Tally;           // of the accesses FirstNumber() .. Number
  std::int32_t RecentHits = 0;  // hits among the last RecentCount of them
  std::int32_t RecentCount = 0; // min(RecentWindow, the accesses counted)
};

class TAccessSeries {
public:
  static constexpr std::size_t DefaultMaxPoints = 2000;
  static constexpr std::int32_t RecentWindow = 100;

  // maxPoints: at least 2; Points() never holds more.
  explicit TAccessSeries(std::size_t maxPoints = DefaultMaxPoints);

  // Brings the figures up to the model's records: the new ones counted, those taken back
  // uncounted. When records were dropped from the history before they were counted, counting
  // starts again at the model's oldest record.
  void Sync(const TCacheModel &model);

  // The number of the first access counted (1 unless the history had dropped older ones).
  std::int64_t FirstNumber() const { return First; }
  // The figures after the last access counted; Number is FirstNumber() - 1 before any.
  TSeriesPoint Current() const;
  // Points after every Stride() accesses from FirstNumber() on, oldest first.
  const std::vector<TSeriesPoint> &Points() const { return PointList; }
  std::int64_t Stride() const { return StrideValue; }

private:
  void Reset(std::int64_t firstNumber);
  void Count(const TAccessRecord &record);
  // Uncounts every access after number, which the model's records still hold.
  void TruncateTo(const TCacheModel &model, std::int64_t number);
  // Halves the points: keeps those at every second stride, and doubles the stride.
  void Thin();

  const std::size_t MaxPoints;
  std::int64_t First = 1;
  std::int64_t StrideValue = 1;

  // Invariants: Last is the number of the last access counted (First - 1 before any); Tally
  // counts the accesses First .. Last; Points holds, for each k >= 1 with First - 1 + k * Stride
  // <= Last, the figures after access First - 1 + k * Stride, and no more than MaxPoints.
  std::int64_t Last = 0;
  TAccessTally Tally;
  std::vector<TSeriesPoint> PointList;

  // The outcomes (hit or not) of the last RecentCount accesses counted, a ring: the oldest at
  // RecentNext when the ring is full. RecentHits counts the hits in it.
  std::array<bool, RecentWindow> Recent{};
  std::int32_t RecentNext = 0;
  std::int32_t RecentCount = 0;
  std::int32_t RecentHits = 0;
};
