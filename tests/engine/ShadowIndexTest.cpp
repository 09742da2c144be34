// The shadow cache's index on its own: entries far from their home bucket (beyond what a bucket's
// distance field holds), runs that wrap past the last bucket, and erasing from inside such runs,
// checked against a plain map; and the bucket it tells for each node is the one holding its entry.

#include "explain/ShadowIndex.h"
#include "TestSupport.h"

#include <gtest/gtest.h>

#include <map>
#include <random>
#include <vector>

namespace {

// Nodes holding blocks beside their index, changed the way the classifier changes them.
class IndexedNodes {
  auto BlockOf() const {
    return [this](std::uint32_t node) { return BlockOfNode[node]; };
  }

public:
  explicit IndexedNodes(std::uint32_t nodeCount)
      : BlockOfNode(nodeCount), BucketOfNode(nodeCount),
        BucketCount(BucketCountFor(nodeCount, TShadowIndex::BucketsPerNode)), Index(nodeCount) {}

  void Fill(std::uint32_t node, std::uint32_t block) {
    BlockOfNode[node] = block;
    BucketOfNode[node] = Index.Insert(block, node);
    Held[block] = node;
  }
  // As the classifier does it: the node takes its new block before its old entry goes.
  void Replace(std::uint32_t node, std::uint32_t block) {
    Held.erase(BlockOfNode[node]);
    BlockOfNode[node] = block;
    Index.EraseAt(BucketOfNode[node], BlockOf(), [this](std::uint32_t moved, std::uint32_t bucket) {
      BucketOfNode[moved] = bucket;
    });
    BucketOfNode[node] = Index.Insert(block, node);
    Held[block] = node;
  }
  std::int32_t Find(std::uint32_t block) const { return Index.Find(block, BlockOf()); }
  // Every held block is found at its node, and blocks near them are not found.
  void ExpectAgreesWithMap() const {
    for (const auto &[block, node] : Held) {
      EXPECT_EQ(Find(block), static_cast<std::int32_t>(node)) << block;
      EXPECT_EQ(Index.NodeAt(BucketOfNode[node]), static_cast<std::int32_t>(node)) << block;
      if (!Held.contains(block + 1)) {
        EXPECT_EQ(Find(block + 1), -1) << block + 1;
      }
    }
  }
  // Distinct blocks whose probes all start in bucket home.
  std::vector<std::uint32_t> CollidingAt(std::uint32_t home, std::size_t count) const {
    return test::KeysWithHome(BucketCount, home, count);
  }

  std::vector<std::uint32_t> BlockOfNode;
  std::vector<std::uint32_t> BucketOfNode;
  std::map<std::uint32_t, std::uint32_t> Held;
  const std::uint32_t BucketCount;
  TShadowIndex Index;
};

// A run longer than the distance field, starting near the last bucket so that it wraps: every
// entry stays reachable while entries are erased from its front, middle and end and the freed
// nodes take new blocks of the same home.
TEST(ShadowIndex, LongRunsAcrossTheLastBucket) {
  constexpr std::uint32_t nodeCount = 64; // 256 buckets
  IndexedNodes nodes(nodeCount);
  const std::uint32_t home = nodes.BucketCount - 3;
  const std::size_t runLength = TShadowIndex::FarDistance + 12;
  const std::vector<std::uint32_t> blocks = nodes.CollidingAt(home, 4 * runLength);
  for (std::uint32_t node = 0; node < runLength; ++node)
    nodes.Fill(node, blocks[node]);
  // The blocks do share their home: each lies one bucket further on, across the last bucket.
  for (std::uint32_t node = 0; node < runLength; ++node)
    ASSERT_EQ(nodes.BucketOfNode[node], (home + node) % nodes.BucketCount) << node;
  nodes.ExpectAgreesWithMap();
  // Each replacement erases from the run and appends to its end, so entries move up again and
  // again: the front, then nodes in a scattered order.
  for (std::uint32_t i = 0; i < 3 * runLength; ++i) {
    const auto node =
        static_cast<std::uint32_t>(i < runLength ? i : std::size_t{i} * 7 % runLength);
    SCOPED_TRACE(i);
    nodes.Replace(node, blocks[runLength + i]);
    nodes.ExpectAgreesWithMap();
  }
}

// Blocks each at their own home fill the buckets after home, so the last block of home lands
// further from it than the distance field holds; erasing the first block must move that one back
// across all the others, and no further entry may move before its home.
TEST(ShadowIndex, AnEntryFarFromHomeMovesBackAcrossEntriesAtTheirHomes) {
  constexpr std::uint32_t nodeCount = 64;
  IndexedNodes nodes(nodeCount);
  const std::uint32_t buckets = nodes.BucketCount;
  const std::uint32_t home = buckets - 10; // the run wraps past the last bucket
  const std::uint32_t between = TShadowIndex::FarDistance + 5;
  const std::vector<std::uint32_t> atHome = nodes.CollidingAt(home, 2);
  nodes.Fill(0, atHome[0]);
  for (std::uint32_t i = 1; i <= between; ++i)
    nodes.Fill(i, nodes.CollidingAt((home + i) % buckets, 1)[0]);
  nodes.Fill(between + 1, atHome[1]);
  nodes.ExpectAgreesWithMap();
  nodes.Replace(0, nodes.CollidingAt((home + between + 3) % buckets, 1)[0]);
  nodes.ExpectAgreesWithMap();
}

// Random fills and replacements over a small block range, so that runs form and merge: the index
// answers as the map does after every change.
TEST(ShadowIndex, AgreesWithAMapUnderRandomChanges) {
  constexpr std::uint32_t nodeCount = 128;
  IndexedNodes nodes(nodeCount);
  std::mt19937 random(3);
  std::uint32_t filled = 0;
  for (int step = 0; step < 20000; ++step) {
    std::uint32_t block = 0;
    do
      block = static_cast<std::uint32_t>(random() % 1024);
    while (nodes.Held.contains(block));
    if (filled < nodeCount)
      nodes.Fill(filled++, block);
    else
      nodes.Replace(static_cast<std::uint32_t>(random() % nodeCount), block);
    if (step % 97 == 0) nodes.ExpectAgreesWithMap();
  }
  nodes.ExpectAgreesWithMap();
}

} // namespace
