/*
 * Asks the questions that fit one access in the order of their kinds and judges the answers one at
 * a time. The constructor keeps the kinds that are both selected and meaningful for the facts;
 * each answer method compares its argument with those facts and hands the result to Answer, which
 * appends a verdict. The number of verdicts is also the position in the question list, so no
 * separate index is kept.
 */
#include "quiz/AccessQuiz.h"

#include "quiz/QuizSentences.h"

#include <utility>

TAccessQuiz::TAccessQuiz(TAccessFacts facts, const TQuestionKinds &kinds)
    : FFacts(std::move(facts)) {
  for (int k = 0; k < QuestionKindCount; ++k) {
    const auto kind = static_cast<TQuestionKind>(k);
    if (kinds.Asks(kind) && Asks(FFacts, kind)) FQuestions.push_back(kind);
  }
}

bool TAccessQuiz::Asks(const TAccessFacts &f, TQuestionKind kind) {
  switch (kind) {
  case TQuestionKind::Fields:
  case TQuestionKind::HitOrMiss:
    return true;
  case TQuestionKind::Slot:
    // Direct mapping leaves no choice of slot, and a draw has no answer to foresee.
    return !f.IsHit && f.ReplacesValid && f.Organization != orDirect && f.Replacement != rpRandom &&
           f.Policy.NextSlot >= 0;
  case TQuestionKind::WriteBack:
    return !f.IsHit && f.ReplacesValid && f.VictimKnown && f.WriteHit == mpWriteBack;
  case TQuestionKind::MissClass:
    return !f.IsHit && f.Classified && f.Class != mcNone;
  }
  return false;
}

std::optional<TQuestionKind> TAccessQuiz::Current() const {
  if (FVerdicts.size() >= FQuestions.size()) return std::nullopt;
  return FQuestions[FVerdicts.size()];
}

std::optional<TVerdict> TAccessQuiz::Answer(TQuestionKind kind, bool right, std::string sentence) {
  // An answer out of turn is dropped without a verdict. After the last question Current is empty,
  // which equals no kind, so every further answer is dropped too.
  if (Current() != kind) return std::nullopt;
  FVerdicts.push_back({kind, right, std::move(sentence)});
  return FVerdicts.back();
}

std::optional<TVerdict> TAccessQuiz::AnswerFields(const TFieldsAnswer &answer) {
  // Without index bits there is no index to judge, so whatever was given for it passes.
  const bool right = answer.Tag == FFacts.Split.Tag &&
                     (FFacts.Fields.IndexBits == 0 || answer.Index == FFacts.Split.Index) &&
                     answer.Offset == FFacts.Offset;
  return Answer(TQuestionKind::Fields, right, QuizSentences::Fields(FFacts));
}

std::optional<TVerdict> TAccessQuiz::AnswerHit(bool hit) {
  return Answer(TQuestionKind::HitOrMiss, hit == FFacts.IsHit, QuizSentences::HitOrMiss(FFacts));
}

std::optional<TVerdict> TAccessQuiz::AnswerSlot(std::int32_t slot) {
  return Answer(TQuestionKind::Slot, slot == FFacts.Policy.NextSlot,
                QuizSentences::Placement(FFacts));
}

std::optional<TVerdict> TAccessQuiz::AnswerWriteBack(bool writtenBack) {
  return Answer(TQuestionKind::WriteBack, writtenBack == FFacts.VictimDirty,
                QuizSentences::WriteBack(FFacts));
}

std::optional<TVerdict> TAccessQuiz::AnswerClass(TMissClass missClass) {
  return Answer(TQuestionKind::MissClass, missClass == FFacts.Class,
                QuizSentences::MissClass(FFacts));
}
