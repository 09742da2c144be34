// A trace that grows while models run it: every access read back as it was appended, across the
// blocks and at the limit; runs beside the reader, ahead of it or behind it, giving the figures of
// the whole trace; and a reading that fails stopping every run, also one that ends by an exception.

#include "TraceFeed.h"
#include "Sweep.h"
#include "TraceParser.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdint>
#include <memory>
#include <string>
#include <thread>
#include <vector>

namespace {

// count accesses over a few megabytes, with runs of neighbouring words and some writes.
std::vector<TTraceAccess> Accesses(std::size_t count) {
  std::vector<TTraceAccess> accesses;
  accesses.reserve(count);
  std::uint32_t address = 0;
  for (std::uint32_t i = 0; i < count; ++i) {
    address = i % 7 == 0 ? i * 2654435761u % (4u << 20) : address + 4;
    accesses.push_back({address, i % 5 == 1});
  }
  return accesses;
}

// Every access of the feed equal to those given, and the feed complete with them.
void ExpectHolds(const TTraceFeed &feed, const std::vector<TTraceAccess> &accesses) {
  ASSERT_EQ(feed.Wait(accesses.size() + 1), accesses.size());
  EXPECT_TRUE(feed.EndsAt(accesses.size()));
  EXPECT_FALSE(feed.EndsAt(accesses.size() - 1));
  for (std::size_t i = 0; i < accesses.size(); ++i)
    if (!(feed[i] == accesses[i])) {
      ADD_FAILURE() << "access " << i;
      return;
    }
}

TEST(TraceFeed, HoldsEveryAccessAsAppendedAndAsLoadedWhole) {
  struct Case {
    std::size_t Count, Room;
  };
  // Around the ends of the first blocks (4096, then twice as many each) and of a published block.
  const Case cases[] = {{1, 1},         {4095, 4095},   {4096, 4096},
                        {4097, 100000}, {12288, 12288}, {12289, 12289},
                        {65536, 65536}, {65537, 65537}, {200000, 1u << 30}};
  for (const Case &c : cases) {
    SCOPED_TRACE(std::to_string(c.Count) + " accesses, room for " + std::to_string(c.Room));
    const std::vector<TTraceAccess> accesses = Accesses(c.Count);
    TTraceFeed grown(c.Room);
    for (const TTraceAccess &access : accesses)
      grown.Append(access);
    EXPECT_FALSE(grown.EndsAt(c.Count)) << "complete before Finish";
    grown.Finish();
    ExpectHolds(grown, accesses);
    EXPECT_EQ(grown.Whole(), nullptr);

    const auto whole = std::make_shared<TTrace>();
    whole->Accesses = accesses;
    const TTraceFeed loaded(whole);
    ExpectHolds(loaded, accesses);
    EXPECT_EQ(loaded.Whole(), whole.get());
  }
}

std::vector<TSimSettings> ThreeCaches() {
  std::vector<TSimSettings> configurations(3);
  configurations[0].CacheSize = 1024;
  configurations[1].CacheSize = 8192;
  configurations[1].Organization = orSetAssociative;
  configurations[1].Sets = 4;
  configurations[1].Replacement = rpLRU;
  configurations[2].CacheSize = 65536;
  configurations[2].WriteHit = mpWriteBack;
  for (TSimSettings &settings : configurations)
    settings.MemorySize = 4u << 20;
  return configurations;
}

// Appends the accesses on a thread of its own, pausing after every pauseEvery of them (0: never).
std::jthread Reader(TTraceFeed &feed, const std::vector<TTraceAccess> &accesses,
                    std::size_t pauseEvery) {
  return std::jthread([&feed, &accesses, pauseEvery] {
    for (std::size_t i = 0; i < accesses.size(); ++i) {
      feed.Append(accesses[i]);
      if (pauseEvery != 0 && (i + 1) % pauseEvery == 0)
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    feed.Finish();
  });
}

TEST(TraceFeed, RunsBesideTheReaderGiveTheFiguresOfTheWholeTrace) {
  const std::vector<TTraceAccess> accesses = Accesses(300000);
  const auto whole = std::make_shared<TTrace>();
  whole->Accesses = accesses;
  struct Case {
    const char *Name;
    std::int64_t RunAccesses;
    std::size_t PauseEvery; // the runs catch up with the reader and wait, again and again
    bool ReadFirst;         // the reader is done before the runs start
  };
  const Case cases[] = {
      {"reader ahead", 1000000, 0, true},
      {"runs catching up", 1000000, 30000, false},
      {"runs shorter than the trace", 123457, 30000, false},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.Name);
    const std::vector<TRunOutcome> expected =
        RunSweep(ThreeCaches(), TRunStream{.Trace = whole, .Seed = 7, .Accesses = c.RunAccesses});
    const auto feed = std::make_shared<TTraceFeed>(accesses.size());
    std::vector<TRunOutcome> outcomes;
    {
      std::jthread reader = Reader(*feed, accesses, c.PauseEvery);
      if (c.ReadFirst) reader.join();
      outcomes =
          RunSweep(ThreeCaches(), TRunStream{.Seed = 7, .Accesses = c.RunAccesses, .Feed = feed});
    }
    ASSERT_EQ(outcomes.size(), expected.size());
    for (std::size_t i = 0; i < outcomes.size(); ++i) {
      EXPECT_TRUE(outcomes[i].Completed);
      EXPECT_EQ(outcomes[i].Figures, expected[i].Figures) << "configuration " << i;
      EXPECT_EQ(outcomes[i].Figures.Addresses,
                std::min<std::int64_t>(c.RunAccesses, static_cast<std::int64_t>(accesses.size())));
    }
  }
}

TEST(TraceFeed, AFailedReadingStopsEveryRunUnfinished) {
  const std::vector<TTraceAccess> accesses = Accesses(150000);
  for (const std::size_t failAfter : {std::size_t{0}, std::size_t{100000}}) {
    SCOPED_TRACE("failed after " + std::to_string(failAfter));
    const auto feed = std::make_shared<TTraceFeed>(accesses.size());
    std::vector<TRunOutcome> outcomes;
    {
      const std::jthread reader([&] {
        for (std::size_t i = 0; i < failAfter; ++i)
          feed->Append(accesses[i]);
        std::this_thread::sleep_for(std::chrono::milliseconds(20)); // the runs wait by now
        feed->Fail();
        feed->Finish(); // too late: the feed stays failed
      });
      outcomes = RunSweep(ThreeCaches(), TRunStream{.Seed = 7, .Accesses = 1000000, .Feed = feed});
    }
    EXPECT_EQ(feed->Wait(failAfter + 1), std::nullopt);
    EXPECT_FALSE(feed->EndsAt(failAfter));
    for (const TRunOutcome &outcome : outcomes) {
      EXPECT_FALSE(outcome.Completed);
      EXPECT_LE(outcome.Figures.Addresses, static_cast<std::int64_t>(failAfter));
    }
  }
}

TEST(TraceFeed, AParserThatEndsWithoutFinishingFailsItsFeed) {
  TTraceFeed feed(1000);
  {
    TTraceParser parser("sled.txt", TTraceOptions{.MaxAccesses = 1000}, &feed);
    ASSERT_TRUE(parser.Feed(" L 10,4\n S 20,4\n"));
  } // as when the reading throws
  EXPECT_EQ(feed.Wait(3), std::nullopt);

  TTraceFeed finished(1000);
  {
    TTraceParser parser("sled.txt", TTraceOptions{.MaxAccesses = 1000}, &finished);
    ASSERT_TRUE(parser.Feed(" L 10,4\n S 20,4\n M 30,4"));
    const TTraceResult result = parser.Finish();
    ASSERT_TRUE(std::holds_alternative<TTrace>(result));
    EXPECT_EQ(std::get<TTrace>(result).Counts.AccessesKept, 4);
    EXPECT_TRUE(std::get<TTrace>(result).Accesses.empty());
  }
  ASSERT_EQ(finished.Wait(5), 4u);
  EXPECT_TRUE(finished.EndsAt(4));
  EXPECT_EQ(finished[3], (TTraceAccess{0x30, true}));
}

} // namespace
