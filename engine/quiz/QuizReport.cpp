/*
 * Builds the plain-text result of an exercise from the tallies, an optional guess and the
 * settings. One pass over the question kinds writes a line for each, and the total follows. Ratios
 * go through one formatter that does not depend on the locale, and the seed and the settings close
 * the text.
 */
#include "quiz/QuizReport.h"

#include "settings/SettingsFile.h"

#include <charconv>
#include <cmath>

namespace {
// value with three decimals and the separator given; with a sign when signed. to_chars, not
// printf: once the windows run, printf follows the user's locale.
std::string Ratio(double value, char decimalPoint, bool withSign = false) {
  // Rounding comes first so that the sign agrees with the digits shown: -0.0004 rounds to minus
  // zero, is printed as 0.000 and gets a plus.
  const double rounded = std::round(value * 1000) / 1000;
  char text[32];
  const auto [end, error] = std::to_chars(text, text + sizeof text, rounded == 0 ? 0.0 : rounded,
                                          std::chars_format::fixed, 3);
  std::string result(text, error == std::errc() ? end : text);
  for (char &c : result)
    if (c == '.') c = decimalPoint;
  if (withSign && rounded >= 0) result.insert(result.begin(), '+');
  return result;
}
} // namespace

std::string QuestionKindName(TQuestionKind kind) {
  switch (kind) {
  case TQuestionKind::Fields:
    return "polja naslova";
  case TQuestionKind::HitOrMiss:
    return "zadetek ali zgrešitev";
  case TQuestionKind::Slot:
    return "reža";
  case TQuestionKind::WriteBack:
    return "pisanje nazaj";
  case TQuestionKind::MissClass:
    return "vrsta zgrešitve";
  }
  return {};
}

std::string QuizReportText(const TQuizScore &score, const TSimSettings &settings,
                           std::uint32_t seed, const std::optional<THitRatioGuess> &guess,
                           char decimalPoint) {
  std::string text = "Vaja: napovej pred korakom\n\nRezultat (pravilnih / vprašanih):\n";
  const auto line = [&](const std::string &name, const TTally &tally) {
    text += "  " + name + ": " + std::to_string(tally.Right) + " / " + std::to_string(tally.Asked) +
            "\n";
  };
  for (int k = 0; k < QuestionKindCount; ++k) {
    // Relies on the enumerators running from 0 without gaps, which also makes the loop follow the
    // order of asking.
    const auto kind = static_cast<TQuestionKind>(k);
    line(QuestionKindName(kind), score.Of(kind));
  }
  line("skupaj", score.Total());
  if (guess) {
    text += "\nNapoved verjetnosti zadetka: " + Ratio(guess->Guessed, decimalPoint) +
            ", dosežena: " + Ratio(guess->Reached, decimalPoint) +
            ", razlika: " + Ratio(guess->Difference(), decimalPoint, true) + "\n";
  }
  text += "\nSeme: " + std::to_string(seed) + "\n\nNastavitve:\n";
  text += WriteSettingsFile({.Settings = settings, .RandomSeed = seed});
  // text starts with the heading, so back() always has a character to read.
  if (text.back() != '\n') text += '\n';
  return text;
}
