#pragma once
// The simulation window: one simulation, from its set-up to its close. Start here.
//
//   TfrmSimulation(settings)   set-up: model, cache view, memory view, controls of the run mode
//   step button, F5, timer, animated loop, batch loop
//     └─ DoStep ── Model->HalfStep() ──> TStepResult
//                    └─ ShowStep: address panel, arrows, cache and memory views, segment, set
//                         └─ ShowResults: counters and figures, then pending events
//
// The window only reads the model after a half-step: every rule of the simulation lives in the
// engine. The views draw at most 16 cache rows and 256 memory cells, whatever the sizes.

#include "CacheModel.h"
#include "SimSettings.h"
#include "StepResult.h"

#include <QDialog>
#include <QFont>
#include <QList>
#include <QRect>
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
class TColourPanel;
class TPictureImage;
class TPictureList;
class TSetLabel;
class TTextLabel;

class TfrmSimulation : public QDialog {
  Q_OBJECT

public:
  // Builds the whole simulation from the settings; the window deletes itself when it closes.
  // Settings that the engine refuses give a window without a model, which says why and closes.
  explicit TfrmSimulation(const TSimSettings &settings, QWidget *parent = nullptr);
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

  // Cache view: the page of a slot, and the mark of the current slot on the page shown.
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
  void CreateCachePanel();
  void CreateMemoryPanel();
  void CreateSegmentBox();
  void CreateSetIndicator();
  void CreateResultsBox();
  void CreateButtons();
  void SetTabOrder();
  void CreateCacheView();
  void CreateMemoryView();
  // Releases the model and the bookkeeping of the views, clears frmSimulation, closes the legend.
  void FormClose();

  // The presentation of one half-step (SimulationPresentation.cpp).
  void ShowStep(const TStepResult &step, std::uint32_t prevAddress, std::int32_t prevBlock);
  void ShowRequestedAddress();
  void ShowSegment();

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
  void SetAvAccessProblem(bool problem);

  std::unique_ptr<TCacheModel> FModel;
  QString FSettingsProblem;

  // First slot of the cache page shown: a multiple of 16.
  std::int32_t CacheTop = 0;
  // Address of the first block of the memory page shown: a multiple of 256 blocks.
  std::uint32_t MemoryTop = 0;
  // Base address of the page whose hints the memory cells hold (set only when the hints change).
  std::uint32_t MemoryHintsTop = 0;
  bool MemoryHintsValid = false;
  // The memory cell drawn in blue, whose accessible name says so; -1 for none.
  int MarkedCell = -1;
  // A memory cell is marked as the block of the current access.
  bool MemMarked = false;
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
  // lblAvAccess shows a message in place of the figure.
  bool AvAccessProblem = false;
  // Where and in which font lblAvAccess shows the figure, kept while it shows a message.
  QRect AvAccessFigureGeometry;
  QFont AvAccessFigureFont;
  bool Closed = false;

  QList<TTextLabel *> CacheAddrLabels;
  QList<TColourPanel *> CacheBlockPanels;
  QList<TTextLabel *> MemoryAddrLabels;
  QList<TColourPanel *> MemoryCells;

  TPictureList *lstSlikice = nullptr;
  QWidget *pnlCPE = nullptr;
  QLabel *lblIndRead = nullptr;
  QLabel *lblIndWrite = nullptr;
  TColourPanel *pnlRequestedAddress = nullptr;
  TPictureImage *imgCPUCache = nullptr;
  TPictureImage *imgCacheMem = nullptr;
  QWidget *pnlCache = nullptr;
  QLabel *pnlCacheTitle = nullptr;
  QToolButton *btnCacheUp = nullptr;
  QToolButton *btnCacheDown = nullptr;
  QWidget *pnlMemory = nullptr;
  QLabel *pnlMemoryTitle = nullptr;
  QToolButton *btnMemoryUp = nullptr;
  QToolButton *btnMemoryDown = nullptr;
  QGroupBox *grbSegment = nullptr;
  QLabel *lblStartAddr = nullptr;
  QLabel *lblSize = nullptr;
  QLabel *lblSetAsociative = nullptr;
  QGroupBox *grbRezultati = nullptr;
  QLabel *lblAddresses = nullptr;
  QLabel *lblWriteAccesses = nullptr;
  QLabel *lblHits = nullptr;
  QLabel *lblMemAcc = nullptr;
  QLabel *lblHitRatio = nullptr;
  QLabel *lblAvAccess = nullptr;
  QLabel *lblAvAccessCaption = nullptr;
  QPushButton *btnPlayPause = nullptr;
  QPushButton *btnNaprej = nullptr;
  QPushButton *btnKonec = nullptr;
  QToolButton *btnLegend = nullptr;
  QTimer *tmrStep = nullptr;
};
