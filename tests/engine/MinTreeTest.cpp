// The tree of minima on its own: among equal counts the lowest leaf wins, in the whole tree and in
// every aligned run of leaves (the sets), after counts go up as well as down.

#include "policies/MinTree.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <optional>
#include <random>
#include <vector>

namespace {

// What the fewest-uses scan returns: the first leaf of the run with the run's smallest value.
std::uint32_t ScanLeftmostMinimum(const std::vector<std::uint32_t> &values, std::uint32_t first,
                                  std::uint32_t count) {
  const auto begin = values.begin() + first;
  return first + static_cast<std::uint32_t>(std::min_element(begin, begin + count) - begin);
}

// Every aligned power-of-two run of the leaves: the whole cache and the sets of every set count.
void ExpectEveryRunAgrees(const TMinTree<std::uint32_t> &tree,
                          const std::vector<std::uint32_t> &values) {
  const auto leafCount = static_cast<std::uint32_t>(values.size());
  for (std::uint32_t count = leafCount; count >= 1; count /= 2)
    for (std::uint32_t first = 0; first < leafCount; first += count)
      ASSERT_EQ(tree.LeftmostMinimum(first, count), ScanLeftmostMinimum(values, first, count))
          << "leaves " << first << " .. " << first + count - 1;
}

TEST(MinTree, EqualValuesGiveTheLowestLeafOfEveryRun) {
  const TMinTree<std::uint32_t> tree(16);
  ExpectEveryRunAgrees(tree, std::vector<std::uint32_t>(16, 0));
}

TEST(MinTree, SingleLeaf) {
  TMinTree<std::uint32_t> tree(1);
  EXPECT_EQ(tree.LeftmostMinimum(0, 1), 0u);
  tree.Set(0, 7);
  EXPECT_EQ(tree.LeftmostMinimum(0, 1), 0u);
}

// Ties between the two halves, in the right half only, and across sets, with values raised and
// lowered in turn.
TEST(MinTree, TiesAndUpdatesBothWays) {
  TMinTree<std::uint32_t> tree(8);
  std::vector<std::uint32_t> values(8, 5);
  auto set = [&](std::uint32_t leaf, std::uint32_t value) {
    tree.Set(leaf, value);
    values[leaf] = value;
  };
  for (std::uint32_t leaf = 0; leaf < 8; ++leaf)
    set(leaf, 5);
  set(6, 2);
  set(7, 2); // a tie inside the right half
  EXPECT_EQ(tree.LeftmostMinimum(0, 8), 6u);
  set(3, 2); // a tie between the halves
  EXPECT_EQ(tree.LeftmostMinimum(0, 8), 3u);
  set(3, 9); // raised: the minimum moves back to the right half
  EXPECT_EQ(tree.LeftmostMinimum(0, 8), 6u);
  EXPECT_EQ(tree.LeftmostMinimum(0, 4), 0u);
  set(2, 0); // lowered below everything
  EXPECT_EQ(tree.LeftmostMinimum(0, 8), 2u);
  set(2, 2); // raised to a tie with the right half
  EXPECT_EQ(tree.LeftmostMinimum(0, 8), 2u);
  ExpectEveryRunAgrees(tree, values);
}

// Counts grow as the cache uses them (mostly by one), with now and then a count set anywhere.
TEST(MinTree, AgreesWithTheScanAfterManyUpdates) {
  for (std::uint32_t leafCount : {2u, 16u, 64u}) {
    SCOPED_TRACE(::testing::Message() << leafCount << " leaves");
    std::mt19937 rng(leafCount);
    std::uniform_int_distribution<std::uint32_t> leafOf(0, leafCount - 1);
    std::uniform_int_distribution<std::uint32_t> valueOf(0, 6);
    TMinTree<std::uint32_t> tree(leafCount);
    std::vector<std::uint32_t> values(leafCount, 0);
    for (int round = 0; round < 3000; ++round) {
      const std::uint32_t leaf = leafOf(rng);
      values[leaf] = round % 7 == 0 ? valueOf(rng) : values[leaf] + 1;
      tree.Set(leaf, values[leaf]);
      ExpectEveryRunAgrees(tree, values);
      ASSERT_FALSE(HasFatalFailure()) << "round " << round;
    }
  }
}

// The next leaf of at most a bound after a leaf, within its run: against a scan, for every leaf,
// every run size and bounds below, at and above the values, with values raised and lowered.
TEST(MinTree, NextAtMostAgreesWithTheScan) {
  constexpr std::uint32_t leafCount = 32;
  std::mt19937 rng(5);
  std::uniform_int_distribution<std::uint32_t> valueOf(1, 4);
  TMinTree<std::uint32_t> tree(leafCount);
  std::vector<std::uint32_t> values(leafCount, 0);
  for (int round = 0; round < 40; ++round) {
    const std::uint32_t changed = round % leafCount;
    values[changed] = valueOf(rng);
    tree.Set(changed, values[changed]);
    for (std::uint32_t count = leafCount; count >= 1; count /= 2)
      for (std::uint32_t leaf = 0; leaf < leafCount; ++leaf)
        for (std::uint32_t bound = 0; bound <= 5; ++bound) {
          std::optional<std::uint32_t> scanned;
          for (std::uint32_t next = leaf + 1; next % count != 0; ++next)
            if (values[next] <= bound) {
              scanned = next;
              break;
            }
          ASSERT_EQ(tree.NextAtMost(leaf, count, bound), scanned)
              << "round " << round << ", leaf " << leaf << " in a run of " << count << ", bound "
              << bound;
        }
  }
}

} // namespace
