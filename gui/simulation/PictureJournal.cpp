/*
 * Keeps the checkpoints sorted by half-step, which the binary search relies on; additions go to
 * the back, and old ones leave from the front.
 */
#include "simulation/PictureJournal.h"

#include <algorithm>
#include <cassert>

void TPictureJournal::Add(const TPictureCheckpoint &checkpoint) {
  assert(Checkpoints.empty() || Checkpoints.back().HalfStep <= checkpoint.HalfStep);
  if (!Checkpoints.empty() && Checkpoints.back().HalfStep == checkpoint.HalfStep)
    Checkpoints.back() = checkpoint;
  else
    Checkpoints.push_back(checkpoint);
}

const TPictureCheckpoint *TPictureJournal::AtOrBefore(std::int64_t halfStep) const {
  // With checkpoints at 0, 64 and 128, half-step 100 finds 128 and so returns 64.
  const auto after =
      std::upper_bound(Checkpoints.begin(), Checkpoints.end(), halfStep,
                       [](std::int64_t n, const TPictureCheckpoint &c) { return n < c.HalfStep; });
  return after == Checkpoints.begin() ? nullptr : &*(after - 1);
}

void TPictureJournal::DropAfter(std::int64_t halfStep) {
  while (!Checkpoints.empty() && Checkpoints.back().HalfStep > halfStep)
    Checkpoints.pop_back();
}

void TPictureJournal::DropBefore(std::int64_t oldest) {
  // The second checkpoint decides: with 0, 64 and 128 and oldest 100, 0 goes but 64 stays to reach
  // 100.
  while (Checkpoints.size() >= 2 && Checkpoints[1].HalfStep <= oldest)
    Checkpoints.pop_front();
}
