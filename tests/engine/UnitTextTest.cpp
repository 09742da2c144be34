// Sizes in the settings window's units: the largest of Mb, kb and b that writes a size whole, and
// the word and the bus in bits, for every value a setting can be given.

#include "base/UnitText.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <limits>

namespace {

struct TUnitCase {
  std::int64_t bytes;
  const char *asBytes;
  const char *asBits;
};

const TUnitCase UnitCases[] = {
    {0, "0 b", "0 bit"},
    {1, "1 b", "8 bit"},
    {24, "24 b", "192 bit"},
    {512, "512 b", "4096 bit"},
    {1024, "1 kb", "8192 bit"},
    {3072, "3 kb", "24576 bit"},
    {300000, "300000 b", "2400000 bit"},
    {1048576, "1 Mb", "8388608 bit"},
    {1049600, "1025 kb", "8396800 bit"}, // a whole number of kb, not of Mb
    {536870912, "512 Mb", "4294967296 bit"},
    {-4096, "-4 kb", "-32768 bit"},
    // Past a quarter of the 64-bit range the bits no longer fit in 64 bits.
    {std::numeric_limits<std::int64_t>::max(), "9223372036854775807 b", "73786976294838206456 bit"},
    {std::numeric_limits<std::int64_t>::min(), "-8796093022208 Mb", "-73786976294838206464 bit"},
};

TEST(UnitText, SizesInTheSettingsWindowsUnits) {
  for (const TUnitCase &c : UnitCases) {
    SCOPED_TRACE(c.bytes);
    EXPECT_EQ(BytesText(c.bytes), c.asBytes);
    EXPECT_EQ(BitsText(c.bytes), c.asBits);
  }
}

} // namespace
