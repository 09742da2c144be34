#pragma once
// Checkpoints of what the simulation window drew, for taking half-steps back. A step back to
// half-step n takes the model back to the newest checkpoint at or before n, draws its picture and
// performs the half-steps from there to n again, drawing them as they were drawn the first time:
// the model performs a half-step taken back exactly as before, and the presentation of a half-step
// follows from its result and the picture before it. So the window needs a picture every Spacing
// drawn half-steps only, not one per half-step.
//
// Invariants:
// - checkpoints are ordered by HalfStep, at most one per half-step, and never empty once the
//   window has its model (the first is the window as it opened, at half-step 0);
// - between two checkpoints the half-steps were either all drawn or all not drawn (a batch before
//   its last pass), as ShownAfter of the earlier one says.

#include "simulation/WindowPicture.h"

#include <cstdint>
#include <deque>

struct TPictureCheckpoint {
  std::int64_t HalfStep = 0; // half-steps taken when the picture was drawn
  TWindowPicture Picture;
  bool ShowsHalfStep = false; // the picture is that half-step drawn (not the window as it opened,
                              // nor a batch before its last pass)
  bool ShownAfter = false;    // the half-steps after it were drawn
};

class TPictureJournal {
public:
  // Drawn half-steps between two checkpoints: a step back draws at most this many again.
  static constexpr std::int64_t Spacing = 64;

  // Adds a checkpoint after the newest, or replaces one at the same half-step.
  void Add(const TPictureCheckpoint &checkpoint);
  // The newest checkpoint at or before halfStep; null when there is none.
  const TPictureCheckpoint *AtOrBefore(std::int64_t halfStep) const;
  const TPictureCheckpoint &Newest() const { return Checkpoints.back(); }
  bool Empty() const { return Checkpoints.empty(); }
  // A drawn half-step at halfStep is due for a checkpoint.
  bool Due(std::int64_t halfStep) const { return halfStep - Newest().HalfStep >= Spacing; }
  // Forgets the checkpoints after halfStep: the half-steps after it are taken again.
  void DropAfter(std::int64_t halfStep);
  // Forgets the checkpoints that no step back can use any more, once the model can take back
  // no half-step before oldest: all before the newest one at or before it.
  void DropBefore(std::int64_t oldest);
  std::size_t Size() const { return Checkpoints.size(); }

private:
  std::deque<TPictureCheckpoint> Checkpoints;
};
