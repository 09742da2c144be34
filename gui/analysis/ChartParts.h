#pragma once
// Small parts that the charts of the analysis window share: an axis title in the labels' font, a
// series added to a chart on two axes, an axis labelled at its values.

#include <Qt>

class QAbstractAxis;
class QAbstractSeries;
class QCategoryAxis;
class QChart;
class QString;

namespace ChartParts {
// In the labels' own font, not Qt's larger bold one, so that an upright title fits a low chart.
void Title(QAbstractAxis *axis, const QString &title);
void Attach(QChart *chart, QAbstractSeries *series, QAbstractAxis *x, QAbstractAxis *y);
// An axis of the chart at side labelled at its categories' values, as one that counts is (its
// ticks set by ChartTicks::SetCountRange).
QCategoryAxis *CountAxis(QChart *chart, Qt::Alignment side, const QString &title);
} // namespace ChartParts
