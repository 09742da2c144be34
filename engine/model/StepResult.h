#pragma once

#include "model/Level.h"

#include <cstdint>

// Which half-step ran.
enum TStepKind : std::uint8_t {
  skLookup,       // the look-up of an access: address requested, cache searched
  skHitTransfer,  // the transfer of a hit
  skWriteBack,    // a displaced modified block written back; the access's fetch is still due
  skMissTransfer, // the last half-step of a miss: the block fetched, or a write-around write
};

// What one half-step did, for the window to show: everything a view needs to draw the half-step
// is here, so that no write-policy rule has to be stated again outside the engine.
struct TStepResult {
  TStepKind Kind = skLookup;
  bool NewSegment = false; // skLookup only: the address began a new segment
  // skLookup with NewSegment only: where the new segment starts and its size in bytes.
  std::uint32_t SegmentStart = 0;
  std::uint32_t SegmentSize = 0;
  std::uint32_t VictimAddress = 0; // skWriteBack only: block address of the displaced block

  // The access that the half-step belongs to, as the model holds it after the half-step.
  std::uint32_t Address = 0; // the requested address
  std::int32_t Slot = -1;    // the slot used; -1 for a miss before its placement and write-around
  bool IsWrite = false;
  bool IsHit = false;

  // skLookup only: the address and slot of the access before this one (0 and 0 before the
  // first access), whose marks the look-up takes away.
  std::uint32_t PrevAddress = 0;
  std::int32_t PrevSlot = -1;

  bool WordToMemory = false;    // the written word went on to memory: a write-through write (a
                                // hit, or a miss once its block is placed), or a write-around
                                // write miss (skHitTransfer, skMissTransfer)
  bool BlockToMemory = false;   // skWriteBack: the displaced modified block went to memory
  bool BlockFromMemory = false; // skMissTransfer: the block was fetched from memory into Slot
  bool Placed = false;          // skWriteBack, skMissTransfer: the block was placed in Slot
  // skMissTransfer in the set-associative organisation when a block was placed: the set
  // indicator moves from PrevSet to CurSet.
  bool SetMoves = false;
  std::uint16_t PrevSet = 0; // sets: up to 32,768
  std::uint16_t CurSet = 0;
  TLevel Level = TLevel::L1; // the level whose slots and sets the result names

  bool operator==(const TStepResult &) const = default;
};
