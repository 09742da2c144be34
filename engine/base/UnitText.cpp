#include "base/UnitText.h"

std::string BytesText(std::int64_t bytes) {
  constexpr std::int64_t Kilo = 1024, Mega = Kilo * Kilo;
  if (bytes != 0 && bytes % Mega == 0) return std::to_string(bytes / Mega) + " Mb";
  if (bytes != 0 && bytes % Kilo == 0) return std::to_string(bytes / Kilo) + " kb";
  return std::to_string(bytes) + " b";
}

std::string BitsText(std::int64_t bytes) {
  // 8 × bytes overflows 64 bits past a quarter of the range: 8 × (10 × tens + units) is written
  // as the decimal digits of 8 × tens + carry, then those of its last digit.
  const std::uint64_t magnitude =
      bytes < 0 ? 0 - static_cast<std::uint64_t>(bytes) : static_cast<std::uint64_t>(bytes);
  const std::uint64_t units = magnitude % 10 * 8;
  const std::uint64_t high = magnitude / 10 * 8 + units / 10;
  const std::string digits =
      (high > 0 ? std::to_string(high) : std::string()) + static_cast<char>('0' + units % 10);
  return (bytes < 0 ? "-" : "") + digits + " bit";
}
