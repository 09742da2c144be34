#pragma once
// The simulation window: one simulation, from its set-up to its close. Start here.
//
//   TfrmSimulation(settings)   set-up: model, views, controls of the run mode
//   step button, F5, timer, animated loop, batch loop
//     └─ DoStep ── Model->HalfStep() ──> TStepResult
//                    └─ ShowStep(result): address panel, arrows, the two views, segment, set
//                         └─ ShowResults: counters and figures into the results box, then
//                            pending events
//
// The window owns the model only to call HalfStep; everything else reads it as const. What a
// half-step drew comes from its TStepResult alone: no rule of the simulation is stated again
// here. The parts of the window, each a widget of its own:
//
//   pnlCPE        the processor: requested address, read or write (built in SimulationLayout)
//   TCacheView    pnlCache: sixteen slots a page, the current slot in blue, its paging buttons
//   TMemoryView   pnlMemory: 256 memory blocks a page, the block of the access marked, paging
//   TResultsBox   grbRezultati: counters, hit ratio, average access time or what is wrong
//   grbSegment, the set labels sb0..sb15, the arrows imgCPUCache and imgCacheMem, the buttons
//
// SimulationLayout.cpp builds them at their places, SimulationPresentation.cpp draws a half-step,
// SimulationViews.cpp holds the window's named operations on the views (ShowCachePage, the
// paging handlers, ...), SimulationResults.cpp fills the results box, SimulationRunControl.cpp
// runs DoStep in each run mode. The views draw at most 16 cache rows and 256 memory cells,
// whatever the sizes.

#include "CacheModel.h"
#include "SimSettings.h"
#include "SimulationSource.h"
#include "StepResult.h"

#include <QDialog>
#include <QString>

#include <cstdint>
#include <memory>

class QCloseEvent;
class QGroupBox;
class QKeyEvent;
class QLabel;
class QPushButton;
class QTimer;
class QToolButton;
class QWidget;
class TCacheView;
class TColourPanel;
class TMemoryView;
class TPictureImage;
class TPictureList;
class TResultsBox;

class TfrmSimulation : public QDialog {
  Q_OBJECT

public:
  // Builds the whole simulation from the settings; the window deletes itself when it closes.
  // Settings that the engine refuses give a window without a model, which says why and closes.
  // source names a trace to run in place of the generator, and a seed fixed by the user.
  explicit TfrmSimulation(const TSimSettings &settings, QWidget *parent = nullptr,
                          TSimulationSource source = {});
  ~TfrmSimulation() override;

  // The simulation state, read-only. Precondition: HasModel() (from the set-up until the close).
  const TCacheModel &Model() const { return *FModel; }
  bool HasModel() const { return FModel != nullptr; }
  // Why the settings could not be simulated; empty when they could.
  const QString &SettingsProblem() const { return FSettingsProblem; }
  // A half-step is running (the step guard).
  bool IsBusy() const { return Busy; }

  // One half-step with its presentation; the only way into the engine's HalfStep. A call made
  // while a half-step runs is dropped.
  void DoStep();

  // Cache view: the page of a slot with currentSlot in blue (-1 for none), or with the model's
  // current slot; and the mark of the current slot on the page shown.
  void ShowCachePage(std::uint32_t block, std::int32_t currentSlot);
  void ShowCachePage(std::uint32_t block);
  void MarkCacheBlock(std::uint32_t block);
  // Memory view: the page of an address, and the mark of its block when it is on the page shown.
  void ShowMemoryPage(std::uint32_t address);
  void MarkMemoryBlock(std::uint32_t address);
  // Set indicator: the highlight moves from oldSet to newSet.
  void ShowCurrentSet(std::uint8_t oldSet, std::uint8_t newSet);
  // Results box from the counters; then the pending events are processed.
  void ShowResults();

  // Handlers of the controls.
  void btnNaprejClick();
  void tmrStepTimer();
  void btnPlayPauseClick();
  void btnKonecClick();
  void btnLegendClick();
  void btnCacheUpClick();
  void btnCacheDownClick();
  void btnMemoryUpClick();
  void btnMemoryDownClick();

protected:
  void keyPressEvent(QKeyEvent *event) override; // FormKeyDown: F5 steps, whatever the shifts
  void closeEvent(QCloseEvent *event) override;

public slots:
  void reject() override; // Esc and the cancel button: a close request

private:
  // Set-up, in SimulationLayout.cpp: every control of the fixed layout, named.
  void CreateControls();
  void CreateProcessorPanel();
  void CreateSegmentBox();
  void CreateSetIndicator();
  void CreateButtons();
  void SetTabOrder();
  // The rows of the two views, once the model exists.
  void CreateCacheView();
  void CreateMemoryView();
  // Releases the model and the bookkeeping of the views, clears frmSimulation, closes the legend.
  void FormClose();

  // The presentation of one half-step (SimulationPresentation.cpp), from its result alone.
  void ShowStep(const TStepResult &step);
  void ShowRequestedAddress(const TStepResult &step);
  void ShowSegment(const TStepResult &step);
  // The cache page of a slot with that slot current and marked.
  void ShowCurrentSlot(std::int32_t slot);

  // Run control (SimulationRunControl.cpp).
  void RunAnimated();
  void RunBatch();
  // At the end of a batch: the input that came during it, handled while the guard drops steps.
  void DropPendingSteps();
  void SetPlayPause(bool running);
  // A close request that came while a half-step or a loop ran: carried out once they are done.
  void CloseIfRequested();

  // Results box: the average access time, or what is wrong with an access time.
  void ShowAverageAccess();

  std::unique_ptr<TCacheModel> FModel;
  const TSimulationSource Source;
  QString FSettingsProblem;

  // A half-step is running, or the end of a batch drops the step requests that came during it;
  // set and cleared only by those two guards.
  bool Busy = false;
  // Stop request of the automatic runs; in the batch run it also switches drawing on.
  bool StopRun = false;
  // Number of the first pass of the batch run.
  std::int32_t BatchIndex = 0;
  // The animated or batch loop is running inside btnPlayPauseClick.
  bool LoopRunning = false;
  // A close request arrived while Busy or LoopRunning; carried out when both are clear.
  bool CloseRequested = false;
  bool Closed = false;

  TPictureList *lstSlikice = nullptr;
  QWidget *pnlCPE = nullptr;
  QLabel *lblIndRead = nullptr;
  QLabel *lblIndWrite = nullptr;
  TColourPanel *pnlRequestedAddress = nullptr;
  TPictureImage *imgCPUCache = nullptr;
  TPictureImage *imgCacheMem = nullptr;
  TCacheView *CacheView = nullptr;   // pnlCache
  TMemoryView *MemoryView = nullptr; // pnlMemory
  QGroupBox *grbSegment = nullptr;
  QLabel *lblStartAddr = nullptr;
  QLabel *lblSize = nullptr;
  QLabel *lblSetAsociative = nullptr;
  TResultsBox *ResultsBox = nullptr; // grbRezultati
  QPushButton *btnPlayPause = nullptr;
  QPushButton *btnNaprej = nullptr;
  QPushButton *btnKonec = nullptr;
  QToolButton *btnLegend = nullptr;
  QTimer *tmrStep = nullptr;
};
