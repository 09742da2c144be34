#pragma once
// The hierarchy window's "Vaja": while its check box "Vaja: napovej pred korakom" is on, an access
// stepped by hand makes its first level's look-up and waits undrawn while this panel asks about
// it, one question at a time, each judged before the next: about L1 as the analysis window asks
// (tag, index and offset; hit or miss, also the keys Z and G; the slot a miss replaces; whether
// the victim is written back first; the class), then, on an L1 miss with a level below, "Kje bo
// dostop postrežen?". That last answer is judged once the window has completed the access
// (Completed), as only the completed access says where it was served.
//
//   Ask(facts at the look-up) ──answers──> Answered() ──window: the rest of the access──>
//   Completed(where it was served) ──> the verdicts and the score; the window draws the access
//
// The score per kind of question counts an access asked again after a step back once.

#include "quiz/AccessQuiz.h"
#include "quiz/QuizScore.h"
#include "quiz/ServedQuestion.h"

#include <QWidget>

#include <array>
#include <memory>
#include <optional>
#include <vector>

class QLabel;
class QLineEdit;
class QPushButton;
class QGridLayout;
class QSpinBox;
class QStackedWidget;
class QTextBrowser;
class QToolButton;
struct TCacheBlock;
struct THierarchyStep;

// Where the completed access step was served, as the question about it needs it.
TServedFacts ServedFactsOf(const THierarchyStep &step);

class THierarchyQuiz : public QWidget {
  Q_OBJECT

public:
  explicit THierarchyQuiz(QWidget *parent = nullptr);
  ~THierarchyQuiz() override;

  // The first level has just made the look-up that facts describe; blocks: its slots as they
  // stand, for the slot question; levelCount: the hierarchy's levels.
  void Ask(TAccessFacts facts, const std::vector<TCacheBlock> &blocks, std::size_t levelCount);
  bool QuestionOpen() const { return Quiz != nullptr; }
  // The access asked about is complete: judges where it was served, if that was asked.
  void Completed(const TServedFacts &served);
  // The open question is dropped unanswered (the access is completed without it, or taken back).
  void Drop();
  // Z or G: "zadetek" or "zgrešitev" while that question is open. True when taken.
  bool TakeKey(int key);

  const TQuizScore &Score() const { return FScore; }
  const TTally &ServedScore() const { return FServed.Tally(); }

  // Handlers of the controls.
  void btnPreveriPoljaClick();
  void AnswerHit(bool hit);
  void AnswerSlot(std::int32_t slot);
  void AnswerWriteBack(bool writtenBack);
  void AnswerClass(TMissClass missClass);
  void AnswerServed(std::optional<TLevel> level);
  void btnPonastaviClick();

signals:
  // Every question that the look-up alone can judge is answered (and the one about where the
  // access is served, if asked, given): the window completes the access and calls Completed.
  void Answered();

private:
  void CreatePages();
  void Judged(const std::optional<TVerdict> &verdict);
  void ShowQuestion();
  void ShowVerdicts();
  void ShowScore();
  void FillSlotButtons(const std::vector<TCacheBlock> &blocks);
  // Whether the access asks where it is served: an L1 miss with a level below.
  bool AsksServed() const;

  // The questions of the access whose look-up waits; none between accesses. The last access
  // asked stays in LastQuiz, with its verdicts, until the next is asked.
  std::unique_ptr<TAccessQuiz> Quiz;
  std::unique_ptr<TAccessQuiz> LastQuiz;
  std::size_t LevelCount = 1;
  // The answer to "Kje bo dostop postrežen?" given, waiting for the access to complete; its
  // verdict once it has.
  std::optional<std::optional<TLevel>> ServedAnswer;
  std::optional<TServedVerdict> ServedVerdict;
  TQuizScore FScore;
  TOnceTally FServed;

  QLabel *lblVajaStanje = nullptr;
  QStackedWidget *stkVprasanje = nullptr;
  QLineEdit *edtOznaka = nullptr;
  QLineEdit *edtIndeks = nullptr;
  QLineEdit *edtOdmik = nullptr;
  QPushButton *btnZadetek = nullptr;
  QPushButton *btnZgresitev = nullptr;
  QGridLayout *SlotGrid = nullptr;
  std::vector<QToolButton *> SlotButtons;
  QSpinBox *spnReza = nullptr;
  QPushButton *btnZapiseNazaj = nullptr;
  std::array<QPushButton *, 3> ClassButtons{};
  std::array<QPushButton *, 3> ServedButtons{}; // L2, L3, memory
  QTextBrowser *txtOdgovori = nullptr;
  QLabel *lblRezultat = nullptr;
};
