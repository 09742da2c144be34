#include "Results.h"

#include "CacheModel.h"
#include "Rounding.h"

#include <cassert>
#include <charconv>
#include <limits>

double TCacheModel::HitRatio() const {
  assert(Addresses >= 1);
  return static_cast<double>(Hits) / Addresses;
}

std::int64_t TCacheModel::AverageAccessTime(std::int32_t cacheTime, std::int32_t memTime) const {
  const std::int64_t total = static_cast<std::int64_t>(CacheAccesses) + MemAccesses;
  if (total == 0) return 0;
  // Up to 2^31 * 2^31 * 2^14 per term: beyond 64 bits for extreme typed times, so 128.
  __extension__ using Wide = __int128;
  const Wide weighted = static_cast<Wide>(cacheTime) * CacheAccesses +
                        static_cast<Wide>(memTime) * MemAccesses * TransfersPerBlock;
  return RoundHalfEven(static_cast<long double>(weighted) / total);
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

std::string FormatHitRatio(double ratio, std::string_view decimalSeparator) {
  // 18 significant digits, d.ddddddddddddddddde±XX; std::to_chars ignores the C locale, which the
  // toolkit sets to the user's (a decimal comma would otherwise slip in here). From those digits,
  // the integer and the first four decimals decide the text; the fourth decimal rounds the third
  // up when it is 5 or more.
  char scientific[40];
  const double magnitude = ratio < 0 ? -ratio : ratio;
  const auto written = std::to_chars(scientific, scientific + sizeof scientific, magnitude,
                                     std::chars_format::scientific, 17);
  const std::string_view text(scientific, static_cast<std::size_t>(written.ptr - scientific));
  const std::size_t e = text.find('e');
  std::string digits;
  for (const char c : text.substr(0, e))
    if (c != '.') digits += c;
  int exponent = 0;
  std::from_chars(text.data() + e + 1 + (text[e + 1] == '+'), text.data() + text.size(), exponent);

  // The value is digits[0].digits[1..] * 10^exponent; the digits down to 10^-4 make a whole number
  // of ten-thousandths.
  const int digitsAboveTenThousandths = exponent + 5;
  std::int64_t tenThousandths = 0;
  for (int k = 0; k < digitsAboveTenThousandths; ++k)
    tenThousandths =
        tenThousandths * 10 + (k < static_cast<int>(digits.size()) ? digits[k] - '0' : 0);
  const std::int64_t thousandths = (tenThousandths + 5) / 10;

  std::string result = ratio < 0 && thousandths != 0 ? "-" : "";
  result += std::to_string(thousandths / 1000);
  result += decimalSeparator;
  const std::string fraction = std::to_string(thousandths % 1000);
  result += std::string(3 - fraction.size(), '0') + fraction;
  return result;
}
