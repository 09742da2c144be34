/*
 * Turns a model's numbered access records into running totals, a window of recent outcomes and a
 * bounded list of points. Sync follows the model: it rolls back when the newest record precedes
 * the last one counted, restarts after a gap, then counts what is new. It compares numbers alone,
 * so it must run before removed accesses are replaced by others with the same numbers.
 */
#include "analysis/AccessSeries.h"

#include "model/CacheModel.h"

#include <algorithm>

void TAccessTally::Add(const TAccessRecord &record) {
  ++Accesses;
  Hits += record.IsHit;
  if (record.IsWrite) {
    ++Writes;
    WriteHits += record.IsHit;
  } else {
    ++Reads;
    ReadHits += record.IsHit;
  }
  Compulsory += record.Class == mcCompulsory;
  Capacity += record.Class == mcCapacity;
  Conflict += record.Class == mcConflict;
}

// At least 2, so that thinning, which starts at MaxPoints + 1 points, leaves one or more: 3 points
// become 1.
TAccessSeries::TAccessSeries(std::size_t maxPoints)
    : MaxPoints(std::max<std::size_t>(maxPoints, 2)) {
  Reset(1);
}

void TAccessSeries::Reset(std::int64_t firstNumber) {
  First = firstNumber;
  Last = firstNumber - 1;
  StrideValue = 1;
  Tally = {};
  PointList.clear();
  RecentNext = RecentCount = RecentHits = 0;
}

TSeriesPoint TAccessSeries::Current() const {
  return {Last, Tally, RecentHits, RecentCount};
}

void TAccessSeries::Count(const TAccessRecord &record) {
  Tally.Add(record);
  Last = record.Number;
  if (RecentCount == RecentWindow) {
    // In a full ring RecentNext is the oldest outcome, which must leave the sum before it is
    // overwritten.
    RecentHits -= Recent[static_cast<std::size_t>(RecentNext)];
  } else {
    ++RecentCount;
  }
  Recent[static_cast<std::size_t>(RecentNext)] = record.IsHit;
  RecentHits += record.IsHit;
  RecentNext = (RecentNext + 1) % RecentWindow;
  if ((Last - First + 1) % StrideValue == 0) {
    PointList.push_back(Current());
    if (PointList.size() > MaxPoints) Thin();
  }
}

void TAccessSeries::Thin() {
  // The points kept are those after 2k strides: the odd positions of the list.
  std::size_t kept = 0;
  for (std::size_t i = 1; i < PointList.size(); i += 2)
    PointList[kept++] = PointList[i];
  PointList.resize(kept);
  // With MaxPoints 4 and First 1, the fifth point leaves those at 2 and 4; the stride becomes 2
  // and the next point falls on 6.
  StrideValue *= 2;
}

void TAccessSeries::TruncateTo(const TCacheModel &model, std::int64_t number) {
  const std::int64_t oldest = model.FirstAccessNumber();
  while (!PointList.empty() && PointList.back().Number > number)
    PointList.pop_back();
  // With stride 4 and points at 4, 8 and 12, cutting to 10 resumes from 8 and adds records 9 and
  // 10 again.
  const TSeriesPoint from =
      PointList.empty() ? TSeriesPoint{First - 1, {}, 0, 0} : PointList.back();
  if (from.Number + 1 < oldest) {
    // The accesses between the point and number are no longer kept: Sync counts what is.
    Reset(oldest);
    return;
  }
  // No point lies between the last one kept and number, so counting on adds none.
  Last = from.Number;
  Tally = from.Tally;
  for (std::int64_t n = Last + 1; n <= number; ++n)
    Tally.Add(model.AccessRecord(static_cast<std::size_t>(n - oldest)));
  Last = number;
  // The recent outcomes, from the records that hold them.
  RecentNext = RecentCount = RecentHits = 0;
  for (std::int64_t n = std::max({Last - RecentWindow + 1, First, oldest}); n <= Last; ++n) {
    const bool hit = model.AccessRecord(static_cast<std::size_t>(n - oldest)).IsHit;
    Recent[static_cast<std::size_t>(RecentNext)] = hit;
    RecentHits += hit;
    ++RecentCount;
    RecentNext = (RecentNext + 1) % RecentWindow;
  }
}

void TAccessSeries::Sync(const TCacheModel &model) {
  const std::int64_t oldest = model.FirstAccessNumber();
  // An empty model gives oldest - 1, so the counting loop does not run.
  const std::int64_t newest = oldest + static_cast<std::int64_t>(model.AccessRecordCount()) - 1;
  if (newest < Last) TruncateTo(model, newest);
  if (Last + 1 < oldest) Reset(oldest);
  for (std::int64_t n = Last + 1; n <= newest; ++n)
    Count(model.AccessRecord(static_cast<std::size_t>(n - oldest)));
}
