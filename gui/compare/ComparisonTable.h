#pragma once
// The comparison's results as a table model: one row per configuration, its values of the varied
// settings, then the figures of its run, or why it was refused, or that it waits or was cut
// short. A row from the miss-ratio curve (TRunOutcome::FromMissCurve) has its hit ratio alone;
// its other figures say that they were not computed. Cells are computed when asked for.
// Rows of hierarchies have, after the figures of their first level, a local and a global miss
// ratio for each lower level the comparison has, and the AMAT.

#include "compare/ComparisonMeasure.h"
#include "compare/ComparisonParameter.h"
#include "sweep/HierarchySweep.h"
#include "sweep/Sweep.h"

#include <QAbstractTableModel>
#include <QLocale>

#include <cstddef>
#include <optional>
#include <vector>

class TComparisonTable : public QAbstractTableModel {
  Q_OBJECT

public:
  // Beside the display texts: a number for sorting, and the text a CSV file holds.
  enum TRole { SortRole = Qt::UserRole, ExportRole };
  // The figure columns, after the one or two setting columns.
  enum TFigure : int {
    fgHitRatio,
    fgAverageAccessTime,
    fgCompulsoryMisses,
    fgCapacityMisses,
    fgConflictMisses,
    fgEvictions,
    fgWriteBacks,
    fgTraffic,
    FigureCount
  };
  enum class TRowState : std::uint8_t { Waiting, Done, Refused, Cancelled };

  explicit TComparisonTable(QObject *parent = nullptr);

  // A new comparison: its rows waiting for their runs.
  void Reset(const TComparisonAxis &x, const std::optional<TComparisonAxis> &curves,
             std::vector<TComparisonRow> rows);
  // The outcome of row index: its figures, or its refusal. A hierarchy's levels come first.
  void SetOutcome(std::size_t index, const TRunOutcome &outcome);
  void SetLevels(std::size_t index, const THierarchyOutcome &levels);
  // The run was cancelled: the rows still waiting say so.
  void MarkCancelled();

  const TComparisonAxis &XAxis() const { return X; }
  const std::optional<TComparisonAxis> &CurveAxis() const { return Curves; }
  const TComparisonRow &Row(std::size_t index) const { return Rows.at(index); }
  std::size_t RowCount() const { return Rows.size(); }
  TRowState State(std::size_t index) const { return States.at(index); }
  // Meaningful once State is Done or Refused.
  const TRunOutcome &Outcome(std::size_t index) const { return Outcomes.at(index); }
  // The levels of a row of a hierarchy, once given; null for a row of a single cache.
  const THierarchyOutcome *Levels(std::size_t index) const;
  // The measures of the columns after the figures: each lower level's two ratios, then the AMAT;
  // none without hierarchies.
  const std::vector<TComparisonMeasure> &LevelColumns() const { return LevelMeasures; }
  int SettingColumns() const { return Curves ? 2 : 1; }
  std::size_t FinishedCount() const { return Finished; }

  // The table as CSV: a header line and a line per row of order (indices in the run's order, as
  // the view shows them), fields separated by commas and quoted where they hold a comma, a quote
  // or a line break; numbers without group separators and with a decimal point, sizes in bytes,
  // so that other programs read every figure column as numbers. A last column says why a row has
  // no figures (waiting, cut short, refused) or its hit ratio alone (from the miss-ratio curve); it
  // is empty for a row that ran on its own. UTF-8.
  QByteArray Csv(const std::vector<std::size_t> &order) const;
  // In the run's order.
  QByteArray Csv() const;

  int rowCount(const QModelIndex &parent = {}) const override;
  int columnCount(const QModelIndex &parent = {}) const override;
  QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;
  QVariant headerData(int section, Qt::Orientation orientation,
                      int role = Qt::DisplayRole) const override;

private:
  QVariant SettingCell(std::size_t row, int column, int role) const;
  QVariant FigureCell(std::size_t row, TFigure figure, int role) const;
  QVariant LevelCell(std::size_t row, TComparisonMeasure measure, int role) const;
  QString FigureText(std::size_t row, TFigure figure, const QLocale &locale) const;
  // Why a row has no figures, or not all of them; empty when it has them all.
  QString StateText(std::size_t row) const;
  // Whether a row that ran counted the figure: a row from the miss-ratio curve only its hits.
  bool Counted(std::size_t row, TFigure figure) const;

  TComparisonAxis X{TComparisonParameter::CacheSize, {}};
  std::optional<TComparisonAxis> Curves;
  // Rows, States and Outcomes have one entry per configuration, in the order of the run.
  std::vector<TComparisonRow> Rows;
  std::vector<TRowState> States;
  std::vector<TRunOutcome> Outcomes;
  std::vector<std::optional<THierarchyOutcome>> LevelOutcomes;
  std::vector<TComparisonMeasure> LevelMeasures;
  std::size_t Finished = 0; // rows Done or Refused
  QLocale CsvLocale;        // the C locale, without group separators
};
