// The index from block address to slot on its own: collisions, the probe running past the last
// bucket back to the first, and erasing from the middle of such runs.

#include "model/BlockIndex.h"
#include "TestSupport.h"

#include <gtest/gtest.h>

#include <map>
#include <random>
#include <vector>

namespace {

// A cache's table of block addresses beside its index, changed the way the model changes them.
class IndexedTable {
  std::vector<std::uint32_t> AddressOf;
  auto Reader() const {
    return [this](std::int32_t slot) { return AddressOf[static_cast<std::size_t>(slot)]; };
  }

public:
  static constexpr std::uint32_t BucketsPerSlot = 2; // the fullest table, so runs form soonest

  explicit IndexedTable(std::uint32_t slotCount)
      : AddressOf(slotCount), BucketCount(BucketCountFor(slotCount, BucketsPerSlot)),
        Index(slotCount, BucketsPerSlot) {}

  void Fill(std::int32_t slot, std::uint32_t blockAddress) {
    AddressOf[static_cast<std::size_t>(slot)] = blockAddress;
    Index.Insert(blockAddress, slot);
  }
  void Overwrite(std::int32_t slot, std::uint32_t blockAddress) {
    Index.Erase(AddressOf[static_cast<std::size_t>(slot)]);
    Fill(slot, blockAddress);
  }
  std::int32_t Find(std::uint32_t blockAddress) const { return Index.Find(blockAddress); }
  std::uint32_t HeldIn(std::int32_t slot) const { return Reader()(slot); }

  // Distinct block addresses whose probes all start in bucket home, from start upwards.
  std::vector<std::uint32_t> CollidingAt(std::uint32_t home, std::size_t count,
                                         std::uint32_t start = 0) const {
    return test::KeysWithHome(BucketCount, home, count, 16, start);
  }

  const std::uint32_t BucketCount;
  TBlockIndex Index;
};

TEST(BlockIndex, EmptyIndexFindsNothing) {
  const IndexedTable table(8);
  for (std::uint32_t a : {0u, 16u, 0xFFFFFFF0u})
    EXPECT_EQ(table.Find(a), -1) << a;
}

// Blocks that share a home bucket all stay reachable, also once one of them is gone.
TEST(BlockIndex, CollidingBlocksShareAHome) {
  IndexedTable table(8);
  const std::vector<std::uint32_t> blocks = table.CollidingAt(3, 4);
  for (std::int32_t slot = 0; slot < 4; ++slot)
    table.Fill(slot, blocks[static_cast<std::size_t>(slot)]);
  for (std::int32_t slot = 0; slot < 4; ++slot)
    EXPECT_EQ(table.Find(blocks[static_cast<std::size_t>(slot)]), slot);
  const std::uint32_t absent = table.CollidingAt(3, 1, blocks.back() + 16)[0];
  EXPECT_EQ(table.Find(absent), -1);

  // The first of the run goes, for a block homed elsewhere; the three after it must move back to
  // stay reachable.
  const std::uint32_t elsewhere = table.CollidingAt(12, 1)[0];
  table.Overwrite(0, elsewhere);
  EXPECT_EQ(table.Find(blocks[0]), -1);
  EXPECT_EQ(table.Find(elsewhere), 0);
  for (std::int32_t slot = 1; slot < 4; ++slot)
    EXPECT_EQ(table.Find(blocks[static_cast<std::size_t>(slot)]), slot);
}

// A run that starts in the last bucket goes on in bucket 0; an entry whose home is bucket 0 then
// lies behind the wrapped ones, and erasing at the end of the table must pull both back.
TEST(BlockIndex, ProbeWrapsFromTheLastBucketToTheFirst) {
  IndexedTable table(8);
  const std::uint32_t last = table.BucketCount - 1;
  const std::vector<std::uint32_t> atEnd = table.CollidingAt(last, 3);
  const std::uint32_t atStart = table.CollidingAt(0, 1)[0];
  table.Fill(0, atEnd[0]); // bucket last
  table.Fill(1, atEnd[1]); // wraps to bucket 0
  table.Fill(2, atEnd[2]); // bucket 1
  table.Fill(3, atStart);  // home 0, taken: bucket 2
  for (std::int32_t slot = 0; slot < 3; ++slot)
    EXPECT_EQ(table.Find(atEnd[static_cast<std::size_t>(slot)]), slot);
  EXPECT_EQ(table.Find(atStart), 3);

  // The blocks that replace them are homed far from the run, so the buckets they free stay free.
  const std::vector<std::uint32_t> elsewhere = table.CollidingAt(last / 2, 2);

  // The wrapped entry in bucket 0 goes: the entry after it and the one whose home is bucket 0
  // move back a bucket each.
  table.Overwrite(1, elsewhere[0]);
  EXPECT_EQ(table.Find(atEnd[1]), -1);
  EXPECT_EQ(table.Find(atEnd[0]), 0);
  EXPECT_EQ(table.Find(atEnd[2]), 2);
  EXPECT_EQ(table.Find(atStart), 3);
  EXPECT_EQ(table.Find(elsewhere[0]), 1);

  // The entry in the last bucket goes: the rest of the run moves back across the end.
  table.Overwrite(0, elsewhere[1]);
  EXPECT_EQ(table.Find(atEnd[0]), -1);
  EXPECT_EQ(table.Find(atEnd[2]), 2);
  EXPECT_EQ(table.Find(atStart), 3);
  EXPECT_EQ(table.Find(elsewhere[0]), 1);
  EXPECT_EQ(table.Find(elsewhere[1]), 0);
}

// Many overwrites of a full table against a plain map: every block held is found in its slot, and
// blocks that have left are not. Small tables from few addresses collide and wrap all the time.
TEST(BlockIndex, LookupsAfterManyOverwritesAgreeWithAMap) {
  struct Case {
    std::uint32_t slotCount;
    std::uint32_t distinctBlocks;
  };
  for (const Case c : {Case{1, 4}, Case{4, 16}, Case{8, 64}, Case{64, 1000}, Case{1024, 5000}}) {
    SCOPED_TRACE(::testing::Message() << c.slotCount << " slots");
    std::mt19937 rng(c.slotCount);
    std::uniform_int_distribution<std::uint32_t> blockOf(0, c.distinctBlocks - 1);
    std::uniform_int_distribution<std::int32_t> slotOf(0,
                                                       static_cast<std::int32_t>(c.slotCount) - 1);
    IndexedTable table(c.slotCount);
    std::map<std::uint32_t, std::int32_t> held;
    auto unheldBlock = [&] {
      for (;;)
        if (const std::uint32_t b = blockOf(rng) * 32; !held.count(b)) return b;
    };
    for (std::int32_t slot = 0; slot < static_cast<std::int32_t>(c.slotCount); ++slot) {
      const std::uint32_t b = unheldBlock();
      table.Fill(slot, b);
      held[b] = slot;
    }
    for (int round = 0; round < 20000; ++round) {
      const std::int32_t slot = slotOf(rng);
      const std::uint32_t b = unheldBlock();
      const std::uint32_t old = table.HeldIn(slot);
      held.erase(old);
      table.Overwrite(slot, b);
      held[b] = slot;
      ASSERT_EQ(table.Find(old), -1) << "round " << round << ": block " << old << " has left";
      const std::uint32_t probe = blockOf(rng) * 32;
      const auto it = held.find(probe);
      ASSERT_EQ(table.Find(probe), it == held.end() ? -1 : it->second)
          << "round " << round << ": block " << probe;
    }
    for (const auto &[block, slot] : held)
      EXPECT_EQ(table.Find(block), slot) << block;
  }
}

} // namespace
