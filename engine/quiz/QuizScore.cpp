/*
 * Keeps one tally per question kind, each with the set of accesses it has counted; the total is
 * summed from them on demand.
 */
#include "quiz/QuizScore.h"

bool TOnceTally::Count(std::int64_t accessNumber, bool right) {
  // insert reports false for an access already in the set, so a second verdict changes neither
  // figure, even if it is better.
  if (!Counted.insert(accessNumber).second) return false;
  ++FTally.Asked;
  if (right) ++FTally.Right;
  return true;
}

void TOnceTally::Reset() {
  Counted.clear();
  FTally = {};
}

bool TQuizScore::Count(std::int64_t accessNumber, TQuestionKind kind, bool right) {
  return Tallies[static_cast<std::size_t>(IndexOf(kind))].Count(accessNumber, right);
}

TTally TQuizScore::Of(TQuestionKind kind) const {
  return Tallies[static_cast<std::size_t>(IndexOf(kind))].Tally();
}

TTally TQuizScore::Total() const {
  TTally total;
  for (const TOnceTally &t : Tallies) {
    total.Right += t.Tally().Right;
    total.Asked += t.Tally().Asked;
  }
  return total;
}

void TQuizScore::Reset() {
  for (TOnceTally &t : Tallies)
    t.Reset();
}
