#pragma once

#include <cstdint>

// The class of a miss (MissClassifier.h says how it is found).
enum TMissClass : std::uint8_t {
  mcNone, // a hit
  mcCompulsory,
  mcCapacity,
  mcConflict,
};
