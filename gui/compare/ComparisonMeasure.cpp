#include "compare/ComparisonMeasure.h"

#include "widgets/GroupedNumber.h"

namespace {
// The measure's figure of the run, its text with the locale's decimal separator.
TLevelFigure MeasureFigure(const TRunOutcome &outcome, TComparisonMeasure measure,
                           const QLocale &locale) {
  return LevelFigure(outcome.Figures, AccessTimesOf(outcome.Settings), FigureOfMeasure(measure),
                     locale.decimalPoint().toStdString());
}
} // namespace

QString MeasureName(TComparisonMeasure measure) {
  switch (measure) {
  case TComparisonMeasure::HitRatio:
    return QStringLiteral("Verjetnost zadetka");
  case TComparisonMeasure::MissRatio:
    return QStringLiteral("Verjetnost zgrešitve");
  case TComparisonMeasure::AverageAccessTime:
    return QStringLiteral("Povprečen čas dostopa (ns)");
  case TComparisonMeasure::Traffic:
    return QStringLiteral("Promet s pomnilnikom (b)");
  }
  return {};
}

QString TrafficDefinition() {
  return QStringLiteral(
      "Bajti, preneseni med predpomnilnikom in pomnilnikom. Vsak dostop do pomnilnika (prenos "
      "bloka, pisanje skozi ali naokrog, pisanje nazaj) šteje toliko prenosov po vodilu, kolikor "
      "jih potrebuje en blok, vsak po širini vodila: dostopi do pomnilnika × velikost bloka, tako "
      "kot pri povprečnem času dostopa.");
}

TFigureId FigureOfMeasure(TComparisonMeasure measure) {
  switch (measure) {
  case TComparisonMeasure::HitRatio:
    return TFigureId::HitRatio;
  case TComparisonMeasure::MissRatio:
    return TFigureId::MissRatio;
  case TComparisonMeasure::AverageAccessTime:
    return TFigureId::AverageAccessTime;
  case TComparisonMeasure::Traffic:
    break;
  }
  return TFigureId::TrafficBytes;
}

bool MeasureCounted(const TRunOutcome &outcome, TComparisonMeasure measure) {
  return !outcome.FromMissCurve || measure == TComparisonMeasure::HitRatio ||
         measure == TComparisonMeasure::MissRatio;
}

std::optional<double> MeasureValue(const TRunOutcome &outcome, TComparisonMeasure measure) {
  if (!MeasureCounted(outcome, measure)) return std::nullopt;
  const TLevelFigure figure = MeasureFigure(outcome, measure, QLocale::c());
  if (!figure.HasValue()) return std::nullopt;
  return figure.Value();
}

QString MeasureText(const TRunOutcome &outcome, TComparisonMeasure measure, const QLocale &locale) {
  if (!MeasureCounted(outcome, measure)) return {};
  const TLevelFigure figure = MeasureFigure(outcome, measure, locale);
  switch (measure) {
  case TComparisonMeasure::HitRatio:
  case TComparisonMeasure::MissRatio:
    return QString::fromStdString(figure.Text);
  case TComparisonMeasure::AverageAccessTime:
    if (!figure.HasValue()) return {};
    return NumberText(figure.Part, locale) + QStringLiteral(" ns");
  case TComparisonMeasure::Traffic:
    return NumberText(figure.Part, locale);
  }
  return {};
}
