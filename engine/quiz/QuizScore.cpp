#include "quiz/QuizScore.h"

bool TQuizScore::Count(std::int64_t accessNumber, TQuestionKind kind, bool right) {
  const auto k = static_cast<std::size_t>(IndexOf(kind));
  if (!Counted[k].insert(accessNumber).second) return false;
  ++Tallies[k].Asked;
  if (right) ++Tallies[k].Right;
  return true;
}

TTally TQuizScore::Of(TQuestionKind kind) const {
  return Tallies[static_cast<std::size_t>(IndexOf(kind))];
}

TTally TQuizScore::Total() const {
  TTally total;
  for (const TTally &t : Tallies) {
    total.Right += t.Right;
    total.Asked += t.Asked;
  }
  return total;
}

void TQuizScore::Reset() {
  for (auto &counted : Counted)
    counted.clear();
  Tallies = {};
}
