#include "model/Results.h"
#include "base/Rounding.h"
#include "explain/Figures.h"
#include "model/CacheModel.h"
#include "trace/Trace.h"

#include <gtest/gtest.h>

#include <clocale>
#include <cmath>
#include <cstdio>
#include <limits>
#include <optional>
#include <random>
#include <string>

namespace {

// numerator / denominator rounded half to even, the plain way: half up as floor((2n + d) / 2d),
// then one down where that landed on an odd figure from an exact half.
std::int64_t PlainRoundedQuotient(TInt128 numerator, std::int64_t denominator) {
  if (numerator < 0) return -PlainRoundedQuotient(-numerator, denominator);
  const TInt128 twice = 2 * numerator + denominator, divisor = 2 * TInt128{denominator};
  TInt128 q = twice / divisor;
  if (twice % divisor == 0 && q % 2 != 0) --q;
  return static_cast<std::int64_t>(q);
}

TEST(Results, RoundHalfEvenTakesHalvesToTheEvenNeighbour) {
  const std::pair<double, std::int64_t> cases[] = {
      {0.5, 0},     {1.5, 2},     {2.5, 2},       {602.5, 602},
      {207.5, 208}, {286.5, 286}, {225.45, 225},  {286.51, 287},
      {-0.5, 0},    {-1.5, -2},   {-597.5, -598}, {1e12 + 0.5, 1000000000000},
  };
  for (const auto &[value, rounded] : cases)
    EXPECT_EQ(RoundHalfEven(value), rounded) << value;
}

TEST(Results, AverageAccessTime) {
  struct Case {
    const char *name;
    bool bigBlocks; // 16384-byte blocks on a one-byte bus: 16384 transfers per block
    std::int32_t cacheAccesses, memAccesses, cacheTime, memTime;
    std::int64_t expected;
  };
  const std::int32_t maxTime = std::numeric_limits<std::int32_t>::max();
  const std::int32_t minTime = std::numeric_limits<std::int32_t>::min();
  const Case cases[] = {
      {"nothing counted", false, 0, 0, 10, 100, 0},
      {"2410 / 4 = 602.5", false, 1, 3, 10, 100, 602},
      {"830 / 4 = 207.5", false, 3, 1, 10, 100, 208},
      {"2480 / 11", false, 8, 3, 10, 100, 225},
      {"both times 0", false, 13, 7, 0, 0, 0},
      {"a negative time enters as it is: 2390 / 4", false, 1, 3, -10, 100, 598},
      {"only hits", false, 5, 0, 10, 100, 10},
      {"beyond 32 bits: 100 x 2000 x 16384 / 2000", true, 0, 2000, 10, 100, 1638400},
      {"the figure itself beyond 32 bits", true, 1, 3, 1, 1000000, 12288000000},
      {"the most negative time", true, 1, 3, maxTime, minTime, -26387742195712},
      {"counters and times near their largest", false, maxTime - 5, maxTime, maxTime, maxTime,
       9663676420}, // 9663676420.25
      // 5137225412738929 / 289 = 17775866480065.498...: a floating-point quotient rounded to a
      // double first lands on .5 and then goes to the even neighbour above.
      {"a figure beyond 2^44 keeps its fraction", true, 143, 146, maxTime, maxTime, 17775866480065},
      // Weighted sums near 2^76 over equal counts: exact halves that a long double quotient puts
      // on the wrong side.
      {"beyond 2^64, a half up to the even neighbour", true, 1500328628, 1500328628, 1108104443,
       2063077197, 16901282450046},
      {"beyond 2^64, a half down to the even neighbour", true, 1516482217, 1516482217, 2102370273,
       1876825856, 15376008597488},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.name);
    TSimSettings s;
    if (c.bigBlocks) {
      s.CacheSize = 16384;
      s.BlockSize = 16384;
      s.LineWidth = 1;
    }
    // The counters of a model of the settings, as they would stand after a run.
    TLevelStatistics counted = TCacheModel(s).Statistics();
    counted.CacheAccesses = counted.Hits = c.cacheAccesses;
    counted.MemoryAccesses = c.memAccesses;
    EXPECT_EQ(AverageAccessTime(counted, c.cacheTime, c.memTime), c.expected);
  }
}

TEST(Results, RoundedQuotientIsExactBeyond64Bits) {
  const TInt128 d = TInt128{1} << 40, evenQ = TInt128{1} << 45, oddQ = evenQ + 1;
  const std::int64_t maxCount = std::numeric_limits<std::int64_t>::max();
  const std::int64_t minCount = std::numeric_limits<std::int64_t>::min();
  struct Case {
    const char *name;
    TInt128 numerator;
    std::int64_t denominator, expected;
  };
  const Case cases[] = {
      {"1/2 to the even 0", 1, 2, 0},
      {"3/2 to the even 2", 3, 2, 2},
      {"-3/2 to the even -2", -3, 2, -2},
      {"2^45 + 1/2 beyond 2^85: stays even", evenQ * d + d / 2, std::int64_t{1} << 40,
       35184372088832},
      {"just below", evenQ * d + d / 2 - 1, std::int64_t{1} << 40, 35184372088832},
      {"just above", evenQ * d + d / 2 + 1, std::int64_t{1} << 40, 35184372088833},
      {"2^45 + 1 + 1/2: up to the even neighbour", oddQ * d + d / 2, std::int64_t{1} << 40,
       35184372088834},
      {"just below that", oddQ * d + d / 2 - 1, std::int64_t{1} << 40, 35184372088833},
      {"negative, even", -(evenQ * d + d / 2), std::int64_t{1} << 40, -35184372088832},
      {"negative, odd", -(oddQ * d + d / 2), std::int64_t{1} << 40, -35184372088834},
      {"odd denominator: no exact half, just below", TInt128{maxCount} * 3 + maxCount / 2, maxCount,
       3},
      {"odd denominator: just above the half", TInt128{maxCount} * 3 + maxCount / 2 + 1, maxCount,
       4},
      {"the largest figure", maxCount, 1, maxCount},
      {"the smallest figure", minCount, 1, minCount},
      {"beyond 64 bits clamps above", TInt128{1} << 100, 1, maxCount},
      {"beyond 64 bits clamps below", -(TInt128{1} << 100), 1, minCount},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(RoundedQuotientHalfEven(c.numerator, c.denominator), c.expected);
  }

  // Exact halves and their neighbours around quotients on both sides of every parity, with
  // numerators far beyond 2^64, against the plain form.
  std::mt19937_64 random(65);
  for (int i = 0; i < 20000; ++i) {
    const std::int64_t denominator = 1 + static_cast<std::int64_t>(random() >> (1 + random() % 63));
    const auto quotient = static_cast<TInt128>(random() >> 18); // up to 2^46
    const TInt128 half = denominator / 2;
    for (const TInt128 offset : {half - 1, half, half + 1, TInt128{0}, TInt128{denominator} - 1}) {
      for (const int sign : {1, -1}) {
        const TInt128 numerator = sign * (quotient * denominator + offset);
        ASSERT_EQ(RoundedQuotientHalfEven(numerator, denominator),
                  PlainRoundedQuotient(numerator, denominator))
            << static_cast<double>(numerator) << " / " << denominator;
      }
    }
  }
}

#ifdef NDEBUG
TEST(Results, RoundedQuotientOfNoDenominatorIsZero) {
  EXPECT_EQ(RoundedQuotientHalfEven(5, 0), 0);
  EXPECT_EQ(RoundedQuotientHalfEven(5, -3), 0);
}
#else
TEST(ResultsDeathTest, RoundedQuotientOfNoDenominatorIsCaught) {
  EXPECT_DEATH(RoundedQuotientHalfEven(5, 0), "positive denominator");
}
#endif

// Around exact halves of weighted sums beyond 2^64, the figure is the exact rounded quotient.
TEST(Results, AverageAccessTimeAroundHalvesBeyond64Bits) {
  TSimSettings s;
  s.CacheSize = s.BlockSize = 16384;
  s.LineWidth = 1; // 16384 transfers per block
  TLevelStatistics counted = TCacheModel(s).Statistics();
  ASSERT_EQ(counted.TransfersPerBlock, 16384);
  struct Half {
    std::int32_t accesses, cacheTime, memTime; // as many cache as memory accesses
  };
  const Half halves[] = {{1500328628, 1108104443, 2063077197},
                         {1686802277, 1877889647, 2000944074},
                         {1516482217, 2102370273, 1876825856},
                         {1741496180, 254931195, 1493332143}};
  for (const Half &h : halves)
    for (const int cacheStep : {-1, 0, 1})
      for (const int memStep : {-2, 0, 1})
        for (const int timeStep : {-1, 0, 1}) {
          counted.CacheAccesses = counted.Hits = h.accesses + cacheStep;
          counted.MemoryAccesses = h.accesses + memStep;
          const std::int32_t cacheTime = h.cacheTime + timeStep;
          const TInt128 weighted = TInt128{cacheTime} * counted.CacheAccesses +
                                   TInt128{h.memTime} * counted.MemoryAccesses * 16384;
          ASSERT_GT(weighted, TInt128{1} << 64);
          EXPECT_EQ(AverageAccessTime(counted, cacheTime, h.memTime),
                    PlainRoundedQuotient(weighted, counted.CacheAccesses + counted.MemoryAccesses))
              << counted.CacheAccesses << " x " << cacheTime << " + " << counted.MemoryAccesses
              << " x " << h.memTime << " x 16384";
        }
}

TEST(Results, HitRatio) {
  // Sixteen reads: of one block, whose first misses; and of sixteen blocks, all missing.
  const auto ratioOf = [](std::uint32_t stride) {
    auto trace = std::make_shared<TTrace>();
    for (std::uint32_t i = 0; i < 16; ++i)
      trace->Accesses.push_back({.Address = i * stride, .IsWrite = false});
    TCacheModel model(TSimSettings{}, {.Trace = trace});
    model.RunAccesses(16);
    return model.HitRatio();
  };
  EXPECT_DOUBLE_EQ(ratioOf(0), 0.9375);
  EXPECT_EQ(ratioOf(TSimSettings{}.BlockSize), 0.0);
}

#ifndef NDEBUG
TEST(ResultsDeathTest, HitRatioBeforeAnyAddressIsCaught) {
  const TCacheModel model{TSimSettings{}};
  EXPECT_DEATH(model.HitRatio(), "Addresses");
}
#endif

TEST(Results, TimeTextConversion) {
  const std::pair<const char *, std::optional<std::int32_t>> cases[] = {
      {"10", 10},
      {"  -5", -5},
      {"+7", 7},
      {"0", 0},
      {"007", 7},
      {"$1F", 31},
      {"$7FFFFFFF", 2147483647},
      {"2147483647", 2147483647},
      {"-2147483648", std::numeric_limits<std::int32_t>::min()},
      {"", std::nullopt},
      {"   ", std::nullopt},
      {"abc", std::nullopt},
      {"1.5", std::nullopt},
      {"10 ", std::nullopt},
      {"1 0", std::nullopt},
      {"-", std::nullopt},
      {"+", std::nullopt},
      {"$", std::nullopt},
      {"$G", std::nullopt},
      {"2147483648", std::nullopt},
      {"-2147483649", std::nullopt},
      {"99999999999999999999", std::nullopt},
  };
  for (const auto &[text, value] : cases) {
    SCOPED_TRACE(::testing::Message() << '"' << text << '"');
    EXPECT_EQ(ParseTimeText(text), value);
  }
}

TEST(Results, HitRatioText) {
  struct Case {
    double ratio;
    const char *separator;
    const char *text;
  };
  const Case cases[] = {
      {0.8125, ".", "0.813"}, // a half goes up, not to the even neighbour
      {0.8125, ",", "0,813"},
      {0.875, ",", "0,875"},
      {0.8, ".", "0.800"},
      {1.0, ".", "1.000"},
      {0.0, ".", "0.000"},
      {0.9996, ".", "1.000"},
      {2.0 / 3.0, ".", "0.667"},
      // 249 / 2000 lies just below 0.1245 as a double, but its 18 significant digits read
      // 0.124500000000000000, whose half then goes up.
      {249.0 / 2000.0, ".", "0.125"},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(::testing::Message() << c.ratio << " with '" << c.separator << "'");
    EXPECT_EQ(FormatHitRatio(c.ratio, c.separator), c.text);
  }
}

TEST(Results, HitRatioTextFromTheCounts) {
  const std::int64_t maxCount = std::numeric_limits<std::int64_t>::max();
  const std::int64_t minCount = std::numeric_limits<std::int64_t>::min();
  struct Case {
    std::int64_t hits, addresses;
    const char *text; // with "."; the same with ","
  };
  const Case cases[] = {
      // Exact halves go up, where the 18 digits of the double quotient fall just below them.
      {115, 10000, "0.012"},
      {61, 80, "0.763"},
      {114, 10000, "0.011"},
      {116, 10000, "0.012"},
      {13, 16, "0.813"},
      {25, 2000, "0.013"}, // up, also from an even third decimal
      {1, 2000, "0.001"},
      {1, 2001, "0.000"},
      {9994, 10000, "0.999"},
      {9995, 10000, "1.000"},
      {0, 0, "0.000"}, // no address yet
      {0, 7, "0.000"},
      {7, 7, "1.000"},
      {std::int64_t{1} << 50, 2000 * (std::int64_t{1} << 50), "0.001"},
      {(std::int64_t{1} << 50) - 1, 2000 * (std::int64_t{1} << 50), "0.000"},
      {maxCount, maxCount, "1.000"},
      {std::int64_t{1} << 62, maxCount, "0.500"},
      // No counters give these; they still give a figure.
      {-1, 2000, "-0.001"},
      {1, -2001, "0.000"},
      {minCount, -1, "9223372036854775808.000"},
      {3, 2, "1.500"},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(::testing::Message() << c.hits << " of " << c.addresses);
    EXPECT_EQ(FormatHitRatio(c.hits, c.addresses, "."), c.text);
    std::string comma = c.text;
    comma[comma.find('.')] = ',';
    EXPECT_EQ(FormatHitRatio(c.hits, c.addresses, ","), comma);
  }
}

// Every ratio of small counts against its decimal expansion by long division: three decimals,
// the third one up when the fourth is 5 or more.
TEST(Results, HitRatioTextAgreesWithLongDivision) {
  for (std::int64_t addresses = 1; addresses <= 400; ++addresses)
    for (std::int64_t hits = 0; hits <= addresses; ++hits) {
      std::int64_t whole = hits / addresses, rest = hits % addresses;
      int decimals[4];
      for (int &d : decimals) {
        rest *= 10;
        d = static_cast<int>(rest / addresses);
        rest %= addresses;
      }
      int thousandths = decimals[0] * 100 + decimals[1] * 10 + decimals[2] + (decimals[3] >= 5);
      whole += thousandths / 1000;
      thousandths %= 1000;
      char expected[16];
      std::snprintf(expected, sizeof expected, "%lld,%03d", static_cast<long long>(whole),
                    thousandths);
      ASSERT_EQ(FormatHitRatio(hits, addresses, ","), expected) << hits << " of " << addresses;
    }
}

TEST(Results, HitRatioTextOfUnusualDoubles) {
  const std::pair<double, const char *> cases[] = {
      {-0.0, "0.000"},
      {std::nan(""), "—"},
      {std::numeric_limits<double>::infinity(), "∞"},
      {-std::numeric_limits<double>::infinity(), "-∞"},
      {-0.5, "-0.500"},
      {-0.0004, "0.000"},
      {std::numeric_limits<double>::denorm_min(), "0.000"},
      {999.9995, "1000.000"},
  };
  for (const auto &[ratio, text] : cases) {
    SCOPED_TRACE(::testing::Message() << ratio);
    EXPECT_EQ(FormatHitRatio(ratio, "."), text);
  }
  // The largest double: all its 309 digits before the separator, none lost.
  const std::string largest = FormatHitRatio(std::numeric_limits<double>::max(), ".");
  EXPECT_EQ(largest.size(), 309u + 4u);
  EXPECT_EQ(largest.substr(0, 18), "179769313486231571");
  EXPECT_EQ(largest.substr(largest.size() - 5), "0.000");
}

// The toolkit sets the C library's locale from the user's; the text must not pick up its decimal
// comma, which the caller passes in explicitly.
TEST(Results, HitRatioTextIgnoresTheCLocale) {
  const std::string previous = std::setlocale(LC_NUMERIC, nullptr);
  const char *found = nullptr;
  for (const char *name : {"sl_SI.UTF-8", "de_DE.UTF-8", "fr_FR.UTF-8", "sl_SI.utf8", "de_DE.utf8"})
    if (std::setlocale(LC_NUMERIC, name)) {
      found = name;
      break;
    }
  if (!found) GTEST_SKIP() << "no locale with a decimal comma is installed";
  const std::string dot = FormatHitRatio(0.8125, ".");
  const std::string comma = FormatHitRatio(249.0 / 2000.0, ",");
  const std::string exact = FormatHitRatio(115, 10000, ".");
  std::setlocale(LC_NUMERIC, previous.c_str());
  EXPECT_EQ(dot, "0.813") << found;
  EXPECT_EQ(comma, "0,125") << found;
  EXPECT_EQ(exact, "0.012") << found;
}

} // namespace
