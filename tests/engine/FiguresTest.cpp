// The table of figures from records worked out by hand: each figure's value and its text, and
// where it has none. The names the outputs write are held by the command line's tests.

#include "explain/Figures.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// The hand trace of the command line's tests: 13 accesses, 2 writes, 3 hits, 12 memory accesses
// of one 256-byte transfer each, 7 compulsory, 2 capacity and 1 conflict miss, 6 evictions and 2
// write-backs.
constexpr TLevelStatistics HandTrace{.Addresses = 13,
                                     .Writes = 2,
                                     .Hits = 3,
                                     .CacheAccesses = 3,
                                     .MemoryAccesses = 12,
                                     .TransfersPerBlock = 1,
                                     .TransferBytes = 256,
                                     .Evictions = 6,
                                     .WriteBacks = 2,
                                     .CompulsoryMisses = 7,
                                     .CapacityMisses = 2,
                                     .ConflictMisses = 1};

// 16 accesses, 13 hits; 3 memory accesses of 32-byte blocks moved in 4 transfers of 8 bytes.
constexpr TLevelStatistics Sixteen{.Addresses = 16,
                                   .Writes = 5,
                                   .Hits = 13,
                                   .CacheAccesses = 13,
                                   .MemoryAccesses = 3,
                                   .TransfersPerBlock = 4,
                                   .TransferBytes = 8};

// One cache access and three memory accesses of 8 transfers: (10 + 100 * 3 * 8) / 4 = 602.5.
constexpr TLevelStatistics OnHalf{
    .Addresses = 4, .Hits = 1, .CacheAccesses = 1, .MemoryAccesses = 3, .TransfersPerBlock = 8};

const TAccessTimes Times{10, 100};
const TAccessTimes CacheTimeNotWhole{std::nullopt, 100};
const TAccessTimes MemoryTimeNotWhole{10, std::nullopt};

TEST(Figures, TheTableFromHandWorkedRecords) {
  struct TCase {
    const char *Name;
    TLevelStatistics Statistics;
    TAccessTimes Times;
    const char *Separator;
    TFigureId Id;
    std::int64_t Part, Whole;
    std::string Text;
  };
  const TCase cases[] = {
      {"addresses", HandTrace, Times, ".", TFigureId::Addresses, 13, 1, "13"},
      {"writes", HandTrace, Times, ".", TFigureId::Writes, 2, 1, "2"},
      {"hits", HandTrace, Times, ".", TFigureId::Hits, 3, 1, "3"},
      {"memory accesses", HandTrace, Times, ".", TFigureId::MemoryAccesses, 12, 1, "12"},
      {"3 / 13 = 0.2307...", HandTrace, Times, ".", TFigureId::HitRatio, 3, 13, "0.231"},
      {"10 / 13 = 0.7692...", HandTrace, Times, ".", TFigureId::MissRatio, 10, 13, "0.769"},
      {"(10 * 3 + 100 * 12) / 15", HandTrace, Times, ".", TFigureId::AverageAccessTime, 82, 1,
       "82"},
      {"12 blocks of 256 bytes", HandTrace, Times, ".", TFigureId::TrafficBytes, 3072, 1, "3072"},
      {"compulsory", HandTrace, Times, ".", TFigureId::CompulsoryMisses, 7, 1, "7"},
      {"capacity", HandTrace, Times, ".", TFigureId::CapacityMisses, 2, 1, "2"},
      {"conflict", HandTrace, Times, ".", TFigureId::ConflictMisses, 1, 1, "1"},
      {"evictions", HandTrace, Times, ".", TFigureId::Evictions, 6, 1, "6"},
      {"write-backs", HandTrace, Times, ".", TFigureId::WriteBacks, 2, 1, "2"},
      // Ratios take the separator they are given and round a half up, as the results box does.
      {"13 / 16 = 0.8125", Sixteen, Times, ",", TFigureId::HitRatio, 13, 16, "0,813"},
      {"3 / 16 = 0.1875", Sixteen, Times, ",", TFigureId::MissRatio, 3, 16, "0,188"},
      // Every memory access costs the transfers of a block, in time and in bytes.
      {"(10 * 13 + 100 * 3 * 4) / 16 = 83.125", Sixteen, Times, ",", TFigureId::AverageAccessTime,
       83, 1, "83"},
      {"3 blocks of 4 transfers of 8 bytes", Sixteen, Times, ",", TFigureId::TrafficBytes, 96, 1,
       "96"},
      // The average rounds a half to the even neighbour.
      {"2410 / 4 = 602.5", OnHalf, Times, ".", TFigureId::AverageAccessTime, 602, 1, "602"},
      // A time that is not a whole number leaves the average without a value and a text.
      {"no cache time", HandTrace, CacheTimeNotWhole, ".", TFigureId::AverageAccessTime, 0, 0, ""},
      {"no memory time", HandTrace, MemoryTimeNotWhole, ".", TFigureId::AverageAccessTime, 0, 0,
       ""},
      // Before any access: the ratios have no value but read "0.000"; the average is 0.
      {"no access: hit ratio", {}, Times, ".", TFigureId::HitRatio, 0, 0, "0.000"},
      {"no access: miss ratio", {}, Times, ",", TFigureId::MissRatio, 0, 0, "0,000"},
      {"no access: average", {}, Times, ".", TFigureId::AverageAccessTime, 0, 1, "0"},
      {"no access, no time: average",
       {},
       CacheTimeNotWhole,
       ".",
       TFigureId::AverageAccessTime,
       0,
       0,
       ""},
  };
  for (const TCase &c : cases) {
    SCOPED_TRACE(c.Name);
    const TFigureTable table(c.Statistics, c.Times, c.Separator);
    const TLevelFigure &figure = table[c.Id];
    EXPECT_EQ(figure.Id, c.Id);
    EXPECT_EQ(figure.Key, FigureKey(c.Id));
    EXPECT_EQ(figure.Part, c.Part);
    EXPECT_EQ(figure.Whole, c.Whole);
    EXPECT_EQ(figure.HasValue(), c.Whole != 0);
    if (figure.HasValue()) {
      EXPECT_DOUBLE_EQ(figure.Value(), static_cast<double>(c.Part) / static_cast<double>(c.Whole));
    }
    EXPECT_EQ(figure.Text, c.Text);
    // One figure alone is the table's.
    const TLevelFigure alone = LevelFigure(c.Statistics, c.Times, c.Id, c.Separator);
    EXPECT_EQ(alone.Part, figure.Part);
    EXPECT_EQ(alone.Whole, figure.Whole);
    EXPECT_EQ(alone.Text, figure.Text);
  }
}

} // namespace
