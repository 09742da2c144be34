#pragma once
// Turning the counters into the texts of the results box; the table of figures
// (explain/Figures.h) writes its ratios with FormatHitRatio.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

// An access time as the user typed it: leading blanks, then an optional sign and decimal digits,
// or "$" and hexadecimal digits, and nothing after; the value must fit in signed 32 bits.
// Nothing when the text is not such a number.
std::optional<std::int32_t> ParseTimeText(std::string_view text);

// hits / addresses with exactly three decimals, a half rounded up (13 of 16, 0.8125, gives "0.813";
// 115 of 10000, 0.0115, gives "0.012"), formed exactly from the two counts in whole numbers.
// decimalSeparator is the user's, "." or "," for instance. No address yet gives "0.000". A
// negative figure (which no counters give) has its magnitude rounded and a "-" in front.
std::string FormatHitRatio(std::int64_t hits, std::int64_t addresses,
                           std::string_view decimalSeparator);

// A ratio with exactly three decimals: first written with 18 significant digits, then cut to three
// decimals with a half rounded up (0.8125 gives "0.813"). Near a half in the fourth decimal the
// 18 digits can fall just below it where the exact quotient lies on it (0.0115 gives "0.011"):
// counts are formatted exactly by the overload above. -0.0 gives "0.000", NaN "—", and the
// infinities "∞" and "-∞".
std::string FormatHitRatio(double ratio, std::string_view decimalSeparator);
