#pragma once

#include <cmath>
#include <cstdint>

// To the nearest whole number, halves to the even neighbour (0.5 -> 0, 1.5 -> 2, 286.5 -> 286).
// std::llrint rounds in the current rounding mode, which the program never changes from the
// default round-to-nearest-even.
inline std::int64_t RoundHalfEven(double value) {
  return std::llrint(value);
}
inline std::int64_t RoundHalfEven(long double value) {
  return std::llrint(value);
}
