#pragma once
// The hit ratio a student expects of a run before it, held against the ratio the run reached.

#include <optional>
#include <string_view>

// The student's figure as typed: a ratio from 0 to 1 ("0,85" or "0.85"), or a percentage ("85 %",
// "85%", and a bare number above 1, up to 100). Nothing for anything else.
std::optional<double> ParseHitRatioGuess(std::string_view text);

struct THitRatioGuess {
  double Guessed = 0; // 0 .. 1
  double Reached = 0; // 0 .. 1
  // Reached - Guessed: above 0 when the run did better than expected.
  double Difference() const { return Reached - Guessed; }
};
