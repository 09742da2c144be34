#pragma once
// Which level of cache a half-step's result, an access record or a record of counters is about.

#include <cstdint>
#include <string_view>

enum class TLevel : std::uint8_t { L1 };
inline constexpr std::size_t LevelCount = 1;

// The level's name as the windows and the command line write it.
constexpr std::string_view LevelName(TLevel level) {
  switch (level) {
  case TLevel::L1:
    break;
  }
  return "L1";
}
