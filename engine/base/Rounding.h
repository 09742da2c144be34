#pragma once

#include <cassert>
#include <cmath>
#include <cstdint>
#include <limits>

// To the nearest whole number, halves to the even neighbour (0.5 -> 0, 1.5 -> 2, 286.5 -> 286).
// std::llrint rounds in the current rounding mode, which the program never changes from the
// default round-to-nearest-even.
inline std::int64_t RoundHalfEven(double value) {
  return std::llrint(value);
}
inline std::int64_t RoundHalfEven(long double value) {
  return std::llrint(value);
}

// GCC and Clang extensions; __extension__ keeps -Wpedantic quiet about them.
__extension__ using TInt128 = __int128;
__extension__ using TUInt128 = unsigned __int128;

// numerator / denominator to the nearest whole number, halves to the even neighbour, exactly: from
// the whole-number quotient and remainder. A floating-point quotient cannot give this once the
// numerator passes 2^64: a long double holds 64 significant bits, so the last digits of the
// quotient, and with them the side of a half it lies on, are lost. Rounding is symmetric about 0,
// so a negative numerator gives the negated figure of its magnitude. Preconditions: denominator >
// 0 (0 is returned otherwise); a figure beyond 64 bits is clamped to the nearest 64-bit value.
inline std::int64_t RoundedQuotientHalfEven(TInt128 numerator, std::int64_t denominator) {
  assert(denominator > 0 && "a quotient needs a positive denominator");
  if (denominator <= 0) return 0;
  const bool negative = numerator < 0;
  // Unsigned negation gives the magnitude of every numerator, the most negative one included.
  const TUInt128 magnitude =
      negative ? -static_cast<TUInt128>(numerator) : static_cast<TUInt128>(numerator);
  const auto divisor = static_cast<TUInt128>(denominator);
  TUInt128 quotient = magnitude / divisor;
  const TUInt128 twiceRemainder = 2 * (magnitude % divisor); // below 2^64
  if (twiceRemainder > divisor || (twiceRemainder == divisor && quotient % 2 != 0)) ++quotient;
  // Within 64 bits: up to 2^63 - 1 above 0, down to -2^63 below.
  const TUInt128 largest = TUInt128{std::numeric_limits<std::int64_t>::max()} + negative;
  if (quotient > largest) quotient = largest;
  // Unsigned to signed conversion wraps, so -2^63 comes out right too.
  return static_cast<std::int64_t>(static_cast<std::uint64_t>(negative ? -quotient : quotient));
}
