#include "analysis/AnalysisLink.h"

#include "analysis/Analysis.h"
#include "analysis/ProgramBox.h"
#include "simulation/Simulation.h"

#include <memory>

namespace {

// The analysis window is a child of the simulation window, so it is deleted with it; closing it
// only hides it, and it keeps its page and place for the next opening.
TfrmAnaliza *AnalysisOf(TfrmSimulation &simulation) {
  return simulation.findChild<TfrmAnaliza *>(QString(), Qt::FindDirectChildrenOnly);
}

TfrmAnaliza &BuildAnalysis(TfrmSimulation &simulation) {
  auto *analysis = new TfrmAnaliza(simulation.Model(), simulation.Seed(), &simulation);
  QObject::connect(&simulation, &TfrmSimulation::HalfStepShown, analysis, &TfrmAnaliza::Follow);
  QObject::connect(&simulation, &TfrmSimulation::RunningChanged, analysis,
                   &TfrmAnaliza::SetRunning);
  QObject::connect(analysis, &TfrmAnaliza::StepBackRequested, &simulation,
                   &TfrmSimulation::StepBack);
  QObject::connect(analysis, &TfrmAnaliza::StepForwardRequested, &simulation,
                   &TfrmSimulation::StepForward);
  QObject::connect(analysis, &TfrmAnaliza::StepBackToRequested, &simulation,
                   &TfrmSimulation::StepBackToAccess);
  QObject::connect(analysis, &TfrmAnaliza::PaceChanged, &simulation, &TfrmSimulation::SetPace);
  QObject::connect(analysis, &TfrmAnaliza::PredictModeChanged, &simulation,
                   &TfrmSimulation::SetHoldLookups);
  QObject::connect(&simulation, &TfrmSimulation::LookupHeld, analysis, &TfrmAnaliza::AskAbout);
  QObject::connect(analysis, &TfrmAnaliza::AnswersIn, &simulation, &TfrmSimulation::ShowHeldLookup);
  if (const auto &program = simulation.RunSource().Program) AddProgramBox(*analysis, *program);
  return *analysis;
}

// After a restart the analysis is built anew on the new model, where the old one was: at its
// place and size, on its page and pace, and open if it was.
void RebuildAnalysis(TfrmSimulation &simulation) {
  std::unique_ptr<TfrmAnaliza> old(AnalysisOf(simulation));
  if (!old) return;
  const bool shown = old->isVisible();
  const QRect geometry = old->geometry();
  TfrmAnaliza &analysis = BuildAnalysis(simulation);
  analysis.TakeViewOf(*old);
  old.reset();
  if (!shown) return;
  analysis.SetRunning(simulation.IsRunning());
  analysis.show();
  analysis.setGeometry(geometry);
}

} // namespace

void LinkAnalysis(TfrmSimulation &simulation) {
  QObject::connect(&simulation, &TfrmSimulation::Restarted, &simulation,
                   [&simulation] { RebuildAnalysis(simulation); });
  QObject::connect(&simulation, &TfrmSimulation::AnalysisToggleRequested, &simulation,
                   [&simulation] {
                     TfrmAnaliza *analysis = AnalysisOf(simulation);
                     if (analysis && analysis->isVisible()) {
                       analysis->close();
                       return;
                     }
                     if (!analysis) analysis = &BuildAnalysis(simulation);
                     analysis->SetRunning(simulation.IsRunning());
                     analysis->show();
                     analysis->raise();
                     analysis->activateWindow();
                   });
}
