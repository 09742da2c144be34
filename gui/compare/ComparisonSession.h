#pragma once
// What the comparison window keeps for the program's session: its choices, seed and last results,
// so that a window closed by a stray key and opened again shows the same sweep. One lives beside
// the windows of the settings window that opens them, as its child, and goes with it.

#include "compare/ComparisonParameter.h"
#include "compare/ComparisonTable.h"
#include "sweep/Sweep.h"

#include <QObject>
#include <QString>

#include <optional>
#include <vector>

struct TComparisonState {
  TComparisonParameter X = TComparisonParameter::CacheSize;
  std::optional<TComparisonParameter> Curve;
  std::vector<std::size_t> XTicked, CurveTicked; // value indices
  int MeasureIndex = 0;                          // in the y axis's box
  bool TraceChosen = false;
  QString SeedText;
  int Accesses = 0;
  // The last results: their rows, how each ended, and the stream they ran on.
  std::optional<TComparisonAxis> ResultX;
  std::optional<TComparisonAxis> ResultCurves;
  std::vector<TComparisonRow> Rows;
  std::vector<TComparisonTable::TRowState> States;
  std::vector<TRunOutcome> Outcomes;
  std::vector<std::optional<THierarchyOutcome>> Levels; // of the rows of hierarchies
  TRunStream Stream;
  QString TraceName;
  QString Status;
  int SortColumn = -1;
  Qt::SortOrder SortOrder = Qt::AscendingOrder;
};

class TComparisonSession : public QObject {
  Q_OBJECT

public:
  using QObject::QObject;
  // The session of the windows opened from owner; created at its first use.
  static TComparisonSession &Of(QObject &owner);
  // Nothing before the first window has closed.
  std::optional<TComparisonState> State;
};
