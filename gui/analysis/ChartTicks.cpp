#include "analysis/ChartTicks.h"

#include "widgets/GroupedNumber.h"

#include <QCategoryAxis>

#include <algorithm>
#include <cmath>

namespace ChartTicks {

std::int64_t RoundStep(double span, int maxIntervals) {
  const double wanted = span / std::max(1, maxIntervals);
  std::int64_t power = 1;
  // Exact in integers up to the largest count a run can reach, where a floating log10 would not be.
  for (;;) {
    for (const std::int64_t factor : {1, 2, 5})
      if (static_cast<double>(factor * power) >= wanted) return factor * power;
    power *= 10;
  }
}

void SetCountRange(QCategoryAxis *axis, double min, double max, int maxIntervals) {
  const std::int64_t step = RoundStep(max - min, maxIntervals);
  const auto first = static_cast<std::int64_t>(std::ceil(min / static_cast<double>(step))) * step;
  QStringList labels;
  for (std::int64_t tick = first; static_cast<double>(tick) <= max; tick += step)
    labels.push_back(GroupedNumber(tick));
  if (labels == axis->categoriesLabels()) {
    axis->setRange(min, max);
    return;
  }
  for (const QString &label : axis->categoriesLabels())
    axis->remove(label);
  // A category is labelled at its upper end; the first starts a step below the first tick, so that
  // the first tick is labelled too.
  axis->setStartValue(static_cast<double>(first - step));
  std::int64_t tick = first;
  for (const QString &label : labels) {
    axis->append(label, static_cast<double>(tick));
    tick += step;
  }
  axis->setRange(min, max); // after the categories, which may have widened it
}

} // namespace ChartTicks
