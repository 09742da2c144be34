#pragma once
// Turning the counters into the texts of the results box.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

// An access time as the user typed it: leading blanks, then an optional sign and decimal digits,
// or "$" and hexadecimal digits, and nothing after; the value must fit in signed 32 bits.
// Nothing when the text is not such a number.
std::optional<std::int32_t> ParseTimeText(std::string_view text);

// A ratio from 0 to 1 with exactly three decimals: first written with 18 significant digits, then
// cut to three decimals with a half rounded up (0.8125 gives "0.813"). decimalSeparator is the
// user's, "." or "," for instance.
std::string FormatHitRatio(double ratio, std::string_view decimalSeparator);
