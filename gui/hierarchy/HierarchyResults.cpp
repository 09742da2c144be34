/*
 * Shows the counters of each level in a table and, below it, two average access times written out
 * as formulas with their numbers. Show does the filling and may be called again after the
 * hierarchy has changed. AverageTimeLine and AmatLine build their text from the hierarchy alone,
 * without the widget; the steps of each formula are put together here, but the final result comes
 * from THierarchy.
 */
#include "hierarchy/HierarchyResults.h"

#include "analysis/AnalysisTexts.h"
#include "hierarchy/Hierarchy.h"
#include "model/Results.h"
#include "widgets/GroupedNumber.h"

#include <QHeaderView>
#include <QLabel>
#include <QLocale>
#include <QTableWidget>
#include <QVBoxLayout>

namespace {
// The order must match that of cells in Show, which fills the rows by index. The table takes its
// number of rows from this array.
const char *const RowNames[] = {
    "Dostopi",
    "Zadetki",
    "Zgrešitve",
    "obvezne",
    "kapacitetne",
    "konfliktne",
    "Lokalni delež zgrešitev",
    "Globalni delež zgrešitev",
    "Izpodrinjeni bloki",
    "Zapisi nazaj",
};

// A time that could not be read shows as a question mark, so the rest of the formula can still be
// written.
QString TimeText(std::optional<std::int32_t> ns) {
  return ns ? QString::number(*ns) : QStringLiteral("?");
}

// The settings hold the time as text, so it is parsed here; the result is empty when the text
// gives no number.
std::optional<std::int32_t> LevelNs(const THierarchy &h, std::size_t level) {
  return ParseTimeText(h.Settings.LevelSettings(level).CacheAccessTime);
}
} // namespace

// Four lists grow in step, a term per level and one for memory. With 6 hits at 10 ns, 3 at 20 ns
// and 1 memory access of 100 ns with one transfer, the numbers read (6 × 10 + 3 × 20 + 1 × 100 ×
// 1) / (6 + 3 + 1).
QString AverageTimeLine(const THierarchy &h) {
  QStringList symbols, numbers, sumSymbols, sumNumbers;
  for (std::size_t level = 0; level < h.LevelCount(); ++level) {
    const QString n = QString::number(level + 1);
    symbols << QStringLiteral("h%1 × t%1").arg(n);
    sumSymbols << QStringLiteral("h%1").arg(n);
    numbers << QStringLiteral("%1 × %2").arg(GroupedNumber(h.Statistics(level).Hits),
                                             TimeText(LevelNs(h, level)));
    sumNumbers << GroupedNumber(h.Statistics(level).Hits);
  }
  // Memory lies below the last level, so that level's counters give the accesses to it. The
  // hierarchy must have at least one level, or the index would wrap around.
  const TLevelStatistics &last = h.Statistics(h.LevelCount() - 1);
  symbols << QStringLiteral("m × tpom × p");
  sumSymbols << QStringLiteral("m");
  numbers << QStringLiteral("%1 × %2 × %3")
                 .arg(GroupedNumber(last.MemoryAccesses),
                      TimeText(ParseTimeText(h.Settings.First.MemAccessTime)))
                 .arg(last.TransfersPerBlock);
  sumNumbers << GroupedNumber(last.MemoryAccesses);
  const auto average = h.AverageAccessTime();
  return QStringLiteral("Povprečni čas dostopa = (%1) / (%2) = (%3) / (%4) = %5")
      .arg(symbols.join(QStringLiteral(" + ")), sumSymbols.join(QStringLiteral(" + ")),
           numbers.join(QStringLiteral(" + ")), sumNumbers.join(QStringLiteral(" + ")),
           average ? GroupedNumber(*average) + QStringLiteral(" ns") : QStringLiteral("—"));
}

// Each turn of the loop wraps the text so far in the level above. Two levels give "t2 + m2 × tpom
// × p" first and then "t1 + m1 × (t2 + m2 × tpom × p)".
QString AmatLine(const THierarchy &h) {
  // Built from the last level up: "tn + mn × tpom × p", then "t(n-1) + m(n-1) × (...)".
  const TLevelStatistics &last = h.Statistics(h.LevelCount() - 1);
  QString symbols = QStringLiteral("tpom × p");
  QString numbers = QStringLiteral("%1 × %2")
                        .arg(TimeText(ParseTimeText(h.Settings.First.MemAccessTime)))
                        .arg(last.TransfersPerBlock);
  // The test comes before the decrement, so the unsigned counter runs from the last level to 0
  // without wrapping.
  for (std::size_t level = h.LevelCount(); level-- > 0;) {
    const TLevelStatistics &s = h.Statistics(level);
    const QString n = QString::number(level + 1);
    // The memory term, which the last level takes in first, gets no brackets; the sum of a lower
    // level needs them.
    const bool inner = level + 1 < h.LevelCount();
    symbols = QStringLiteral("t%1 + m%1 × %2")
                  .arg(n, inner ? QLatin1Char('(') + symbols + QLatin1Char(')') : symbols);
    // The ratio is the level's own, its misses over the accesses that reached it, because the
    // multiplication by the levels above comes from the nesting.
    numbers = QStringLiteral("%1 + %2 × %3")
                  .arg(TimeText(LevelNs(h, level)),
                       AnalysisTexts::Ratio(s.Addresses - s.Hits, s.Addresses),
                       inner ? QLatin1Char('(') + numbers + QLatin1Char(')') : numbers);
  }
  const auto amat = h.Amat();
  return QStringLiteral("AMAT = %1 = %2 = %3")
      .arg(symbols, numbers,
           amat ? QLocale().toString(*amat, 'f', 2) + QStringLiteral(" ns") : QStringLiteral("—"));
}

THierarchyResults::THierarchyResults(QWidget *parent) : QWidget(parent) {
  auto *layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  // Starts without columns; the first Show adds them, once the number of levels is known.
  tblRezultati = new QTableWidget(static_cast<int>(std::size(RowNames)), 0, this);
  tblRezultati->setObjectName(QStringLiteral("tblRezultati"));
  tblRezultati->setAccessibleName(QStringLiteral("Rezultati po ravneh"));
  tblRezultati->setEditTriggers(QAbstractItemView::NoEditTriggers);
  QStringList rows;
  for (const char *name : RowNames)
    rows << QString::fromUtf8(name);
  tblRezultati->setVerticalHeaderLabels(rows);
  tblRezultati->verticalHeader()->setDefaultSectionSize(fontMetrics().height() + 4);
  layout->addWidget(tblRezultati);
  lblPovprecniCas = new QLabel(this);
  lblPovprecniCas->setObjectName(QStringLiteral("lblPovprecniCas"));
  lblPovprecniCas->setWordWrap(true);
  lblPovprecniCas->setTextInteractionFlags(Qt::TextSelectableByMouse);
  lblAmat = new QLabel(this);
  lblAmat->setObjectName(QStringLiteral("lblAmat"));
  lblAmat->setWordWrap(true);
  lblAmat->setTextInteractionFlags(Qt::TextSelectableByMouse);
  layout->addWidget(lblPovprecniCas);
  layout->addWidget(lblAmat);
}

void THierarchyResults::Show(const THierarchy &h) {
  const auto levels = static_cast<int>(h.LevelCount());
  // Columns, headings and least height depend on the number of levels alone, so they are redone
  // when it changes and not at each access.
  if (tblRezultati->columnCount() != levels) {
    tblRezultati->setColumnCount(levels);
    QStringList names;
    for (int level = 0; level < levels; ++level)
      names << QString::fromUtf8(LevelName(static_cast<TLevel>(level)).data());
    tblRezultati->setHorizontalHeaderLabels(names);
    // Every row shown: the labels below never cover the last one.
    tblRezultati->setMinimumHeight(tblRezultati->verticalHeader()->length() +
                                   tblRezultati->horizontalHeader()->sizeHint().height() +
                                   2 * tblRezultati->frameWidth() + 2);
  }
  // The accesses of L1 are those of the processor, the base of the global ratio. If 100 reach L1,
  // 20 reach L2 and 5 miss there, L2's local ratio is 5/20 and its global one 5/100.
  const std::int64_t processorAccesses = h.Statistics(0).Addresses;
  for (int level = 0; level < levels; ++level) {
    const TLevelStatistics &s = h.Statistics(static_cast<std::size_t>(level));
    const std::int64_t misses = s.Addresses - s.Hits;
    const QString cells[] = {
        GroupedNumber(s.Addresses),
        GroupedNumber(s.Hits),
        GroupedNumber(misses),
        GroupedNumber(s.CompulsoryMisses),
        GroupedNumber(s.CapacityMisses),
        GroupedNumber(s.ConflictMisses),
        AnalysisTexts::Ratio(misses, s.Addresses),
        AnalysisTexts::Ratio(misses, processorAccesses),
        GroupedNumber(s.Evictions),
        GroupedNumber(s.WriteBacks),
    };
    for (int row = 0; row < static_cast<int>(std::size(cells)); ++row) {
      QTableWidgetItem *item = tblRezultati->item(row, level);
      // A new column has no items yet. They are made at the first filling and reused afterwards.
      if (!item) {
        item = new QTableWidgetItem;
        item->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
        tblRezultati->setItem(row, level, item);
      }
      // An unchanged cell is left alone, which spares the table a change signal and a repaint.
      if (item->text() != cells[row]) item->setText(cells[row]);
    }
  }
  lblPovprecniCas->setText(AverageTimeLine(h));
  lblAmat->setText(AmatLine(h));
}
