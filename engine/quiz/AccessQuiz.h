#pragma once
// The questions about one access, asked one at a time in the order of TQuestionKind, each
// answered and given its verdict before the next. Built from the facts of the access at its
// look-up; the answers change nothing in the model.
//
// Which questions an access asks:
// - the fields and hit or miss, always (when turned on);
// - on a miss that replaces a valid block in a range with a choice, the slot: not in direct
//   mapping (one slot, no choice), not when a free slot is filled, not under random replacement
//   (a draw), not for a write under write-around (nothing placed);
// - under write-back, on such a replacement with a known victim (any organisation but a draw),
//   whether the victim is written back first;
// - on a classified miss, its class.

#include "quiz/AccessFacts.h"
#include "quiz/QuestionKind.h"

#include <optional>
#include <string>
#include <vector>

struct TFieldsAnswer {
  std::uint32_t Tag = 0;
  std::uint32_t Index = 0; // 0 where the address has no index
  std::uint32_t Offset = 0;
};

struct TVerdict {
  TQuestionKind Kind = TQuestionKind::Fields;
  bool Right = false;
  std::string Sentence; // why the right answer is right, in one sentence
};

class TAccessQuiz {
public:
  TAccessQuiz(TAccessFacts facts, const TQuestionKinds &kinds);

  const TAccessFacts &Facts() const { return FFacts; }
  // The questions this access asks, in order.
  const std::vector<TQuestionKind> &Questions() const { return FQuestions; }
  // The question waiting for its answer; nothing once all are answered.
  std::optional<TQuestionKind> Current() const;
  bool Done() const { return !Current(); }
  const std::vector<TVerdict> &Verdicts() const { return FVerdicts; }

  // The answer to the current question; nothing, and no change, when it is of another kind.
  std::optional<TVerdict> AnswerFields(const TFieldsAnswer &answer);
  std::optional<TVerdict> AnswerHit(bool hit);
  std::optional<TVerdict> AnswerSlot(std::int32_t slot);
  std::optional<TVerdict> AnswerWriteBack(bool writtenBack);
  std::optional<TVerdict> AnswerClass(TMissClass missClass);

  // Whether the access asks a question of kind, by the rules above.
  static bool Asks(const TAccessFacts &facts, TQuestionKind kind);

private:
  std::optional<TVerdict> Answer(TQuestionKind kind, bool right, std::string sentence);

  const TAccessFacts FFacts;
  std::vector<TQuestionKind> FQuestions;
  // One per question answered, in the order of FQuestions.
  std::vector<TVerdict> FVerdicts;
};
