#pragma once
// What one completed access did, kept for every access of a simulation.

#include "explain/MissClass.h"
#include "model/Level.h"

#include <cstdint>

struct TAccessRecord {
  std::int64_t Number = 0;        // 1 for the first access: the value of Addresses after it
  std::uint32_t Address = 0;      // the requested address
  std::uint32_t BlockAddress = 0; // its block: the address with the low BlockBits bits clear
  std::int32_t Slot = -1;         // the slot used; -1 for a write-around write miss
  std::uint16_t Set = 0;          // the set of the block (set-associative cache only)
  bool IsWrite = false;
  bool IsHit = false;
  bool Evicted = false;             // a valid block was overwritten to make room
  bool WrittenBack = false;         // ... and it was modified, so it went to memory (write-back)
  std::uint32_t DisplacedBlock = 0; // block address of the overwritten block, when Evicted
  TMissClass Class = mcNone;        // mcNone for a hit
  TLevel Level = TLevel::L1;        // the level the slot, set and class are about

  bool operator==(const TAccessRecord &) const = default;
};
