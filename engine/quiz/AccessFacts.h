#pragma once
// What the engine knows of one access right after its look-up, before anything of it is drawn:
// everything the questions about it and the verdicts on their answers need. A plain record, so
// that any window over any cache level (the simulation's one level, a level of a hierarchy) can
// fill it from its own model.

#include "explain/AddressFields.h"
#include "explain/MissClass.h"
#include "explain/PolicyState.h"
#include "explain/Statistics.h"
#include "settings/SimSettings.h"

#include <cstdint>

class TCacheModel;

struct TAccessFacts {
  std::int64_t Number = 0; // 1 for the first access
  std::uint32_t Address = 0;
  std::uint32_t BlockAddress = 0; // the address with its offset bits clear
  bool IsWrite = false;
  bool IsHit = false;

  TAddressFields Fields;
  TAddressSplit Split;
  std::uint32_t Offset = 0; // bytes into the block: the word and byte fields together

  TOrganization Organization = orAssociative;
  TReplacement Replacement = rpFIFO;
  TWriteHitPolicy WriteHit = mpWriteThrough;
  TWriteMissPolicy WriteMiss = mpWriteAllocate;

  std::int32_t HitSlot = -1; // the slot found, on a hit
  // The range the block maps to and where a placement into it goes, as the policy sees it
  // before the placement.
  TPolicyState Policy;
  // A miss that brings its block in: every miss but a write under write-around.
  bool Places = false;
  // The placement overwrites a valid block (a full range, or the one occupied slot of a direct
  // mapping). Under random replacement of a full range the slot is a draw and the two victim
  // fields below are unknown.
  bool ReplacesValid = false;
  bool VictimKnown = false;
  std::uint32_t VictimBlockAddress = 0;
  bool VictimDirty = false; // the victim is modified, so write-back writes it to memory first

  // The class of a miss; mcNone for a hit, or when the model classifies nothing.
  TMissClass Class = mcNone;
  bool Classified = false;
};

// The facts of the access whose look-up model has just made. before: the model's counters before
// that look-up, from which the look-up's miss class is read. Precondition: the last half-step
// taken was a look-up.
TAccessFacts FactsAtLookup(const TCacheModel &model, const TLevelStatistics &before);
