// Predict, then see: the questions an access asks, the verdicts and reasons on scripted answers,
// the score over a step back, and the student's hit-ratio figure.

#include "TestSupport.h"
#include "base/Random.h"
#include "model/CacheModel.h"
#include "quiz/AccessFacts.h"
#include "quiz/AccessQuiz.h"
#include "quiz/HitRatioGuess.h"
#include "quiz/QuizReport.h"
#include "quiz/QuizScore.h"
#include "quiz/QuizSentences.h"
#include "settings/SettingsFile.h"
#include "trace/Trace.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <memory>
#include <random>
#include <string>
#include <variant>
#include <vector>

namespace {

// One access of a hand-written trace. The defaults let a case write {4} for a read of the first
// byte of block 4, {4, true} for a write there and {1, false, 4} for a read at byte 4 of block 1.
struct TTraceStep {
  std::uint32_t Block; // in blocks of 256 bytes
  bool IsWrite = false;
  std::uint32_t Offset = 0;
};

// Turns block numbers into byte addresses for the model: {3, false, 0x10} becomes 3 * 256 + 16 =
// 784, which is $00000310 in the expected sentences. An offset must stay below 256, or the access
// lands in a later block.
std::shared_ptr<TTrace> TraceOf(const std::vector<TTraceStep> &steps) {
  auto trace = std::make_shared<TTrace>();
  for (const TTraceStep &s : steps)
    trace->Accesses.push_back({s.Block * 256 + s.Offset, s.IsWrite});
  return trace;
}

// The quiz of the next access: its look-up made, nothing else of it.
TAccessQuiz QuizOfNextAccess(TCacheModel &model, const TQuestionKinds &kinds = {}) {
  // A copy taken before the look-up, because HalfStep moves the model on and FactsAtLookup needs
  // the statistics as they were before this access as well as the model after it.
  const TLevelStatistics before = model.Statistics();
  // The model must stand at the start of an access here. One half step then makes the look-up and
  // leaves any placement undone, so the quiz can still ask about it.
  model.HalfStep();
  return TAccessQuiz(FactsAtLookup(model, before), kinds);
}

// Runs the rest of an access whose look-up is made, until the model waits for the next look-up.
// Called when the model already waits there, it does nothing.
void CompleteAccess(TCacheModel &model) {
  while (model.Phase() != TPhase::Lookup)
    model.HalfStep();
}

// The answers a student gives, one for each kind; those of kinds not asked go unused.
struct TScript {
  // Tag, index and offset in that order. The fully associative cases give 0 as the index, since
  // their addresses have none.
  TFieldsAnswer Fields;
  bool Hit = false;
  // The cases that ask no slot mostly leave this at -1, which is no slot's number.
  std::int32_t Slot = -1;
  bool WriteBack = false;
  TMissClass Class = mcNone;
};

// Picks the answer that fits the question the quiz is at, so the caller need not know the order of
// the questions. There must be a current question: the optional is dereferenced without a check,
// so this may not be called once the quiz is done.
std::optional<TVerdict> Give(TAccessQuiz &quiz, const TScript &script) {
  switch (*quiz.Current()) {
  case TQuestionKind::Fields:
    return quiz.AnswerFields(script.Fields);
  case TQuestionKind::HitOrMiss:
    return quiz.AnswerHit(script.Hit);
  case TQuestionKind::Slot:
    return quiz.AnswerSlot(script.Slot);
  case TQuestionKind::WriteBack:
    return quiz.AnswerWriteBack(script.WriteBack);
  case TQuestionKind::MissClass:
    return quiz.AnswerClass(script.Class);
  }
  // Reached only if the kind matches none of the cases above; the empty result then fails the
  // caller's assertion.
  return std::nullopt;
}

// A case is written as a plain list of values in the order of these members, so adding or moving a
// member means changing every row of the table.
struct TScriptedCase {
  const char *Name;
  TOrganization Organization;
  TReplacement Replacement;
  TWriteHitPolicy WriteHit;
  TWriteMissPolicy WriteMiss;
  // These run to completion before the quiz is made, and so decide which blocks are cached, their
  // order of use and which are modified.
  std::vector<TTraceStep> Before; // the accesses before the one asked about
  TTraceStep Asked;
  // May be wrong on purpose: a wrong answer must still get the sentence that gives the right
  // solution.
  TScript Answers;
  // The verdicts in the order asked: kind, right, sentence.
  std::vector<TVerdict> Expected;
  // The whole access in one text. It also explains what was not asked, such as a block going into
  // an empty slot.
  std::string Summary;
  // With blocks 0 to 3 in slots 0 to 3 and block 4 asked as access 5, a future of 0, 3, 2, 1 makes
  // block 1 the last to return, at access 9, so slot 1 goes. A future of 0, 1, 2 leaves block 3
  // unused, so slot 3 goes.
  std::vector<TTraceStep> After = {}; // the accesses that follow, which OPT looks ahead to
};

using K = TQuestionKind;

// 4 slots of 256 bytes in 256 KiB: 18 address bits, 8 of them the offset; 2 sets of 2 slots in
// the set-associative cases (slots 0 and 1 are set 0). Block n's address is n * 256.
const std::vector<TScriptedCase> &ScriptedCases() {
  // How some slots come about: in the LRU conflict, blocks 0, 2 and 4 share set 0; block 4
  // displaces 0 from slot 0, so block 2 in slot 1 is the older when 0 returns. In the FIFO case
  // block 4 has refilled slot 0, which leaves slot 1 the oldest. Under LFU the uses are 3, 2, 2
  // and 1, so slot 3 goes. Under PLRU the last hit on slot 0 turns the root to the upper half,
  // where the earlier fill of slot 3 left the bit at slot 2. Under SRRIP that hit sets slot 0 to 0
  // while the others keep 2, so slot 1 is first.
  static const std::vector<TScriptedCase> cases = {
      {"hit, fully associative",
       orAssociative,
       rpFIFO,
       mpWriteThrough,
       mpWriteAllocate,
       {{1}},
       {1, false, 4},
       {{1, 0, 4}, true},
       {{K::Fields, true,
         "Naslov $00000104 ima oznako 1 (10 bitov), nima indeksa (polno asociativno) in odmik 4 "
         "(8 bitov)."},
        {K::HitOrMiss, true, "Zadetek: blok $00000100 je v reži 0."}},
       "Zadetek: blok $00000100 je v reži 0."},
      {"compulsory miss into a free slot asks no slot",
       orSetAssociative,
       rpLRU,
       mpWriteThrough,
       mpWriteAllocate,
       {},
       {3, false, 0x10},
       {{2, 0, 0x10}, true, -1, false, mcCapacity},
       {{K::Fields, false,
         "Naslov $00000310 ima oznako 1 (9 bitov), indeks 1 (1 bit) in odmik 16 (8 bitov)."},
        {K::HitOrMiss, false, "Zgrešitev: blok $00000300 ni v setu 1."},
        {K::MissClass, false,
         "Obvezna: blok $00000300 še ni bil uporabljen, zato ga ne bi imel noben predpomnilnik."}},
       "Zgrešitev (obvezna): blok $00000300 ni v setu 1. Blok gre v prazno režo 2, zato se nič "
       "ne zamenja."},
      {"LRU conflict in a set",
       orSetAssociative,
       rpLRU,
       mpWriteThrough,
       mpWriteAllocate,
       {{0}, {2}, {4}},
       {0},
       {{0, 0, 0}, false, 1, false, mcConflict},
       {{K::Fields, true,
         "Naslov $00000000 ima oznako 0 (9 bitov), indeks 0 (1 bit) in odmik 0 (8 bitov)."},
        {K::HitOrMiss, true, "Zgrešitev: blok $00000000 ni v setu 0."},
        {K::Slot, true, "LRU zamenja režo 1, ki je bila uporabljena najdlje nazaj."},
        {K::MissClass, true,
         "Konfliktna: polno asociativni predpomnilnik LRU z enako rež bi blok $00000000 še "
         "imel."}},
       "Zgrešitev (konfliktna): blok $00000000 ni v setu 0. LRU zamenja režo 1, ki je bila "
       "uporabljena najdlje nazaj."},
      {"FIFO capacity miss",
       orAssociative,
       rpFIFO,
       mpWriteThrough,
       mpWriteAllocate,
       {{0}, {1}, {2}, {3}, {4}},
       {0},
       {{0, 0, 0}, false, 0, false, mcConflict},
       {{K::Fields, true,
         "Naslov $00000000 ima oznako 0 (10 bitov), nima indeksa (polno asociativno) in odmik 0 "
         "(8 bitov)."},
        {K::HitOrMiss, true, "Zgrešitev: blok $00000000 ni v predpomnilniku."},
        {K::Slot, false, "FIFO zamenja režo 1, ki je bila napolnjena najprej."},
        {K::MissClass, false,
         "Kapacitetna: tudi polno asociativni predpomnilnik LRU z enako rež bi blok $00000000 že "
         "izrinil."}},
       "Zgrešitev (kapacitetna): blok $00000000 ni v predpomnilniku. FIFO zamenja režo 1, ki je "
       "bila napolnjena najprej."},
      {"LFU fewest uses",
       orAssociative,
       rpLFU,
       mpWriteThrough,
       mpWriteAllocate,
       {{0}, {1}, {2}, {3}, {0}, {0}, {1}, {2}},
       {4},
       {{4, 0, 0}, false, 3, false, mcCompulsory},
       {{K::Fields, true,
         "Naslov $00000400 ima oznako 4 (10 bitov), nima indeksa (polno asociativno) in odmik 0 "
         "(8 bitov)."},
        {K::HitOrMiss, true, "Zgrešitev: blok $00000400 ni v predpomnilniku."},
        {K::Slot, true, "LFU zamenja režo 3, ki ima najmanj uporab (1)."},
        {K::MissClass, true,
         "Obvezna: blok $00000400 še ni bil uporabljen, zato ga ne bi imel noben predpomnilnik."}},
       "Zgrešitev (obvezna): blok $00000400 ni v predpomnilniku. LFU zamenja režo 3, ki ima "
       "najmanj uporab (1)."},
      {"OPT, a block never used again",
       orAssociative,
       rpOPT,
       mpWriteThrough,
       mpWriteAllocate,
       {{0}, {1}, {2}, {3}},
       {4},
       {{4, 0, 0}, false, 0, false, mcCompulsory},
       {{K::Fields, true,
         "Naslov $00000400 ima oznako 4 (10 bitov), nima indeksa (polno asociativno) in odmik 0 "
         "(8 bitov)."},
        {K::HitOrMiss, true, "Zgrešitev: blok $00000400 ni v predpomnilniku."},
        {K::Slot, false, "OPT zamenja režo 3, katere blok ne bo več uporabljen."},
        {K::MissClass, true,
         "Obvezna: blok $00000400 še ni bil uporabljen, zato ga ne bi imel noben predpomnilnik."}},
       "Zgrešitev (obvezna): blok $00000400 ni v predpomnilniku. OPT zamenja režo 3, katere blok "
       "ne bo več uporabljen.",
       {{0}, {1}, {2}}},
      {"OPT, the block used again latest",
       orAssociative,
       rpOPT,
       mpWriteThrough,
       mpWriteAllocate,
       {{0}, {1}, {2}, {3}},
       {4},
       {{4, 0, 0}, false, 1, false, mcCompulsory},
       {{K::Fields, true,
         "Naslov $00000400 ima oznako 4 (10 bitov), nima indeksa (polno asociativno) in odmik 0 "
         "(8 bitov)."},
        {K::HitOrMiss, true, "Zgrešitev: blok $00000400 ni v predpomnilniku."},
        {K::Slot, true,
         "OPT zamenja režo 1, katere blok bo spet uporabljen najkasneje (pri dostopu 9)."},
        {K::MissClass, true,
         "Obvezna: blok $00000400 še ni bil uporabljen, zato ga ne bi imel noben predpomnilnik."}},
       "Zgrešitev (obvezna): blok $00000400 ni v predpomnilniku. OPT zamenja režo 1, katere blok "
       "bo spet uporabljen najkasneje (pri dostopu 9).",
       {{0}, {3}, {2}, {1}}},
      {"PLRU follows its tree",
       orAssociative,
       rpPLRU,
       mpWriteThrough,
       mpWriteAllocate,
       {{0}, {1}, {2}, {3}, {0}},
       {4},
       {{4, 0, 0}, false, 0, false, mcCompulsory},
       {{K::Fields, true,
         "Naslov $00000400 ima oznako 4 (10 bitov), nima indeksa (polno asociativno) in odmik 0 "
         "(8 bitov)."},
        {K::HitOrMiss, true, "Zgrešitev: blok $00000400 ni v predpomnilniku."},
        {K::Slot, false, "PLRU zamenja režo 2, kamor vodijo biti drevesa od korena navzdol."},
        {K::MissClass, true,
         "Obvezna: blok $00000400 še ni bil uporabljen, zato ga ne bi imel noben predpomnilnik."}},
       "Zgrešitev (obvezna): blok $00000400 ni v predpomnilniku. PLRU zamenja režo 2, kamor "
       "vodijo biti drevesa od korena navzdol."},
      {"SRRIP, the first with the longest predicted re-reference",
       orAssociative,
       rpSRRIP,
       mpWriteThrough,
       mpWriteAllocate,
       {{0}, {1}, {2}, {3}, {0}},
       {4},
       {{4, 0, 0}, false, 1, false, mcCompulsory},
       {{K::Fields, true,
         "Naslov $00000400 ima oznako 4 (10 bitov), nima indeksa (polno asociativno) in odmik 0 "
         "(8 bitov)."},
        {K::HitOrMiss, true, "Zgrešitev: blok $00000400 ni v predpomnilniku."},
        {K::Slot, true,
         "SRRIP zamenja režo 1, prvo z največjo napovedjo ponovne uporabe (RRPV 2)."},
        {K::MissClass, true,
         "Obvezna: blok $00000400 še ni bil uporabljen, zato ga ne bi imel noben predpomnilnik."}},
       "Zgrešitev (obvezna): blok $00000400 ni v predpomnilniku. SRRIP zamenja režo 1, prvo z "
       "največjo napovedjo ponovne uporabe (RRPV 2)."},
      {"direct mapping, a modified victim written back",
       orDirect,
       rpFIFO,
       mpWriteBack,
       mpWriteAllocate,
       {{0, true}, {0, true}},
       {4},
       {{1, 0, 0}, false, -1, false, mcCompulsory},
       {{K::Fields, true,
         "Naslov $00000400 ima oznako 1 (8 bitov), indeks 0 (2 bita) in odmik 0 (8 bitov)."},
        {K::HitOrMiss, true, "Zgrešitev: blok $00000400 ni v reži 0."},
        {K::WriteBack, false,
         "Izrinjeni blok $00000000 je spremenjen, zato ga pisanje nazaj najprej zapiše v "
         "pomnilnik."},
        {K::MissClass, true,
         "Obvezna: blok $00000400 še ni bil uporabljen, zato ga ne bi imel noben predpomnilnik."}},
       "Zgrešitev (obvezna): blok $00000400 ni v reži 0. Pri neposredni preslikavi gre blok lahko "
       "le v režo 0, zato izrine blok $00000000. Izrinjeni blok $00000000 je spremenjen, zato ga "
       "pisanje nazaj najprej zapiše v pomnilnik."},
      {"write-back, a clean victim",
       orAssociative,
       rpFIFO,
       mpWriteBack,
       mpWriteAllocate,
       {{0}, {1}, {2}, {3}},
       {4},
       {{4, 0, 0}, false, 0, false, mcCompulsory},
       {{K::Fields, true,
         "Naslov $00000400 ima oznako 4 (10 bitov), nima indeksa (polno asociativno) in odmik 0 "
         "(8 bitov)."},
        {K::HitOrMiss, true, "Zgrešitev: blok $00000400 ni v predpomnilniku."},
        {K::Slot, true, "FIFO zamenja režo 0, ki je bila napolnjena najprej."},
        {K::WriteBack, true, "Izrinjeni blok $00000000 ni spremenjen, zato se ne zapisuje nazaj."},
        {K::MissClass, true,
         "Obvezna: blok $00000400 še ni bil uporabljen, zato ga ne bi imel noben predpomnilnik."}},
       "Zgrešitev (obvezna): blok $00000400 ni v predpomnilniku. FIFO zamenja režo 0, ki je bila "
       "napolnjena najprej."},
      {"write-around write miss places nothing",
       orAssociative,
       rpLRU,
       mpWriteThrough,
       mpWriteAround,
       {{0}, {1}, {2}, {3}},
       {4, true},
       {{4, 0, 0}, true, -1, false, mcCompulsory},
       {{K::Fields, true,
         "Naslov $00000400 ima oznako 4 (10 bitov), nima indeksa (polno asociativno) in odmik 0 "
         "(8 bitov)."},
        {K::HitOrMiss, false, "Zgrešitev: blok $00000400 ni v predpomnilniku."},
        {K::MissClass, true,
         "Obvezna: blok $00000400 še ni bil uporabljen, zato ga ne bi imel noben predpomnilnik."}},
       "Zgrešitev (obvezna): blok $00000400 ni v predpomnilniku. Pri pisanju mimo predpomnilnika "
       "se blok ne naloži: beseda gre naravnost v pomnilnik."},
      {"random replacement asks no slot and no write-back",
       orAssociative,
       rpRandom,
       mpWriteBack,
       mpWriteAllocate,
       {{0, true}, {0, true}, {1}, {2}, {3}},
       {4},
       {{4, 0, 0}, false, 0, true, mcCompulsory},
       {{K::Fields, true,
         "Naslov $00000400 ima oznako 4 (10 bitov), nima indeksa (polno asociativno) in odmik 0 "
         "(8 bitov)."},
        {K::HitOrMiss, true, "Zgrešitev: blok $00000400 ni v predpomnilniku."},
        {K::MissClass, true,
         "Obvezna: blok $00000400 še ni bil uporabljen, zato ga ne bi imel noben predpomnilnik."}},
       "Zgrešitev (obvezna): blok $00000400 ni v predpomnilniku. Naključna zamenjava izbere režo "
       "z žrebom, zato je ni mogoče napovedati."},
  };
  // A reference to the one table, built on the first call and kept until the program ends, so
  // callers may hold references to its rows.
  return cases;
}

// Applies the case's policies to the small test cache. The number of sets is given for every
// organisation, though only the set-associative cases have sets in their expected sentences.
TSimSettings SettingsOf(const TScriptedCase &c) {
  TSimSettings s = test::FourSlots(c.Organization, c.Replacement);
  s.Sets = 2;
  s.WriteHit = c.WriteHit;
  s.WriteMiss = c.WriteMiss;
  return s;
}

} // namespace

// Each case's scripted answers get the verdicts and reasons expected, one question at a time; an
// answer to a question other than the current one changes nothing.
TEST(AccessQuiz, ScriptedAnswersGetTheirVerdictsAndReasons) {
  for (const TScriptedCase &c : ScriptedCases()) {
    SCOPED_TRACE(c.Name);
    // The trace holds past, asked and future accesses together, since OPT has to see what follows.
    // Only the first part is run below, which puts the model at the start of the asked access.
    std::vector<TTraceStep> steps = c.Before;
    steps.push_back(c.Asked);
    steps.insert(steps.end(), c.After.begin(), c.After.end());
    // Fixed before the model is made, so that the case with random replacement makes the same
    // draws on every run.
    SetRandomState(2026);
    TCacheModel model(SettingsOf(c), {.Trace = TraceOf(steps)});
    test::Accesses(model, static_cast<int>(c.Before.size()));
    TAccessQuiz quiz = QuizOfNextAccess(model);
    std::vector<TQuestionKind> asked;
    // The expected verdicts also fix which questions are asked and in what order. A mismatch ends
    // the test here, before the loop below answers questions that may not exist.
    for (const TVerdict &v : c.Expected)
      asked.push_back(v.Kind);
    ASSERT_EQ(quiz.Questions(), asked);
    // What is checked is that no verdict comes back, not that the verdict is wrong. The loop below
    // then shows that the quiz did not move on: its first verdict must still be for the first
    // question.
    EXPECT_FALSE(quiz.AnswerClass(mcConflict)) << "the class is never asked first";
    for (const TVerdict &expected : c.Expected) {
      const std::optional<TVerdict> verdict = Give(quiz, c.Answers);
      // Must stop the test on failure, because the lines below dereference the verdict.
      ASSERT_TRUE(verdict);
      EXPECT_EQ(verdict->Kind, expected.Kind);
      EXPECT_EQ(verdict->Right, expected.Right) << verdict->Sentence;
      EXPECT_EQ(verdict->Sentence, expected.Sentence);
    }
    EXPECT_TRUE(quiz.Done());
    // The summary is made from the facts alone, so the wrong answers of a script leave no mark on
    // it.
    EXPECT_EQ(QuizSentences::Summary(quiz.Facts()), c.Summary);
  }
}

// Over a trace of a fixed seed, in every organisation, under every policy and write policy, the
// facts taken at each look-up are what the access then does: its slot, its victim, its
// write-back and its class; the slot is asked exactly where the policy has a choice to make, and
// never under random replacement.
TEST(AccessQuiz, FactsAtTheLookupAreWhatTheAccessDoes) {
  for (int o = 0; o < OrganizationCount; ++o)
    for (const TReplacement r : test::BuiltPolicies())
      for (const TWriteHitPolicy hit : {mpWriteThrough, mpWriteBack})
        for (const TWriteMissPolicy miss : {mpWriteAllocate, mpWriteAround}) {
          const auto organization = static_cast<TOrganization>(o);
          SCOPED_TRACE(testing::Message()
                       << "organisation " << o << ", policy " << int{r} << ", write-hit "
                       << int{hit} << ", write-miss " << int{miss});
          TSimSettings s = test::FourSlots(organization, r);
          // With four slots this gives sets of two, the smallest size at which a set-associative
          // policy has a choice.
          s.Sets = 2;
          s.WriteHit = hit;
          s.WriteMiss = miss;
          // The C++ standard fixes the numbers this engine yields for a seed, and plain remainders
          // are used instead of a library distribution, so every platform tests the same trace.
          std::mt19937 random(21);
          constexpr int Accesses = 400;
          std::vector<TTraceStep> steps;
          steps.reserve(Accesses);
          // Nine blocks compete for four slots, which gives both hits and replacements, and about
          // a third of the accesses are writes. The values in the braces are evaluated from left
          // to right, so the draws go to block, write and offset in a defined order.
          for (int i = 0; i < Accesses; ++i)
            steps.push_back({static_cast<std::uint32_t>(random() % 9), random() % 3 == 0,
                             static_cast<std::uint32_t>(random() % 256)});
          SetRandomState(2026);
          TCacheModel model(s, {.Trace = TraceOf(steps)});
          int slotsAsked = 0, writeBacksAsked = 0;
          for (std::size_t i = 0; i < steps.size(); ++i) {
            // The facts must be taken before the access is completed, otherwise the test would
            // compare the outcome with itself. The quiz stays alive through the loop body because
            // f and q refer into it.
            const TAccessQuiz quiz = QuizOfNextAccess(model);
            const TAccessFacts &f = quiz.Facts();
            CompleteAccess(model);
            // The newest record, which belongs to the access just completed; the comparison of
            // numbers below confirms the pairing.
            const TAccessRecord record = model.AccessRecord(model.AccessRecordCount() - 1);
            ASSERT_EQ(f.Number, record.Number);
            ASSERT_EQ(f.IsHit, record.IsHit);
            ASSERT_EQ(f.Class, record.Class);
            ASSERT_EQ(f.ReplacesValid, record.Evicted);
            if (f.IsHit) {
              ASSERT_EQ(f.HitSlot, record.Slot);
            }
            // Skips accesses that place no block, such as a write miss under write-around, and
            // placements whose slot is left to a draw, where NextSlot is negative.
            if (f.Places && f.Policy.NextSlot >= 0) {
              ASSERT_EQ(f.Policy.NextSlot, record.Slot);
            }
            // A victim that is still to be drawn cannot be named at the look-up, so its address
            // and modified state are compared only when known.
            if (f.VictimKnown) {
              ASSERT_EQ(f.VictimBlockAddress, record.DisplacedBlock);
              ASSERT_EQ(f.VictimDirty, record.WrittenBack);
            }
            const auto &q = quiz.Questions();
            const bool asksSlot = std::ranges::find(q, K::Slot) != q.end();
            const bool asksWriteBack = std::ranges::find(q, K::WriteBack) != q.end();
            // A slot is a question only when a valid block has to go and the policy chooses which.
            // A free slot, the single slot of direct mapping and a random draw all leave nothing
            // to work out.
            ASSERT_EQ(asksSlot, record.Evicted && organization != orDirect && r != rpRandom);
            // Random replacement leaves the victim to a draw, except where the range leaves it
            // no choice (a direct mapping's one slot; of two slots the draw never takes the last).
            const bool drawn = r == rpRandom && f.Policy.NextSlot < 0;
            // Asked for clean and modified victims alike, since telling them apart is the
            // question. Unlike the slot, it is asked under direct mapping too, where the victim is
            // plain. Under random replacement in sets of two it is asked although the slot is not.
            ASSERT_EQ(asksWriteBack, record.Evicted && hit == mpWriteBack && !drawn)
                << "access " << record.Number;
            // Every miss has a class, including a write miss that places nothing.
            ASSERT_EQ(std::ranges::find(q, K::MissClass) != q.end(), !record.IsHit);
            slotsAsked += asksSlot;
            writeBacksAsked += asksWriteBack;
          }
          // Guards against an empty success: the checks above would also hold if no replacement
          // ever came up. The combinations left out are those in which the slot is not asked at
          // all.
          if (organization != orDirect && r != rpRandom) {
            EXPECT_GT(slotsAsked, 20);
          }
          // Direct mapping counts here, as its victim is known. Random replacement is left out as
          // a whole because a fully associative cache leaves the victim to the draw.
          if (hit == mpWriteBack && r != rpRandom) {
            EXPECT_GT(writeBacksAsked, 20);
          }
        }
}

// A kind turned off is never asked; the others keep their order.
TEST(AccessQuiz, AKindTurnedOffIsNotAsked) {
  TSimSettings s = test::FourSlots(orSetAssociative, rpLRU);
  s.Sets = 2;
  // All of these blocks are even and fall into set 0, which holds two. The fourth access therefore
  // misses and replaces a block, so it would raise the slot and class questions as well as the
  // first two.
  TCacheModel model(s, {.Trace = TraceOf({{0}, {2}, {4}, {0}})});
  test::Accesses(model, 3);
  TQuestionKinds kinds;
  kinds.Set(K::Fields, false);
  kinds.Set(K::MissClass, false);
  EXPECT_EQ(QuizOfNextAccess(model, kinds).Questions(), (std::vector{K::HitOrMiss, K::Slot}));
}

// Stepped back over an access and answered again, the access counts once, with its first
// answers; a reset starts every tally from nothing.
TEST(QuizScore, AnAccessAnsweredAgainAfterAStepBackCountsOnce) {
  // Access 1 misses on block 0, access 2 hits the same block at another offset and access 3 misses
  // on block 1. Both misses find a free slot, so no slot question arises.
  TCacheModel model(test::FourSlots(orAssociative, rpFIFO),
                    {.Trace = TraceOf({{0}, {0, false, 8}, {1}})});
  TQuizScore score;
  // Plays one whole access. With the address fields turned off, hit or miss is the first question,
  // so AnswerHit has a verdict to return and the dereference holds.
  const auto answerHit = [&](bool hit) {
    TQuestionKinds kinds;
    kinds.Set(K::Fields, false);
    kinds.Set(K::MissClass, false);
    TAccessQuiz quiz = QuizOfNextAccess(model, kinds);
    const TVerdict verdict = *quiz.AnswerHit(hit);
    // The access number identifies the answer. It is the same when the access is played again
    // after a step back, which is how the score can recognise the repeat.
    score.Count(quiz.Facts().Number, verdict.Kind, verdict.Right);
    // Brings the model to the next look-up, where the next call has to start.
    CompleteAccess(model);
  };
  answerHit(false); // access 1, a miss: right
  answerHit(false); // access 2, a hit: wrong
  // A tally holds the right answers first, then all answers counted.
  EXPECT_EQ(score.Of(K::HitOrMiss), (TTally{1, 2}));

  // Back to the end of access 1, and access 2 answered right this time.
  const std::optional<std::int64_t> back = model.HalfStepsBackToAccess(1);
  ASSERT_TRUE(back);
  // Every single half step must succeed; one refused would leave the model in the middle of an
  // access and the next quiz at the wrong place.
  for (std::int64_t i = 0; i < *back; ++i)
    ASSERT_TRUE(model.UndoHalfStep());
  answerHit(true);
  answerHit(false); // access 3, a miss: right
  // Access 3 adds one right answer to the earlier 1 of 2, giving 2 of 3. Had the repeat of access
  // 2 been counted again the tally would be 3 of 4, and had it replaced the first answer, 3 of 3.
  EXPECT_EQ(score.Of(K::HitOrMiss), (TTally{2, 3}));
  EXPECT_EQ(score.Total(), (TTally{2, 3}));
  EXPECT_EQ(score.Of(K::Slot), (TTally{}));

  score.Reset();
  EXPECT_EQ(score.Total(), (TTally{}));
  // Access 2 was counted before the reset, so this also shows that the record of answered accesses
  // is cleared along with the tallies.
  EXPECT_TRUE(score.Count(2, K::HitOrMiss, true)) << "after a reset every access counts again";
}

// Comma and point both serve as the decimal sign, and blanks around the figure are accepted. A
// figure with a percent sign is divided by 100, and so is a bare 85, while a bare 1 means the full
// ratio and not one percent. Empty text, other words, a negative figure, a second decimal sign and
// anything above 100 give no value, written {} in the table.
TEST(HitRatioGuess, TheStudentsFigure) {
  const struct {
    const char *Text;
    std::optional<double> Ratio;
  } cases[] = {
      {"0,85", 0.85}, {"0.85", 0.85},        {" 85 %", 0.85},
      {"85%", 0.85},  {"85", 0.85},          {"1", 1.0},
      {"0", 0.0},     {"100 %", 1.0},        {"", {}},
      {"abc", {}},    {"101", {}},           {"-0,1", {}},
      {"0,8,5", {}},  {"0,85 zadetkov", {}},
  };
  for (const auto &c : cases) {
    SCOPED_TRACE(c.Text);
    const std::optional<double> ratio = ParseHitRatioGuess(c.Text);
    // Checked first so that a missing value on either side stops the test before both are
    // dereferenced.
    ASSERT_EQ(ratio.has_value(), c.Ratio.has_value());
    if (ratio) {
      EXPECT_DOUBLE_EQ(*ratio, *c.Ratio);
    }
  }
  // The difference is the achieved ratio minus the guess, so it is positive when the student
  // guessed too low. The extra parentheses keep the macro from splitting its arguments at the
  // comma inside the braces.
  EXPECT_NEAR((THitRatioGuess{0.85, 0.912}.Difference()), 0.062, 1e-12);
}

// The saved result names each kind's score and the prediction, and its settings part reads back
// as the settings and seed of the run, so that a teacher can run the same accesses again.
TEST(QuizReport, ScoreAndPredictionAndTheSettingsThatReadBack) {
  TQuizScore score;
  // One of two right for hit or miss and one of one for the class make the total of 2 / 3 expected
  // below; the slot, not counted here, must still be listed as 0 / 0.
  score.Count(1, K::HitOrMiss, true);
  score.Count(2, K::HitOrMiss, false);
  score.Count(2, K::MissClass, true);
  TSimSettings s = test::FourSlots(orSetAssociative, rpPLRU);
  s.Sets = 2;
  // The last argument is the decimal sign of the printed figures. The achieved 0.8125 lies exactly
  // between 0.812 and 0.813 and is expected as 0,813, so a formatter that rounds such ties to the
  // even digit would fail.
  const std::string text = QuizReportText(score, s, 12345, THitRatioGuess{0.85, 0.8125}, ',');
  // The lines may stand in any order in the report. The line break at the end of each is part of
  // the search, so a longer number with the same beginning does not match.
  for (const char *line :
       {"  zadetek ali zgrešitev: 1 / 2\n", "  vrsta zgrešitve: 1 / 1\n", "  reža: 0 / 0\n",
        "  skupaj: 2 / 3\n",
        "Napoved verjetnosti zadetka: 0,850, dosežena: 0,813, razlika: -0,037\n", "Seme: 12345\n"})
    EXPECT_NE(text.find(line), std::string::npos) << line << "\nin\n" << text;
  // The settings part starts right after this heading. It has to be found before the position is
  // used, since adding to npos would wrap round to a wrong place in the text.
  const std::size_t settingsAt = text.find("Nastavitve:\n");
  ASSERT_NE(settingsAt, std::string::npos);
  // The view points into the report text, which has to stay alive while it is read.
  const TSettingsFileRead read =
      ReadSettingsFile(std::string_view(text).substr(settingsAt + std::strlen("Nastavitve:\n")));
  // The reader can also return another alternative than the settings; std::get below would then
  // throw, so the test stops here first.
  ASSERT_TRUE(std::holds_alternative<TSettingsFile>(read));
  // Compares the whole settings object, so a setting that the report leaves out is noticed if its
  // value here differs from the reader's default.
  EXPECT_EQ(std::get<TSettingsFile>(read).Settings, s);
  EXPECT_EQ(std::get<TSettingsFile>(read).RandomSeed, 12345u);
}
