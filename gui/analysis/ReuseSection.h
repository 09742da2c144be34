#pragma once
// "Ponovna uporaba": the reuse distances of the completed accesses at the cache's block size, as
// a histogram on a log-2 axis with the cumulative share, their mean and median, and the
// miss-ratio curve of a fully associative LRU cache of every number of blocks, the current cache's
// marked, its hit ratio read off. A fully associative LRU cache of C blocks hits exactly the
// accesses whose distance is below C, so the curve needs no run of its own.

#include "analysis/AnalysisSection.h"

#include <QList>
#include <QPointF>

class QBarSet;
class QCategoryAxis;
class QChartView;
class QLabel;
class QLineSeries;
class QScatterSeries;
class TCacheModel;
class TReuseTrack;

class TReuseSection : public TAnalysisSection {
  Q_OBJECT

public:
  TReuseSection(const TCacheModel &model, TReuseTrack &track, QWidget *parent = nullptr);

  void Refresh() override;
  int RefreshIntervalMs() const override { return 100; }

  // For the tests: the bars (one per log-2 bin of distances, the first references last), the
  // cumulative share at each bar, and the miss ratio at each power of two of blocks (x: log2).
  const QBarSet &Bars() const { return *BarCounts; }
  const QLineSeries &Cumulative() const { return *CumulativeLine; }
  const QLineSeries &MissCurve() const { return *CurveLine; }
  const QScatterSeries &CurrentCache() const { return *CurrentPoint; }

private:
  const TCacheModel &Model;
  TReuseTrack &Track;
  QBarSet *BarCounts = nullptr;
  QLineSeries *CumulativeLine = nullptr;
  QCategoryAxis *BinsX = nullptr;
  QCategoryAxis *CountsY = nullptr;
  QLineSeries *CurveLine = nullptr;
  QScatterSeries *CurrentPoint = nullptr;
  QCategoryAxis *BlocksX = nullptr;
  int BinCount = -1;    // of the bins BinsX is labelled for
  int CurvePowers = -1; // of the powers of two BlocksX is labelled for
  QChartView *chrPonovnaUporaba = nullptr;
  QChartView *chrKrivuljaZgresitev = nullptr;
  QLabel *lblPovprecnaRazdalja = nullptr;
  QLabel *lblMedianaRazdalje = nullptr;
  QLabel *lblZadetkiLru = nullptr;
  QLabel *lblPonovnaUporaba = nullptr;
};
