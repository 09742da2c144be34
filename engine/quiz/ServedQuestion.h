#pragma once
// The question a hierarchy of caches asks of an access that misses in its first level: which
// level below serves it (the first whose look-up for the block hits), or memory. Judged once the
// access is complete, against where the hierarchy says it was served; asked only where there is a
// level below to choose.

#include "model/Level.h"

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>

struct TServedFacts {
  std::uint32_t BlockAddress = 0;    // the first level's block
  std::size_t LevelCount = 2;        // L1 and the levels below it
  std::optional<TLevel> ServedBy;    // nothing: memory
  std::optional<std::uint32_t> Slot; // where the serving level found the block
};

struct TServedVerdict {
  bool Right = false;
  std::string Sentence; // why the right answer is right, in one sentence
};

// "Blok $00000400 je v L2 (reža 64).", "Bloka $00000400 ni v L2, je pa v L3 (reža 5).", "Bloka
// $00000400 ni v L2: postreže ga pomnilnik."
std::string ServedSentence(const TServedFacts &facts);
// answer: the level the student chose, nothing for memory.
TServedVerdict JudgeServed(const TServedFacts &facts, std::optional<TLevel> answer);
