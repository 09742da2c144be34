/*
 * Strips spaces, turns a comma into a point and notes a percent sign, then parses the rest
 * strictly and scales it to a ratio.
 */
#include "quiz/HitRatioGuess.h"

#include <cctype>
#include <charconv>
#include <string>

std::optional<double> ParseHitRatioGuess(std::string_view text) {
  std::string number;
  bool percent = false;
  for (const char c : text) {
    if (c == ',')
      number += '.';
    else if (c == '%')
      percent = true;
    else if (!std::isspace(static_cast<unsigned char>(c)))
      number += c;
  }
  if (number.empty()) return std::nullopt;
  // from_chars, not strtod: the user's locale must not change what a figure means.
  double value = 0;
  const auto [end, error] = std::from_chars(number.data(), number.data() + number.size(), value);
  if (error != std::errc() || end != number.data() + number.size()) return std::nullopt;
  // A bare 85 becomes 0.85, but a bare 1 stays 1, while 1% gives 0.01.
  if (percent || value > 1) value /= 100;
  // The negated form also refuses NaN, which from_chars accepts.
  if (!(value >= 0 && value <= 1)) return std::nullopt;
  return value;
}
