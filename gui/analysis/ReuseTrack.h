#pragma once
// The reuse distance of every completed access, at the cache's block size, and their histogram,
// counted from the model's records as they appear. "Ponovna uporaba" draws the histogram and the
// miss-ratio curve that follows from it; "Zgodovina" shows each kept access's distance.
//
//   records ── Sync ──> Stack (TReuseDistances) ──> Distances (one per access fed)
//                                                 └─> Histogram (the accesses First .. Last)
//
// A step back only lowers Last and takes the accesses' distances out of the histogram: the stack
// stays where the model once was, as does the list of distances. The model repeats a half-step
// taken back with the same draws, so the accesses it completes again are the ones fed before, and
// their distances are taken from the list. Each access thus enters the stack once, and no Sync
// costs more than the records that appeared or disappeared since the last: stepping back and forth
// over the two million kept accesses stays as fast as stepping at the end.

#include "locality/ReuseDistance.h"
#include "locality/ReuseHistogram.h"

#include <cstdint>
#include <deque>
#include <optional>

class TCacheModel;

class TReuseTrack {
public:
  TReuseTrack();

  // Brings the figures up to the model's records. When records were dropped from the history
  // before they were fed, counting starts again at the model's oldest record.
  void Sync(const TCacheModel &model);

  // The number of the first access counted (1 unless the history had dropped older ones before
  // they were fed), and of the last.
  std::int64_t FirstNumber() const { return First; }
  std::int64_t LastNumber() const { return Last; }
  // The distance of access number; nothing for a first reference to its block. Precondition:
  // Listed(number).
  std::optional<std::uint32_t> Distance(std::int64_t number) const;
  // Whether Distance(number) may be asked: the accesses counted that the model still keeps.
  bool Listed(std::int64_t number) const { return number >= ListFirst && number <= Last; }
  // Of the accesses FirstNumber() .. LastNumber().
  const TReuseHistogram &Histogram() const { return Counts; }
  std::uint32_t DistinctBlocks() const { return Stack.DistinctBlocks(); }

private:
  void Reset(std::int64_t firstNumber);

  static constexpr std::uint32_t FirstReference = UINT32_MAX;
  // Invariants: the stack holds the accesses First .. Fed, Fed >= Last; Distances holds the
  // distances of ListFirst .. Fed (FirstReference for a first reference); Counts counts those of
  // First .. Last.
  TReuseDistances Stack;
  TReuseHistogram Counts;
  std::deque<std::uint32_t> Distances;
  std::int64_t First = 1;
  std::int64_t ListFirst = 1;
  std::int64_t Last = 0;
  std::int64_t Fed = 0;
};
