#pragma once

#include <cstdint>

// Which half-step ran.
enum TStepKind : std::uint8_t {
  skLookup,       // the look-up of an access: address requested, cache searched
  skHitTransfer,  // the transfer of a hit
  skWriteBack,    // a displaced modified block written back; the access's fetch is still due
  skMissTransfer, // the last half-step of a miss: the block fetched, or a write-around write
};

// What one half-step did, for the window to show.
struct TStepResult {
  TStepKind Kind = skLookup;
  bool NewSegment = false;         // skLookup only: the address began a new segment
  std::uint32_t VictimAddress = 0; // skWriteBack only: block address of the displaced block

  bool operator==(const TStepResult &) const = default;
};
