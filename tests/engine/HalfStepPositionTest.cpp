// Where the half-steps stand, as the model answers it to a window that steps back or ends a batch
// at an access, checked against the half-steps actually taken and taken back.

#include "TestSupport.h"
#include "model/CacheModel.h"

#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <vector>

namespace {

// A direct-mapped cache under write-back and write-around, one access of each kind in turn: 0 and
// $800 share slot 0, so the read of $800 writes back the block that the write hit modified.
struct TKindCase {
  const char *name;
  TTraceAccess access;
  std::vector<TStepKind> kinds; // the access's half-steps
};
const std::vector<TKindCase> Kinds{
    {"read miss", {0x000, false}, {skLookup, skMissTransfer}},
    {"write hit", {0x000, true}, {skLookup, skHitTransfer}},
    {"miss with write-back", {0x800, false}, {skLookup, skWriteBack, skMissTransfer}},
    {"write-around write", {0x040, true}, {skLookup, skMissTransfer}},
    {"read hit", {0x800, false}, {skLookup, skHitTransfer}},
};

TCacheModel KindsModel() {
  TSimSettings s;
  s.Organization = orDirect;
  s.WriteHit = mpWriteBack;
  s.WriteMiss = mpWriteAround;
  auto trace = std::make_shared<TTrace>();
  for (const TKindCase &c : Kinds)
    trace->Accesses.push_back(c.access);
  return TCacheModel(s, {.Trace = trace});
}

// At every half-step of the trace: whether an access is under way, how many are completed, and
// how far back the end of each completed access lies, all as the half-steps taken say.
TEST(HalfStepPosition, FollowsEveryKindOfAccess) {
  TCacheModel model = KindsModel();
  std::vector<std::int64_t> endOf{0}; // half-steps taken at the end of access n; 0 for the start
  std::int64_t taken = 0;
  const auto checkAnswers = [&](bool underWay) {
    EXPECT_EQ(model.AccessUnderWay(), underWay);
    const auto completed = static_cast<std::int64_t>(endOf.size()) - 1;
    EXPECT_EQ(model.CompletedAccesses(), completed);
    for (std::int64_t n = 0; n <= completed; ++n)
      EXPECT_EQ(model.HalfStepsBackToAccess(n), taken - endOf[static_cast<std::size_t>(n)])
          << "back to access " << n;
    EXPECT_EQ(model.HalfStepsBackToAccess(completed + 1), std::nullopt);
    EXPECT_EQ(model.HalfStepsBackToAccess(-1), std::nullopt);
  };
  checkAnswers(false);
  for (const TKindCase &c : Kinds) {
    SCOPED_TRACE(c.name);
    for (std::size_t i = 0; i < c.kinds.size(); ++i) {
      ASSERT_EQ(model.HalfStep().Kind, c.kinds[i]) << "half-step " << i;
      ++taken;
      if (i + 1 == c.kinds.size()) endOf.push_back(taken);
      checkAnswers(i + 1 < c.kinds.size());
    }
  }
  EXPECT_TRUE(model.TraceEnded());
}

// Taking back as many half-steps as the model counts lands exactly at the end of the access asked
// for, from the middle of an access as from its end.
TEST(HalfStepPosition, TakingTheCountBackEndsAtTheAccess) {
  // Half-steps to take first: inside the write-back access, after its write-back, at the end.
  for (std::int64_t first : {5, 6, 11}) {
    SCOPED_TRACE(::testing::Message() << first << " half-steps taken");
    TCacheModel model = KindsModel();
    for (std::int64_t i = 0; i < first; ++i)
      model.HalfStep();
    for (std::int64_t n = model.CompletedAccesses(); n >= 0; --n) {
      const std::optional<std::int64_t> back = model.HalfStepsBackToAccess(n);
      ASSERT_TRUE(back.has_value()) << "access " << n;
      for (std::int64_t i = 0; i < *back; ++i)
        ASSERT_TRUE(model.UndoHalfStep());
      EXPECT_EQ(model.Addresses(), n);
      EXPECT_FALSE(model.AccessUnderWay());
      EXPECT_EQ(model.HalfStepsBackToAccess(n), 0);
    }
  }
}

// Once the oldest accesses are forgotten, the half-steps back are counted only to the end of an
// access whose successors are all kept.
TEST(HalfStepPosition, NothingToCountPastTheAccessesKept) {
  SetRandomState(3);
  constexpr auto chunk = static_cast<std::int64_t>(HistoryChunkAccesses);
  TCacheModel model(test::FourSlots(orAssociative, rpFIFO), {.HistoryChunks = 2});
  model.RunAccesses(2 * chunk + 10);
  model.HalfStep(); // the next look-up: an access under way
  ASSERT_EQ(model.FirstAccessNumber(), chunk + 1);
  EXPECT_EQ(model.HalfStepsBackToAccess(chunk - 1), std::nullopt);
  const std::optional<std::int64_t> back = model.HalfStepsBackToAccess(chunk);
  ASSERT_TRUE(back.has_value());
  ASSERT_LE(*back, model.UndoableHalfSteps());
  for (std::int64_t i = 0; i < *back; ++i)
    ASSERT_TRUE(model.UndoHalfStep());
  EXPECT_EQ(model.Addresses(), chunk);
  EXPECT_FALSE(model.AccessUnderWay());
}

} // namespace
