#pragma once
// The figures a comparison shows of one run: what the chart can put on its y axis, and the texts
// the table writes, as the simulation window's results box writes them.

#include "explain/Figures.h"
#include "sweep/Sweep.h"

#include <QLocale>
#include <QString>

#include <array>
#include <cstdint>
#include <optional>

enum class TComparisonMeasure : std::uint8_t { HitRatio, MissRatio, AverageAccessTime, Traffic };

inline constexpr std::array<TComparisonMeasure, 4> ComparisonMeasures = {
    TComparisonMeasure::HitRatio, TComparisonMeasure::MissRatio,
    TComparisonMeasure::AverageAccessTime, TComparisonMeasure::Traffic};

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

// The measure's value as the table writes it in locale: the ratios with three decimals and the
// locale's decimal separator, the time in nanoseconds with " ns", the bytes as the locale writes
// whole numbers. Empty where the measure has no value or was not counted.
QString MeasureText(const TRunOutcome &outcome, TComparisonMeasure measure, const QLocale &locale);
