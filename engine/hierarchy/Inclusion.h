#pragma once
// How the levels of a hierarchy share blocks.
//
// - NonInclusive: each level keeps what the transfers from above put in it.
// - Inclusive: a block evicted from a level invalidates every copy of it held above; a modified
//   copy above makes the evicted block modified, so the evicting level's write-back carries it.
// - Exclusive: a block is in at most one level; a miss everywhere fills L1 only, L1's victim is
//   written into L2 (a victim fill), and a hit in L2 moves the block up, removing it from L2.
//   The levels it joins have one block size.

#include <cstdint>
#include <optional>
#include <string_view>

enum class TInclusion : std::uint8_t { NonInclusive, Inclusive, Exclusive };

// The name the command line and the settings files write.
constexpr std::string_view InclusionName(TInclusion inclusion) {
  switch (inclusion) {
  case TInclusion::NonInclusive:
    break;
  case TInclusion::Inclusive:
    return "inclusive";
  case TInclusion::Exclusive:
    return "exclusive";
  }
  return "non-inclusive";
}

// The name the windows show.
constexpr std::string_view InclusionText(TInclusion inclusion) {
  switch (inclusion) {
  case TInclusion::NonInclusive:
    break;
  case TInclusion::Inclusive:
    return "inkluzivna";
  case TInclusion::Exclusive:
    return "ekskluzivna";
  }
  return "neinkluzivna";
}

constexpr std::optional<TInclusion> ParseInclusion(std::string_view name) {
  for (const TInclusion inclusion :
       {TInclusion::NonInclusive, TInclusion::Inclusive, TInclusion::Exclusive})
    if (name == InclusionName(inclusion)) return inclusion;
  return std::nullopt;
}
