/*
 * Turns the statistics of one cache level into a row of texts, and supplies the names that go with
 * them. The name table and the row are tied by position alone, so entry i of one describes entry i
 * of the other. Level names are built separately, from the hierarchy settings.
 */
#include "LevelFigures.h"

#include "explain/Figures.h"
#include "model/Results.h"

// The order must match the list LevelFigureTexts returns; a figure added or moved here needs the
// same change there, which the compiler does not check.
const std::array<TLevelFigureName, 13> LevelFigureNames{{
    {"accesses", "", "accesses", "Dostopi"},
    {"reads", "", "reads", "Branja"},
    {"writes", "", "writes", "Pisanja"},
    {"hits", "", "hits", "Zadetki"},
    {"compulsory", "misses", "compulsory_misses", "Obvezne zgrešitve"},
    {"capacity", "misses", "capacity_misses", "Kapacitetne zgrešitve"},
    {"conflict", "misses", "conflict_misses", "Konfliktne zgrešitve"},
    {"local_miss_ratio", "", "local_miss_ratio", "Lokalni delež zgrešitev"},
    {"global_miss_ratio", "", "global_miss_ratio", "Globalni delež zgrešitev"},
    {"evictions", "", "evictions", "Izrinjeni bloki"},
    {"write_backs", "", "write_backs", "Pisanja nazaj"},
    {"back_invalidations", "", "back_invalidations", "Razveljavitve navzgor"},
    {"bytes_to_next", "", "bytes_to_next", "Bajti naslednjemu nivoju"},
}};

std::int64_t BackInvalidations(const TLevelStatistics &level) {
  return level.BackInvalidations;
}

// Reads are derived as addresses less writes. The global miss ratio passes this level's misses
// with processorAccesses: 100 addresses, 60 hits and 1000 processor accesses give 40 against 1000.
std::vector<std::string> LevelFigureTexts(const TLevelStatistics &level,
                                          const TSimSettings &levelSettings,
                                          std::int64_t processorAccesses) {
  const TFigureTable figures(level, AccessTimesOf(levelSettings), ".");
  const auto text = [&](TFigureId id) { return figures[id].Text; };
  return {text(TFigureId::Addresses), std::to_string(level.Addresses - level.Writes),
          text(TFigureId::Writes), text(TFigureId::Hits), text(TFigureId::CompulsoryMisses),
          text(TFigureId::CapacityMisses), text(TFigureId::ConflictMisses),
          text(TFigureId::MissRatio),
          FormatHitRatio(level.Addresses - level.Hits, processorAccesses, "."),
          text(TFigureId::Evictions), text(TFigureId::WriteBacks),
          std::to_string(BackInvalidations(level)),
          // What the level sends on, each transfer as the bus moves a block.
          text(TFigureId::TrafficBytes)};
}

// Names run from level 0 upwards; a count of zero gives an empty list.
std::vector<std::string> LevelNames(const THierarchySettings &settings, std::size_t levels) {
  std::vector<std::string> names;
  for (std::size_t level = 0; level < levels; ++level)
    names.emplace_back(settings.CacheName(level));
  return names;
}
