#include "model/Results.h"

#include "base/Rounding.h"
#include "explain/Figures.h"
#include "model/CacheModel.h"

#include <algorithm>
#include <cassert>
#include <charconv>
#include <cmath>
#include <limits>

double TCacheModel::HitRatio() const {
  assert(Addresses() >= 1);
  return static_cast<double>(Hits()) / static_cast<double>(Addresses());
}

std::int64_t TCacheModel::AverageAccessTime(std::int32_t cacheTime, std::int32_t memTime) const {
  return ::AverageAccessTime(Statistics(), cacheTime, memTime);
}

std::optional<std::int32_t> ParseTimeText(std::string_view text) {
  std::size_t i = 0;
  while (i < text.size() && (text[i] == ' ' || text[i] == '\t'))
    ++i;
  text.remove_prefix(i);
  if (text.empty()) return std::nullopt;

  bool negative = false;
  int base = 10;
  if (text.front() == '$') {
    base = 16;
    text.remove_prefix(1);
  } else if (text.front() == '+' || text.front() == '-') {
    negative = text.front() == '-';
    text.remove_prefix(1);
  }
  if (text.empty()) return std::nullopt;

  // Accumulated as a magnitude, so the most negative value is reachable.
  const std::int64_t limit = negative ? -static_cast<std::int64_t>(INT32_MIN) : INT32_MAX;
  std::int64_t magnitude = 0;
  for (const char c : text) {
    int digit;
    if (c >= '0' && c <= '9')
      digit = c - '0';
    else if (base == 16 && c >= 'a' && c <= 'f')
      digit = c - 'a' + 10;
    else if (base == 16 && c >= 'A' && c <= 'F')
      digit = c - 'A' + 10;
    else
      return std::nullopt;
    magnitude = magnitude * base + digit;
    if (magnitude > limit) return std::nullopt;
  }
  return static_cast<std::int32_t>(negative ? -magnitude : magnitude);
}

namespace {

// The decimal digits of value >= 0.
std::string DecimalDigits(TUInt128 value) {
  std::string digits;
  do {
    digits.insert(digits.begin(), static_cast<char>('0' + static_cast<int>(value % 10)));
    value /= 10;
  } while (value != 0);
  return digits;
}

// Adds one to a string of decimal digits.
void Increment(std::string &digits) {
  for (auto d = digits.rbegin(); d != digits.rend(); ++d) {
    if (*d != '9') {
      ++*d;
      return;
    }
    *d = '0';
  }
  digits.insert(digits.begin(), '1');
}

// A whole number of thousandths, given by its decimal digits, as the text with three decimals:
// "-" in front only when the figure is not 0.
std::string ThreeDecimals(bool negative, std::string thousandths,
                          std::string_view decimalSeparator) {
  const std::size_t nonZero = thousandths.find_first_not_of('0');
  thousandths.erase(0, std::min(nonZero, thousandths.size()));
  negative = negative && nonZero != std::string::npos;
  if (thousandths.size() < 4) thousandths.insert(0, 4 - thousandths.size(), '0');
  std::string text = negative ? "-" : "";
  text.append(thousandths, 0, thousandths.size() - 3);
  text += decimalSeparator;
  text.append(thousandths, thousandths.size() - 3);
  return text;
}

} // namespace

std::string FormatHitRatio(std::int64_t hits, std::int64_t addresses,
                           std::string_view decimalSeparator) {
  if (addresses == 0) return ThreeDecimals(false, "0", decimalSeparator);
  // Magnitudes in 128 bits: 2000 * 2^63 fits, and so does the magnitude of the most negative value.
  const auto magnitude = [](std::int64_t v) {
    return v < 0 ? -static_cast<TUInt128>(v) : static_cast<TUInt128>(v);
  };
  const TUInt128 h = magnitude(hits), a = magnitude(addresses);
  // The nearest thousandth, a half up: floor(h / a * 1000 + 1/2) = floor((2000 h + a) / 2a).
  const TUInt128 thousandths = (2000 * h + a) / (2 * a);
  return ThreeDecimals((hits < 0) != (addresses < 0), DecimalDigits(thousandths), decimalSeparator);
}

std::string FormatHitRatio(double ratio, std::string_view decimalSeparator) {
  if (std::isnan(ratio)) return "—";
  if (std::isinf(ratio)) return ratio > 0 ? "∞" : "-∞";
  // 18 significant digits, d.ddddddddddddddddde±XX; std::to_chars ignores the C locale, which the
  // toolkit sets to the user's (a decimal comma would otherwise slip in here). From those digits,
  // the integer and the first four decimals decide the text; the fourth decimal rounds the third
  // up when it is 5 or more. std::fabs, not a comparison with 0, so that -0.0 loses its sign.
  char scientific[40];
  const auto written = std::to_chars(scientific, scientific + sizeof scientific, std::fabs(ratio),
                                     std::chars_format::scientific, 17);
  const std::string_view text(scientific, static_cast<std::size_t>(written.ptr - scientific));
  const std::size_t e = text.find('e');
  std::string digits;
  for (const char c : text.substr(0, e))
    if (c != '.') digits += c;
  int exponent = 0;
  std::from_chars(text.data() + e + 1 + (text[e + 1] == '+'), text.data() + text.size(), exponent);

  // The value is digits[0].digits[1..] * 10^exponent: the digits down to 10^-4 spell a whole
  // number of ten-thousandths, from which the last digit rounds to thousandths.
  std::string tenThousandths = "0";
  for (int k = 0; k < exponent + 5; ++k)
    tenThousandths +=
        k < static_cast<int>(digits.size()) ? digits[static_cast<std::size_t>(k)] : '0';
  const bool halfOrMore = tenThousandths.back() >= '5';
  tenThousandths.pop_back();
  if (halfOrMore) Increment(tenThousandths);
  return ThreeDecimals(ratio < 0, tenThousandths, decimalSeparator);
}
