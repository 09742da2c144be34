#pragma once

#include <cstdint>

// A block emptied from its slot because a level below evicted it (an inclusive hierarchy): what
// taking that back needs, and whether the block was modified, so that the evicting level's
// write-back carries its data down.
struct TInvalidation {
  std::uint32_t Slot = 0;
  std::uint32_t PolicyUndo = 0; // the policy's token of the freed slot (THitUndo)
  bool Dirty = false;
};
