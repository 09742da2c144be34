// The runner's three outputs for a trace worked out by hand (data/hand.trace), and the records of
// a sweep with a combination the settings refuse; a generated run's record against its table of
// figures.
//
// The cache: direct-mapped, 4 slots of 256 bytes (slot = block mod 4), write-back, a bus as wide
// as a block (one transfer a block), memory 256k. Block by block, with the fully associative LRU
// shadow of 4 slots that tells capacity from conflict:
//   L 0      block 0 -> slot 0   compulsory
//   S 10     block 0             hit, write: slot 0 modified
//   L 400    block 4 -> slot 0   compulsory; evicts block 0, written back
//   L 0      block 0 -> slot 0   conflict (the shadow holds 0, 4); evicts 4
//   I 800    left out
//   L 100, 200, 300              compulsory, slots 1 to 3; the shadow drops 4
//   L 500    block 5 -> slot 1   compulsory; evicts 1; the shadow drops 0
//   L 400    block 4 -> slot 0   capacity (not in the shadow); evicts 0
//   M 200    block 2             two hits, a read and a write: slot 2 modified
//   L 600    block 6 -> slot 2   compulsory; evicts 2, written back
//   L 40100  0x100 in 256k       block 1 -> slot 1, capacity; evicts 5
// 13 accesses, 2 writes, 3 hits, 10 misses (7 compulsory, 2 capacity, 1 conflict), 6 evictions,
// 2 write-backs, 12 memory accesses (10 fetches, 2 write-backs), 1 address reduced. Hit ratio
// 3 / 13 = 0.2307... gives 0.231; average (10 * 3 + 100 * 12) / 15 = 82 ns. Every memory access
// moves a whole block, so the traffic is the bytes of 12 blocks: 12 * 256 = 3072 B.

#include "CliTestSupport.h"
#include "explain/Figures.h"
#include "settings/SettingAssignment.h"
#include "sweep/Sweep.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

const std::string HandTrace = std::string(CLI_TEST_DATA) + "/hand.trace";

std::vector<std::string> HandRun(const std::string &output) {
  return {"--trace",  HandTrace,
          "--set",    "Organization=orDirect",
          "--set",    "CacheSize=1k",
          "--set",    "BlockSize=256",
          "--set",    "LineWidth=256",
          "--set",    "MemorySize=256k",
          "--set",    "WriteHit=mpWriteBack",
          "--seed",   "1",
          "--output", output};
}

const std::string HandSettingsText =
    "Organization=orDirect, Replacement=rpFIFO, WriteHit=mpWriteBack, "
    "WriteMiss=mpWriteAllocate, AddressPattern=apSequential, RunMode=rmAnimated, "
    "CacheSize=1024, MemorySize=262144, BlockSize=256, WordSize=2, LineWidth=256, Sets=2, "
    "MaxSegSize=16384, WritePercent=10, StepInterval=1000, AddressCount=10000, "
    "MemAccessTime=100, CacheAccessTime=10";

TEST(Report, HandTraceAsText) {
  const test::TCliRun run = test::RunCli(HandRun("text"));
  ASSERT_EQ(run.Status, esDone) << run.Err;
  EXPECT_EQ(run.Err, "");
  EXPECT_EQ(run.Out, "Seme: 1\n"
                     "Sled: " +
                         HandTrace +
                         " (oblika access; vrstic 14, dostopov 13, izpuščenih ukazov 1, "
                         "preskočenih vrstic 1)\n"
                         "Nastavitve: " +
                         HandSettingsText +
                         "\n\n"
                         "Število naslovov: 13\n"
                         "Število pisanj: 2\n"
                         "Število zadetkov v predpomnilniku: 3\n"
                         "Število dostopov do pomnilnika: 12\n"
                         "Verjetnost zadetka: 0.231\n"
                         "Povprečen čas dostopa: 82 ns\n"
                         "Promet s pomnilnikom: 3072 B\n"
                         "Zgrešitve: obvezne 7, kapacitetne 2, konfliktne 1\n"
                         "Izrinjeni bloki: 6\n"
                         "Pisanja nazaj: 2\n"
                         "Naslovi sledi, vzeti po modulu velikosti pomnilnika: 1\n");
}

TEST(Report, HandTraceAsJson) {
  const test::TCliRun run = test::RunCli(HandRun("json"));
  ASSERT_EQ(run.Status, esDone) << run.Err;
  EXPECT_EQ(run.Out,
            R"({"addresses":13,"writes":2,"hits":3,"memory_accesses":12,"hit_ratio":0.231,)"
            R"("average_access_time_ns":82,"traffic_bytes":3072,)"
            R"("misses":{"compulsory":7,"capacity":2,"conflict":1},)"
            R"("evictions":6,"write_backs":2,"seed":1,"trace":{"file":")" +
                HandTrace +
                R"(","format":"access","lines_read":14,"accesses":13,)"
                R"("instructions_left_out":1,"lines_skipped":1,"addresses_reduced":1,)"
                R"("truncated":false},"refused":null,"settings":{"Organization":"orDirect",)"
                R"("Replacement":"rpFIFO","WriteHit":"mpWriteBack",)"
                R"("WriteMiss":"mpWriteAllocate","AddressPattern":"apSequential",)"
                R"("RunMode":"rmAnimated","CacheSize":1024,"MemorySize":262144,)"
                R"("BlockSize":256,"WordSize":2,"LineWidth":256,"Sets":2,"MaxSegSize":16384,)"
                R"("WritePercent":10,"StepInterval":1000,"AddressCount":10000,)"
                R"("MemAccessTime":"100","CacheAccessTime":"10"}})"
                "\n");
}

const std::string CsvHeader =
    "addresses,writes,hits,memory_accesses,hit_ratio,average_access_time_ns,traffic_bytes,"
    "compulsory_misses,capacity_misses,conflict_misses,evictions,write_backs,seed,trace,"
    "addresses_reduced,"
    "Organization,Replacement,WriteHit,WriteMiss,AddressPattern,RunMode,CacheSize,MemorySize,"
    "BlockSize,WordSize,LineWidth,Sets,MaxSegSize,WritePercent,StepInterval,AddressCount,"
    "MemAccessTime,CacheAccessTime,refused\r\n";

TEST(Report, HandTraceAsCsv) {
  const test::TCliRun run = test::RunCli(HandRun("csv"));
  ASSERT_EQ(run.Status, esDone) << run.Err;
  EXPECT_EQ(run.Out, CsvHeader + "13,2,3,12,0.231,82,3072,7,2,1,6,2,1," + HandTrace +
                         ",1,orDirect,rpFIFO,mpWriteBack,mpWriteAllocate,apSequential,rmAnimated,"
                         "1024,262144,256,2,256,2,16384,10,1000,10000,100,10,\r\n");
}

// A sweep of the memory size reads the trace for the largest one: the address 0x40100 stays
// whole in 1M and is reduced only in 256k, where it falls on block 1 as above; in 1M it is
// block 0x401, slot 1 again, a compulsory miss in place of a capacity one.
TEST(Report, SweptMemorySizeReducesEachConfigurationsOwnAddresses) {
  std::vector<std::string> args = HandRun("csv");
  args.insert(args.end(), {"--sweep", "MemorySize=256k,1M"});
  const test::TCliRun run = test::RunCli(args);
  ASSERT_EQ(run.Status, esDone) << run.Err;
  const std::string common =
      "orDirect,rpFIFO,mpWriteBack,mpWriteAllocate,apSequential,rmAnimated,1024,";
  EXPECT_EQ(run.Out, CsvHeader + "13,2,3,12,0.231,82,3072,7,2,1,6,2,1," + HandTrace + ",1," +
                         common + "262144,256,2,256,2,16384,10,1000,10000,100,10,\r\n" +
                         "13,2,3,12,0.231,82,3072,8,1,1,6,2,1," + HandTrace + ",0," + common +
                         "1048576,256,2,256,2,16384,10,1000,10000,100,10,\r\n");
}

// Every figure of a generated run's JSON record is the table of figures' text of the same run,
// under its own key, the miss classes in their object.
TEST(Report, JsonWritesTheTableOfFigures) {
  const std::vector<std::string> assignments{"AddressPattern=apRandom",
                                             "MemorySize=256k",
                                             "Organization=orSetAssociative",
                                             "Sets=4",
                                             "WriteHit=mpWriteBack",
                                             "BlockSize=32",
                                             "LineWidth=8",
                                             "CacheAccessTime=3",
                                             "MemAccessTime=$2A"};
  TSimSettings settings;
  std::vector<std::string> args{"--seed", "31", "--addresses", "4000", "--output", "json"};
  for (const std::string &assignment : assignments) {
    settings = std::get<TSimSettings>(ApplySettingAssignment(settings, assignment));
    args.insert(args.end(), {"--set", assignment});
  }
  const test::TCliRun run = test::RunCli(args);
  ASSERT_EQ(run.Status, esDone) << run.Err;
  const TRunOutcome alone = RunConfiguration(settings, TRunStream{.Seed = 31, .Accesses = 4000});
  const TFigureTable figures(alone.Figures, AccessTimesOf(settings), ".");
  const auto member = [&](TFigureId id, bool inGroup) {
    const TLevelFigure &figure = figures[id];
    return "\"" + std::string(inGroup ? figure.KeyInGroup : figure.Key) + "\":" + figure.Text;
  };
  for (const TFigureId id :
       {TFigureId::Addresses, TFigureId::Writes, TFigureId::Hits, TFigureId::MemoryAccesses,
        TFigureId::HitRatio, TFigureId::AverageAccessTime, TFigureId::TrafficBytes,
        TFigureId::Evictions, TFigureId::WriteBacks})
    EXPECT_NE(run.Out.find(member(id, false) + ","), std::string::npos) << member(id, false);
  EXPECT_NE(run.Out.find("\"misses\":{" + member(TFigureId::CompulsoryMisses, true) + "," +
                         member(TFigureId::CapacityMisses, true) + "," +
                         member(TFigureId::ConflictMisses, true) + "},"),
            std::string::npos)
      << run.Out;
  EXPECT_GT(figures[TFigureId::WriteBacks].Part, 0);
  EXPECT_GT(figures[TFigureId::ConflictMisses].Part, 0);
  // Write-back with write-allocate: every memory access moves one 32-byte block, in four 8-byte
  // transfers, so the traffic is 32 bytes a memory access.
  EXPECT_EQ(figures[TFigureId::TrafficBytes].Part, alone.Figures.MemoryAccesses * 32);
  EXPECT_GT(alone.Figures.MemoryAccesses, 0);
}

// 1k of 256-byte blocks is 4 slots: 2 sets fit, 16 do not. The refused combination has its
// record, with the reason, and the run goes on.
std::vector<std::string> SweepWithRefusal(const std::string &output) {
  return {"--set",       "Organization=orSetAssociative",
          "--set",       "CacheSize=1k",
          "--set",       "BlockSize=256",
          "--set",       "CacheAccessTime=1,\"5",
          "--sweep",     "Sets=16,2",
          "--seed",      "3",
          "--addresses", "2000",
          "--output",    output};
}

const std::string SetsRefusal =
    "Število setov (16) presega število blokov v predpomnilniku (4). Povečajte velikost "
    "predpomnilnika, zmanjšajte velikost bloka ali zmanjšajte število setov.";

TEST(Report, RefusedCombinationAsText) {
  const test::TCliRun run = test::RunCli(SweepWithRefusal("text"));
  ASSERT_EQ(run.Status, esDone) << run.Err;
  // After the colon in lower case.
  const std::string refusal = "število" + SetsRefusal.substr(std::string_view("Število").size());
  EXPECT_NE(run.Out.find("\nKonfiguracija 1 od 2: Sets=16\nZavrnjena: " + refusal +
                         "\n\nKonfiguracija 2 od 2: Sets=2\nŠtevilo naslovov: 2000\n"),
            std::string::npos)
      << run.Out;
  // The swept setting is left out of the settings the configurations share.
  EXPECT_EQ(run.Out.find("Sets=2,"), std::string::npos);
  // "1,"5" is no whole number: the average has no figure.
  EXPECT_NE(run.Out.find("Povprečen čas dostopa: ni določen"), std::string::npos);
}

TEST(Report, RefusedCombinationAsJson) {
  const test::TCliRun run = test::RunCli(SweepWithRefusal("json"));
  ASSERT_EQ(run.Status, esDone) << run.Err;
  const std::size_t lineEnd = run.Out.find('\n');
  ASSERT_NE(lineEnd, std::string::npos);
  const std::string refused = run.Out.substr(0, lineEnd), ran = run.Out.substr(lineEnd + 1);
  EXPECT_TRUE(refused.starts_with(
      R"({"addresses":null,"writes":null,"hits":null,"memory_accesses":null,"hit_ratio":null,)"
      R"("average_access_time_ns":null,"traffic_bytes":null,"misses":null,"evictions":null,)"
      R"("write_backs":null,)"
      R"("seed":3,"trace":null,"refused":{"setting":"Sets","reason":")" +
      SetsRefusal + R"("},"settings":{"Organization":"orSetAssociative",)"))
      << refused;
  EXPECT_NE(refused.find(R"("Sets":16,)"), std::string::npos);
  EXPECT_TRUE(ran.starts_with(R"({"addresses":2000,)")) << ran;
  // The traffic does not depend on the times, so it has its figure.
  EXPECT_NE(ran.find(R"("average_access_time_ns":null,"traffic_bytes":)"), std::string::npos);
  EXPECT_EQ(ran.find(R"("traffic_bytes":null)"), std::string::npos);
  EXPECT_NE(ran.find(R"(,"misses":{"compulsory":)"), std::string::npos);
  EXPECT_NE(ran.find(R"("refused":null,)"), std::string::npos);
  EXPECT_NE(ran.find(R"("CacheAccessTime":"1,\"5"}})"), std::string::npos);
  EXPECT_TRUE(ran.ends_with("}\n"));
  EXPECT_EQ(ran.find('\n'), ran.size() - 1);
}

TEST(Report, RefusedCombinationAsCsvQuotesWhatNeedsIt) {
  const test::TCliRun run = test::RunCli(SweepWithRefusal("csv"));
  ASSERT_EQ(run.Status, esDone) << run.Err;
  // The reason and the access time hold commas, the time a quote too: both are quoted, the
  // quote doubled.
  EXPECT_NE(run.Out.find(CsvHeader +
                         ",,,,,,,,,,,,3,,,orSetAssociative,rpFIFO,mpWriteThrough,"
                         "mpWriteAllocate,apSequential,rmAnimated,1024,16777216,256,"
                         "2,2,16,16384,10,1000,10000,100,\"1,\"\"5\",\"" +
                         SetsRefusal + "\"\r\n2000,"),
            std::string::npos)
      << run.Out;
  EXPECT_TRUE(run.Out.ends_with(",2,16384,10,1000,10000,100,\"1,\"\"5\",\r\n")) << run.Out;
}

} // namespace
