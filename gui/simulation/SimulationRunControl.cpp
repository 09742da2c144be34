// Run control: DoStep and who calls it in each run mode, and the close and legend buttons.

#include "simulation/Simulation.h"

#include "AppWindows.h"
#include "legend/Legenda.h"
#include "simulation/FlagHolder.h"
#include "widgets/KeysHelp.h"
#include "widgets/PictureList.h"

#include <QApplication>
#include <QEventLoop>
#include <QKeyEvent>
#include <QPushButton>
#include <QTimer>

#include <algorithm>
#include <utility>

namespace {
// Holds the application's wait cursor while a batch runs.
class TWaitCursor {
public:
  TWaitCursor() { QApplication::setOverrideCursor(Qt::WaitCursor); }
  ~TWaitCursor() { QApplication::restoreOverrideCursor(); }
  TWaitCursor(const TWaitCursor &) = delete;
  TWaitCursor &operator=(const TWaitCursor &) = delete;
};

} // namespace

void TfrmSimulation::DoStep() {
  if (Busy || HeldLookup || !FModel || FModel->TraceEnded()) return;
  const bool shown = HalfStepsShown();
  {
    TFlagHolder guard(Busy);
    const TLevelStatistics before = HoldLookups ? FModel->Statistics() : TLevelStatistics{};
    const TStepResult step = TakeHalfStep(shown);
    // A batch run draws nothing until its last pass. A look-up stepped by hand while predicting
    // waits, undrawn, for the answers about it.
    if (shown && HoldLookups && step.Kind == skLookup && !IsRunning()) {
      HeldLookup = step;
      emit LookupHeld(before);
    } else if (shown) {
      PresentStep(step);
    } else if (FModel->TraceEnded()) {
      StopAtTraceEnd();
    }
  }
  CloseIfRequested();
}

void TfrmSimulation::PresentStep(const TStepResult &step) {
  ShowStep(step);
  if (Journal.Due(HalfSteps)) {
    Journal.Add({HalfSteps, CapturePicture(), true, true});
    Journal.DropBefore(HalfSteps - FModel->UndoableHalfSteps());
  }
  if (FModel->TraceEnded()) StopAtTraceEnd();
  // Said before the window paints, so that the windows that follow it paint the same
  // half-step in the same round; a batch says so once, at its end.
  if (!(LoopRunning && Model().Settings().RunMode == rmBatch)) emit HalfStepShown();
  ShowResults();
  if (PacePerSecond > 0 && LoopRunning && Model().Settings().RunMode == rmAnimated && !StopRun)
    WaitForPace();
}

void TfrmSimulation::SetHoldLookups(bool hold) {
  HoldLookups = hold;
  if (!hold) ShowHeldLookup();
}

void TfrmSimulation::ShowHeldLookup() {
  if (!HeldLookup || Busy || !FModel) return;
  const TStepResult step = *std::exchange(HeldLookup, std::nullopt);
  {
    TFlagHolder guard(Busy);
    PresentStep(step);
  }
  CloseIfRequested();
}

bool TfrmSimulation::HalfStepsShown() const {
  return Model().Settings().RunMode != rmBatch || StopRun;
}

TStepResult TfrmSimulation::TakeHalfStep(bool shown) {
  // Where drawing starts or stops, the picture so far begins a stretch of its own.
  if (shown != Journal.Newest().ShownAfter)
    Journal.Add({HalfSteps, CapturePicture(), PictureShowsHalfStep, shown});
  const TStepResult step = FModel->HalfStep();
  ++HalfSteps;
  PictureShowsHalfStep = shown;
  return step;
}

void TfrmSimulation::StopAtTraceEnd() {
  ShowRequestPanel();
  if (tmrStep->isActive()) {
    tmrStep->stop();
    SetPlayPause(false);
    emit RunningChanged(false);
  } else if (LoopRunning && Model().Settings().RunMode == rmAnimated) {
    SetPlayPause(false); // the loop ends after this half-step
  }
  UpdateRunControls();
}

void TfrmSimulation::UpdateRunControls() {
  const bool ended = FModel && FModel->TraceEnded();
  btnNaprej->setEnabled(!ended && !tmrStep->isActive());
  btnPlayPause->setEnabled(!ended && !BatchStarted);
}

bool TfrmSimulation::IsRunning() const {
  return LoopRunning || tmrStep->isActive();
}

void TfrmSimulation::SetPace(int halfStepsPerSecond) {
  PacePerSecond = std::clamp(halfStepsPerSecond, 0, 1000);
  PacedHalfSteps = 0;
  PaceClock.start();
  if (PaceWait) PaceWait->quit(); // the new pace counts from now
}

void TfrmSimulation::WaitForPace() {
  // Half-step n of the pace is drawn no earlier than n / PacePerSecond seconds after its first. One
  // that comes late starts the count again, so that no burst makes up for it.
  constexpr std::int64_t NsPerSecond = 1'000'000'000;
  constexpr std::int64_t NsPerMs = 1'000'000;
  if (PacedHalfSteps == 0) PaceClock.start();
  ++PacedHalfSteps;
  const std::int64_t leftNs =
      PacedHalfSteps * NsPerSecond / PacePerSecond - PaceClock.nsecsElapsed();
  if (leftNs <= 0) {
    PacedHalfSteps = 0;
    return;
  }
  // The guard still holds: the steps requested meanwhile are dropped as during the drawing.
  QEventLoop wait;
  PaceWait = &wait;
  QTimer::singleShot(static_cast<int>((leftNs + NsPerMs - 1) / NsPerMs), Qt::PreciseTimer, &wait,
                     &QEventLoop::quit);
  wait.exec();
  PaceWait = nullptr;
}

void TfrmSimulation::btnNaprejClick() {
  DoStep();
}

void TfrmSimulation::StepForward() {
  btnNaprejClick();
}

void TfrmSimulation::tmrStepTimer() {
  btnNaprejClick();
}

void TfrmSimulation::keyPressEvent(QKeyEvent *event) {
  const Qt::KeyboardModifiers shifts =
      event->modifiers() &
      (Qt::ShiftModifier | Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier);
  // Ctrl+Z takes a half-step back. F5 steps with any shift keys, Shift and Ctrl included, in
  // every run mode, shown or not the step button.
  if (event->key() == Qt::Key_Z && shifts == Qt::ControlModifier) {
    StepBack();
    return;
  }
  if (event->key() == Qt::Key_F5) {
    btnNaprejClick();
    return;
  }
  if (event->key() == Qt::Key_F2) {
    emit AnalysisToggleRequested();
    return;
  }
  if (event->key() == Qt::Key_F1) {
    ShowKeys();
    return;
  }
  QDialog::keyPressEvent(event);
}

void TfrmSimulation::ShowKeys() {
  static constexpr TKeyHelp Keys[] = {
      {"F5", "en polkorak, v vsakem načinu teka"},
      {"Alt+K", "en polkorak (»Korak«), kjer je gumb prikazan"},
      {"Alt+P / Alt+U", "zažene (»Poženi«) ali ustavi (»Ustavi«) tek"},
      {"Ctrl+Z", "polkorak nazaj: vse okno, kot je bilo tedaj; ne med tekom"},
      {"Alt+N", "ista simulacija znova od začetka, z istim semenom (»Znova«); ne med tekom"},
      {"F2, Alt+A", "odpre ali zapre analizo dostopov (»Analiza«)"},
      {"Tab, preslednica", "za gumbi teka Tab doseže gumbe za listanje in legendo, preslednica "
                           "pritisne izbranega"},
      {"Alt+Z, Esc", "zapre simulacijo (»Zapri«); ne med animiranim tekom"},
      {"F1", "ta pomoč"},
  };
  ShowKeysHelp(*this, QStringLiteral("Tipke simulacije"), Keys);
}

void TfrmSimulation::SetPlayPause(bool running) {
  btnPlayPause->setText(running ? QStringLiteral("&Ustavi") : QStringLiteral("&Poženi"));
  btnPlayPause->setIcon(lstSlikice->Icon(running ? Picture::Pause : Picture::Play));
}

void TfrmSimulation::btnPlayPauseClick() {
  // A held look-up waits for its answers: a run would never advance.
  if (!FModel || FModel->TraceEnded() || HeldLookup) return;
  switch (FModel->Settings().RunMode) {
  case rmAutoStep:
    if (tmrStep->isActive()) {
      SetPlayPause(false);
      btnNaprej->setEnabled(true);
      tmrStep->stop();
      emit RunningChanged(false);
    } else {
      SetPlayPause(true);
      btnNaprej->setEnabled(false);
      tmrStep->start();
      emit RunningChanged(true);
    }
    break;
  case rmAnimated:
    RunAnimated();
    break;
  case rmBatch:
    RunBatch();
    break;
  case rmStep:
    break;
  }
}

void TfrmSimulation::RunAnimated() {
  if (LoopRunning) {
    // The stop press, handled inside a running half-step: the loop ends when it returns.
    SetPlayPause(false);
    StopRun = true;
    if (PaceWait) PaceWait->quit();
    return;
  }
  // A start press that arrives while a half-step runs (begun by the step button or F5) is
  // ignored: a loop started there could never advance.
  if (Busy) return;
  SetPlayPause(true);
  StopRun = false;
  PacedHalfSteps = 0;
  {
    TFlagHolder loop(LoopRunning);
    emit RunningChanged(true);
    while (!StopRun && FModel && !FModel->TraceEnded())
      DoStep();
  }
  emit RunningChanged(false);
  CloseIfRequested();
}

std::int64_t TfrmSimulation::BatchEnd() const {
  const TCacheModel &model = Model();
  const std::int64_t count = model.Settings().AddressCount;
  return model.Trace() ? std::min(count, static_cast<std::int64_t>(model.Trace()->Accesses.size()))
                       : count;
}

void TfrmSimulation::RunBatch() {
  if (Busy || LoopRunning) return;
  {
    TWaitCursor waitCursor;
    BatchStarted = true;
    btnPlayPause->setEnabled(false);
    StopRun = false;
    TFlagHolder loop(LoopRunning);
    emit RunningChanged(true);
    // The access that F5 began before the batch is finished first; then whole accesses, a
    // write-back one with its three half-steps, until the count of addresses is reached or a trace
    // ends. The half-steps of the last access are drawn.
    const std::int64_t end = BatchEnd();
    while (FModel && (FModel->AccessUnderWay() || FModel->Addresses() < end)) {
      // The next half-step belongs to the last access: its look-up, or one after it.
      if (FModel->CompletedAccesses() + 1 >= end) StopRun = true;
      const std::int64_t before = HalfSteps;
      DoStep();
      if (HalfSteps == before) break; // turned away: the batch would never end
    }
    DropPendingSteps();
  }
  emit RunningChanged(false);
  if (FModel) emit HalfStepShown();
  CloseIfRequested();
}

void TfrmSimulation::DropPendingSteps() {
  // Input made during the batch waits in the queue until its last pass. An event that one round
  // of event processing brings in (read from the window system, or posted by a handler) is
  // delivered only in the next round, so what came last would run once the guard was released:
  // the rounds go on now until the queue is empty, while the guard still turns the step requests
  // away. Paints, timers and close requests are handled as in any round. Bounded, should input
  // keep coming.
  constexpr int MaxDrainMs = 100;
  TFlagHolder guard(Busy);
  QCoreApplication::processEvents(QEventLoop::AllEvents, MaxDrainMs);
}

void TfrmSimulation::btnKonecClick() {
  close();
}

void TfrmSimulation::btnLegendClick() {
  if (frmLegenda) return;
  frmLegenda = new TfrmLegenda(this);
  frmLegenda->show();
  // The new window takes the keys, so that Enter or Esc close the legend, not the simulation.
  frmLegenda->raise();
  frmLegenda->activateWindow();
}
