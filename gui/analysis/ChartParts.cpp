/*
 * Sets up axes and series so that the charts share one look and one order of assembly.
 */
#include "analysis/ChartParts.h"

#include <QAbstractAxis>
#include <QAbstractSeries>
#include <QCategoryAxis>
#include <QChart>

namespace ChartParts {
void Title(QAbstractAxis *axis, const QString &title) {
  axis->setTitleFont(axis->labelsFont());
  axis->setTitleText(title);
}

void Attach(QChart *chart, QAbstractSeries *series, QAbstractAxis *x, QAbstractAxis *y) {
  chart->addSeries(series);
  // The series must already be in the chart, and so must both axes, or attachAxis refuses the
  // link.
  series->attachAxis(x);
  series->attachAxis(y);
}

QCategoryAxis *CountAxis(QChart *chart, Qt::Alignment side, const QString &title) {
  auto *axis = new QCategoryAxis(chart);
  axis->setLabelsPosition(QCategoryAxis::AxisLabelsPositionOnValue);
  Title(axis, title);
  chart->addAxis(axis, side);
  return axis;
}
} // namespace ChartParts
