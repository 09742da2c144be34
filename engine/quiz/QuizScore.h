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

// One kind of question's tally, each access counted once.
class TOnceTally {
public:
  // Counts the verdict on access accessNumber, unless one is counted already. Returns whether it
  // counted.
  bool Count(std::int64_t accessNumber, bool right);
  const TTally &Tally() const { return FTally; }
  void Reset();

private:
  // Invariant: FTally.Asked == Counted.size().
  std::set<std::int64_t> Counted;
  TTally FTally;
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
  std::array<TOnceTally, QuestionKindCount> Tallies;
};
