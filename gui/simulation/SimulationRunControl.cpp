// Run control: DoStep and who calls it in each run mode, and the close and legend buttons.

#include "Simulation.h"

#include "AppWindows.h"
#include "Legenda.h"
#include "PictureList.h"

#include <QApplication>
#include <QEventLoop>
#include <QKeyEvent>
#include <QPushButton>
#include <QTimer>

namespace {
// Holds a flag set for the life of a scope: the step guard for one half-step, released on every way
// out, also when the presentation throws; the loop flag for an animated or batch run.
class TFlagHolder {
public:
  explicit TFlagHolder(bool &flag) : Flag(flag) { Flag = true; }
  ~TFlagHolder() { Flag = false; }
  TFlagHolder(const TFlagHolder &) = delete;
  TFlagHolder &operator=(const TFlagHolder &) = delete;

private:
  bool &Flag;
};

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
  if (Busy || !FModel) return;
  {
    TFlagHolder guard(Busy);
    const TStepResult step = FModel->HalfStep();
    // A batch run draws nothing until its last pass.
    if (Model().Settings.RunMode != rmBatch || StopRun) {
      ShowStep(step);
      ShowResults();
    }
  }
  CloseIfRequested();
}

void TfrmSimulation::btnNaprejClick() {
  DoStep();
}

void TfrmSimulation::tmrStepTimer() {
  btnNaprejClick();
}

void TfrmSimulation::keyPressEvent(QKeyEvent *event) {
  // F5 steps in every run mode and whatever the shift keys, shown or not the step button.
  if (event->key() == Qt::Key_F5) {
    btnNaprejClick();
    return;
  }
  QDialog::keyPressEvent(event);
}

void TfrmSimulation::SetPlayPause(bool running) {
  btnPlayPause->setText(running ? QStringLiteral("&Ustavi") : QStringLiteral("&Poženi"));
  btnPlayPause->setIcon(lstSlikice->Icon(running ? Picture::Pause : Picture::Play));
}

void TfrmSimulation::btnPlayPauseClick() {
  if (!FModel) return;
  switch (FModel->Settings.RunMode) {
  case rmAutoStep:
    if (tmrStep->isActive()) {
      SetPlayPause(false);
      btnNaprej->setEnabled(true);
      tmrStep->stop();
    } else {
      SetPlayPause(true);
      btnNaprej->setEnabled(false);
      tmrStep->start();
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
    return;
  }
  // A start press that arrives while a half-step runs (begun by the step button or F5) is
  // ignored: a loop started there could never advance.
  if (Busy) return;
  SetPlayPause(true);
  StopRun = false;
  {
    TFlagHolder loop(LoopRunning);
    while (!StopRun && FModel)
      DoStep();
  }
  CloseIfRequested();
}

void TfrmSimulation::RunBatch() {
  if (Busy || LoopRunning) return;
  {
    TWaitCursor waitCursor;
    btnPlayPause->setEnabled(false);
    StopRun = false;
    TFlagHolder loop(LoopRunning);
    for (std::int32_t i = BatchIndex; FModel && i <= FModel->Settings.AddressCount; ++i) {
      if (i == FModel->Settings.AddressCount) StopRun = true;
      DoStep();
      DoStep();
    }
    DropPendingSteps();
  }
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
