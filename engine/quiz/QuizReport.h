#pragma once
// The result of an exercise as a small text file for the teacher: the score of each kind of
// question, the hit ratio predicted before a run and the one reached, the seed and every setting,
// so that the same accesses can be run again.

#include "quiz/HitRatioGuess.h"
#include "quiz/QuizScore.h"
#include "settings/SimSettings.h"

#include <cstdint>
#include <optional>
#include <string>

// The file's text, UTF-8, lines ending in "\n". decimalPoint: the user's separator for the
// ratios.
std::string QuizReportText(const TQuizScore &score, const TSimSettings &settings,
                           std::uint32_t seed, const std::optional<THitRatioGuess> &guess,
                           char decimalPoint);

// "polja", "zadetek ali zgrešitev", "reža", "pisanje nazaj", "vrsta zgrešitve".
std::string QuestionKindName(TQuestionKind kind);
