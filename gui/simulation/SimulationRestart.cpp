// Starting the same simulation again: a new model from the same settings and trace, the random
// source set to the seed the window began with, and the window as it opened.

#include "simulation/Simulation.h"

#include "base/Random.h"
#include "simulation/FlagHolder.h"
#include "simulation/ResultsBox.h"

#include <QPushButton>

#include <utility>

bool TfrmSimulation::Restart() {
  if (!FModel || Busy || IsRunning()) return false;
  {
    TFlagHolder guard(Busy);
    // The settings were taken once already, so the model takes them again.
    std::unique_ptr<TCacheModel> old =
        std::exchange(FModel, std::make_unique<TCacheModel>(FModel->Settings(),
                                                            TModelOptions{.Trace = Source.Trace}));
    SetRandomState(FSeed);
    HalfSteps = 0;
    HeldLookup.reset();
    PictureShowsHalfStep = false;
    BatchStarted = false;
    StopRun = false;
    CloseRequested = false;
    DrawPicture(OpeningPicture);
    ResultsBox->ShowOpeningTexts();
    Journal = {};
    Journal.Add({0, OpeningPicture, false, HalfStepsShown()});
    SetPlayPause(false);
    UpdateRunControls();
    if (FModel->TraceEnded()) StopAtTraceEnd();
    emit Restarted();
  }
  emit HalfStepShown();
  return true;
}
