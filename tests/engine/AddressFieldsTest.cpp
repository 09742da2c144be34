/*
 * Checks how an address divides into tag, index, word and byte bits, once against widths worked
 * out by hand and once against the cache model itself. One table of configurations feeds both
 * checks, turned into settings row by row. The second check splits many addresses for each row and
 * compares the parts with the slot where the model finds or places the block. Two shorter tests
 * follow, one with a single address traced to its fields and one with settings that must be
 * rejected by an exception.
 */
#include "explain/AddressFields.h"

#include "model/CacheModel.h"

#include <gtest/gtest.h>

#include <random>

namespace {

// The sets column matters only to set-associative rows; the others carry 2 there and expect an
// index that does not depend on it.
struct Case {
  const char *name;
  TOrganization organization;
  std::uint32_t memorySize, cacheSize, blockSize, wordSize, sets;
  TAddressFields expected; // address, tag, index, word, byte bits
};

// LineWidth takes the word size, so the table needs no column for it; settings not assigned here
// keep their defaults.
TSimSettings SettingsOf(const Case &c) {
  TSimSettings s;
  s.Organization = c.organization;
  s.MemorySize = c.memorySize;
  s.CacheSize = c.cacheSize;
  s.BlockSize = c.blockSize;
  s.WordSize = c.wordSize;
  s.LineWidth = c.wordSize;
  s.Sets = c.sets;
  return s;
}

constexpr std::uint32_t KiB = 1024, MiB = 1024 * 1024;

// For "direct, defaults", 2 KiB in blocks of 16 bytes is 128 slots, so 7 index bits; 8 words of 2
// bytes give 3 word bits and 1 byte bit, and 24 - 7 - 3 - 1 leaves 13 for the tag. A later test
// takes this row as Cases[1], so new rows belong after it.
const Case Cases[] = {
    {"defaults", orAssociative, 16 * MiB, 2 * KiB, 16, 2, 2, {24, 20, 0, 3, 1}},
    {"direct, defaults", orDirect, 16 * MiB, 2 * KiB, 16, 2, 2, {24, 13, 7, 3, 1}},
    {"2 sets", orSetAssociative, 16 * MiB, 2 * KiB, 16, 2, 2, {24, 19, 1, 3, 1}},
    {"16 sets", orSetAssociative, 16 * MiB, 2 * KiB, 16, 2, 16, {24, 16, 4, 3, 1}},
    {"smallest memory and cache, byte words",
     orDirect,
     256 * KiB,
     1 * KiB,
     16,
     1,
     2,
     {18, 8, 6, 4, 0}},
    {"largest memory and cache", orDirect, 256 * MiB, 1 * MiB, 16, 2, 2, {28, 8, 16, 3, 1}},
    {"largest, fully associative", orAssociative, 256 * MiB, 1 * MiB, 16, 16, 2, {28, 24, 0, 0, 4}},
    {"largest, 16 sets of 4096",
     orSetAssociative,
     256 * MiB,
     1 * MiB,
     16,
     4,
     16,
     {28, 20, 4, 2, 2}},
    {"one slot of the largest block, largest words",
     orDirect,
     256 * MiB,
     16 * KiB,
     16 * KiB,
     32,
     2,
     {28, 14, 0, 9, 5}},
    {"16 sets of one slot",
     orSetAssociative,
     256 * KiB,
     256 * KiB,
     16 * KiB,
     8,
     16,
     {18, 0, 4, 11, 3}},
    {"cache as large as memory: no tag",
     orDirect,
     256 * KiB,
     256 * KiB,
     16,
     4,
     2,
     {18, 0, 14, 2, 2}},
    {"words as large as the block", orAssociative, 1 * MiB, 1 * KiB, 32, 32, 2, {20, 15, 0, 0, 5}},
};

TEST(AddressFields, WidthsForEveryOrganisationAndSizeLimit) {
  for (const Case &c : Cases) {
    SCOPED_TRACE(c.name);
    const TAddressFields f = AddressFieldsOf(SettingsOf(c));
    EXPECT_EQ(f, c.expected);
    EXPECT_EQ(f.TagBits + f.IndexBits + f.WordBits + f.ByteBits, f.AddressBits);
  }
}

// The index is where the model puts the block, and the fields put together give the address back.
TEST(AddressFields, FieldsAgreeWithThePlacementOfTheModel) {
  // The fixed seed repeats the same addresses in every run. The generator is shared by all rows,
  // so inserting a row changes the addresses drawn for those after it.
  std::mt19937 random(1237);
  for (const Case &c : Cases) {
    SCOPED_TRACE(c.name);
    const TSimSettings s = SettingsOf(c);
    const TAddressFields f = AddressFieldsOf(s);
    TCacheModel model(s);
    // Used as a divisor only in the set-associative branch, so the 0 for the other organisations
    // is never divided by.
    const std::uint32_t ways = s.Organization == orSetAssociative ? model.BlockCount() / s.Sets : 0;
    for (int i = 0; i < 2000; ++i) {
      // The first two addresses are the ends of memory, which random draws could easily miss.
      const std::uint32_t address = i == 0   ? 0
                                    : i == 1 ? s.MemorySize - 1
                                             : static_cast<std::uint32_t>(random() % s.MemorySize);
      SCOPED_TRACE(::testing::Message() << "address " << std::hex << address);
      const TAddressSplit split = Split(f, address);
      const std::uint32_t blockNumber = address >> model.BlockBits();
      EXPECT_EQ((split.Tag << f.IndexBits) | split.Index, blockNumber);
      EXPECT_EQ((split.Word << f.ByteBits) | split.Byte, address & (s.BlockSize - 1));
      EXPECT_EQ(split.Byte, address % s.WordSize);

      std::uint16_t set = 0;
      std::uint32_t victim = 0;
      // The model keeps its blocks from one address to the next, so a block may already be
      // present. Only an absent one, reported by a negative slot, is placed.
      std::int32_t slot = model.FindBlock(address);
      const bool placed = slot < 0;
      if (placed) slot = model.PlaceBlock(address, set, victim);
      ASSERT_EQ(model.FindBlock(address), slot);
      switch (s.Organization) {
      case orDirect:
        EXPECT_EQ(split.Index, static_cast<std::uint32_t>(slot));
        break;
      case orSetAssociative:
        // The slots of a set lie side by side: with 8 ways, slots 32 to 39 are set 4.
        EXPECT_EQ(split.Index, static_cast<std::uint32_t>(slot) / ways);
        // PlaceBlock is what fills in set; for a block already present it still holds its initial
        // 0.
        if (placed) {
          EXPECT_EQ(split.Index, set);
        }
        break;
      case orAssociative:
        EXPECT_EQ(split.Index, 0u);
        EXPECT_EQ(split.Tag, blockNumber);
        break;
      }
    }
  }
}

TEST(AddressFields, AnAddressOfTheDirectDefaults) {
  const TAddressFields f = AddressFieldsOf(SettingsOf(Cases[1]));
  // Block number $123 of 128 direct slots goes to slot 35 ($23), with tag 2.
  EXPECT_EQ(Split(f, 0x1237u), (TAddressSplit{2, 35, 3, 1}));
  // Bits above the 24 address bits must not leak into the tag.
  EXPECT_EQ(Split(f, 0x1237u | 0xFF000000u), Split(f, 0x1237u));
}

TEST(AddressFields, SettingsThatAModelRefusesAreRefused) {
  TSimSettings s;
  s.Organization = orSetAssociative;
  s.CacheSize = 1024;
  s.BlockSize = 1024;
  // The cache holds a single block of 1024 bytes, and 1 / 2 slots per set rounds down to 0.
  s.Sets = 2; // two sets of no slot
  EXPECT_THROW(AddressFieldsOf(s), TSettingsRejected);
}

} // namespace
