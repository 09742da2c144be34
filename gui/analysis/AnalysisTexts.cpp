/*
 * Turns miss classes, counts and ratios into display text; WithNoun builds on Counted, which picks
 * the noun's form alone.
 */
#include "analysis/AnalysisTexts.h"

#include "model/Results.h"
#include "widgets/GroupedNumber.h"

#include <QLocale>

namespace AnalysisTexts {
QString MissClassName(TMissClass missClass) {
  const std::string_view name = ::MissClassName(missClass);
  return QString::fromUtf8(name.data(), static_cast<qsizetype>(name.size()));
}

QString Counted(std::int64_t n, const TNounForms &forms) {
  // The sign is dropped and only the last two digits decide: 102 gives 2 and the form Two, while
  // 0, 11 and 111 fall through to Many.
  const std::int64_t lastTwo = (n < 0 ? -n : n) % 100;
  if (lastTwo == 1) return QString::fromUtf8(forms.One);
  if (lastTwo == 2) return QString::fromUtf8(forms.Two);
  if (lastTwo == 3 || lastTwo == 4) return QString::fromUtf8(forms.Few);
  return QString::fromUtf8(forms.Many);
}

QString WithNoun(std::int64_t n, const TNounForms &forms) {
  return GroupedNumber(n) + QLatin1Char(' ') + Counted(n, forms);
}

QString Ratio(std::int64_t part, std::int64_t whole) {
  if (whole == 0) return QStringLiteral("—");
  return QString::fromStdString(
      FormatHitRatio(part, whole, QLocale().decimalPoint().toStdString()));
}
} // namespace AnalysisTexts
