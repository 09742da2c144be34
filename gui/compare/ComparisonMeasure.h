#pragma once
// The figures a comparison shows of one run: what the chart can put on its y axis, and the texts
// the table writes, as the simulation window's results box writes them.

#include "explain/Figures.h"
#include "sweep/HierarchySweep.h"
#include "sweep/Sweep.h"

#include <QLocale>
#include <QString>

#include <array>
#include <cstdint>
#include <optional>

// After the single cache's measures, those of a hierarchy's lower levels: a level's local miss
// ratio (its misses over its own accesses), its global miss ratio (its misses over the
// processor's accesses), and the textbook AMAT from the local miss ratios (THierarchy::Amat).
// A run of a single cache has none of them.
enum class TComparisonMeasure : std::uint8_t {
  HitRatio,
  MissRatio,
  AverageAccessTime,
  Traffic,
  L2LocalMissRatio,
  L2GlobalMissRatio,
  L3LocalMissRatio,
  L3GlobalMissRatio,
  Amat,
};

// The measures of a single cache's figures; the y axis offers them first.
inline constexpr std::array<TComparisonMeasure, 4> ComparisonMeasures = {
    TComparisonMeasure::HitRatio, TComparisonMeasure::MissRatio,
    TComparisonMeasure::AverageAccessTime, TComparisonMeasure::Traffic};
// The measures of a hierarchy's levels, after them.
inline constexpr std::array<TComparisonMeasure, 5> HierarchyMeasures = {
    TComparisonMeasure::L2LocalMissRatio, TComparisonMeasure::L2GlobalMissRatio,
    TComparisonMeasure::L3LocalMissRatio, TComparisonMeasure::L3GlobalMissRatio,
    TComparisonMeasure::Amat};

// A share between 0 and 1: the hit and miss ratios, the levels' too.
bool IsRatioMeasure(TComparisonMeasure measure);

// The misses of the measure's level and what they are counted against, of a run of a hierarchy;
// nothing for a measure that is not a level's ratio, or a level the run has not.
struct TMeasureShare {
  std::int64_t Part = 0, Whole = 0;
};
std::optional<TMeasureShare> LevelShare(const THierarchyOutcome &levels,
                                        TComparisonMeasure measure);

// As the chart's y axis and the measure's list name it.
QString MeasureName(TComparisonMeasure measure);

// The traffic, bytes moved between cache and memory (TFigureId::TrafficBytes), in a sentence for
// the tool tips that show it. The program charges every memory access (a block fetched, a word
// written through or around the cache, a block written back) the bus transfers of a whole block,
// TransfersPerBlock of them, in its average access time; the traffic counts the same transfers,
// each as wide as the bus: MemoryAccesses x TransfersPerBlock x LineWidth, which is
// MemoryAccesses x BlockSize.
QString TrafficDefinition();

// The figure of the table of figures that the measure shows.
TFigureId FigureOfMeasure(TComparisonMeasure measure);

// Whether the outcome counted what the measure needs: every measure for a run of its own, the
// hit and miss ratios alone for an outcome from the miss-ratio curve (TRunOutcome::FromMissCurve).
bool MeasureCounted(const TRunOutcome &outcome, TComparisonMeasure measure);

// The measure's value of a run for the chart; nothing where it has none (an average access time
// whose times are not whole numbers, a run of no access, a measure not counted).
std::optional<double> MeasureValue(const TRunOutcome &outcome, TComparisonMeasure measure);
// With a hierarchy's levels (null for a single cache), the levels' measures too.
std::optional<double> MeasureValue(const TRunOutcome &outcome, const THierarchyOutcome *levels,
                                   TComparisonMeasure measure);

// The measure's value as the table writes it in locale: the ratios with three decimals and the
// locale's decimal separator, the time in nanoseconds with " ns", the bytes as the locale writes
// whole numbers. Empty where the measure has no value or was not counted.
QString MeasureText(const TRunOutcome &outcome, TComparisonMeasure measure, const QLocale &locale);
// With a hierarchy's levels (null for a single cache): a level's ratio as the ratios, the AMAT in
// nanoseconds with two decimals and " ns".
QString MeasureText(const TRunOutcome &outcome, const THierarchyOutcome *levels,
                    TComparisonMeasure measure, const QLocale &locale);
