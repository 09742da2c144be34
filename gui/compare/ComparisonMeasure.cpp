/*
 * Gives the name, number and text of a chosen measure for one finished run. A measure of a single
 * cache is read from the run's figures through MeasureFigure, while one of a hierarchy is read
 * from the levels' counts, through LevelShare, or from their AMAT. The overloads that take levels
 * choose between the two ways and pass single-cache measures on to the overloads without them. A
 * measure the run has no figure for comes back as nullopt or an empty text, so callers can leave
 * it out.
 */
#include "compare/ComparisonMeasure.h"

#include "model/Results.h"
#include "widgets/GroupedNumber.h"

namespace {
// The measure's figure of the run, its text with the locale's decimal separator.
TLevelFigure MeasureFigure(const TRunOutcome &outcome, TComparisonMeasure measure,
                           const QLocale &locale) {
  // FigureOfMeasure has no answer of its own for the levels' measures, so callers check
  // MeasureCounted before they come here.
  return LevelFigure(outcome.Figures, AccessTimesOf(outcome.Settings), FigureOfMeasure(measure),
                     locale.decimalPoint().toStdString());
}

// The lower level (1 for L2) a level's measure is of, and whether it is the global ratio.
struct TLevelMeasure {
  // An index into THierarchyOutcome::Levels, where the first level is 0: hence 2 for L3.
  std::size_t Level;
  bool Global;
};
// Nothing for AMAT as well: it is of the levels, but it is a time and not a share of accesses.
std::optional<TLevelMeasure> LevelMeasure(TComparisonMeasure measure) {
  switch (measure) {
  case TComparisonMeasure::L2LocalMissRatio:
    return TLevelMeasure{1, false};
  case TComparisonMeasure::L2GlobalMissRatio:
    return TLevelMeasure{1, true};
  case TComparisonMeasure::L3LocalMissRatio:
    return TLevelMeasure{2, false};
  case TComparisonMeasure::L3GlobalMissRatio:
    return TLevelMeasure{2, true};
  default:
    return std::nullopt;
  }
}

bool IsLevelsMeasure(TComparisonMeasure measure) {
  return LevelMeasure(measure) || measure == TComparisonMeasure::Amat;
}
} // namespace

// The chart keeps these measures' axis within 0 and 1 and writes the counts behind them in its
// tool tips.
bool IsRatioMeasure(TComparisonMeasure measure) {
  return measure == TComparisonMeasure::HitRatio || measure == TComparisonMeasure::MissRatio ||
         LevelMeasure(measure).has_value();
}

std::optional<TMeasureShare> LevelShare(const THierarchyOutcome &levels,
                                        TComparisonMeasure measure) {
  const auto of = LevelMeasure(measure);
  // In a hierarchy of two levels L3's index 2 is past the end, so its measures give nothing. Past
  // this check Levels is not empty, which front() below needs.
  if (!of || of->Level >= levels.Levels.size()) return std::nullopt;
  const TLevelStatistics &level = levels.Levels[of->Level];
  // Misses over the level's own addresses (local) or the first level's (global). With 1000
  // addresses at L1, and 100 at L2 of which 60 hit, the part is 40: 40 of 100 is 0.4 locally, 40
  // of 1000 is 0.04 globally.
  return TMeasureShare{level.Addresses - level.Hits,
                       of->Global ? levels.Levels.front().Addresses : level.Addresses};
}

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
  case TComparisonMeasure::L2LocalMissRatio:
    return QStringLiteral("Lokalna verjetnost zgrešitve L2");
  case TComparisonMeasure::L2GlobalMissRatio:
    return QStringLiteral("Globalna verjetnost zgrešitve L2");
  case TComparisonMeasure::L3LocalMissRatio:
    return QStringLiteral("Lokalna verjetnost zgrešitve L3");
  case TComparisonMeasure::L3GlobalMissRatio:
    return QStringLiteral("Globalna verjetnost zgrešitve L3");
  case TComparisonMeasure::Amat:
    return QStringLiteral("AMAT (ns)");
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

// The levels' measures fall through to TrafficBytes too, so the result means something only for a
// measure that MeasureCounted accepts.
TFigureId FigureOfMeasure(TComparisonMeasure measure) {
  switch (measure) {
  case TComparisonMeasure::HitRatio:
    return TFigureId::HitRatio;
  case TComparisonMeasure::MissRatio:
    return TFigureId::MissRatio;
  case TComparisonMeasure::AverageAccessTime:
    return TFigureId::AverageAccessTime;
  case TComparisonMeasure::Traffic:
  default: // the levels' measures have no figure of a single cache
    break;
  }
  return TFigureId::TrafficBytes;
}

bool MeasureCounted(const TRunOutcome &outcome, TComparisonMeasure measure) {
  if (IsLevelsMeasure(measure)) return false; // only with the levels of a hierarchy
  // An outcome read from the miss curve carries hit and miss ratios alone; its time and traffic
  // must not be shown as figures.
  return !outcome.FromMissCurve || measure == TComparisonMeasure::HitRatio ||
         measure == TComparisonMeasure::MissRatio;
}

std::optional<double> MeasureValue(const TRunOutcome &outcome, TComparisonMeasure measure) {
  if (!MeasureCounted(outcome, measure)) return std::nullopt;
  const TLevelFigure figure = MeasureFigure(outcome, measure, QLocale::c());
  // MeasureCounted judges the kind of measure; this run's figure may still have no value.
  if (!figure.HasValue()) return std::nullopt;
  return figure.Value();
}

std::optional<double> MeasureValue(const TRunOutcome &outcome, const THierarchyOutcome *levels,
                                   TComparisonMeasure measure) {
  if (!IsLevelsMeasure(measure)) return MeasureValue(outcome, measure);
  if (levels == nullptr) return std::nullopt;
  // Answered before LevelShare, which gives nothing for AMAT.
  if (measure == TComparisonMeasure::Amat) return levels->AmatNs;
  const std::optional<TMeasureShare> share = LevelShare(*levels, measure);
  // A level that no access reached has a local Whole of 0, and 0 / 0 would put a NaN among the
  // chart's points.
  if (!share || share->Whole == 0) return std::nullopt;
  return static_cast<double>(share->Part) / static_cast<double>(share->Whole);
}

QString MeasureText(const TRunOutcome &outcome, const THierarchyOutcome *levels,
                    TComparisonMeasure measure, const QLocale &locale) {
  if (!IsLevelsMeasure(measure)) return MeasureText(outcome, measure, locale);
  const std::optional<double> value = MeasureValue(outcome, levels, measure);
  if (!value) return {};
  if (measure == TComparisonMeasure::Amat)
    return locale.toString(*value, 'f', 2) + QStringLiteral(" ns");
  // Dereferenced below without a check: MeasureValue gave a value, so this same share exists and
  // its Whole is not 0. The text is made from the counts, not from the divided value.
  const std::optional<TMeasureShare> share = LevelShare(*levels, measure);
  return QString::fromStdString(
      FormatHitRatio(share->Part, share->Whole, locale.decimalPoint().toStdString()));
}

QString MeasureText(const TRunOutcome &outcome, TComparisonMeasure measure, const QLocale &locale) {
  if (!MeasureCounted(outcome, measure)) return {};
  const TLevelFigure figure = MeasureFigure(outcome, measure, locale);
  switch (measure) {
  case TComparisonMeasure::HitRatio:
  case TComparisonMeasure::MissRatio:
    // The ratio's text already has the locale's separator, passed in by MeasureFigure; the time
    // and the traffic are formatted here from Part.
    return QString::fromStdString(figure.Text);
  case TComparisonMeasure::AverageAccessTime:
    if (!figure.HasValue()) return {};
    return NumberText(figure.Part, locale) + QStringLiteral(" ns");
  case TComparisonMeasure::Traffic:
    return NumberText(figure.Part, locale);
  default:
    break;
  }
  return {};
}
