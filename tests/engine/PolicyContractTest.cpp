// What every replacement policy of the list promises the model (policies/Policy.h), checked on
// each policy alone: over random references in ranges of every size, the next-victim query names
// the slot the replacement takes, a hit and a fill change only what the policy's rule says, and
// taking a change back restores the policy's state exactly. Then the same promises in a model.

#include "TestSupport.h"
#include "base/Random.h"
#include "model/CacheModel.h"
#include "policies/PolicyList.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <optional>
#include <random>
#include <string>
#include <vector>

namespace {

// A policy driven the way the model drives it, over RangeCount ranges of Count slots on a block
// table of its own: fills lowest first, a use counted for every fill and hit.
template <class P> class Driven {
public:
  static constexpr std::uint32_t RangeCount = 2;

  explicit Driven(std::uint32_t count)
      : Count(count), Blocks(std::size_t{RangeCount} * count), Filled(RangeCount, 0) {
    Policy.emplace(TPolicySetup{RangeCount * count, RangeCount, Blocks});
  }

  TSlotRange Range(std::uint32_t index) const { return {index, index * Count, Count}; }
  bool Full(std::uint32_t index) const { return Filled[index] == Count; }

  THitUndo Fill(std::uint32_t index) {
    const std::uint32_t slot = index * Count + Filled[index]++;
    ++Blocks[slot].Uses;
    return Policy->Fill(Range(index), slot);
  }
  void UndoFill(std::uint32_t index, THitUndo token) {
    const std::uint32_t slot = index * Count + --Filled[index];
    --Blocks[slot].Uses;
    Policy->UndoFill(Range(index), slot, token);
  }
  THitUndo Hit(std::uint32_t slot) {
    ++Blocks[slot].Uses;
    return Policy->Hit(Range(slot / Count), slot);
  }
  void UndoHit(std::uint32_t slot, THitUndo token) {
    --Blocks[slot].Uses;
    Policy->UndoHit(Range(slot / Count), slot, token);
  }

  // Everything the policy shows of a range, and its next victim, as numbers.
  std::vector<std::int64_t> State(std::uint32_t index) const {
    TPolicyState view;
    view.FirstSlot = index * Count;
    view.SlotCount = Count;
    Policy->View(Range(index), Filled[index], view);
    if (Full(index)) view.NextSlot = Policy->NextVictim(Range(index));
    std::vector<std::int64_t> values;
    test::PolicyInto(values, view);
    return values;
  }
  TPolicyState View(std::uint32_t index) const {
    TPolicyState view;
    Policy->View(Range(index), Filled[index], view);
    return view;
  }

  std::uint32_t Count;
  std::vector<TCacheBlock> Blocks;
  std::vector<std::uint32_t> Filled;
  std::optional<P> Policy;
};

// What a hit (fill false) or a fill of slot may change in the view of its range, by the rule
// of each policy: the rest of the view must stay as it was.
void ExpectOnlyTheRuleChanged(TReplacement replacement, const TPolicyState &before,
                              const TPolicyState &after, std::uint32_t first, std::uint32_t slot,
                              bool fill) {
  switch (replacement) {
  case rpLRU: { // the slot becomes the most recent; the others keep their order
    std::vector<std::int32_t> expected{static_cast<std::int32_t>(slot)};
    for (const std::int32_t s : before.RecencyOrder)
      if (s != static_cast<std::int32_t>(slot)) expected.push_back(s);
    EXPECT_EQ(after.RecencyOrder, expected);
    break;
  }
  case rpPLRU: { // the bits on the slot's path point away from it; no other bit moves
    std::vector<std::uint8_t> expected = before.TreeBits;
    const auto count = static_cast<std::uint32_t>(expected.size());
    for (std::uint32_t node = count + slot - first; node > 1; node /= 2)
      expected[node / 2] = (node % 2 == 0) ? 1 : 0;
    EXPECT_EQ(after.TreeBits, expected);
    break;
  }
  case rpSRRIP: { // the slot's value alone: 2 for a fill, 0 for a hit
    std::vector<std::uint8_t> expected = before.Rrpv;
    expected[slot - first] = fill ? 2 : 0;
    EXPECT_EQ(after.Rrpv, expected);
    break;
  }
  case rpFIFO: // a fill joins the queue at its tail; a hit moves nothing
    if (fill) {
      std::vector<std::int32_t> expected = before.FifoOrder;
      expected.push_back(static_cast<std::int32_t>(slot));
      EXPECT_EQ(after.FifoOrder, expected);
    } else {
      EXPECT_EQ(after.FifoOrder, before.FifoOrder);
    }
    break;
  case rpLFU: { // the slot's count alone, by the one use the model counted
    std::vector<std::uint32_t> expected = before.Uses;
    ++expected[slot - first];
    EXPECT_EQ(after.Uses, expected);
    break;
  }
  default:
    break;
  }
}

template <class P> class PolicyContract : public ::testing::Test {};

template <class List> struct TypesOf;
template <class... P> struct TypesOf<TPolicyList<P...>> { using Types = ::testing::Types<P...>; };
TYPED_TEST_SUITE(PolicyContract, TypesOf<TPolicies>::Types);

TYPED_TEST(PolicyContract, KeepsItsPromisesOverRandomReferences) {
  using P = TypeParam;
  for (const std::uint32_t count : {1u, 2u, 4u, 8u, 64u}) {
    SCOPED_TRACE(::testing::Message() << count << " slots a range");
    std::mt19937 rng(std::uint32_t{count * 7919u});
    SetRandomState(count);
    Driven<P> d(count);
    int replacements = 0;
    for (int step = 0; step < 3000; ++step) {
      const auto index = static_cast<std::uint32_t>(rng() % Driven<P>::RangeCount);
      const std::uint32_t other = 1 - index;
      const std::vector<std::int64_t> before = d.State(index), otherBefore = d.State(other);
      const TPolicyState viewBefore = d.View(index);
      const std::uint32_t randomBefore = RandomState();
      const bool hit = d.Filled[index] > 0 && rng() % 3 != 0;
      if (hit) {
        const std::uint32_t slot =
            index * count + static_cast<std::uint32_t>(rng()) % d.Filled[index];
        const THitUndo token = d.Hit(slot);
        ExpectOnlyTheRuleChanged(P::Replacement, viewBefore, d.View(index), index * count, slot,
                                 false);
        if (rng() % 2 == 0) {
          d.UndoHit(slot, token);
          ASSERT_EQ(d.State(index), before) << "a hit taken back, step " << step;
          d.Hit(slot);
        }
      } else if (!d.Full(index)) {
        const std::uint32_t slot = index * count + d.Filled[index];
        const THitUndo token = d.Fill(index);
        ExpectOnlyTheRuleChanged(P::Replacement, viewBefore, d.View(index), index * count, slot,
                                 true);
        if (rng() % 2 == 0) {
          d.UndoFill(index, token);
          ASSERT_EQ(d.State(index), before) << "a fill taken back, step " << step;
          d.Fill(index);
        }
      } else {
        const std::int32_t named = d.Policy->NextVictim(d.Range(index));
        const std::uint32_t expected = P::Draws ? d.Range(index).First + test::PeekDraw(count - 1)
                                                : static_cast<std::uint32_t>(named);
        if (named >= 0) {
          EXPECT_EQ(static_cast<std::uint32_t>(named), expected);
        }
        TReplaceUndo undo = 0;
        const std::uint32_t victim = d.Policy->Replace(d.Range(index), undo);
        ASSERT_EQ(victim, expected) << "the next-victim query named another slot, step " << step;
        ++replacements;
        if (rng() % 2 == 0) {
          d.Policy->UndoReplace(d.Range(index), victim, undo);
          ASSERT_EQ(d.State(index), before) << "a replacement taken back, step " << step;
          ASSERT_EQ(RandomState(), randomBefore);
          d.Policy->Replace(d.Range(index), undo);
        }
      }
      ASSERT_EQ(d.State(other), otherBefore) << "a change reached the other range, step " << step;
      if (this->HasFailure()) return;
    }
    EXPECT_GT(replacements, 100);
  }
}

// Blocks placed into an empty range take its slots lowest first, whatever the policy, and the
// policy's view says so before each placement.
TEST(PolicyInModel, EmptySlotsFillLowestFirst) {
  for (const TReplacement replacement : test::BuiltPolicies())
    for (const TOrganization organization : {orAssociative, orSetAssociative}) {
      SCOPED_TRACE(::testing::Message()
                   << "policy " << int(replacement) << ", organisation " << int(organization));
      TSimSettings s = test::FourSlots(organization, replacement);
      s.CacheSize = 4096; // 16 slots: the whole cache, or two sets of 8
      TCacheModel model(s);
      const std::uint32_t ranges = organization == orSetAssociative ? 2 : 1;
      const std::uint32_t perRange = 16 / ranges;
      for (std::uint32_t i = 0; i < perRange; ++i)
        for (std::uint32_t r = 0; r < ranges; ++r) {
          const std::uint32_t address = (i * ranges + r) * 256; // block i * ranges + r: range r
          const TPolicyState p = model.PolicyState(address);
          EXPECT_TRUE(p.NextIsEmpty);
          EXPECT_EQ(p.NextSlot, static_cast<std::int32_t>(r * perRange + i));
          std::uint16_t set = 0;
          std::uint32_t victim = 0;
          EXPECT_EQ(model.PlaceBlock(address, set, victim), p.NextSlot);
        }
      EXPECT_FALSE(model.PolicyState(0).NextIsEmpty);
    }
}

// The textbook exercise: a 4-way set referenced A B C D A C A B D E. E replaces, under each
// policy, the block its rule picks: the oldest arrival A under FIFO, the least recently used C
// under LRU, B under fewest uses (counts 3, 2, 2, 2: the lowest slot among the 2s), A under PLRU
// (whose bits end pointing to the lower half twice) and A under SRRIP (every value 0 after the
// hits; ageing brings all to 3 and the lowest slot goes).
TEST(PolicyInModel, TextbookSequenceEvictsWhatEachRuleSays) {
  struct Case {
    TReplacement replacement;
    char evicted;
  };
  const Case cases[] = {
      {rpFIFO, 'A'}, {rpLRU, 'C'}, {rpLFU, 'B'}, {rpPLRU, 'A'}, {rpSRRIP, 'A'},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(::testing::Message() << "policy " << int(c.replacement));
    TCacheModel model(test::FourSlots(orAssociative, c.replacement));
    const auto address = [](char block) { return static_cast<std::uint32_t>(block - 'A') * 256; };
    for (const char block : std::string("ABCDACABD")) {
      if (model.FindBlock(address(block)) >= 0) continue;
      std::uint16_t set = 0;
      std::uint32_t victim = 0;
      model.PlaceBlock(address(block), set, victim);
    }
    std::vector<std::uint32_t> uses;
    for (const TCacheBlock &b : model.Blocks())
      uses.push_back(b.Uses);
    EXPECT_EQ(uses, (std::vector<std::uint32_t>{3, 2, 2, 2}));
    ASSERT_EQ(model.FindBlock(address('E')), -1);
    const std::int32_t named = model.PolicyState(address('E')).NextSlot;
    std::uint16_t set = 0;
    std::uint32_t victim = 0;
    const std::uint32_t before[] = {model.Blocks()[0].Address, model.Blocks()[1].Address,
                                    model.Blocks()[2].Address, model.Blocks()[3].Address};
    const std::int32_t slot = model.PlaceBlock(address('E'), set, victim);
    EXPECT_EQ(slot, named);
    EXPECT_EQ(before[slot], address(c.evicted));
  }
}

} // namespace
