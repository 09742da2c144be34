#include "compare/ComparisonMeasure.h"

#include "model/Results.h"
#include "widgets/GroupedNumber.h"

namespace {
QString RatioText(std::int64_t part, std::int64_t whole, const QLocale &locale) {
  return QString::fromStdString(FormatHitRatio(part, whole, locale.decimalPoint().toStdString()));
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

std::int64_t TrafficBytes(const TRunFigures &figures, std::uint32_t lineWidth) {
  return figures.MemoryAccesses * figures.TransfersPerBlock * std::int64_t{lineWidth};
}

QString TrafficDefinition() {
  return QStringLiteral(
      "Bajti, preneseni med predpomnilnikom in pomnilnikom. Vsak dostop do pomnilnika (prenos "
      "bloka, pisanje skozi ali naokrog, pisanje nazaj) šteje toliko prenosov po vodilu, kolikor "
      "jih potrebuje en blok, vsak po širini vodila: dostopi do pomnilnika × velikost bloka, tako "
      "kot pri povprečnem času dostopa.");
}

std::optional<double> MeasureValue(const TRunOutcome &outcome, TComparisonMeasure measure) {
  const TRunFigures &f = outcome.Figures;
  switch (measure) {
  case TComparisonMeasure::HitRatio:
  case TComparisonMeasure::MissRatio:
    if (f.Addresses == 0) return std::nullopt;
    return static_cast<double>(measure == TComparisonMeasure::HitRatio ? f.Hits
                                                                       : f.Addresses - f.Hits) /
           static_cast<double>(f.Addresses);
  case TComparisonMeasure::AverageAccessTime:
    if (!f.AverageAccessTimeNs) return std::nullopt;
    return static_cast<double>(*f.AverageAccessTimeNs);
  case TComparisonMeasure::Traffic:
    return static_cast<double>(TrafficBytes(f, outcome.Settings.LineWidth));
  }
  return std::nullopt;
}

QString MeasureText(const TRunOutcome &outcome, TComparisonMeasure measure, const QLocale &locale) {
  const TRunFigures &f = outcome.Figures;
  switch (measure) {
  case TComparisonMeasure::HitRatio:
    return RatioText(f.Hits, f.Addresses, locale);
  case TComparisonMeasure::MissRatio:
    return RatioText(f.Addresses - f.Hits, f.Addresses, locale);
  case TComparisonMeasure::AverageAccessTime:
    if (!f.AverageAccessTimeNs) return {};
    return NumberText(*f.AverageAccessTimeNs, locale) + QStringLiteral(" ns");
  case TComparisonMeasure::Traffic:
    return NumberText(TrafficBytes(f, outcome.Settings.LineWidth), locale);
  }
  return {};
}
