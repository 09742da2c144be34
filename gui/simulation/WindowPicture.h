#pragma once
// What the simulation window has drawn from its half-steps, as a value: the processor panel, the
// arrows, the two views, the segment box and the set indicator. The results box is not in it: it
// follows from the counters alone. Kept at checkpoints so that a step back draws the window again
// as it was (see PictureJournal.h).

#include "simulation/CacheView.h"
#include "simulation/MemoryView.h"

#include <cstdint>

struct TWindowPicture {
  // The processor panel: the requested address of the last look-up drawn, if any.
  struct TRequest {
    bool Shown = false;
    std::uint32_t Address = 0;
    bool IsWrite = false;
    bool operator==(const TRequest &) const = default;
  };
  // An arrow: the picture it holds (-1 before the first) and whether it is shown.
  struct TArrow {
    int Picture = -1;
    bool Shown = false;
    bool operator==(const TArrow &) const = default;
  };

  TRequest Request;
  TArrow CpuCache;
  TArrow CacheMem;
  TCacheView::TPicture Cache;
  TMemoryView::TPicture Memory;
  std::uint32_t SegmentStart = 0;
  std::uint32_t SegmentSize = 0; // bytes
  std::uint16_t CurrentSets = 0; // bit n: the set label sb<n> shows the current set

  bool operator==(const TWindowPicture &) const = default;
};
