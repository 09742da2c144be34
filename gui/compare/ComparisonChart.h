#pragma once
// The comparison's chart: the x parameter across, the chosen measure up, one curve per value of
// the second parameter (or one curve when there is none), a legend, and a tool tip with the exact
// figures on every point. A size stands on a log-2 axis: each doubling one step to the right.
// Every curve has a colour and a marker shape of its own, so that curves stay apart in the legend
// and in print, however many there are. The x labels stand level where there is room for them
// and turn, at 45 degrees or upright, where there is not; where the chart is too low for upright
// labels and the axis' title both, the title (which the chart's title repeats) gives way.

#include "compare/ComparisonMeasure.h"
#include "compare/ComparisonParameter.h"

#include <QColor>
#include <QImage>
#include <QStringList>
#include <QtCharts/QChartView>

#include <vector>

class QCategoryAxis;
class QLineSeries;
class QValueAxis;
class QXYSeries;
class TComparisonTable;

class TComparisonChart : public QChartView {
  Q_OBJECT

public:
  explicit TComparisonChart(QWidget *parent = nullptr);

  // Draws the rows of table that have figures, replacing whatever was drawn.
  void Show(const TComparisonTable &table, TComparisonMeasure measure);

  // The tool tip of a point: the curve's and the x parameter's values and the measure's figure.
  QString PointToolTip(int series, int point) const;

  // How curve i (from 0) is told apart: no two of the first 144 share both colour and shape.
  static QColor CurveColour(std::size_t i);
  static QImage CurveMarker(std::size_t i);

  // The chart as a picture, at the size it has on the screen; false when the file cannot be
  // written, and then the file is as it was.
  bool SavePng(const QString &path);
  bool SaveSvg(const QString &path);

private:
  // What the axes and the curves are built for.
  struct TChartShape {
    TComparisonAxis X;
    std::optional<TComparisonAxis> Curves;
    TComparisonMeasure Measure;
    bool operator==(const TChartShape &) const = default;
  };
  // The axes and a curve per value of the curve parameter, with no points yet.
  void Build(const TChartShape &shape);
  void ShowToolTip(QXYSeries *series, QPointF point);
  // Turns the x labels as far as the plot area's width needs.
  void FitXLabels();

  TChartShape Shape{
      {TComparisonParameter::CacheSize, {}}, std::nullopt, TComparisonMeasure::HitRatio};
  // The chart's curves and axes, owned by the chart; Series is empty until the first Build.
  std::vector<QLineSeries *> Series;
  QCategoryAxis *XAxis = nullptr;
  QValueAxis *YAxis = nullptr;
  // Per series, in the chart's order, the tool tip of each of its points.
  std::vector<QStringList> ToolTips;
};
