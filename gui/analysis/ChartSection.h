#pragma once
// "Potek": the hit ratio over the accesses, over all of them and over the last hundred, and the
// misses by class as stacked counts. The charts show at most a few thousand points, whatever the
// number of accesses, and are drawn at most ten times a second. The axes that count have whole,
// round ticks; both charts can be saved together as a picture.

#include "analysis/AnalysisSection.h"

class QAreaSeries;
class QCategoryAxis;
class QChart;
class QChartView;
class QLabel;
class QLineSeries;
class QPushButton;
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

  // Both charts as a picture, PNG or SVG by the file's suffix; empty when written, else why not.
  QString SavePicture(const QString &path) const;

private slots:
  void btnIzvoziGrafClick();

private:
  const TCacheModel &Model;
  TAccessSeries &Series;
  QLineSeries *TotalLine = nullptr;
  QLineSeries *RecentLine = nullptr;
  QLineSeries *ClassEdges[4] = {}; // [0] the zero line under the first area
  QCategoryAxis *RatioX = nullptr;
  QCategoryAxis *ClassesX = nullptr;
  QCategoryAxis *ClassesY = nullptr;
  QChartView *chvDelez = nullptr;
  QChartView *chvZgresitve = nullptr;
  QLabel *lblPotek = nullptr;
  QPushButton *btnIzvoziGraf = nullptr;
};
