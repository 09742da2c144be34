#pragma once
// What the windows' quiz panels share: reading a typed address field, and writing a verdict and
// a score as the panels show them.

#include "quiz/AccessQuiz.h"
#include "quiz/QuizScore.h"

#include <QString>

#include <optional>
#include <utility>
#include <vector>

namespace QuizTexts {
// A field typed in decimal or hexadecimal: "0x1A4", "$1A4", or "1A4h" when it starts with a
// digit. Nothing for anything else.
std::optional<std::uint32_t> FieldNumber(QString text);
// The answer to the fields' question as typed; index is nothing where the address has no index
// field. Nothing when a field is not a number: FieldsNotNumbers then says what to type.
std::optional<TFieldsAnswer> FieldsAnswer(const QString &tag, const std::optional<QString> &index,
                                          const QString &offset);
QString FieldsNotNumbers();
// "<p>kind: <b>prav</b> sentence</p>", the verdict in green or red.
QString VerdictHtml(const QString &kind, bool right, const QString &sentence);
// A table of "name: right / asked", one row per tally in order.
QString ScoreTableHtml(const std::vector<std::pair<QString, TTally>> &rows);
// The same tallies side by side, for a window with little height to spare: the names in one row,
// "right / asked" below each.
QString ScoreRowHtml(const std::vector<std::pair<QString, TTally>> &tallies);
} // namespace QuizTexts
