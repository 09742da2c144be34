#pragma once
// "Vaja": predict, then see. While the window's check box "Vaja: napovej pred korakom" is on,
// the look-up of each access stepped by hand waits undrawn in the simulation window, and this page
// asks about it, one question at a time, each answered and judged before the next (AccessQuiz.h):
// tag, index and offset; hit or miss (the buttons, or the keys Z and G); the slot a miss replaces
// (a slot of the range clicked, or its number typed); whether the victim is written back first;
// the class of the miss. Once all are answered (AnswersIn) the access is drawn as usual, and the
// page keeps each verdict with its reason. Before a batch, or a run to the end of a trace, the
// student may type the hit ratio expected; after it the page shows the difference. The score per
// kind of question is shown, reset with "Ponastavi" and saved with "Shrani rezultat ...".

#include "analysis/AnalysisSection.h"
#include "explain/Statistics.h"
#include "quiz/AccessQuiz.h"
#include "quiz/HitRatioGuess.h"
#include "quiz/QuizScore.h"

#include <QPointer>

#include <array>
#include <cstdint>
#include <memory>
#include <optional>
#include <vector>

class QAction;
class QGridLayout;
class QLabel;
class QLineEdit;
class QPushButton;
class QSpinBox;
class QStackedWidget;
class QToolButton;
class TCacheModel;

class TQuizSection : public TAnalysisSection {
  Q_OBJECT

public:
  TQuizSection(const TCacheModel &model, std::uint32_t seed, QWidget *parent = nullptr);
  ~TQuizSection() override;

  void Refresh() override;

  // The mode turned on or off; off drops the open question (the access is then drawn).
  void SetOn(bool on);
  bool IsOn() const { return On; }
  // The model has just made a look-up that waits for the answers; before: its counters before.
  void Ask(const TLevelStatistics &before);
  bool QuestionOpen() const;
  // The open question is dropped unanswered, and its access drawn.
  void DropQuestion();
  // The model changed: a question whose look-up was taken back is dropped.
  void ModelChanged();
  // A run starts (the predicted hit ratio is read) or stops (and is held against the ratio).
  void SetRunning(bool running);
  // Z or G: the answer "zadetek" or "zgrešitev" while that question is open. True when taken.
  bool TakeKey(int key);
  // The score, the kinds asked and the prediction of other, for a model that starts again.
  void TakeScoreOf(const TQuizSection &other);
  const TQuizScore &Score() const { return FScore; }

  // Handlers of the controls.
  void btnPreveriPoljaClick();
  void AnswerHit(bool hit);
  void AnswerSlot(std::int32_t slot);
  void AnswerWriteBack(bool writtenBack);
  void AnswerClass(TMissClass missClass);
  void btnPonastaviClick();
  void btnShraniClick();

signals:
  // Every question of the access is answered: it may be drawn.
  void AnswersIn();

private:
  void CreateQuestionPages();
  // The open question's controls, or what to do next.
  void ShowQuestion();
  void Judged(const std::optional<TVerdict> &verdict);
  void ShowVerdicts();
  void ShowScore();
  void ShowGuess();
  void FillSlotButtons();

  const TCacheModel &Model;
  const std::uint32_t Seed;
  bool On = false;
  bool Running = false;
  // The questions of the access whose look-up waits; none between accesses. The verdicts of the
  // last access asked stay in LastQuiz once it is answered, until the next is asked.
  std::unique_ptr<TAccessQuiz> Quiz;
  std::unique_ptr<TAccessQuiz> LastQuiz;
  TQuizScore FScore;
  TQuestionKinds Kinds;
  // The prediction read when a run started; the last one held against a run's result.
  std::optional<double> ArmedGuess;
  std::optional<THitRatioGuess> LastGuess;
  // The window that had the keys when a question opened, given them back once it is answered.
  QPointer<QWidget> ReturnTo;

  QLabel *lblVajaStanje = nullptr;
  QStackedWidget *stkVprasanje = nullptr;
  QLineEdit *edtOznaka = nullptr;
  QLineEdit *edtIndeks = nullptr;
  QLineEdit *edtOdmik = nullptr;
  QPushButton *btnPreveriPolja = nullptr;
  QPushButton *btnZadetek = nullptr;
  QPushButton *btnZgresitev = nullptr;
  QGridLayout *SlotGrid = nullptr;
  std::vector<QToolButton *> SlotButtons;
  QSpinBox *spnReza = nullptr;
  QPushButton *btnIzberiRezo = nullptr;
  QPushButton *btnZapiseNazaj = nullptr;
  QPushButton *btnNeZapise = nullptr;
  std::array<QPushButton *, 3> ClassButtons{};
  QLabel *lblOdgovori = nullptr;
  QLabel *lblRezultat = nullptr;
  QPushButton *btnPonastavi = nullptr;
  QPushButton *btnShrani = nullptr;
  QLineEdit *edtNapoved = nullptr;
  QLabel *lblNapovedIzid = nullptr;
  QToolButton *btnVprasanja = nullptr;
  std::array<QAction *, QuestionKindCount> KindActions{};
};
