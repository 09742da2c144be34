/*
 * Words where a block was found from the level that served it, and judges an answer by comparing
 * it with that level.
 */
#include "quiz/ServedQuestion.h"

#include "quiz/QuizSentences.h"

std::string ServedSentence(const TServedFacts &facts) {
  const std::string block = QuizSentences::Address(facts.BlockAddress);
  const std::string slot =
      facts.Slot ? " (reža " + std::to_string(*facts.Slot) + ")." : std::string(".");
  if (facts.ServedBy == TLevel::L2) return "Blok " + block + " je v L2" + slot;
  if (facts.ServedBy == TLevel::L3) return "Bloka " + block + " ni v L2, je pa v L3" + slot;
  const std::string missing = facts.LevelCount > 2 ? "ni ne v L2 ne v L3" : "ni v L2";
  return "Bloka " + block + " " + missing + ": postreže ga pomnilnik.";
}

TServedVerdict JudgeServed(const TServedFacts &facts, std::optional<TLevel> answer) {
  // Two empty optionals compare equal, so an answer without a level is right exactly when memory
  // served the block.
  return {answer == facts.ServedBy, ServedSentence(facts)};
}
