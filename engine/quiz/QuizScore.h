#pragma once
// The score of a student's answers per kind of question: right out of asked. An access answered
// again (after a step back took the simulation to before it) counts once, with its first answers:
// stepping back is for looking again, not for a better score.

#include "quiz/QuestionKind.h"

#include <array>
#include <cstdint>
#include <set>

struct TTally {
  std::int64_t Right = 0;
  std::int64_t Asked = 0;
  bool operator==(const TTally &) const = default;
};

class TQuizScore {
public:
  // Counts the verdict on access accessNumber's question of kind, unless one is counted already.
  // Returns whether it counted.
  bool Count(std::int64_t accessNumber, TQuestionKind kind, bool right);
  TTally Of(TQuestionKind kind) const;
  // The tallies of every kind together.
  TTally Total() const;
  void Reset();

private:
  // Invariant: Tallies[k].Asked == Counted[k].size().
  std::array<std::set<std::int64_t>, QuestionKindCount> Counted;
  std::array<TTally, QuestionKindCount> Tallies;
};
