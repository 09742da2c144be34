#pragma once
// "Potek": the hit ratio over the accesses, over all of them and over the last hundred, and the
// misses by class as stacked counts. The charts show at most a few thousand points, whatever the
// number of accesses, and are drawn at most ten times a second.

#include "AnalysisSection.h"

class QAreaSeries;
class QChart;
class QChartView;
class QLabel;
class QLineSeries;
class QValueAxis;
class TAccessSeries;
class TCacheModel;

class TChartSection : public TAnalysisSection {
  Q_OBJECT

public:
  TChartSection(const TCacheModel &model, TAccessSeries &series, QWidget *parent = nullptr);

  void Refresh() override;
  int RefreshIntervalMs() const override { return 100; }

  // For the tests: the series of the two charts.
  const QLineSeries &TotalRatio() const { return *TotalLine; }
  const QLineSeries &RecentRatio() const { return *RecentLine; }
  // The upper edges of the stacked areas: compulsory, + capacity, + conflict.
  const QLineSeries &ClassEdge(int i) const { return *ClassEdges[i]; }

private:
  const TCacheModel &Model;
  TAccessSeries &Series;
  QLineSeries *TotalLine = nullptr;
  QLineSeries *RecentLine = nullptr;
  QLineSeries *ClassEdges[4] = {}; // [0] the zero line under the first area
  QValueAxis *RatioX = nullptr;
  QValueAxis *ClassesX = nullptr;
  QValueAxis *ClassesY = nullptr;
  QLabel *lblPotek = nullptr;
};
