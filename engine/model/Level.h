#pragma once
// Which level of cache a half-step's result, an access record or a record of counters is about.

#include <cstdint>
#include <string_view>

// The levels from the processor down: L1 first.
enum class TLevel : std::uint8_t { L1, L2, L3 };
inline constexpr std::size_t LevelCount = 3;

// The level's name as the windows and the command line write it.
constexpr std::string_view LevelName(TLevel level) {
  switch (level) {
  case TLevel::L1:
    break;
  case TLevel::L2:
    return "L2";
  case TLevel::L3:
    return "L3";
  }
  return "L1";
}
