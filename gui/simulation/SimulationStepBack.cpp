// Taking half-steps back: the model goes back with UndoHalfStep, and the window is drawn as it was
// when the half-step reached was the last one, from the newest checkpoint before it and the
// half-steps after that checkpoint drawn again (PictureJournal.h). A half-step that a batch took
// without drawing it is drawn as the window would have shown it: from the model a few accesses
// before it, and the half-steps from there drawn.

#include "simulation/Simulation.h"

#include "simulation/CacheView.h"
#include "simulation/FlagHolder.h"
#include "simulation/MemoryView.h"
#include "simulation/ResultsBox.h"
#include "widgets/PictureImage.h"

#include <algorithm>
#include <optional>

namespace {
TWindowPicture::TArrow ArrowOf(const TPictureImage &image) {
  return {image.PictureIndex(), !image.isHidden()};
}

void DrawArrow(TPictureImage &image, const TWindowPicture::TArrow &arrow) {
  if (arrow.Picture < 0)
    image.ClearPicture();
  else
    image.ShowPicture(arrow.Picture);
  image.setVisible(arrow.Shown);
}
} // namespace

bool TfrmSimulation::CanStepBack() const {
  return FModel && !Busy && !IsRunning();
}

bool TfrmSimulation::StepBack() {
  if (!CanStepBack() || HalfSteps == 0) return false;
  return BackTo(HalfSteps - 1);
}

bool TfrmSimulation::StepBackToAccess(std::int64_t accessNumber) {
  if (!CanStepBack()) return false;
  const std::optional<std::int64_t> back = Model().HalfStepsBackToAccess(accessNumber);
  return back && BackTo(HalfSteps - *back);
}

bool TfrmSimulation::BackTo(std::int64_t halfStep) {
  const std::int64_t oldest = HalfSteps - Model().UndoableHalfSteps();
  if (halfStep < oldest || halfStep > HalfSteps) return false;
  const TPictureCheckpoint *from = Journal.AtOrBefore(halfStep);
  // A drawn stretch is drawn again from its checkpoint, so the model must reach back to it.
  if (!from || (from->ShownAfter && from->HalfStep < oldest)) return false;
  const TPictureCheckpoint checkpoint = *from; // the journal changes below
  {
    TFlagHolder guard(Busy);
    HeldLookup.reset(); // its questions go with it; asked again when it is taken again
    const std::int64_t undoTo = checkpoint.ShownAfter ? checkpoint.HalfStep : halfStep;
    while (HalfSteps > undoTo && FModel->UndoHalfStep())
      --HalfSteps;
    // A half-step inside a batch was never drawn: once the batch has ended, it is drawn as the
    // window would have shown it. So is the one at which the batch's last pass began, drawn then
    // on the picture from before the batch.
    const TPictureCheckpoint *undrawnFrom =
        !checkpoint.ShownAfter && halfStep > checkpoint.HalfStep ? &checkpoint
        : halfStep == checkpoint.HalfStep && halfStep > 0 && !checkpoint.ShowsHalfStep
            ? Journal.AtOrBefore(halfStep - 1)
            : nullptr;
    bool drawn = false;
    if (undrawnFrom && HalfStepsShown()) {
      DrawUndrawn(*undrawnFrom);
      drawn = true;
    } else {
      DrawPicture(checkpoint.Picture);
      drawn = halfStep == checkpoint.HalfStep ? checkpoint.ShowsHalfStep : checkpoint.ShownAfter;
      if (checkpoint.ShownAfter) {
        // Performed again exactly as the first time, and drawn as then.
        for (; HalfSteps < halfStep; ++HalfSteps)
          ShowStep(FModel->HalfStep());
      }
    }
    PictureShowsHalfStep = drawn;
    if (drawn)
      WriteResults();
    else
      ResultsBox->ShowOpeningTexts();
    // What follows is taken anew, and drawn from this picture.
    Journal.DropAfter(HalfSteps);
    Journal.Add({HalfSteps, CapturePicture(), drawn, HalfStepsShown()});
    UpdateRunControls();
  }
  emit HalfStepShown();
  return true;
}

void TfrmSimulation::DrawUndrawn(const TPictureCheckpoint &from) {
  const std::int64_t target = HalfSteps;
  const std::int64_t floor = std::max(from.HalfStep, HalfSteps - Model().UndoableHalfSteps());
  // Back to the look-up of an access some way before, where the model alone says what the
  // window shows; the half-steps from there mark and draw as they did when they were shown.
  const std::int64_t start = std::max(floor, target - TPictureJournal::Spacing);
  while (HalfSteps > start && FModel->UndoHalfStep())
    --HalfSteps;
  while (HalfSteps > floor && FModel->AccessUnderWay() && FModel->UndoHalfStep())
    --HalfSteps;
  if (HalfSteps == from.HalfStep)
    DrawPicture(from.Picture);
  else
    DrawModel();
  for (; HalfSteps < target; ++HalfSteps)
    ShowStep(FModel->HalfStep());
}

void TfrmSimulation::DrawModel() {
  const TCacheModel &model = Model();
  const bool accessed = model.Addresses() > 0;
  const auto address = static_cast<std::uint32_t>(model.CurAddress());
  RequestShown = accessed ? TWindowPicture::TRequest{true, address, model.IsWrite()}
                          : TWindowPicture::TRequest{};
  ShowRequestPanel();
  imgCPUCache->hide();
  imgCacheMem->hide();
  CacheView->ShowPage(model, static_cast<std::uint32_t>(std::max(model.CurBlock(), 0)), -1);
  MemoryView->ShowPage(address);
  MemoryView->SetMarked(false);
  DrawSegment(static_cast<std::uint32_t>(model.SegStart()),
              static_cast<std::uint32_t>(model.SegSize()));
  const bool sets = accessed && model.Settings().Organization == orSetAssociative;
  for (int n = 0; n < static_cast<int>(SettingsLimits::MaxSets); ++n)
    DrawSetLabel(n, sets && n == model.CurSet());
}

TWindowPicture TfrmSimulation::CapturePicture() const {
  return {RequestShown,          ArrowOf(*imgCPUCache), ArrowOf(*imgCacheMem), CacheView->Picture(),
          MemoryView->Picture(), SegmentStartShown,     SegmentSizeShown,      CurrentSets};
}

void TfrmSimulation::DrawPicture(const TWindowPicture &picture) {
  RequestShown = picture.Request;
  ShowRequestPanel();
  DrawArrow(*imgCPUCache, picture.CpuCache);
  DrawArrow(*imgCacheMem, picture.CacheMem);
  CacheView->ShowPicture(Model(), picture.Cache);
  MemoryView->ShowPicture(picture.Memory);
  DrawSegment(picture.SegmentStart, picture.SegmentSize);
  for (int n = 0; n < static_cast<int>(SettingsLimits::MaxSets); ++n)
    DrawSetLabel(n, (picture.CurrentSets >> n) & 1u);
}
