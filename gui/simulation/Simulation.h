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
// The window owns the model only to call HalfStep and UndoHalfStep; everything else reads it as
// const. What a half-step drew comes from its TStepResult alone: no rule of the simulation is
// stated again here. The parts of the window, each a widget of its own:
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
// runs DoStep in each run mode, SimulationStepBack.cpp takes half-steps back and draws the window
// as it was (PictureJournal.h). The views draw at most 16 cache rows and 256 memory cells,
// whatever the sizes.
//
// The accesses come from the generator, or from a trace (TSimulationSource); at the end of a
// trace the window stops and says so where the next address would show.

#include "model/CacheModel.h"
#include "model/StepResult.h"
#include "settings/SimSettings.h"
#include "simulation/PictureJournal.h"
#include "simulation/SimulationSource.h"

#include <QDialog>
#include <QElapsedTimer>
#include <QString>

#include <cstdint>
#include <memory>
#include <optional>

class QCloseEvent;
class QEventLoop;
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
class TSetLabel;

class TfrmSimulation : public QDialog {
  Q_OBJECT

public:
  // Builds the whole simulation from the settings; the window deletes itself when it closes.
  // Settings that the engine refuses give a window without a model, which says why and closes.
  // source names a trace to run in place of the generator, and a seed fixed by the user.
  explicit TfrmSimulation(const TSimSettings &settings, QWidget *parent = nullptr,
                          TSimulationSource source = {});
  ~TfrmSimulation() override;
  // What the simulation runs beyond its settings, as it was given.
  const TSimulationSource &RunSource() const { return Source; }

  // The simulation state, read-only. Precondition: HasModel() (from the set-up until the close).
  const TCacheModel &Model() const { return *FModel; }
  bool HasModel() const { return FModel != nullptr; }
  // Why the settings could not be simulated; empty when they could.
  const QString &SettingsProblem() const { return FSettingsProblem; }
  // A half-step is running (the step guard).
  bool IsBusy() const { return Busy; }
  // A look-up waits undrawn for the answers about it (SetHoldLookups).
  bool HoldsLookup() const { return HeldLookup.has_value(); }
  // A timed, animated or batch run is going (from its start until it has stopped).
  bool IsRunning() const;
  // The random source's state when the model was built, after the window seeded it.
  std::uint32_t Seed() const { return FSeed; }

  // Opens and closes the analysis of the accesses (F2, Alt+A): AnalysisToggleRequested.
  QPushButton *btnAnaliza = nullptr;
  // Starts the same simulation again from its start (Alt+N): Restart.
  QPushButton *btnZnova = nullptr;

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
  // FormKeyDown: F5 steps whatever the shifts; Ctrl+Z steps back; F2 asks for the analysis; F1
  // shows the window's keys.
  void keyPressEvent(QKeyEvent *event) override;
  void closeEvent(QCloseEvent *event) override;

public slots:
  void reject() override; // Esc and the cancel button: a close request

  // One half-step back (Ctrl+Z): the whole window as it was when that half-step was
  // the last one. False while a run is going or a half-step is shown, or with nothing left to
  // take back.
  bool StepBack();
  // One half-step forward, as F5.
  void StepForward();
  // Back until access accessNumber (0: none) is complete and the next look-up is due; false when
  // a run is going, or when that point is not behind the simulation or can no longer be reached.
  bool StepBackToAccess(std::int64_t accessNumber);
  // The most half-steps a second that the animated run draws, 1 to 1000; 0 for no limit (the
  // default). Values beyond are taken to the nearest limit.
  void SetPace(int halfStepsPerSecond);
  // The same simulation again from its start: the same settings, trace and seed, so that it
  // draws the same accesses; the window as it opened. False while a run goes on or a half-step
  // is shown.
  bool Restart();
  // Predict, then see: while on, the look-up of an access stepped by hand is carried out but not
  // drawn (LookupHeld), and every step is dropped until ShowHeldLookup draws it. Turned off, a
  // look-up held is drawn at once and stepping is as ever. Runs and batches are never held.
  void SetHoldLookups(bool hold);
  void ShowHeldLookup();

signals:
  void AnalysisToggleRequested();
  // After every half-step the window shows and every step back; once at the end of a batch.
  void HalfStepShown();
  // A timed, animated or batch run started or stopped.
  void RunningChanged(bool running);
  // Restart replaced the model: whatever reads it takes the new one, Model(). The old model
  // lives until the signal returns.
  void Restarted();
  // A look-up is held undrawn; before: the model's counters before it.
  void LookupHeld(const TLevelStatistics &before);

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
  // The processor panel from RequestShown, or the end of the trace once it has ended.
  void ShowRequestPanel();
  void ShowSegment(const TStepResult &step);
  // The cache page of a slot with that slot current and marked.
  void ShowCurrentSlot(std::int32_t slot);

  // Run control (SimulationRunControl.cpp).
  // The half-steps made now are drawn: in every run mode but a batch before its last pass.
  bool HalfStepsShown() const;
  // The model's half-step, counted, with a checkpoint where one is due.
  TStepResult TakeHalfStep(bool shown);
  // A half-step taken to be shown: drawn, journalled, told of, and the results box refreshed.
  void PresentStep(const TStepResult &step);
  // At the end of a trace: the runs stop, the step and play buttons are disabled.
  void StopAtTraceEnd();
  // The step and play buttons enabled as the run mode and the end of a trace allow.
  void UpdateRunControls();
  // The animated run at its pace: waits, taking events, until the next half-step is due.
  void WaitForPace();
  // The number of addresses a batch ends at: its count, or the end of a shorter trace.
  std::int64_t BatchEnd() const;
  void RunAnimated();
  void RunBatch();
  // At the end of a batch: the input that came during it, handled while the guard drops steps.
  void DropPendingSteps();
  void SetPlayPause(bool running);
  // The keys of the window, in a short help (F1).
  void ShowKeys();
  // A close request that came while a half-step or a loop ran: carried out once they are done.
  void CloseIfRequested();

  // Results box: the counters and figures (ShowResults without the events), the average access
  // time or what is wrong with an access time.
  void WriteResults();

  // Step back (SimulationStepBack.cpp).
  bool CanStepBack() const;
  // Takes the model back to halfStep and draws the window as it was then; false when that
  // half-step can no longer be reached.
  bool BackTo(std::int64_t halfStep);
  // Draws half-step HalfSteps, taken after `from` in a stretch that was not drawn, as the window
  // would have shown it had every half-step been drawn.
  void DrawUndrawn(const TPictureCheckpoint &from);
  // The window as the model stands with the look-up of an access due, before its marks: the
  // last access requested, the pages of its slot and address, the segment and the set.
  void DrawModel();
  TWindowPicture CapturePicture() const;
  void DrawPicture(const TWindowPicture &picture);
  // The set label sb<n>, looked up by name among the controls of the window's face; its look
  // as the current set or as any other.
  TSetLabel *SetLabel(int n) const;
  void DrawSetLabel(int n, bool current);
  // The segment box's two values.
  void DrawSegment(std::uint32_t start, std::uint32_t size);

  std::unique_ptr<TCacheModel> FModel;
  const TSimulationSource Source;
  QString FSettingsProblem;
  std::uint32_t FSeed = 0;

  // Half-steps the model has taken and not taken back.
  std::int64_t HalfSteps = 0;
  TPictureJournal Journal;
  // The window as it opened, drawn again by Restart.
  TWindowPicture OpeningPicture;
  // What the window shows is half-step HalfSteps drawn (false when it opened, and during a batch
  // before its last pass).
  bool PictureShowsHalfStep = false;
  // What the presentation drew last, beside what the widgets hold (see WindowPicture.h).
  TWindowPicture::TRequest RequestShown;
  std::uint32_t SegmentStartShown = 0;
  std::uint32_t SegmentSizeShown = 0;
  std::uint16_t CurrentSets = 0;

  // Half-steps a second of the animated run; 0 for no limit. PaceClock runs from the first of
  // PacedHalfSteps half-steps on the current pace; PaceWait is the wait for the next one.
  int PacePerSecond = 0;
  QElapsedTimer PaceClock;
  std::int64_t PacedHalfSteps = 0;
  QEventLoop *PaceWait = nullptr;

  // A half-step is running, or the end of a batch drops the step requests that came during it;
  // set and cleared only by those two guards.
  bool Busy = false;
  // Stop request of the automatic runs; in the batch run it also switches drawing on.
  bool StopRun = false;
  // The animated or batch loop is running inside btnPlayPauseClick.
  bool LoopRunning = false;
  // The batch has started: the play button stays disabled.
  bool BatchStarted = false;
  // Look-ups stepped by hand wait for ShowHeldLookup; HeldLookup is the one waiting, taken and
  // not drawn (the model stands in its transfer half-step), while every step is dropped.
  bool HoldLookups = false;
  std::optional<TStepResult> HeldLookup;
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
