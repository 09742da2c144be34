#include "compare/ComparisonChart.h"

#include "compare/ComparisonTable.h"
#include "widgets/ChartPicture.h"
#include "widgets/GroupedNumber.h"

#include <QCursor>
#include <QFontMetricsF>
#include <QPainter>
#include <QPolygonF>
#include <QToolTip>
#include <QtCharts/QCategoryAxis>
#include <QtCharts/QLineSeries>
#include <QtCharts/QValueAxis>

#include <algorithm>
#include <array>
#include <cmath>
#include <numbers>

namespace {

// Twelve colours that stay apart on screen and in grey print, strongest first.
constexpr std::array<QRgb, 12> CurveColours{0x1f77b4, 0xd62728, 0x2ca02c, 0xff7f0e,
                                            0x9467bd, 0x8c564b, 0xe377c2, 0x17becf,
                                            0x7f7f7f, 0xbcbd22, 0x000080, 0x800000};

// A marker's outline: a regular polygon of Corners corners (0: a circle), turned by TurnDeg,
// or a star of as many points when Inner, the inner corners' distance from the centre, is below 1.
struct TMarkerShape {
  int Corners;
  double TurnDeg;
  double Inner = 1;
};
constexpr std::array<TMarkerShape, 12> MarkerShapes{{
    {0, 0},         // circle
    {4, 45},        // square
    {3, -90},       // triangle up
    {4, 0},         // diamond
    {3, 90},        // triangle down
    {5, -90},       // pentagon
    {5, -90, 0.45}, // star
    {6, 0},         // hexagon
    {3, 0},         // triangle right
    {4, 0, 0.35},   // plus
    {3, 180},       // triangle left
    {4, 45, 0.35},  // cross
}};

// A value as the x axis writes it, under the axis' title that names the parameter: the part after
// the last comma ("16 setov" of "set asociativni, 16 setov"), short enough to stand under its tick.
QString AxisLabel(const QString &label) {
  const qsizetype comma = label.lastIndexOf(QStringLiteral(", "));
  return comma < 0 ? label : label.mid(comma + 2);
}

// How the x labels stand: level, at 45 degrees or upright, the first of these at which the widest
// of labels, in labelFont, fits the share of the plot's width that the chart gives it; and whether
// the axis' title, in titleFont, fits below them in the height that the chart gives the axis.
// roomPx: the width of the plot, and the height of the plot with its x axis.
struct TXLabels {
  int AngleDeg = 0;
  bool Titled = true;
};
TXLabels XLabelsFor(const QStringList &labels, const QFont &labelFont, const QFont &titleFont,
                    QSizeF roomPx) {
  // The chart gives each of n labels on a category axis the plot's width over n + 1, less a
  // padding of 4 px on either side, and cuts a label whose turned box is wider than that, or
  // taller than the axis: an axis at the bottom takes at most 0.4 of the height of the plot and
  // its axes together, and holds its labels (their box, 4 px of padding and a pixel) above its
  // title (the title's box and 2 px of padding on either side). A text's box is the text with
  // half a pixel around it; one pixel more absorbs rounding.
  const QFontMetricsF metrics(labelFont);
  qreal wide = 0;
  for (const QString &label : labels)
    wide = std::max(wide, metrics.horizontalAdvance(label) + 2);
  const qreal high = metrics.height() + 2;
  const qreal across = roomPx.width() / static_cast<qreal>(labels.size() + 1) - 8;
  const qreal turned = (wide + high) * std::numbers::sqrt2 / 2; // across and up at 45 degrees
  TXLabels fit;
  qreal up = high;
  if (wide > across) {
    fit.AngleDeg = turned <= across ? -45 : -90;
    up = fit.AngleDeg == -45 ? turned : wide;
  }
  const qreal title = QFontMetricsF(titleFont).height() + 2 + 4;
  fit.Titled = up + 5 + title <= 0.4 * roomPx.height();
  return fit;
}

// The decimals that write every tick of a ratio axis whose ticks are step apart, and so tell
// them apart: at least the two of a ratio, more for the small steps of close figures (0.005).
int RatioDecimals(double step) {
  constexpr int Fewest = 2, Most = 6;
  int decimals = Fewest;
  while (decimals < Most) {
    const double scaled = step * std::pow(10.0, decimals);
    if (std::abs(scaled - std::round(scaled)) < 1e-6 * scaled) break;
    ++decimals;
  }
  return decimals;
}

QPolygonF Outline(const TMarkerShape &shape, QPointF centre, double radius) {
  QPolygonF outline;
  const bool star = shape.Inner < 1;
  const int corners = star ? 2 * shape.Corners : shape.Corners;
  for (int i = 0; i < corners; ++i) {
    const double angle = shape.TurnDeg * std::numbers::pi / 180 +
                         2 * std::numbers::pi * i / static_cast<double>(corners);
    const double r = star && i % 2 == 1 ? radius * shape.Inner : radius;
    outline << centre + QPointF(r * std::cos(angle), r * std::sin(angle));
  }
  return outline;
}
} // namespace

QColor TComparisonChart::CurveColour(std::size_t i) {
  return QColor(CurveColours.at(i % CurveColours.size()));
}

QImage TComparisonChart::CurveMarker(std::size_t i) {
  // Past the last colour the shapes move on by one, so that colour and shape never both repeat.
  const std::size_t shape = (i + i / CurveColours.size()) % MarkerShapes.size();
  constexpr int side = 32; // drawn large, shrunk to the marker's size by the chart
  QImage image(side, side, QImage::Format_ARGB32_Premultiplied);
  image.fill(Qt::transparent);
  QPainter painter(&image);
  painter.setRenderHint(QPainter::Antialiasing);
  const QColor colour = CurveColour(i);
  painter.setPen(QPen(colour.darker(160), 2));
  painter.setBrush(colour);
  const QPointF centre(side / 2.0, side / 2.0);
  const double radius = side / 2.0 - 2;
  if (MarkerShapes.at(shape).Corners == 0)
    painter.drawEllipse(centre, radius * 0.85, radius * 0.85);
  else
    painter.drawPolygon(Outline(MarkerShapes.at(shape), centre, radius));
  return image;
}

TComparisonChart::TComparisonChart(QWidget *parent) : QChartView(new QChart, parent) {
  setObjectName(QStringLiteral("chrGraf"));
  setAccessibleName(QStringLiteral("Graf primerjave"));
  setRenderHint(QPainter::Antialiasing);
  chart()->legend()->setAlignment(Qt::AlignBottom);
  chart()->setLocalizeNumbers(true);
  setMinimumSize(360, 260);
  connect(chart(), &QChart::plotAreaChanged, this, &TComparisonChart::FitXLabels);
}

void TComparisonChart::FitXLabels() {
  if (!XAxis) return;
  // Where the plot and its axes stand: from the plot's top down to the legend below them. Neither
  // the labels' angle nor the x axis' title moves either edge, so this settles at once.
  const QRectF plot = chart()->plotArea();
  const qreal bottom = chart()->legend()->isVisible() ? chart()->legend()->geometry().top()
                                                      : chart()->size().height();
  const TXLabels fit = XLabelsFor(XAxis->categoriesLabels(), XAxis->labelsFont(),
                                  XAxis->titleFont(), QSizeF(plot.width(), bottom - plot.top()));
  if (fit.AngleDeg != XAxis->labelsAngle()) XAxis->setLabelsAngle(fit.AngleDeg);
  // Without its title the axis still says what it shows: the chart's title names it.
  if (fit.Titled != XAxis->isTitleVisible()) XAxis->setTitleVisible(fit.Titled);
}

void TComparisonChart::Build(const TChartShape &shape) {
  QChart *c = chart();
  c->removeAllSeries();
  XAxis = nullptr;
  YAxis = nullptr;
  for (QAbstractAxis *axis : c->axes()) {
    c->removeAxis(axis);
    delete axis; // the chart gives a removed axis back to its caller
  }
  Series.clear();
  Shape = shape;

  // Across: each value chosen for x at its position, labelled as the settings window writes it.
  const TComparisonAxis &x = shape.X;
  const TParameterInfo &xInfo = ParameterInfo(x.Parameter);
  auto *xAxis = XAxis = new QCategoryAxis;
  xAxis->setLabelsPosition(QCategoryAxis::AxisLabelsPositionOnValue);
  for (const std::size_t v : x.Values)
    xAxis->append(AxisLabel(xInfo.Values.at(v).Label), xInfo.Values.at(v).Position);
  const double first = x.Values.empty() ? 0 : xInfo.Values.at(x.Values.front()).Position;
  const double last = x.Values.empty() ? 1 : xInfo.Values.at(x.Values.back()).Position;
  xAxis->setRange(first - 0.25, last + 0.25);
  const QString xTitle = ParameterTitle(x.Parameter);
  xAxis->setTitleText(xInfo.IsSize ? xTitle + QStringLiteral(" (logaritemska os)") : xTitle);
  YAxis = new QValueAxis;
  YAxis->setTitleText(MeasureName(shape.Measure));
  YAxis->setLabelFormat(IsRatioMeasure(shape.Measure)                  ? QStringLiteral("%.2f")
                        : shape.Measure == TComparisonMeasure::Traffic ? QStringLiteral("%.3g")
                        : shape.Measure == TComparisonMeasure::Amat    ? QStringLiteral("%.1f")
                                                                       : QStringLiteral("%.0f"));
  c->addAxis(xAxis, Qt::AlignBottom);
  c->addAxis(YAxis, Qt::AlignLeft);
  FitXLabels();

  const std::size_t curveCount = shape.Curves ? shape.Curves->Values.size() : 1;
  for (std::size_t i = 0; i < curveCount; ++i) {
    auto *s = new QLineSeries;
    s->setName(shape.Curves
                   ? ParameterInfo(shape.Curves->Parameter).Values.at(shape.Curves->Values[i]).Label
                   : MeasureName(shape.Measure));
    s->setPen(QPen(CurveColour(i), 2));
    // OPT is the bound the other policies are measured against: dashed, and named so.
    if (shape.Curves && IsReferenceCurve(shape.Curves->Parameter, shape.Curves->Values[i])) {
      s->setName(s->name() + QStringLiteral(", referenčna meja"));
      s->setPen(QPen(CurveColour(i), 2, Qt::DashLine));
    }
    s->setLightMarker(CurveMarker(i));
    s->setMarkerSize(11);
    s->setPointsVisible(true);
    c->addSeries(s);
    s->attachAxis(xAxis);
    s->attachAxis(YAxis);
    connect(s, &QXYSeries::hovered, this, [this, s](QPointF point, bool state) {
      if (state) ShowToolTip(s, point);
    });
    Series.push_back(s);
  }
  c->legend()->setMarkerShape(QLegend::MarkerShapeFromSeries); // the curves' own markers
  c->legend()->setVisible(true);
}

void TComparisonChart::Show(const TComparisonTable &table, TComparisonMeasure measure) {
  const TChartShape shape{table.XAxis(), table.CurveAxis(), measure};
  // While a run goes on only the points change: the axes and curves stay.
  if (Series.empty() || !(shape == Shape)) Build(shape);

  const TComparisonAxis &x = table.XAxis();
  const TParameterInfo &xInfo = ParameterInfo(x.Parameter);
  const std::optional<TComparisonAxis> &curves = table.CurveAxis();
  std::vector<QList<QPointF>> points(Series.size());
  ToolTips.assign(Series.size(), QStringList());
  const QLocale locale = WindowLocale();
  double low = 0, high = 0;
  bool any = false;
  for (std::size_t row = 0; row < table.RowCount(); ++row) {
    if (table.State(row) != TComparisonTable::TRowState::Done) continue;
    const TRunOutcome &outcome = table.Outcome(row);
    const THierarchyOutcome *levels = table.Levels(row);
    const std::optional<double> value = MeasureValue(outcome, levels, measure);
    if (!value) continue;
    const TComparisonRow &r = table.Row(row);
    std::size_t curve = 0;
    QString tip;
    if (curves) {
      const auto at = std::find(curves->Values.begin(), curves->Values.end(), *r.CurveValue);
      curve = static_cast<std::size_t>(at - curves->Values.begin());
      const TParameterInfo &info = ParameterInfo(curves->Parameter);
      tip = info.Name + QStringLiteral(": ") + info.Values.at(*r.CurveValue).Label +
            QLatin1Char('\n');
    }
    const TParameterValue &xValue = xInfo.Values.at(r.XValue);
    tip += xInfo.Name + QStringLiteral(": ") + xValue.Label + QLatin1Char('\n') +
           MeasureName(measure) + QStringLiteral(": ") +
           MeasureText(outcome, levels, measure, locale);
    if (const auto share = levels ? LevelShare(*levels, measure) : std::nullopt) {
      tip += QStringLiteral(" (") + GroupedNumber(share->Part) + QStringLiteral(" od ") +
             GroupedNumber(share->Whole) + QLatin1Char(')');
    } else if (IsRatioMeasure(measure)) {
      const std::int64_t part = measure == TComparisonMeasure::HitRatio
                                    ? outcome.Figures.Hits
                                    : outcome.Figures.Addresses - outcome.Figures.Hits;
      tip += QStringLiteral(" (") + GroupedNumber(part) + QStringLiteral(" od ") +
             GroupedNumber(outcome.Figures.Addresses) + QLatin1Char(')');
    }
    points[curve].append({xValue.Position, *value});
    ToolTips[curve].push_back(tip);
    low = any ? std::min(low, *value) : *value;
    high = any ? std::max(high, *value) : *value;
    any = true;
  }
  for (std::size_t i = 0; i < Series.size(); ++i)
    Series[i]->replace(points[i]);

  // Up: the range of the figures, widened to round numbers; a ratio stays within 0 and 1, and the
  // other measures start at 0 (or below, for negative times).
  if (!any) {
    YAxis->setRange(0, 1);
  } else if (IsRatioMeasure(measure)) {
    const double margin = std::max(0.01, (high - low) * 0.05);
    YAxis->setRange(std::max(0.0, low - margin), std::min(1.0, high + margin));
    YAxis->applyNiceNumbers();
    YAxis->setRange(std::max(0.0, YAxis->min()), std::min(1.0, YAxis->max()));
    YAxis->setLabelFormat(QStringLiteral("%.%1f").arg(
        RatioDecimals((YAxis->max() - YAxis->min()) / std::max(1, YAxis->tickCount() - 1))));
  } else {
    YAxis->setRange(std::min(0.0, low), high > 0 ? high * 1.05 : 1);
    YAxis->applyNiceNumbers();
  }
  chart()->setTitle(any ? MeasureName(measure) + QStringLiteral(" glede na ") + xInfo.Name
                        : QStringLiteral("Ni še rezultatov"));
}

QString TComparisonChart::PointToolTip(int series, int point) const {
  if (series < 0 || static_cast<std::size_t>(series) >= ToolTips.size()) return {};
  return ToolTips[static_cast<std::size_t>(series)].value(point);
}

void TComparisonChart::ShowToolTip(QXYSeries *series, QPointF point) {
  const QList<QAbstractSeries *> all = chart()->series();
  const int index = static_cast<int>(all.indexOf(series));
  // The point of the curve nearest across to where the pointer rests.
  const QList<QPointF> points = series->points();
  int nearest = -1;
  for (int i = 0; i < points.size(); ++i)
    if (nearest < 0 ||
        std::abs(points[i].x() - point.x()) < std::abs(points[nearest].x() - point.x()))
      nearest = i;
  if (nearest >= 0) QToolTip::showText(QCursor::pos(), PointToolTip(index, nearest), this);
}

bool TComparisonChart::SavePng(const QString &path) {
  return SaveChartPicture({this}, path, TPictureFormat::Png).isEmpty();
}

bool TComparisonChart::SaveSvg(const QString &path) {
  return SaveChartPicture({this}, path, TPictureFormat::Svg).isEmpty();
}
