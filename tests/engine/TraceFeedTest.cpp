// A trace that grows while models run it: every access read back as it was appended, and as a
// trace loaded whole; the window's bounds (the reader waits while it is full, until the slowest
// reader releases or leaves, and a failed reading wakes every reader); runs beside the reader,
// ahead of it or behind it, through windows down to two accesses and with several configurations
// on one worker, giving the figures of the whole trace; a reading that fails stopping every run,
// also one that ends by an exception or is stopped; and runs that stop leaving the reader free.

#include "trace/TraceFeed.h"
#include "sweep/Sweep.h"
#include "trace/TraceParser.h"
#include "trace/TraceReader.h"

#include <gtest/gtest.h>

#include <atomic>
#include <bit>
#include <chrono>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <memory>
#include <optional>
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
  // Around the ends of a published block, with a window that holds them all and no reader to wait
  // for.
  for (const std::size_t count : {std::size_t{1}, std::size_t{4097}, std::size_t{65535},
                                  std::size_t{65536}, std::size_t{65537}, std::size_t{200000}}) {
    SCOPED_TRACE(std::to_string(count) + " accesses");
    const std::vector<TTraceAccess> accesses = Accesses(count);
    TTraceFeed grown(std::bit_ceil(count), 0);
    for (const TTraceAccess &access : accesses)
      grown.Append(access);
    EXPECT_FALSE(grown.EndsAt(count)) << "complete before Finish";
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

TEST(TraceFeed, CountsTheAddressesAtOrBeyondEachSize) {
  TTraceFeed feed(4, 0);
  for (const std::uint32_t address : {0u, 1u, 1023u, 1024u, 4095u, 4096u, 0xffffffffu})
    feed.Append({address, false});
  feed.Finish();
  EXPECT_EQ(feed.AccessesFrom(1), 6);
  EXPECT_EQ(feed.AccessesFrom(1024), 4);
  EXPECT_EQ(feed.AccessesFrom(4096), 2);
  EXPECT_EQ(feed.AccessesFrom(1u << 31), 1);
}

// Polls until done() holds; false after ten seconds, however loaded the machine.
template <class Done> bool Eventually(const Done &done) {
  const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(10);
  while (!done()) {
    if (std::chrono::steady_clock::now() > until) return false;
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  return true;
}

// The reader of a feed of 20 accesses on a thread of its own, counting those it has appended.
struct TCountingReader {
  explicit TCountingReader(TTraceFeed &feed)
      : Thread([&feed, this] {
          for (std::uint32_t i = 0; i < 20; ++i) {
            feed.Append({i * 4, false});
            Appended.store(i + 1);
          }
          feed.Finish();
        }) {}
  // Appended reaches count and stays there a while, as the reader waits for room.
  bool StopsAt(std::size_t count) const {
    if (!Eventually([&] { return Appended.load() >= count; })) return false;
    std::this_thread::sleep_for(std::chrono::milliseconds(30));
    return Appended.load() == count;
  }
  std::atomic<std::size_t> Appended{0};
  std::jthread Thread;
};

TEST(TraceFeed, TheReaderWaitsWhileTheWindowIsFullUntilTheSlowestReaderReleasesOrLeaves) {
  TTraceFeed feed(8, 2);
  TCountingReader reader(feed);
  EXPECT_TRUE(reader.StopsAt(8));
  ASSERT_EQ(feed.Wait(8), 8u) << "a full window is published";
  EXPECT_EQ(feed[7], (TTraceAccess{28, false}));
  feed.Release(0, 8);
  EXPECT_TRUE(reader.StopsAt(8)) << "reader 1 still holds the whole window";
  feed.Release(1, 3);
  EXPECT_TRUE(reader.StopsAt(11));
  ASSERT_EQ(feed.Wait(11), 11u);
  EXPECT_EQ(feed[10], (TTraceAccess{40, false})) << "the access after the window's end";
  feed.Leave(1); // its runs ended: only reader 0, at 8, holds the window
  EXPECT_TRUE(reader.StopsAt(16));
  feed.Leave(0);
  reader.Thread.join();
  EXPECT_EQ(feed.Wait(21), 20u);
  EXPECT_TRUE(feed.EndsAt(20));
  EXPECT_EQ(feed[19], (TTraceAccess{76, false}));
}

TEST(TraceFeed, AFailedReadingWakesEveryWaitingReader) {
  TTraceFeed feed(8, 3);
  std::vector<std::optional<std::size_t>> waited(3, std::size_t{0});
  {
    std::vector<std::jthread> readers;
    for (std::size_t r = 0; r < 3; ++r)
      readers.emplace_back([&feed, &waited, r] { waited[r] = feed.Wait(5 + r); });
    for (std::uint32_t i = 0; i < 4; ++i)
      feed.Append({i, false});
    std::this_thread::sleep_for(std::chrono::milliseconds(20)); // the readers wait by now
    feed.Fail();
  }
  for (const std::optional<std::size_t> &w : waited)
    EXPECT_EQ(w, std::nullopt);
}

// Four caches, one of them with random replacement, whose draws must follow as when it runs alone.
std::vector<TSimSettings> FourCaches() {
  std::vector<TSimSettings> configurations(4);
  configurations[0].CacheSize = 1024;
  configurations[1].CacheSize = 8192;
  configurations[1].Organization = orSetAssociative;
  configurations[1].Sets = 4;
  configurations[1].Replacement = rpLFU;
  configurations[2].CacheSize = 65536;
  configurations[2].WriteHit = mpWriteBack;
  configurations[3].CacheSize = 4096;
  configurations[3].Organization = orAssociative;
  configurations[3].Replacement = rpRandom;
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
  struct Case {
    const char *Name;
    std::size_t TraceAccesses;
    std::int64_t RunAccesses;
    std::size_t Window;
    unsigned Threads;       // the sweep's workers, each one of the feed's readers
    std::size_t PauseEvery; // the runs catch up with the reader and wait, again and again
    bool ReadFirst;         // the reader is done before the runs start
  };
  const Case cases[] = {
      {"reader ahead", 300000, 1000000, 1u << 19, 4, 0, true},
      {"runs catching up", 300000, 1000000, 1u << 20, 4, 30000, false},
      {"runs shorter than the trace", 300000, 123457, 1u << 20, 4, 30000, false},
      {"a window smaller than a published block", 300000, 1000000, 4096, 4, 0, false},
      {"two configurations on each worker", 300000, 1000000, 4096, 2, 30000, false},
      {"a window of two accesses", 20000, 1000000, 2, 3, 0, false},
      {"one worker, runs shorter than the trace", 100000, 54321, 1024, 1, 0, false},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.Name);
    const std::vector<TTraceAccess> accesses = Accesses(c.TraceAccesses);
    const auto whole = std::make_shared<TTrace>();
    whole->Accesses = accesses;
    const std::vector<TRunOutcome> expected =
        RunSweep(FourCaches(), TRunStream{.Trace = whole, .Seed = 7, .Accesses = c.RunAccesses});
    const auto feed = std::make_shared<TTraceFeed>(c.Window, c.Threads);
    std::vector<TRunOutcome> outcomes;
    {
      std::jthread reader = Reader(*feed, accesses, c.PauseEvery);
      if (c.ReadFirst) reader.join();
      outcomes = RunSweep(
          FourCaches(), TRunStream{.Seed = 7, .Accesses = c.RunAccesses, .Feed = feed}, c.Threads);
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
    const auto feed = std::make_shared<TTraceFeed>(1u << 17, 4);
    std::vector<TRunOutcome> outcomes;
    {
      const std::jthread reader([&] {
        for (std::size_t i = 0; i < failAfter; ++i)
          feed->Append(accesses[i]);
        std::this_thread::sleep_for(std::chrono::milliseconds(20)); // the runs wait by now
        feed->Fail();
        feed->Finish(); // too late: the feed stays failed
      });
      outcomes = RunSweep(FourCaches(), TRunStream{.Seed = 7, .Accesses = 1000000, .Feed = feed});
    }
    EXPECT_EQ(feed->Wait(failAfter + 1), std::nullopt);
    EXPECT_FALSE(feed->EndsAt(failAfter));
    for (const TRunOutcome &outcome : outcomes) {
      EXPECT_FALSE(outcome.Completed);
      EXPECT_LE(outcome.Figures.Addresses, static_cast<std::int64_t>(failAfter));
    }
  }
}

TEST(TraceFeed, StoppedRunsLeaveTheFeedSoThatTheReaderGoesOn) {
  // A trace far longer than the window: the reader waits for the runs until they stop and leave.
  const std::vector<TTraceAccess> accesses = Accesses(400000);
  const auto feed = std::make_shared<TTraceFeed>(1024, 2);
  std::atomic<bool> cancel{false};
  std::vector<TRunOutcome> outcomes;
  {
    const std::jthread reader = Reader(*feed, accesses, 0);
    const std::jthread stopper([&] {
      std::this_thread::sleep_for(std::chrono::milliseconds(5));
      cancel = true;
    });
    outcomes = RunSweep(FourCaches(), TRunStream{.Seed = 7, .Accesses = 1000000, .Feed = feed}, 2,
                        &cancel);
  } // the reader ends: not waiting for runs that left
  ASSERT_EQ(feed->Wait(accesses.size()), accesses.size());
  for (const TRunOutcome &outcome : outcomes)
    EXPECT_FALSE(outcome.Completed && outcome.Figures.Addresses < 400000);
}

TEST(TraceFeed, AStoppedReadingFailsItsFeed) {
  const std::string path = ::testing::TempDir() + "trace-feed-stopped.trace";
  std::ofstream(path) << " L 10,4\n S 20,4\n";
  TTraceFeed feed(1024, 0);
  const std::atomic<bool> stop{true};
  const TTraceResult result = ReadTraceFile(path, TTraceOptions{}, feed, &stop);
  std::filesystem::remove(path);
  ASSERT_TRUE(std::holds_alternative<TTraceError>(result));
  EXPECT_EQ(std::get<TTraceError>(result).Fault, TTraceFault::ReadFailed);
  EXPECT_NE(std::get<TTraceError>(result).Message.find("branje je prekinjeno"), std::string::npos);
  EXPECT_EQ(feed.Wait(1), std::nullopt);
}

TEST(TraceFeed, AParserThatEndsWithoutFinishingFailsItsFeed) {
  TTraceFeed feed(1024, 0);
  {
    TTraceParser parser("sled.txt", TTraceOptions{.MaxAccesses = 1000}, &feed);
    ASSERT_TRUE(parser.Feed(" L 10,4\n S 20,4\n"));
  } // as when the reading throws
  EXPECT_EQ(feed.Wait(3), std::nullopt);

  TTraceFeed finished(1024, 0);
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
