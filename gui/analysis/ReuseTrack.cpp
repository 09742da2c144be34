/*
 * Follows the model's records in both directions: Sync first uncounts accesses that were taken
 * back, then counts new ones, feeding the stack only with those beyond Fed.
 */
#include "analysis/ReuseTrack.h"

#include "model/CacheModel.h"

#include <algorithm>

TReuseTrack::TReuseTrack() {
  Reset(1);
}

void TReuseTrack::Reset(std::int64_t firstNumber) {
  Stack = TReuseDistances();
  Counts = TReuseHistogram();
  Distances.clear();
  First = ListFirst = firstNumber;
  Last = Fed = firstNumber - 1;
}

std::optional<std::uint32_t> TReuseTrack::Distance(std::int64_t number) const {
  const std::uint32_t d = Distances[static_cast<std::size_t>(number - ListFirst)];
  if (d == FirstReference) return std::nullopt;
  return d;
}

void TReuseTrack::Sync(const TCacheModel &model) {
  const std::int64_t oldest = model.FirstAccessNumber();
  const std::int64_t newest = oldest + static_cast<std::int64_t>(model.AccessRecordCount()) - 1;
  // Uses the stored distances, so it must run before the list is trimmed or reset. Stepping back
  // from 5 to 4 uncounts access 5 but leaves Fed at 5; stepping forward counts it again from the
  // list.
  for (; Last > newest; --Last)
    Counts.Remove(Distance(Last));
  if (Last + 1 < oldest) Reset(oldest);
  for (std::int64_t n = Last + 1; n <= newest; ++n) {
    if (n > Fed) {
      const TAccessRecord record = model.AccessRecord(static_cast<std::size_t>(n - oldest));
      const std::optional<std::uint32_t> d =
          Stack.Reference(record.BlockAddress >> model.BlockBits()).Distance;
      Distances.push_back(d.value_or(FirstReference));
      Fed = n;
    }
    Counts.Add(Distance(n));
  }
  Last = newest;
  // The distances of accesses the model no longer keeps are never asked for again.
  const std::int64_t dropped = std::min(oldest, Last + 1) - ListFirst;
  // Only the list shrinks: the histogram still counts these accesses, and First stays.
  if (dropped > 0) {
    Distances.erase(Distances.begin(), Distances.begin() + dropped);
    ListFirst += dropped;
  }
}
