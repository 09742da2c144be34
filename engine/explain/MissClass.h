#pragma once

#include <cstdint>
#include <string_view>

// The class of a miss (MissClassifier.h says how it is found).
enum TMissClass : std::uint8_t {
  mcNone, // a hit
  mcCompulsory,
  mcCapacity,
  mcConflict,
};

// The class as every window, sheet and sentence names it: "obvezna", "kapacitetna",
// "konfliktna"; empty for mcNone.
constexpr std::string_view MissClassName(TMissClass missClass) {
  switch (missClass) {
  case mcCompulsory:
    return "obvezna";
  case mcCapacity:
    return "kapacitetna";
  case mcConflict:
    return "konfliktna";
  case mcNone:
    break;
  }
  return {};
}
