/*
 * Drives the model's block table directly through PlaceBlock and FindBlock, with no half-steps in
 * between, and checks which slot each organisation picks. PlaceBlock returns the slot and can
 * deliver a set and a victim through its reference arguments; FindBlock returns the slot or -1.
 * Both change the use counts, so the order and number of calls in a test are part of what it
 * expects.
 */
#include "TestSupport.h"
#include "model/CacheModel.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

std::vector<std::uint32_t> UsesOf(const TCacheModel &model) {
  std::vector<std::uint32_t> uses;
  for (const TCacheBlock &b : model.Blocks())
    uses.push_back(b.Uses);
  return uses;
}

TEST(BlockTable, FreshModelFindsNothingAndChangesNothing) {
  TCacheModel model{TSimSettings{}};
  for (std::uint32_t address : {0u, 2u, 0x1230u, 16777215u})
    EXPECT_EQ(model.FindBlock(address), -1);
  for (const TCacheBlock &b : model.Blocks()) {
    EXPECT_FALSE(b.Valid);
    EXPECT_FALSE(b.Dirty);
    EXPECT_EQ(b.Uses, 0u);
  }
}

// Every address of a placed block is a hit on its slot, and only that slot counts the uses.
TEST(BlockTable, AddressesOfAPlacedBlockHitItsSlot) {
  TCacheModel model{TSimSettings{}};
  std::uint16_t set = 0;
  std::uint32_t victim = 0;
  ASSERT_EQ(model.PlaceBlock(0x0000, set, victim), 0);
  const std::int32_t slot = model.PlaceBlock(0x1237, set, victim);
  ASSERT_EQ(slot, 1);
  EXPECT_EQ(model.Blocks()[1].Address, 0x1230u);
  EXPECT_EQ(model.Blocks()[1].Uses, 1u);

  // The block covers sixteen addresses, and each successful look-up counts as a use: with the one
  // from placing it, slot 1 ends at 1 + 16 = 17. The two misses just outside the block count
  // nowhere.
  for (std::uint32_t a = 0x1230; a <= 0x123F; ++a)
    EXPECT_EQ(model.FindBlock(a), 1) << a;
  EXPECT_EQ(model.FindBlock(0x122F), -1);
  EXPECT_EQ(model.FindBlock(0x1240), -1);

  std::vector<std::uint32_t> expected(128, 0);
  expected[0] = 1;
  expected[1] = 17;
  EXPECT_EQ(UsesOf(model), expected);
}

TEST(BlockTable, FullyAssociativeFillsSlotsInOrderWhateverTheAddresses) {
  TCacheModel model{TSimSettings{}};
  std::uint16_t set = 9;
  std::uint32_t victim = 0;
  for (std::int32_t i = 0; i < 128; ++i) {
    const std::uint32_t address = (127u - i) * 0x10000u + 0x30u; // descending, scattered
    EXPECT_EQ(model.PlaceBlock(address, set, victim), i);
    EXPECT_EQ(model.FindBlock(address), i);
  }
  EXPECT_EQ(set, 9) << "only the set-associative placement delivers a set";
}

TEST(BlockTable, DirectMappingUsesBlockNumberModuloBlockCount) {
  TSimSettings s;
  s.Organization = orDirect; // 128 slots of 16 bytes
  TCacheModel model(s);
  std::uint16_t set = 9;
  std::uint32_t victim = 0;
  // 0x123 is 291, and 291 - 2 * 128 = 35; 0xA3 is 163, and 163 - 128 = 35, so the two blocks
  // compete for one slot.
  EXPECT_EQ(model.PlaceBlock(0x1234, set, victim), 35); // block number 0x123
  EXPECT_EQ(model.PlaceBlock(0x0A30, set, victim), 35); // block number 0xA3 replaces it
  EXPECT_EQ(model.Blocks()[35].Address, 0x0A30u);
  // The count belongs to the slot and goes on across the replacement: one use for each of the two
  // placements.
  EXPECT_EQ(model.Blocks()[35].Uses, 2u);
  EXPECT_EQ(model.FindBlock(0x1234), -1);
  EXPECT_EQ(model.PlaceBlock(0x7F0, set, victim), 127);
  EXPECT_EQ(set, 9);
  EXPECT_EQ(victim, 0u);
}

TEST(BlockTable, SetAssociativeFillsTheRunOfTheBlocksSet) {
  TSimSettings s;
  s.Organization = orSetAssociative;
  s.Sets = 4; // 128 slots, 32 ways: set 3 is slots 96 .. 127
  TCacheModel model(s);
  std::uint16_t set = 0;
  std::uint32_t victim = 0;
  EXPECT_EQ(model.PlaceBlock(0x1230, set, victim), 96); // block number 0x123: set 3
  EXPECT_EQ(set, 3);
  // Cleared so that the check below cannot pass on the 3 left by the call before.
  set = 0;
  EXPECT_EQ(model.PlaceBlock(0x1270, set, victim), 97); // 0x127: set 3 again
  EXPECT_EQ(set, 3);
  EXPECT_EQ(model.PlaceBlock(0x1240, set, victim), 0); // 0x124: set 0
  EXPECT_EQ(set, 0);
  EXPECT_EQ(model.PlaceBlock(0x1250, set, victim), 32); // 0x125: set 1
  EXPECT_EQ(set, 1);
}

TEST(BlockTable, ASingleSlotIsUsedForEveryBlock) {
  for (TOrganization organization : {orDirect, orAssociative}) {
    SCOPED_TRACE(int(organization));
    TSimSettings s;
    s.Organization = organization;
    s.CacheSize = 1024;
    s.BlockSize = 1024;
    TCacheModel model(s);
    std::uint16_t set = 0;
    std::uint32_t victim = 0;
    for (std::uint32_t block = 0; block < 6; ++block) {
      // The offset of 7 must be dropped again: the slot is expected to hold the bare block
      // address.
      const std::uint32_t address = block * 5 * 1024 + 7;
      EXPECT_EQ(model.FindBlock(address), -1);
      EXPECT_EQ(model.PlaceBlock(address, set, victim), 0);
      EXPECT_EQ(model.Blocks()[0].Address, block * 5 * 1024);
    }
  }
}

} // namespace
