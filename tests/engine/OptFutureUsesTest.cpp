// The look-ahead of OPT: the generator's copy makes exactly the model's stream, and over a trace
// (loaded whole, or still being read) each access's next use and each access coming into view as
// the first to its block are those a plain scan of the future finds, at the edge of the view too
// and again after the look-ups are taken back.

#include "model/CacheModel.h"
#include "policies/FutureUses.h"
#include "trace/TraceFeed.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <random>
#include <thread>
#include <vector>

namespace {

constexpr std::int64_t View = TFutureUses::LookAheadAccesses;

TSimSettings Generated(TAddressPattern pattern) {
  TSimSettings s;
  s.AddressPattern = pattern;
  s.MemorySize = 262144;
  s.CacheSize = 4096;
  s.BlockSize = 16;
  s.WordSize = 4;
  s.WritePercent = 30;
  s.Organization = orAssociative;
  s.Replacement = rpFIFO; // draws nothing, as OPT does not
  return s;
}

TEST(OptFutureUses, GeneratorCopyMakesTheModelsStream) {
  for (const TAddressPattern pattern : {apRandom, apSequential, apSegment}) {
    SCOPED_TRACE(static_cast<int>(pattern));
    const TSimSettings settings = Generated(pattern);
    SetRandomState(20261225u);
    TCacheModel model(settings, {.Explanation = TExplanation::None});
    TFutureUses future(settings, nullptr);
    future.Begin(0, TStreamPosition{}, RandomState());
    for (std::int64_t access = 0; access < 20000; ++access) {
      model.RunAccesses(1);
      const auto block = static_cast<std::uint32_t>(model.CurAddress()) / settings.BlockSize;
      ASSERT_EQ(future.BlockOf(access), block) << "access " << access;
    }
  }
}

// Blocks of a trace, as a plain scan sees them: the next access to the same block within the
// view, and whether the access has no earlier one within it.
struct TPlainFuture {
  std::vector<std::int64_t> Next;
  std::vector<bool> FirstInView;
};

TPlainFuture Scan(const std::vector<std::uint32_t> &blocks, std::int64_t view) {
  TPlainFuture plain{std::vector<std::int64_t>(blocks.size(), TFutureUses::NoNextUse),
                     std::vector<bool>(blocks.size(), true)};
  std::map<std::uint32_t, std::int64_t> last;
  for (std::int64_t i = 0; i < static_cast<std::int64_t>(blocks.size()); ++i) {
    const auto found = last.find(blocks[static_cast<std::size_t>(i)]);
    if (found != last.end() && i - found->second <= view) {
      plain.Next[static_cast<std::size_t>(found->second)] = i;
      plain.FirstInView[static_cast<std::size_t>(i)] = false;
    }
    last[blocks[static_cast<std::size_t>(i)]] = i;
  }
  return plain;
}

// A stream of `count` blocks among a few dozen, with three blocks that recur only once, just
// within the view, at its edge and just beyond it.
std::vector<std::uint32_t> BlocksWithFarReturns(std::size_t count, std::int64_t view) {
  std::mt19937 draw(7);
  std::vector<std::uint32_t> blocks(count);
  for (auto &block : blocks)
    block = static_cast<std::uint32_t>(draw() % 48);
  const auto at = [&](std::int64_t i) -> std::uint32_t & {
    return blocks[static_cast<std::size_t>(i)];
  };
  at(10) = at(10 + view - 1) = 1000;
  at(20) = at(20 + view) = 1001;
  at(30) = at(30 + view + 1) = 1002;
  return blocks;
}

std::vector<TTraceAccess> AccessesOf(const std::vector<std::uint32_t> &blocks,
                                     std::uint32_t blockSize) {
  std::vector<TTraceAccess> accesses;
  accesses.reserve(blocks.size());
  for (std::size_t i = 0; i < blocks.size(); ++i)
    accesses.push_back(
        {blocks[i] * blockSize + static_cast<std::uint32_t>(i % blockSize), i % 3 == 0});
  return accesses;
}

// Begin for accesses 0 .. checked - 1, each then held against the plain scan, and once more
// after all of them, as far back as the view reaches, as taking the look-ups back reads them
// again.
void ExpectMatchesScan(TFutureUses &future, const TPlainFuture &plain, std::int64_t checked,
                       const std::function<void(std::int64_t)> &passed = {}) {
  const std::int64_t view = future.ViewAccesses();
  const auto total = static_cast<std::int64_t>(plain.Next.size());
  auto expect = [&](std::int64_t access) {
    EXPECT_EQ(future.NextUseAfter(access), plain.Next[static_cast<std::size_t>(access)])
        << "access " << access;
    const std::optional<TFutureUses::TDue> due = future.DueAt(access);
    const std::int64_t entering = access + view;
    const bool expected = entering < total && plain.FirstInView[static_cast<std::size_t>(entering)];
    ASSERT_EQ(due.has_value(), expected) << "access " << access;
    if (due) {
      EXPECT_EQ(due->Access, entering);
    }
  };
  for (std::int64_t access = 0; access < checked; ++access) {
    future.Begin(access, {}, 0);
    expect(access);
    if (passed) passed(access);
  }
  for (std::int64_t access = std::max<std::int64_t>(0, checked - view); access < checked; ++access)
    expect(access);
}

TEST(OptFutureUses, WholeTraceNextUsesAreThoseOfAScan) {
  TSimSettings settings = Generated(apRandom);
  const std::size_t count = static_cast<std::size_t>(View) + 200;
  const std::vector<std::uint32_t> blocks = BlocksWithFarReturns(count, View);
  auto trace = std::make_shared<TTrace>();
  trace->Accesses = AccessesOf(blocks, settings.BlockSize);
  TFutureUses future(settings, std::shared_ptr<const TTrace>(trace));
  EXPECT_EQ(future.ViewAccesses(), View);
  const TPlainFuture plain = Scan(blocks, View);
  ExpectMatchesScan(future, plain, 200);
  // Every access the first fill made known, not only those passed: it links them in an order of
  // its own.
  for (std::int64_t access = 200; future.Knows(access); ++access)
    ASSERT_EQ(future.NextUseAfter(access), plain.Next[static_cast<std::size_t>(access)])
        << "access " << access;
}

TEST(OptFutureUses, ShortTraceEndsTheView) {
  // Every next use lies within the trace; the accesses after its end are none.
  TSimSettings settings = Generated(apRandom);
  const std::vector<std::uint32_t> blocks{5, 6, 5, 7, 6, 5, 8};
  auto trace = std::make_shared<TTrace>();
  trace->Accesses = AccessesOf(blocks, settings.BlockSize);
  TFutureUses future(settings, std::shared_ptr<const TTrace>(trace));
  ExpectMatchesScan(future, Scan(blocks, View), static_cast<std::int64_t>(blocks.size()));
}

TEST(OptFutureUses, TraceBeingReadIsReadAheadWithinItsWindow) {
  // The view is a quarter of the feed's window, and the reader goes on as the run releases what
  // it passed, half a window at a time.
  TSimSettings settings = Generated(apRandom);
  constexpr std::size_t window = 4096;
  const std::int64_t view = window / 4;
  const std::vector<std::uint32_t> blocks = BlocksWithFarReturns(20000, view);
  const std::vector<TTraceAccess> accesses = AccessesOf(blocks, settings.BlockSize);
  auto feed = std::make_shared<TTraceFeed>(window, 1);
  std::jthread reader([&] {
    for (const TTraceAccess &access : accesses)
      feed->Append(access);
    feed->Finish();
  });
  TFutureUses future(settings, TModelTrace(std::shared_ptr<const TTraceFeed>(feed)));
  EXPECT_EQ(future.ViewAccesses(), view);
  const TPlainFuture plain = Scan(blocks, view);
  const auto total = static_cast<std::int64_t>(blocks.size());
  std::int64_t released = 0;
  ExpectMatchesScan(future, plain, total - view, [&](std::int64_t access) {
    if (access - released >= static_cast<std::int64_t>(window / 2)) {
      released = access;
      feed->Release(0, static_cast<std::size_t>(released));
    }
  });
  feed->Leave(0);
}

} // namespace
