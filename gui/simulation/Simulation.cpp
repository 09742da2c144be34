// The simulation window's set-up and close.

#include "simulation/Simulation.h"
#include "analysis/AnalysisLink.h"

#include "AppWindows.h"
#include "base/Random.h"
#include "legend/Legenda.h"
#include "settings/SettingsFaultText.h"
#include "simulation/CacheView.h"
#include "simulation/MemoryView.h"
#include "widgets/EscapeToWindow.h"
#include "widgets/FitOnScreen.h"
#include "widgets/SetLabel.h"

#include <QCloseEvent>
#include <QGroupBox>
#include <QLabel>
#include <QPushButton>
#include <QTimer>

namespace {
QString WindowCaption(TOrganization organization) {
  switch (organization) {
  case orSetAssociative:
    return QStringLiteral("Simulacija set asociativnega predpomnilnika");
  case orDirect:
    return QStringLiteral("Simulacija direktnega predpomnilnika");
  case orAssociative:
    break;
  }
  return QStringLiteral("Simulacija asociativnega predpomnilnika");
}
} // namespace

TfrmSimulation::TfrmSimulation(const TSimSettings &settings, QWidget *parent,
                               TSimulationSource source)
    : QDialog(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                          Qt::WindowCloseButtonHint | Qt::MSWindowsFixedSizeDialogHint),
      Source(std::move(source)) {
  setObjectName(QStringLiteral("frmSimulation"));
  setAttribute(Qt::WA_DeleteOnClose);
  // The fixed layout, with the outer size the window keeps.
  CreateControls();
  PassEscapeToWindow(*this);
  FitOnScreen(*this);
  // A trace names itself in the caption; its addresses have no segments.
  setWindowTitle(Source.TraceName.isEmpty() ? WindowCaption(settings.Organization)
                                            : WindowCaption(settings.Organization) +
                                                  QStringLiteral(" – ") + Source.TraceName);
  grbSegment->setVisible(settings.AddressPattern == apSegment && !Source.Trace);

  try {
    FModel = std::make_unique<TCacheModel>(settings, TModelOptions{.Trace = Source.Trace});
  } catch (const TSettingsRejected &rejected) {
    // The settings window refuses such settings before it opens a simulation; should one get
    // here all the same, the window says why and offers only its close button.
    FSettingsProblem = QString::fromStdString(SettingsFaultText(settings, rejected.Error));
    auto *problem = new QLabel(FSettingsProblem, this);
    problem->setObjectName(QStringLiteral("lblSettingsProblem"));
    problem->setWordWrap(true);
    problem->setAlignment(Qt::AlignCenter);
    problem->setAutoFillBackground(true);
    problem->setFrameStyle(QFrame::Box | QFrame::Plain);
    problem->setGeometry(CacheView->x(), 150, MemoryView->geometry().right() - CacheView->x(), 80);
    btnNaprej->setEnabled(false);
    btnZnova->setEnabled(false);
    btnKonec->setFocus();
    return;
  }

  CreateCacheView();
  // The first page with no slot in the current colour, although the model's current slot is 0:
  // the slot that the first look-up takes as the previous one.
  ShowCachePage(0, -1);
  CreateMemoryView();
  ShowMemoryPage(0);

  switch (settings.RunMode) {
  case rmStep:
    break;
  case rmAutoStep:
    btnPlayPause->show();
    tmrStep->setInterval(settings.StepInterval);
    break;
  case rmAnimated:
    btnPlayPause->show();
    btnNaprej->show();
    break;
  case rmBatch:
    btnPlayPause->show();
    btnNaprej->hide();
    break;
  }

  if (settings.Organization == orSetAssociative) {
    lblSetAsociative->show();
    for (std::uint32_t n = 0; n < settings.Sets; ++n)
      if (auto *label = findChild<TSetLabel *>(QStringLiteral("sb%1").arg(n))) label->show();
  }

  // The keyboard starts on the first button of the design's tab order that is shown; the paging
  // and legend buttons come after them and must not take it first.
  for (QPushButton *button : {btnPlayPause, btnNaprej, btnKonec})
    if (!button->isHidden()) {
      button->setFocus();
      break;
    }

  if (Source.Seed)
    SetRandomState(*Source.Seed);
  else if (settings.AddressPattern == apRandom || settings.AddressPattern == apSegment)
    SeedRandom();
  FSeed = RandomState();
  LinkAnalysis(*this);

  // The window as it opened, from which every step back can be drawn again.
  OpeningPicture = CapturePicture();
  Journal.Add({0, OpeningPicture, false, HalfStepsShown()});
  if (FModel->TraceEnded()) StopAtTraceEnd();
}

TfrmSimulation::~TfrmSimulation() {
  FormClose();
}

void TfrmSimulation::FormClose() {
  if (Closed) return;
  Closed = true;
  tmrStep->stop();
  CacheView->ReleaseRows();
  MemoryView->ReleaseRows();
  FModel.reset();
  if (frmSimulation == this) frmSimulation = nullptr;
  if (frmLegenda) frmLegenda->close();
}

void TfrmSimulation::closeEvent(QCloseEvent *event) {
  // The animated loop runs until its stop press: a close request meanwhile is dropped.
  if (LoopRunning && !StopRun && HasModel() && Model().Settings().RunMode == rmAnimated) {
    event->ignore();
    return;
  }
  // Made during a half-step or a batch run: carried out once they are done.
  if (Busy || LoopRunning) {
    CloseRequested = true;
    event->ignore();
    return;
  }
  FormClose();
  event->accept();
}

void TfrmSimulation::reject() {
  close();
}

void TfrmSimulation::CloseIfRequested() {
  if (CloseRequested && !Busy && !LoopRunning) {
    CloseRequested = false;
    close();
  }
}
