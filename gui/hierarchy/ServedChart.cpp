/*
 * Paints one row for each level in use and one for memory, with a label and share on the left and
 * marks for single accesses on the right. The chart holds no copy of the data: it reads the rows
 * of the history on each painting, and the history's signals only ask for a new one. The history
 * is kept by reference and so must outlive the chart's use of it.
 */
#include "hierarchy/ServedChart.h"

#include "analysis/AnalysisTexts.h"
#include "hierarchy/HierarchyHistory.h"
#include "hierarchy/HierarchyStep.h"

#include <QPainter>

#include <array>

namespace {
// L1, L2, L3, memory: from the fastest to the slowest.
const std::array<QColor, LevelCount + 1> RowColours{QColor(0, 170, 0), QColor(230, 190, 0),
                                                    QColor(240, 120, 0), QColor(220, 0, 0)};
// Also the number of places across the plot, so marks keep their width and place while a short
// history fills up.
constexpr int Shown = 200; // the newest accesses drawn
} // namespace

TServedChart::TServedChart(const THierarchyHistory &history, std::size_t levels, QWidget *parent)
    : QWidget(parent), History(history), Levels(levels) {
  setObjectName(QStringLiteral("grfPostrezba"));
  setAccessibleName(QStringLiteral("Graf: kje so bili dostopi postreženi"));
  // Adding, removing and resetting rows each change the shares or the marks. Several update()
  // calls before the next painting are merged into one.
  connect(&history, &QAbstractItemModel::rowsInserted, this, [this] { update(); });
  connect(&history, &QAbstractItemModel::rowsRemoved, this, [this] { update(); });
  connect(&history, &QAbstractItemModel::modelReset, this, [this] { update(); });
}

void TServedChart::SetLevels(std::size_t levels) {
  Levels = levels;
  update();
}

QSize TServedChart::sizeHint() const {
  // Makes room for the largest number of rows, whatever Levels is, so SetLevels needs no new
  // layout.
  return {360, (fontMetrics().height() + 4) * static_cast<int>(LevelCount + 1) + 8};
}

void TServedChart::paintEvent(QPaintEvent *) {
  QPainter painter(this);
  painter.fillRect(rect(), palette().base());
  const auto &rows = History.Rows();
  const int rowCount = static_cast<int>(Levels) + 1;
  const int rowHeight = std::max(8, (height() - 8) / rowCount);
  // Measured on a sample label with the long name of memory, so that the plots of all rows begin
  // at the same x.
  const int labelWidth = fontMetrics().horizontalAdvance(QStringLiteral("pomnilnik 0,000 ")) + 6;
  std::array<std::int64_t, LevelCount + 1> served{};
  for (const THistoryRow &row : rows)
    ++served[row.ServedBy ? static_cast<std::size_t>(*row.ServedBy) : Levels];
  const int plotLeft = labelWidth, plotWidth = std::max(10, width() - labelWidth - 4);
  const auto first = rows.size() > Shown ? rows.size() - Shown : 0;
  // A plot 300 wide gives steps of 1.5 and marks of the least width, 2, which may overlap by a
  // pixel; one 1000 wide gives steps of 5 and marks of 4 with a gap.
  const double step = static_cast<double>(plotWidth) / Shown;
  for (int r = 0; r < rowCount; ++r) {
    const int top = 4 + r * rowHeight;
    const std::optional<TLevel> level =
        r < static_cast<int>(Levels) ? std::optional(static_cast<TLevel>(r)) : std::nullopt;
    painter.setPen(palette().text().color());
    painter.drawText(QRect(2, top, labelWidth - 4, rowHeight), Qt::AlignLeft | Qt::AlignVCenter,
                     ServedText(level) + QLatin1Char(' ') +
                         AnalysisTexts::Ratio(served[static_cast<std::size_t>(r)],
                                              static_cast<std::int64_t>(rows.size())));
    painter.setPen(QColor(220, 220, 220));
    painter.drawLine(plotLeft, top + rowHeight / 2, plotLeft + plotWidth, top + rowHeight / 2);
    // Memory takes the last colour whatever its row, so it looks the same with one level as with
    // three.
    const QColor colour = RowColours[level ? static_cast<std::size_t>(*level) : LevelCount];
    for (std::size_t i = first; i < rows.size(); ++i) {
      const std::size_t at =
          rows[i].ServedBy ? static_cast<std::size_t>(*rows[i].ServedBy) : Levels;
      if (at != static_cast<std::size_t>(r)) continue;
      // Worked out from the index each time, so rounding does not add up: at a step of 1.5 the
      // fourth mark stands at 4, not at 3.
      const int x = plotLeft + static_cast<int>(static_cast<double>(i - first) * step);
      painter.fillRect(x, top + 2, std::max(2, static_cast<int>(step) - 1), rowHeight - 4, colour);
    }
  }
}
