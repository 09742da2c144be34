#pragma once
// Ticks for an axis that counts (accesses, misses): whole numbers at round steps of 1, 2 or 5
// times a power of ten, labelled with their thousands grouped, so that a label never stands for a
// fraction it rounds.

#include <QString>

#include <cstdint>

class QCategoryAxis;

namespace ChartTicks {
// The smallest step of 1, 2 or 5 times a power of ten, and at least 1, that divides span into
// at most maxIntervals parts.
std::int64_t RoundStep(double span, int maxIntervals);

// Sets axis to the range [min, max] with a labelled tick at every multiple of a round step
// within it; the categories are replaced only when the ticks change.
void SetCountRange(QCategoryAxis *axis, double min, double max, int maxIntervals = 6);
} // namespace ChartTicks
