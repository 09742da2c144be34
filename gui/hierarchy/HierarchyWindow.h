#pragma once
// The window "Hierarhija predpomnilnikov": a hierarchy of caches stepped through access by access.
//
//   level pages + inclusion ──Apply (CheckHierarchy)──> THierarchy
//   F5 / a run / a batch ──RunAccesses(1)──> THierarchyStep ──> the picture, the path text,
//                                                               the results, the history and chart
//   Ctrl+Z ──UndoAccess──> the same, one access back
//
// The first level starts from the settings window's cache and stream; a refused hierarchy keeps
// the one simulated before, its message beside the pages. A split first level is offered only with
// a trace, as only a trace tells instruction fetches from data.
//
// With "Vaja: napovej pred korakom" on, F5 / Korak makes only the first level's look-up
// (THierarchy::BeginAccess) and holds the drawing back while the panel (HierarchyQuiz.h) asks
// about it; once the answers are in, the rest of the access is taken and the whole drawn. A run or
// a batch asks nothing.

#include "hierarchy/HierarchyHistory.h"
#include "hierarchy/HierarchySettings.h"
#include "hierarchy/HierarchyStep.h"
#include "simulation/SimulationSource.h"

#include <QElapsedTimer>
#include <QWidget>

#include <deque>
#include <memory>
#include <optional>
#include <vector>

class QCheckBox;
class QComboBox;
class QLabel;
class QPushButton;
class QSlider;
class QSpinBox;
class QTabWidget;
class QTableView;
class QTimer;
class THierarchy;
class THierarchyPicture;
class THierarchyQuiz;
class THierarchyResults;
class TLevelPage;
class TServedChart;

class TfrmHierarhija : public QWidget {
  Q_OBJECT

public:
  // A top-level window that deletes itself when it closes; base is the settings window's.
  TfrmHierarhija(const TSimSettings &base, TSimulationSource source, QWidget *parent = nullptr);
  ~TfrmHierarhija() override;

  // The hierarchy simulated now; null only while none has been built.
  const THierarchy *Hierarchy() const { return Model.get(); }
  const std::optional<THierarchyStep> &LastStep() const { return Shown; }
  // The pages' settings as a hierarchy.
  THierarchySettings PageSettings() const;

  // Handlers of the controls; false where nothing was done (the reason in the status line).
  bool Apply();
  bool StepAccess();
  // One access of a run: shown with the next frame, so that a fast run draws the window once a
  // frame and not once an access.
  bool RunStep();
  bool StepBack();
  void RunBatch();
  void ToggleRun();
  void AddLevel();
  void RemoveLevel();
  void ShowHelp();

protected:
  void keyPressEvent(QKeyEvent *event) override;

private:
  void CreateControls();
  QWidget *CreateSettingsPart();
  QWidget *CreateStepPart();
  QWidget *CreateResultsPart();
  void ShowLevelPages();
  // Every part after the model moved, with the history rows taken since.
  void ShowState();
  void ShowStatus(const QString &text);
  void StopRun();
  // One access without drawing: its step recorded and its history row added.
  bool TakeAccess();
  // The access just completed, whose counters before it were before, recorded as TakeAccess does.
  void RecordAccess(const std::vector<TLevelStatistics> &before);
  // The quiz's step: the look-up alone, asked about.
  bool AskAccess();
  // The access whose look-up waits is completed and recorded, its open question dropped.
  void FinishHeldAccess();
  // The answers are in: the rest of the access, judged where it was served, and drawn.
  void AnswersIn();

  const TSimSettings Base;
  const TSimulationSource Source;
  std::unique_ptr<THierarchy> Model;
  // The steps of the newest accesses, for showing the path again after a step back.
  std::deque<THierarchyStep> Steps;
  std::optional<THierarchyStep> Shown;
  // The counters before the access whose look-up waits for the quiz's answers, undrawn.
  // Invariant: set exactly while the first level has an access under way.
  std::optional<std::vector<TLevelStatistics>> Held;

  std::unique_ptr<THierarchyHistory> History;
  // The rows of the accesses taken since the window was last shown, added to History then.
  std::vector<THistoryRow> NewRows;
  QTabWidget *tabRavni = nullptr;
  TLevelPage *pgL1 = nullptr;
  TLevelPage *pgL1I = nullptr;
  TLevelPage *pgL2 = nullptr;
  TLevelPage *pgL3 = nullptr;
  std::size_t LowerShown = 1; // L2 and L3 pages in use
  QComboBox *cbInkluzivnost = nullptr;
  QCheckBox *cbRazdeljen = nullptr;
  QPushButton *btnDodaj = nullptr;
  QPushButton *btnOdstrani = nullptr;
  QPushButton *btnUporabi = nullptr;
  QLabel *lblNapaka = nullptr;
  THierarchyPicture *slkHierarhija = nullptr;
  QLabel *lblPot = nullptr;
  QPushButton *btnKorak = nullptr;
  QPushButton *btnNazaj = nullptr;
  QPushButton *btnZazeni = nullptr;
  QSlider *sldTempo = nullptr;
  QSpinBox *spnPaket = nullptr;
  QPushButton *btnPaket = nullptr;
  QCheckBox *chkVaja = nullptr;
  THierarchyQuiz *pnlVaja = nullptr;
  THierarchyResults *Results = nullptr;
  QTableView *tblZgodovina = nullptr;
  TServedChart *grfPostrezba = nullptr;
  QLabel *lblStanje = nullptr;
  QTimer *RunTimer = nullptr;
  // Pending while a run's accesses wait for the next frame.
  QTimer *FrameTimer = nullptr;
  QElapsedTimer SinceShown;
};
